#include "qordesk/campaign/HtmlText.h"

#include "qordesk/campaign/RtfToHtml.h"

QString HtmlEscape(const QString &text)
{
    QString out;
    out.reserve(text.size() + text.size() / 8);
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'&':
            out += u"&amp;";
            break;
        case u'>':
            out += u"&gt;";
            break;
        case u'<':
            out += u"&lt;";
            break;
        case u'"':
            out += u"&quot;";
            break;
        case u'\n':
            out += u"<br>";
            break;
        case u'\r':
            break;
        default:
            out += c;
        }
    }
    return out;
}

QString TextToHtml(const QString &text)
{
    if (text.startsWith(u"{\\rtf"))
        return RtfToHtml::convert(QStringView(text)).html;
    return HtmlEscape(text);
}
