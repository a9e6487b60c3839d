#include "qordesk/creatures/WeaponModifierLines.h"

#include <QRegularExpression>

namespace {

// The text before the first "@" (empty when there is none); the rest after it stays in `rest`.
QString cut(QString &rest)
{
    const qsizetype at = rest.indexOf(u'@');
    if (at < 0)
        return QString();
    const QString part = rest.left(at);
    rest = rest.mid(at + 1);
    return part;
}

} // namespace

QList<WeaponModifierLines::Row> WeaponModifierLines::Split(const QString &modifiers)
{
    QList<Row> rows;
    if (modifiers.isEmpty())
        return rows;
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    QStringList lines = modifiers.split(lineBreak);
    // A memo's closing line break starts no row of its own.
    if (lines.size() > 1 && lines.last().isEmpty())
        lines.removeLast();
    for (const QString &line : std::as_const(lines)) {
        Row row;
        QString rest = line;
        row.effect = cut(rest).trimmed();
        rest = rest.trimmed();
        row.reason = cut(rest).trimmed();
        rest = rest.trimmed();
        row.mod = cut(rest);
        rows.append(row);
    }
    return rows;
}
