#include "platform/sys/OneLineText.h"

bool OneLineText::IsControl(QChar c)
{
    const char16_t u = c.unicode();
    return u < 0x20 || (u >= 0x7f && u <= 0x9f) // C0, DEL, C1
        || u == 0x2028 || u == 0x2029 // line and paragraph separators
        || (u >= 0x202a && u <= 0x202e) // embeddings and overrides
        || (u >= 0x2066 && u <= 0x2069); // isolates
}

QString OneLineText::Cleaned(const QString &text)
{
    QString cleaned = text;
    for (QChar &c : cleaned)
        if (IsControl(c))
            c = u' ';
    return cleaned;
}

QString OneLineText::CleanedLines(const QString &text)
{
    QString cleaned = text;
    for (QChar &c : cleaned)
        if (IsControl(c) && c != u'\r' && c != u'\n')
            c = u' ';
    return cleaned;
}
