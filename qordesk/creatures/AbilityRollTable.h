#pragma once

#include "qordesk/creatures/CreaturesGlobal.h"

#include <QString>
#include <QStringList>

// The table of ability rolls and adjustments the rule scripts give: one "key=value" line per row, each
// value six ":"-separated entries in ability order, an entry a whole number or a text beginning "*".
class QORDESK_CREATURES_EXPORT AbilityRollTable
{
public:
    // The six abilities in the order used everywhere; an ability's roll field is its name and "_roll".
    static const QStringList &Abilities();
    // The keys of the table's rows 2 to 7, in row order.
    static const QStringList &RowKeys();

    explicit AbilityRollTable(const QString &text = QString());
    const QStringList &Lines() const { return m_lines; }
    // The value of a key; empty when absent.
    QString Value(const QString &key) const;
    // The six cells of a value: "*" for an entry beginning "*", else its leading whole number, with a
    // sign when signed ("+" before zero and positive numbers). A value that runs out repeats its last
    // entry.
    static QStringList Cells(const QString &value, bool withSign);
    int PointBuy() const;

private:
    QStringList m_lines;
};
