#pragma once

#include "qordesk/creatures/CreaturesGlobal.h"

#include "qordesk/core/services/DiceRoller.h"

#include <QString>

// The hit points of levels being added: the dice text, the constitution bonus and the roll.
class QORDESK_CREATURES_EXPORT LevelHitPoints
{
public:
    // "3d8" for three levels of a class whose hit die is "d8" (or "8").
    static QString DiceText(int levels, const QString &hitDie);
    // The constitution modifier of the score for every level added (a score of 9 and three levels
    // give -3).
    static int ConstitutionBonus(int constitution, int levels);
    // Rolls the dice text. When the class level after the addition equals the number of dice (the
    // creature had no level in the class), the first die counts its full size; every die counts at
    // least 1.
    static int Roll(const QString &diceText, int classLevelAfter, const DiceRoller &dice);
};
