/*
 * Walks the text one code point at a time, joining a surrogate pair so its category is judged as
 * one character. Each control or format code point is replaced with a single space, so a pair
 * replaced this way shortens the text by one unit.
 */
#include "platform/sys/OneLineText.h"

namespace {

QString cleaned(const QString &text, bool keepLineBreaks)
{
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t code = text[i].unicode();
        qsizetype units = 1;
        if (QChar::isHighSurrogate(code) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            code = QChar::surrogateToUcs4(text[i], text[i + 1]);
            units = 2;
        }
        const bool lineBreak = code == u'\r' || code == u'\n';
        // CleanedLines spares only CR and LF; line and paragraph separators still become spaces.
        if (OneLineText::IsControl(code) && !(keepLineBreaks && lineBreak))
            result += u' ';
        else
            result += QStringView(text).mid(i, units);
        i += units - 1;
    }
    return result;
}

} // namespace

bool OneLineText::IsControl(char32_t code)
{
    switch (QChar::category(code)) {
    case QChar::Other_Control: // C0, DEL, C1
    case QChar::Other_Format: // zero-width characters, direction marks, embeddings, overrides, isolates, BOM
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return true;
    default:
        return false;
    }
}

QString OneLineText::Cleaned(const QString &text)
{
    return cleaned(text, false);
}

QString OneLineText::CleanedLines(const QString &text)
{
    return cleaned(text, true);
}
