#pragma once

#include "qordesk/campaign/HTMLobj.h"

// The root of a parsed template: a copy of the whole text; its children are the template's top level.
class QORDESK_CAMPAIGN_EXPORT HTMLfile : public HTMLobj
{
public:
    // Parses the text. Unbalanced tags are taken as they come (see ReportTemplate::check for the strict
    // view).
    HTMLfile(const QString &text, ReportTemplateServices &services);
};
