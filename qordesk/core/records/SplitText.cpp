#include "qordesk/core/records/SplitText.h"

QStringList SplitText(const QString &text, const QString &separator)
{
    QStringList pieces;
    for (const QStringView piece : SplitTextViews(text, separator))
        pieces.append(piece.toString());
    return pieces;
}

QList<QStringView> SplitTextViews(QStringView text, QStringView separator)
{
    // Read in place: cutting a copy of the rest at each separator costs the square of the text's length.
    // Each rest is searched as its trimmed self, so a separator reaching into blanks at either end of it
    // does not count.
    QList<QStringView> pieces;
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1).isSpace())
        --end;
    qsizetype from = 0;
    for (;;) {
        while (from < end && text.at(from).isSpace())
            ++from;
        if (from >= end)
            break;
        const qsizetype at = separator.isEmpty() ? -1 : text.indexOf(separator, from);
        if (at < 0 || at + separator.size() > end) {
            pieces.append(text.sliced(from, end - from));
            break;
        }
        const QStringView piece = text.sliced(from, at - from).trimmed();
        if (!piece.isEmpty())
            pieces.append(piece);
        from = at + separator.size();
    }
    return pieces;
}
