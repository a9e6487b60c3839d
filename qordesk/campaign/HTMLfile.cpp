/*
 * Builds the whole template tree at once, parsing the text as top level.
 */
#include "qordesk/campaign/HTMLfile.h"

HTMLfile::HTMLfile(const QString &text, ReportTemplateServices &services)
    : HTMLobj(text)
{
    Parse(Text(), 0, false, services);
}
