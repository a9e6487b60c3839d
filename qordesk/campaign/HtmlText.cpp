#include "qordesk/campaign/HtmlText.h"

#include "qordesk/campaign/RtfToHtml.h"

QString HtmlEscape(const QString &text)
{
    return QString(text).remove(u'\r').toHtmlEscaped().replace(u'\n', QStringLiteral("<br>"));
}

QString TextToHtml(const QString &text)
{
    if (text.startsWith(u"{\\rtf"))
        return RtfToHtml::convert(QStringView(text)).html;
    return HtmlEscape(text);
}
