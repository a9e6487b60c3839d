#pragma once

#include "qordesk/creatures/CreaturesGlobal.h"

#include <QString>

// Recalculating creatures from outside the rule scripts: marking steps and flushing them, the full update
// with the statistic block, and the re-roll of hit points from the hit dice.
class QORDESK_CREATURES_EXPORT CreatureRecalculation
{
public:
    // Marks the steps and runs the creature's pending steps at once.
    static void Recalculate(int creatureId, quint32 bits);
    // Runs the creature's pending steps with the option "StatblockUpdate" on, then puts the option back
    // as it was (also when a step fails). Nothing for no creature (an ID of 0 or less).
    static void RecalculateWithStatBlock(int creatureId);
    // The class dice plus the racial dice unless the creature is a pure character; empty dice add
    // nothing. The total is before Constitution, as HP_base is everywhere: the rule library adds the
    // Constitution modifier once for every hit die, so a later change of Con counts without a re-roll.
    // Every die gives at least 1 hit point after `constitutionMod`: a die it would take lower counts
    // as the face that gives that 1 point.
    static int RollHitPoints(
        const QString &classDice, const QString &raceDice, bool pureCharacter, int constitutionMod = 0);
    // What HP_base may hold for those dice: 0 (none rolled), or from one a die to what the dice give at
    // most (a die kept for its 1 point counted so). `dice` is 0 when there are no dice to judge by.
    struct BaseRange
    {
        int dice = 0;
        int least = 0;
        int most = 0;
    };
    static BaseRange BaseHitPointRange(
        const QString &classDice, const QString &raceDice, bool pureCharacter, int constitutionMod);
    // Rolls the current creature's hit points into HP_base, recomputes HP, posts the record and
    // recalculates the creature; false when there is no current creature.
    static bool RerollCurrentHitPoints();
};
