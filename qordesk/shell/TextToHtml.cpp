/*
 * Turns a text into HTML: rich text is read by RtfReader into a QTextDocument whose HTML is
 * returned, and any other text is escaped with Qt.
 */
#include "qordesk/shell/TextToHtml.h"

#include "platform/ui/RtfReader.h"

#include <QTextDocument>

QString TextToHtml(const QString &text)
{
    if (text.startsWith(QLatin1String("{\\rtf"))) {
        QTextDocument document;
        RtfReader::read(QStringView(text), document);
        return document.toHtml();
    }
    QString html = text.toHtmlEscaped();
    html.remove(u'\r');
    return html.replace(u'\n', QLatin1String("<br>"));
}
