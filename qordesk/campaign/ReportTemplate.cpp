/*
 * Checks and parses report templates. check scans the text tag by tag with HTMLobj's reader, warns
 * of unclosed tags and of block tags that do not pair, and gives each place as a line and column.
 * parse runs check and then builds the HTMLfile tree over the same text. kindOf sorts a tag by its
 * leading keyword. FindReportDataFile looks a data set up through the services and tells the user
 * when none is found.
 */
#include "qordesk/campaign/ReportTemplate.h"

#include "qordesk/campaign/HTMLfile.h"
#include "qordesk/campaign/HTMLobj.h"
#include "qordesk/campaign/ReportTemplateServices.h"

#include <algorithm>
#include <vector>

namespace {

// Line and column (from 1) of a position in the text.
class Places
{
public:
    explicit Places(const QString &text)
    {
        m_lineStarts.push_back(0);
        for (qsizetype i = 0; i < text.size(); ++i)
            if (text[i] == u'\n')
                m_lineStarts.push_back(i + 1);
    }

    QString at(qsizetype position) const
    {
        // upper_bound finds the first line start past the position, and the one before it begins
        // the line. For example, with starts {0, 6} and position 8, next is the end, so the line
        // is 2 and the column is 8 - 6 + 1 = 3.
        const auto next = std::upper_bound(m_lineStarts.begin(), m_lineStarts.end(), position);
        const qsizetype line = next - m_lineStarts.begin();
        return QStringLiteral("line %1, column %2").arg(line).arg(position - *(next - 1) + 1);
    }

private:
    std::vector<qsizetype> m_lineStarts;
};

QString shortened(const QString &tag)
{
    // A tag over 40 characters becomes its first 37 plus "...", 40 in all.
    return tag.size() > 40 ? tag.left(37) + QStringLiteral("...") : tag;
}

} // namespace

ReportTemplateServices::~ReportTemplateServices() = default;

ReportTemplate::TagKind ReportTemplate::kindOf(const QString &content)
{
    // Keywords are matched only at the very start and with case counting; anything else is an
    // expression.
    if (content.startsWith(u":Start:"))
        return TagKind::Repeat;
    if (content.startsWith(u":End:"))
        return TagKind::End;
    if (content.startsWith(u":Graphic:"))
        return TagKind::Graphic;
    if (content.startsWith(u":Execute:"))
        return TagKind::Execute;
    if (content.startsWith(u":Query:"))
        return TagKind::Query;
    if (content.startsWith(u":NoConvert:"))
        return TagKind::NoConvert;
    if (content.startsWith(u":IfBlock:"))
        return TagKind::IfBlock;
    return TagKind::Expression;
}

ReportTemplate::Findings ReportTemplate::check(const QString &text)
{
    const Places places(text);
    Findings findings;
    struct Open
    {
        qsizetype position;
        QString tag;
    };
    // A stack of open blocks: each End closes the latest Repeat or IfBlock still open.
    std::vector<Open> blocks;
    // Tags are read as the parser reads them: from "[[" to the next "]]", or to the end of the text.
    for (qsizetype position = text.indexOf(QStringLiteral("[[")); position >= 0;) {
        const QString tag = HTMLobj::ReadTemplateTag(text, position);
        const QString content = HTMLobj::TagContent(tag);
        const QString place = places.at(position);
        // Fewer than 4 characters cannot hold both "[[" and "]]".
        if (!tag.endsWith(QStringLiteral("]]")) || tag.size() < 4) {
            findings.warnings << QStringLiteral(
                "The tag \"%1\" at %2 is not closed with \"]]\"; it is read as "
                "\"%3\".")
                                     .arg(shortened(tag), place, shortened(content));
        } else if (const qsizetype inner = content.indexOf(QStringLiteral("[[")); inner >= 0) {
            findings.warnings << QStringLiteral(
                "The tag \"%1\" at %2 is not closed before the next \"[[\"; it "
                "runs on to the next \"]]\".")
                                     .arg(shortened(tag.left(inner + 2)), place);
        }
        // Blocks are paired even for tags that drew a warning above.
        switch (kindOf(content)) {
        case TagKind::Repeat:
        case TagKind::IfBlock:
            blocks.push_back({ position, tag });
            break;
        case TagKind::End:
            if (blocks.empty())
                findings.warnings << QStringLiteral("The tag \"%1\" at %2 closes no block; it is left out.")
                                         .arg(shortened(tag), place);
            else
                blocks.pop_back();
            break;
        default:
            break;
        }
        // The search resumes after the whole tag, so a "[[" inside a tag's text is never read as a
        // new tag.
        position = text.indexOf(QStringLiteral("[["), position + tag.size());
    }
    // Blocks still open are reported innermost first, because the stack is walked from its top.
    for (auto it = blocks.rbegin(); it != blocks.rend(); ++it)
        findings.warnings << QStringLiteral("The block \"%1\" at %2 has no \"[[:End:]]\"; it runs to the end "
                                            "of the template.")
                                 .arg(shortened(it->tag), places.at(it->position));
    return findings;
}

ReportTemplate::Parsed ReportTemplate::parse(const QString &text, ReportTemplateServices &services)
{
    Parsed parsed;
    // The warnings never stop the tree from being built.
    parsed.warnings = check(text).warnings;
    parsed.root = std::make_unique<HTMLfile>(text, services);
    return parsed;
}

TDataSet *ReportTemplate::FindReportDataFile(const QString &name, ReportTemplateServices &services)
{
    TDataSet *dataSet = services.findDataSet(name);
    // The message names the data set the template asked for, and the null is still returned to the
    // caller.
    if (!dataSet)
        services.showMessage(QStringLiteral("Can't find datafile: ") + name);
    return dataSet;
}
