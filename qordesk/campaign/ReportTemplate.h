#pragma once

#include "qordesk/campaign/CampaignGlobal.h"

#include <QString>
#include <QStringList>

#include <memory>

class HTMLfile;
class ReportTemplateServices;
class TDataSet;

// Report templates: HTML text with tags in double brackets. ":Start:" name ["(" filter ")"] and
// ":IfBlock:" open blocks that ":End:" closes; ":Graphic:", ":Execute:", ":Query:" and ":NoConvert:" are
// single tags; anything else is an expression.
class QORDESK_CAMPAIGN_EXPORT ReportTemplate
{
public:
    enum class TagKind { Repeat, End, Graphic, Execute, Query, NoConvert, IfBlock, Expression };

    struct Parsed
    {
        std::unique_ptr<HTMLfile> root; // none when there are problems
        QStringList problems;
    };

    // The kind of a tag by the prefix of its content (case-sensitive).
    static TagKind kindOf(const QString &content);

    // What is wrong with a template, each naming its line and column: a tag that is never closed, an
    // ":End:" that closes no block, a block without its ":End:", a block filter that the data-set layer's
    // filter parser refuses.
    static QStringList check(const QString &text);

    // Checks the template and, when it is sound, parses it (query tags ask their questions then). A template
    // with problems gives no tree and asks nothing.
    static Parsed parse(const QString &text, ReportTemplateServices &services);

    // The data set of that user description; when there is none, shows "Can't find datafile: " and the name.
    static TDataSet *FindReportDataFile(const QString &name, ReportTemplateServices &services);
};
