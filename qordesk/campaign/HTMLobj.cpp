/*
 * Builds a report template tree by scanning text for "[[" … "]]" tags. Parse turns the text
 * between tags into literal fragments and adds a node for each tag by its kind. Repeat and if
 * blocks parse their own bodies recursively, starting just after their tag, and return where their
 * ":End:" left off, so the caller carries on from there. An ":End:" closes only the block that is
 * being parsed.
 */
#include "qordesk/campaign/HTMLobj.h"

#include "qordesk/campaign/HTMLexecute.h"
#include "qordesk/campaign/HTMLexp.h"
#include "qordesk/campaign/HTMLfrag.h"
#include "qordesk/campaign/HTMLgraphic.h"
#include "qordesk/campaign/HTMLifBlock.h"
#include "qordesk/campaign/HTMLnoConvert.h"
#include "qordesk/campaign/HTMLquery.h"
#include "qordesk/campaign/HTMLrepeat.h"
#include "qordesk/campaign/ReportTemplate.h"

namespace {

// Leading and trailing blanks and control characters removed.
QString trimmedStatement(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    // Every character up to 0x20 counts as blank, so tabs, line ends and other control characters
    // are trimmed along with spaces.
    while (begin < end && text[begin].unicode() <= 0x20)
        ++begin;
    while (end > begin && text[end - 1].unicode() <= 0x20)
        --end;
    return text.mid(begin, end - begin);
}

} // namespace

HTMLobj::HTMLobj() = default;

HTMLobj::HTMLobj(const QString &text)
    : m_text(text)
{
}

HTMLobj::~HTMLobj() = default;

void HTMLobj::Add(std::unique_ptr<HTMLobj> child)
{
    m_children.push_back(std::move(child));
}

QString HTMLobj::ReadTemplateTag(const QString &text, qsizetype position)
{
    const qsizetype close = text.indexOf(QStringLiteral("]]"), position + 2);
    return close < 0 ? text.mid(position) : text.mid(position, close + 2 - position);
}

QString HTMLobj::TagContent(const QString &tag)
{
    // "[[Name]]" gives "Name"; "[[]]" gives empty content.
    if (tag.size() >= 4 && tag.endsWith(QStringLiteral("]]")))
        return tag.mid(2, tag.size() - 4);
    // A tag the template's end cut off has no "]]" to drop: its text is whole ("[[Name" is "Name"), less
    // the line end the template's lines close with.
    QString content = tag.mid(2);
    while (content.endsWith(u'\n') || content.endsWith(u'\r'))
        content.chop(1);
    return content;
}

qsizetype HTMLobj::Parse(const QString &text, qsizetype start, bool block, ReportTemplateServices &services)
{
    qsizetype literalStart = start;
    qsizetype position = start;
    while (true) {
        position = text.indexOf(QStringLiteral("[["), position);
        if (position < 0) {
            position = text.size();
            break;
        }
        // A fragment is added only when there is text before the tag, so tags that stand side by
        // side add no empty fragments.
        if (position > literalStart)
            Add(std::make_unique<HTMLfrag>(text.mid(literalStart, position - literalStart)));
        const QString tag = ReadTemplateTag(text, position);
        const QString content = TagContent(tag);
        qsizetype next = position + tag.size();
        bool ended = false;
        switch (ReportTemplate::kindOf(content)) {
        case ReportTemplate::TagKind::Repeat: {
            auto node = std::make_unique<HTMLrepeat>(content.mid(7), services);
            // The block's body is parsed by the new node; parsing resumes at the position it
            // returns, past its ":End:" or at the end of the text.
            next = node->Parse(text, next, true, services);
            Add(std::move(node));
            break;
        }
        case ReportTemplate::TagKind::IfBlock: {
            auto node = std::make_unique<HTMLifBlock>(content.mid(9, 10000));
            next = node->Parse(text, next, true, services);
            Add(std::move(node));
            break;
        }
        case ReportTemplate::TagKind::End:
            ended = block; // at top level an end is dropped
            break;
        case ReportTemplate::TagKind::Graphic:
            Add(std::make_unique<HTMLgraphic>(content.mid(9, 2000)));
            break;
        case ReportTemplate::TagKind::Execute:
            // A statement keeps at most 90000 characters of content and is trimmed of blanks and
            // control characters at both ends.
            Add(std::make_unique<HTMLexecute>(trimmedStatement(content.mid(9, 90000))));
            break;
        case ReportTemplate::TagKind::Query:
            Add(std::make_unique<HTMLquery>(content.mid(7), services));
            break;
        case ReportTemplate::TagKind::NoConvert:
            Add(std::make_unique<HTMLnoConvert>(content.mid(11, 10000)));
            break;
        case ReportTemplate::TagKind::Expression:
            Add(std::make_unique<HTMLexp>(content));
            break;
        }
        // When this node is a block and the tag was its ":End:", returning here lets the parent
        // continue just past that tag.
        position = literalStart = next;
        if (ended)
            return position;
    }
    // Text after the last tag, or all of it when there is no tag, becomes one final fragment; a
    // block without ":End:" keeps it and returns the text's size.
    if (position > literalStart)
        Add(std::make_unique<HTMLfrag>(text.mid(literalStart, position - literalStart)));
    return position;
}
