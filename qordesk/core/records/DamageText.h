#pragma once

#include "qordesk/core/CoreGlobal.h"

#include <QList>
#include <QString>

// One part of a damage: its points, what they affect, the roll they came from, the final points after the
// creature's defences, the damage type, the source and notes.
struct QORDESK_CORE_EXPORT DamagePart
{
    int numOrig = 0;
    QString affects = QStringLiteral("Hp");
    QString numExpr;
    int num = 0;
    QString type;
    QString from;
    QString notes;
    bool operator==(const DamagePart &) const = default;
};

// The damage text the rule library's damage object and the Apply Damage window exchange: "@@key=value"
// items, the four header items (creature, description, enchantment, row count) taken by position, then
// "@@<row>_<key>=value" for each part.
struct QORDESK_CORE_EXPORT DamageText
{
    int creatureId = 0;
    QString desc;
    int enchantment = 0;
    QList<DamagePart> parts;

    // Numeric items that do not start with digits read as 0; row items of other keys are skipped. A row
    // named past the count read is kept rather than lost.
    static DamageText Read(const QString &text);
    // The text of this damage for the creature: each item on a line of its own.
    QString Write(int creature) const;

    // Whether a text is damage the program can roll: a whole number or dice ("2d6+3", "1d8-1", "d4").
    static bool IsNumberOrDice(const QString &text);
    // The points a roll of the text deals: dice deal at least 1, as a hit always does; a plain number
    // and healing (a text led by a minus) stay as rolled.
    static int RolledPoints(const QString &text, int rolled);
    // How many times a part's dice are rolled: N for a confirmed critical's note "critical xN", else 1.
    static int CriticalMultiplier(const QString &notes);
};
