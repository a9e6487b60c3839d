/*
 * Builds a double-quoted JavaScript string literal character by character, escaping whatever could
 * end or change the literal.
 */
#include "qordesk/core/script/ScriptLiteral.h"

QString ScriptLiteral::Quote(const QString &text)
{
    QString literal;
    // Room for the text and its two quotes; escapes may grow it further.
    literal.reserve(text.size() + 2);
    literal += u'"';
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'"':
            literal += QLatin1String("\\\"");
            break;
        case u'\\':
            literal += QLatin1String("\\\\");
            break;
        case u'\n':
            literal += QLatin1String("\\n");
            break;
        case u'\r':
            literal += QLatin1String("\\r");
            break;
        case u'\t':
            literal += QLatin1String("\\t");
            break;
        default:
            // Control characters and the two characters that end a line inside a literal.
            if (c.unicode() < 0x20 || c.unicode() == 0x7f || c.unicode() == 0x2028 || c.unicode() == 0x2029)
                literal += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
            else
                literal += c;
        }
    }
    literal += u'"';
    return literal;
}
