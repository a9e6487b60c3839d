/*
 * Scans the RTF bytes once from the first non-blank byte and collects problem messages. It keeps
 * the current line and column and a stack of the places where groups opened. Control words are
 * skipped with their optional signed number and one trailing space. A "\bin" word with a positive
 * number also skips that many raw bytes, so braces inside binary data are not counted. After the
 * scan, the innermost group still open is reported.
 */
#include "qordesk/campaign/RtfSyntaxCheck.h"

#include <vector>

namespace {

// A position in the text, both counts starting at 1; a newline moves to column 1 of the next line.
struct Place
{
    int line = 1;
    int column = 1;
};

QString at(const Place &place)
{
    return QStringLiteral("line %1, column %2").arg(place.line).arg(place.column);
}

bool isHex(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

bool isLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

} // namespace

QStringList RtfSyntaxCheck::problems(QByteArrayView rtf)
{
    QStringList found;
    qsizetype start = 0;
    // Blanks and line ends may come before "{\rtf". An empty or all-blank text gets only the
    // single "Not rich text" message.
    while (start < rtf.size()
        && (rtf[start] == ' ' || rtf[start] == '\t' || rtf[start] == '\r' || rtf[start] == '\n'))
        ++start;
    if (!rtf.sliced(start).startsWith("{\\rtf")) {
        found << QStringLiteral("Not rich text: it does not begin with \"{\\rtf\".");
        return found;
    }

    std::vector<Place> open;
    Place place;
    const qsizetype size = rtf.size();
    // Steps over n bytes, keeping the line and column.
    auto advance = [&](qsizetype &i, qsizetype n) {
        // The end is clamped to the text size, so an n past the end leaves i equal to size.
        for (const qsizetype end = std::min(size, i + n); i < end; ++i) {
            if (rtf[i] == '\n') {
                ++place.line;
                place.column = 1;
            } else {
                ++place.column;
            }
        }
    };
    // The scan stops once 20 messages are found; the unclosed-group check after the loop can still
    // add one, so there are at most 21.
    for (qsizetype i = start; i < size && found.size() < 20;) {
        const char c = rtf[i];
        if (c == '{') {
            open.push_back(place);
            advance(i, 1);
        } else if (c == '}') {
            if (open.empty()) {
                found << QStringLiteral("A closing brace at %1 closes no group.").arg(at(place));
            } else {
                open.pop_back();
            }
            advance(i, 1);
        } else if (c == '\\' && i + 1 < size && isLetter(rtf[i + 1])) {
            const Place wordPlace = place;
            qsizetype j = i + 1;
            while (j < size && isLetter(rtf[j]))
                ++j;
            const QByteArrayView word = rtf.sliced(i + 1, j - i - 1);
            qsizetype digits = j;
            if (digits < size && rtf[digits] == '-')
                ++digits;
            while (digits < size && rtf[digits] >= '0' && rtf[digits] <= '9')
                ++digits;
            // A missing number gives 0. For example, "\par " yields word "par", parameter 0, and
            // its trailing space is taken as the delimiter.
            const long long parameter = QByteArray(rtf.sliced(j, digits - j).toByteArray()).toLongLong();
            if (digits < size && rtf[digits] == ' ')
                ++digits;
            advance(i, digits - i);
            if (word == "bin" && parameter > 0) {
                // i now points past the control word and its space, so size - i is the number of
                // bytes left. For example, "\bin5 ab" leaves 2 bytes, which gives the message and
                // ends the scan.
                if (parameter > size - i) {
                    found << QStringLiteral("Binary data at %1 runs past the end of the text.")
                                 .arg(at(wordPlace));
                    i = size;
                } else {
                    advance(i, parameter);
                }
            }
        } else if (c == '\\' && i + 1 < size && rtf[i + 1] == '\'') {
            // Only "\'" is stepped over here, so the two digits are then read as ordinary bytes.
            if (i + 3 >= size || !isHex(rtf[i + 2]) || !isHex(rtf[i + 3]))
                found
                    << QStringLiteral("A character code at %1 is not two hexadecimal digits.").arg(at(place));
            advance(i, 2);
        } else if (c == '\\') {
            // Any other backslash escapes one character, such as "\{" or "\\", so an escaped brace
            // never opens or closes a group.
            advance(i, 2);
        } else {
            advance(i, 1);
        }
    }
    if (!open.empty())
        found << QStringLiteral("The text ends inside a group opened at %1.").arg(at(open.back()));
    return found;
}
