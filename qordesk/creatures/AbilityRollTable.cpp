/*
 * Parses the rule scripts' ability table from text into lines and reads it. Value returns a row by
 * key, and Cells turns a row into six display cells for the six abilities. PointBuy reads the
 * "PointBuy" row as a number.
 */
#include "qordesk/creatures/AbilityRollTable.h"

#include "qordesk/core/script/LeadingInteger.h"

#include <QRegularExpression>

const QStringList &AbilityRollTable::Abilities()
{
    static const QStringList names { QStringLiteral("Str"), QStringLiteral("Dex"), QStringLiteral("Con"),
        QStringLiteral("Intel"), QStringLiteral("Wis"), QStringLiteral("Cha") };
    return names;
}

const QStringList &AbilityRollTable::RowKeys()
{
    static const QStringList keys { QStringLiteral("V_Keep_AbilityLevels"),
        QStringLiteral("V_Keep_AbilityOther"), QStringLiteral("V_AbilityTemplates"),
        QStringLiteral("V_AbilityAge"), QStringLiteral("RaceAdj"), QStringLiteral("RaceStd") };
    return keys;
}

AbilityRollTable::AbilityRollTable(const QString &text)
    : m_lines(text.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")), Qt::SkipEmptyParts))
{
}

QString AbilityRollTable::Value(const QString &key) const
{
    // The key must match with exact case up to its "=", so "Str" does not match a line "Str2=...";
    // when a key appears twice, the first line wins.
    const QString prefix = key + u'=';
    for (const QString &line : m_lines)
        if (line.startsWith(prefix))
            return line.mid(prefix.size());
    return QString();
}

QStringList AbilityRollTable::Cells(const QString &value, bool withSign)
{
    QStringList cells;
    QString rest = value;
    // When no colon is left, rest stays the same, so the last entry fills the remaining columns.
    // For example, "2:*x:0" signed gives "+2", "*", "+0", "+0", "+0", "+0".
    for (int column = 0; column < 6; ++column) {
        if (rest.startsWith(u'*')) {
            cells.append(QStringLiteral("*"));
        } else {
            const int number = leadingInteger(rest);
            cells.append(
                withSign && number >= 0 ? QStringLiteral("+%1").arg(number) : QString::number(number));
        }
        const qsizetype colon = rest.indexOf(u':');
        if (colon >= 0)
            rest = rest.mid(colon + 1);
    }
    return cells;
}

int AbilityRollTable::PointBuy() const
{
    return leadingInteger(Value(QStringLiteral("PointBuy")));
}
