/*
 * Handles the game's internal links inside note text. A link is written into the text as a title
 * followed by its address in angle brackets; for showing, ShowLinksByTitle finds those addresses
 * through LinkSpans, removes them and turns the title before each into an anchor, and
 * WriteLinksOut puts each anchor's address back as text after its title. HtmlLinksByTitle does the
 * same title search on converted HTML. EncyclopaediaLinks and Unreadable read the stored rich
 * text: the first collects the encyclopaedia entries it links, the second explains stored text
 * that begins as RTF but fails the syntax check.
 */
#include "qordesk/campaign/NoteText.h"

#include "qordesk/campaign/RtfSyntaxCheck.h"
#include "qordesk/core/services/GameLink.h"

#include "platform/db/TDataSet.h"
#include "platform/document/RtfReader.h"
#include "qordesk/core/data/TdmDb.h"

#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace {

const QRegularExpression &writtenLink()
{
    // Matches the written form with the space LinkText puts before the bracket, in any case;
    // capture 1 is the address.
    static const QRegularExpression link(QStringLiteral(" <(%1(?:encyc|adv):\\d+)>")
                                             .arg(QRegularExpression::escape(GameLink::InternalPrefix())),
        QRegularExpression::CaseInsensitiveOption);
    return link;
}

// Where the word before a position begins.
qsizetype wordStart(const QString &text, qsizetype end)
{
    // Stops at whitespace or '>', so a title never reaches back into a link written just before
    // it.
    qsizetype start = end;
    while (start > 0 && !text.at(start - 1).isSpace() && text.at(start - 1) != u'>')
        --start;
    return start;
}

} // namespace

QString NoteText::Link(int id, int adventure)
{
    // An adventure below 1 makes an encyclopaedia link: Link(12, 0) ends "encyc:12", Link(12, 3)
    // ends "adv:12"; the adventure's own number is not written.
    return GameLink::InternalPrefix() + (adventure < 1 ? QStringLiteral("encyc:") : QStringLiteral("adv:"))
        + QString::number(id);
}

QString NoteText::LinkTitle(const QString &title)
{
    // The brackets end the link for the link detection; a title cannot carry them into it.
    return title.trimmed().replace(u'<', u'(').replace(u'>', u')');
}

QString NoteText::LinkText(const QString &title, int id, int adventure)
{
    // LinkText("Goblin", 12, 0) gives "Goblin <", the address, and "> " with a trailing space.
    return QStringLiteral("%1 <%2> ").arg(LinkTitle(title), Link(id, adventure));
}

QList<int> NoteText::EncyclopaediaLinks(const QString &stored)
{
    // Read as the note shows: a link can be split by formatting in the stored text, or be a hyperlink
    // whose address is not in the text at all.
    QTextDocument note;
    RtfReader::read(QStringView(stored), note);
    QString text = note.toPlainText();
    // Anchor addresses are added after the plain text, each on a line of its own, so an address
    // found twice is kept once below.
    for (QTextBlock block = note.begin(); block.isValid(); block = block.next())
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment)
            if (fragment.fragment().charFormat().isAnchor())
                text += u'\n' + fragment.fragment().charFormat().anchorHref();
    static const QRegularExpression link(
        QRegularExpression::escape(GameLink::InternalPrefix()) + QStringLiteral("encyc:(\\d+)"),
        QRegularExpression::CaseInsensitiveOption);
    QList<int> ids;
    for (auto match = link.globalMatch(text); match.hasNext();) {
        const int id = match.next().captured(1).toInt();
        // IDs are kept in first-found order, each once, and 0 never.
        if (id > 0 && !ids.contains(id))
            ids.append(id);
    }
    return ids;
}

QString NoteText::Unreadable(const QString &stored)
{
    // Only text whose first sixteen characters, trimmed, begin with "{\rtf" is checked; any other
    // text counts as plain and gets no message.
    const QString start = stored.left(16).trimmed();
    if (!start.startsWith(QLatin1String("{\\rtf")))
        return QString();
    const QStringList problems = RtfSyntaxCheck::problems(stored.toLatin1());
    if (problems.isEmpty())
        return QString();
    // Only the first problem is named in the message.
    return QStringLiteral("This note is not readable rich text (%1); it is shown as plain text and stays "
                          "as it is stored unless you edit it.")
        .arg(problems.first());
}

QList<NoteText::LinkSpan> NoteText::LinkSpans(const QString &line, const TitleOf &titleOf)
{
    QList<LinkSpan> spans;
    // `from` is the end of the link before, so a title never starts inside an earlier address.
    qsizetype from = 0;
    for (auto match = writtenLink().globalMatch(line); match.hasNext();) {
        const QRegularExpressionMatch found = match.next();
        LinkSpan span;
        span.link = found.captured(1);
        span.titleEnd = found.capturedStart();
        span.addressEnd = found.capturedEnd();
        const QString title = titleOf ? LinkTitle(titleOf(span.link)) : QString();
        const QStringView before = QStringView(line).mid(from, span.titleEnd - from);
        // When the title found for the link ends the text before it, in any case, the span covers
        // the whole title ("Red Dragon"); otherwise only the word just before the address.
        span.titleStart = !title.isEmpty() && before.endsWith(title, Qt::CaseInsensitive)
            ? span.titleEnd - title.size()
            : std::max(from, wordStart(line, span.titleEnd));
        // A link with no text before it shows by its address.
        if (span.titleStart < span.titleEnd)
            spans.append(span);
        from = span.addressEnd;
    }
    return spans;
}

