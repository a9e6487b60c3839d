#pragma once

#include "qordesk/creatures/CreaturesGlobal.h"

#include <QList>
#include <QString>

// The rows the attacks screen shows for a weapon's Modifiers memo: one per line, each line holding the
// effect, the reason and the modifier, every part ended by "@"; what follows the third "@" is not shown.
class QORDESK_CREATURES_EXPORT WeaponModifierLines
{
public:
    struct Row
    {
        QString effect;
        QString mod;
        QString reason;
        bool operator==(const Row &) const = default;
    };

    // A part without its closing "@" is empty.
    static QList<Row> Split(const QString &modifiers);
};
