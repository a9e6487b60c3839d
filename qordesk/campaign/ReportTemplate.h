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

    // What a check finds, each naming its line and column.
    struct Findings
    {
        // What runs as the tag language reads it but may not be what was meant: a tag never closed (its
        // content ends two characters before the end of the template), a tag that runs on past the next
        // "[[", an ":End:" that closes no block (dropped), a block without its ":End:" (it runs to the end).
        // A block's filter is the data set's business: it is applied, and may fail, while the block runs.
        QStringList warnings;
    };

    struct Parsed
    {
        std::unique_ptr<HTMLfile> root;
        QStringList warnings;
    };

    // The kind of a tag by the prefix of its content (case-sensitive).
    static TagKind kindOf(const QString &content);

    // Reads the template's tags as the parser does and says what it finds.
    static Findings check(const QString &text);

    // Checks the template and parses it (query tags ask their questions then).
    static Parsed parse(const QString &text, ReportTemplateServices &services);

    // The data set of that user description; when there is none, shows "Can't find datafile: " and the name.
    static TDataSet *FindReportDataFile(const QString &name, ReportTemplateServices &services);
};