QString NoteText::EntryTitle(const QString &link)
{
    // No lookup table, an inactive one or an ID below 1 gives an empty title, and LinkSpans falls
    // back to the word before.
    TDataSet *entries = dmDb ? dmDb->tabEntryLookup : nullptr;
    const GameLink read = GameLink::Read(link);
    if (!entries || !entries->Active() || read.id <= 0)
        return QString();
    return entries->Lookup(QStringLiteral("ID"), read.id, QStringLiteral("Entry")).toString();
}

void NoteText::ShowLinksByTitle(QTextDocument &note, const TitleOf &titleOf)
{
    for (QTextBlock block = note.begin(); block.isValid(); block = block.next()) {
        const QList<LinkSpan> spans = LinkSpans(block.text(), titleOf);
        // From the last, so the positions of those before stay.
        for (auto span = spans.crbegin(); span != spans.crend(); ++span) {
            const int at = block.position();
            QTextCursor cursor(&note);
            // The address is removed first; it lies after the title, so the title's positions stay
            // valid for the anchor.
            cursor.setPosition(at + int(span->titleEnd));
            cursor.setPosition(at + int(span->addressEnd), QTextCursor::KeepAnchor);
            cursor.removeSelectedText();
            QTextCharFormat link;
            link.setAnchor(true);
            link.setAnchorHref(span->link);
            cursor.setPosition(at + int(span->titleStart));
            cursor.setPosition(at + int(span->titleEnd), QTextCursor::KeepAnchor);
            // Merging keeps the title's other formatting.
            cursor.mergeCharFormat(link);
        }
    }
}

namespace {

bool isNoteLink(const QTextCharFormat &format)
{
    // Only anchors with the internal prefix count; other hyperlinks are left alone.
    return format.isAnchor() && format.anchorHref().startsWith(GameLink::InternalPrefix(), Qt::CaseInsensitive);
}

} // namespace

bool NoteText::ShowsLinksByTitle(const QTextDocument &note)
{
    for (QTextBlock block = note.begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            if (isNoteLink(it.fragment().charFormat()))
                return true;
    return false;
}

void NoteText::WriteLinksOut(QTextDocument &note)
{
    for (QTextBlock block = note.begin(); block.isValid(); block = block.next()) {
        // Each run of one link, which formatting may have split into several fragments.
        QList<std::pair<std::pair<int, int>, QString>> links;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            if (!isNoteLink(format))
                continue;
            const int end = fragment.position() + fragment.length();
            // A fragment that starts where the run before ends and carries the same address
            // extends that run.
            if (!links.isEmpty() && links.last().first.second == fragment.position()
                && links.last().second == format.anchorHref())
                links.last().first.second = end;
            else
                links.append({ { fragment.position(), end }, format.anchorHref() });
        }
        // From the last run, so the inserted text does not move the runs before it.
        for (auto link = links.crbegin(); link != links.crend(); ++link) {
            QTextCursor cursor(&note);
            cursor.setPosition(link->first.first);
            cursor.setPosition(link->first.second, QTextCursor::KeepAnchor);
            QTextCharFormat plain;
            plain.setAnchor(false);
            plain.setAnchorHref(QString());
            // The anchor is taken off the whole run before the address is written out.
            cursor.mergeCharFormat(plain);
            cursor.clearSelection();
            // The format at the run's end, with the anchor taken off, so the written address keeps
            // the font but is not a link.
            QTextCharFormat after = cursor.charFormat();
            after.setAnchor(false);
            after.clearProperty(QTextFormat::AnchorHref);
            cursor.insertText(QStringLiteral(" <%1>").arg(link->second), after);
        }
    }
}

QString NoteText::HtmlLinksByTitle(const QString &html, const TitleOf &titleOf)
{
    // The address as the converter writes it: escaped brackets round it, itself a link or plain text.
    static const QRegularExpression written(
        QStringLiteral(" &lt;(?:<A HREF=\"[^\"]*\">)?(%1(?:encyc|adv):\\d+)(?:</A>)?&gt;")
            .arg(QRegularExpression::escape(GameLink::InternalPrefix())),
        QRegularExpression::CaseInsensitiveOption);
    QString result;
    qsizetype from = 0;
    for (auto match = written.globalMatch(html); match.hasNext();) {
        const QRegularExpressionMatch found = match.next();
        const QString link = found.captured(1);
        const qsizetype end = found.capturedStart();
        // The title is escaped so that it compares with the escaped HTML text.
        const QString title = titleOf ? LinkTitle(titleOf(link)).toHtmlEscaped() : QString();
        const QStringView before = QStringView(html).mid(from, end - from);
        // wordStart stops at '>', so with no known title the shown word never reaches back into a
        // tag.
        const qsizetype start = !title.isEmpty() && before.endsWith(title, Qt::CaseInsensitive)
            ? end - title.size()
            : std::max(from, wordStart(html, end));
        result += QStringView(html).mid(from, start - from);
        const QStringView shown = QStringView(html).mid(start, end - start);
        // With no text before it the address is left bare in place of its written form; otherwise
        // the text becomes the link.
        result += shown.isEmpty() ? link : QStringLiteral("<A HREF=\"%1\">%2</A>").arg(link, shown);
        from = found.capturedEnd();
    }
    // The HTML after the last written address is copied unchanged.
    result += QStringView(html).mid(from);
    return result;
}
