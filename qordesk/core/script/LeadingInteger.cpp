/*
 * Parses the leading signed decimal integer of a text, skipping blanks first and clamping at the
 * int range.
 */
#include "qordesk/core/script/LeadingInteger.h"

#include <limits>

int leadingInteger(QStringView text)
{
    qsizetype i = 0;
    while (i < text.size() && text[i].isSpace())
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+'))
        negative = text[i++] == u'-';
    qint64 value = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        value = value * 10 + (text[i].unicode() - u'0');
        // Checked after every digit, so the value stays far inside 64 bits; "-2147483648" reaches
        // 2147483648 here and still gets int's minimum.
        if (value > std::numeric_limits<int>::max())
            return negative ? std::numeric_limits<int>::min() : std::numeric_limits<int>::max();
    }
    return int(negative ? -value : value);
}
