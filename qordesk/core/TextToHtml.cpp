/*
 * Turns memo text into HTML. Text that opens with an RTF group is read into a document and
 * exported as HTML; any other text is escaped one character at a time.
 */
#include "qordesk/core/TextToHtml.h"

#include "platform/ui/RtfReader.h"

#include <QTextDocument>

QString TextToHtml(const QString &text)
{
    if (text.startsWith(QLatin1String("{\\rtf"))) {
        QTextDocument document;
        RtfReader::read(QStringView(text), document);
        return document.toHtml();
    }
    QString html;
    html.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'&':
            html += QLatin1String("&amp;");
            break;
        case u'>':
            html += QLatin1String("&gt;");
            break;
        case u'<':
            html += QLatin1String("&lt;");
            break;
        case u'"':
            html += QLatin1String("&quot;");
            break;
        // Newlines become breaks and carriage returns are dropped, so LF and CRLF text both give
        // one break per line; "a<b\r\n" becomes "a&lt;b<br>".
        case u'\n':
            html += QLatin1String("<br>");
            break;
        case u'\r':
            break;
        default:
            html += c;
        }
    }
    return html;
}
