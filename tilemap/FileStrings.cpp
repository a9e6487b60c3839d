#include "tilemap/FileStrings.h"

FileStrings::FileStrings(const QString &text)
{
    lines = text.split(QLatin1Char('\n'));
    // A text that ends with its line break has no further, empty line.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    count = int(lines.size());
}

QString FileStrings::trim(const QString &line)
{
    qsizetype first = 0;
    qsizetype last = line.size();
    while (first < last && line[first].unicode() <= ' ')
        ++first;
    while (last > first && line[last - 1].unicode() <= ' ')
        --last;
    return line.mid(first, last - first);
}

QString FileStrings::NextLine()
{
    if (AtEnd())
        return {};
    return trim(lines[position++]);
}
