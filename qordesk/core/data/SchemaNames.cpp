/*
 * Checks table and field names against plain-identifier patterns, and strips an extension such as
 * ".DB" from a table name.
 */
#include "qordesk/core/data/SchemaNames.h"

#include <QRegularExpression>

namespace SchemaNames {

bool isTableName(const QString &name)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return plain.match(name).hasMatch();
}

bool isFieldName(const QString &name)
{
    // "Dice Total" passes. "Dice  Total", with two blanks, and "Dice " fail, since each blank must
    // be followed by at least one character.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*( [A-Za-z0-9_]+)*$"));
    return plain.match(name).hasMatch();
}

QString bareTableName(const QString &name)
{
    const qsizetype dot = name.indexOf(u'.');
    // The name is cut at the first dot, then trimmed: " Being .DB" gives "Being".
    return (dot < 0 ? name : name.left(dot)).trimmed();
}

} // namespace SchemaNames
