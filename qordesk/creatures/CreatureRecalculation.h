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
    static int RollHitPoints(const QString &classDice, const QString &raceDice, bool pureCharacter);
    // Rolls the current creature's hit points into HP_base, recomputes HP, posts the record and
    // recalculates the creature; false when there is no current creature.
    static bool RerollCurrentHitPoints();
};
