/*
 * Turns report values into HTML. Plain text is escaped and rich text goes through the RTF
 * converter; both then show note links by their titles.
 */
#include "qordesk/campaign/HtmlText.h"

#include "qordesk/campaign/NoteText.h"
#include "qordesk/campaign/Rtf2Html.h"

#include <QRegularExpression>

QString HtmlEscape(const QString &text)
{
    return QString(text).remove(u'\r').toHtmlEscaped().replace(u'\n', QStringLiteral("<br>"));
}

QString TextToHtml(const QString &text)
{
    // Links into the notes read as their titles, as in the notes themselves.
    if (!text.startsWith(u"{\\rtf"))
        return NoteText::HtmlLinksByTitle(HtmlEscape(text));
    // Any line ending splits the RTF, and the converted lines are joined and ended with carriage
    // return line feed.
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    QStringList html;
    rtf2html(text.split(lineBreak), html, false, { QString() });
    return NoteText::HtmlLinksByTitle(html.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
}
