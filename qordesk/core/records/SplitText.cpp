#include "qordesk/core/records/SplitText.h"

QStringList SplitText(const QString &text, const QString &separator)
{
    QStringList pieces;
    QString rest = text.trimmed();
    while (!rest.isEmpty()) {
        const qsizetype at = separator.isEmpty() ? -1 : rest.indexOf(separator);
        QString piece;
        if (at < 0) {
            piece = rest;
            rest.clear();
        } else {
            piece = rest.left(at).trimmed();
            rest = rest.mid(at + separator.size()).trimmed();
        }
        if (!piece.isEmpty())
            pieces.append(piece);
    }
    return pieces;
}
