#pragma once

#include "qordesk/creatures/CreaturesGlobal.h"

#include "qordesk/core/services/DiceRoller.h"

#include <QList>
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
    // Rolls the dice text, a face per die. With `fullFirstDie` (the creature's first character level)
    // the first die counts its full size.
    static QList<int> RollFaces(const QString &diceText, bool fullFirstDie, const DiceRoller &dice);
    // The sum of RollFaces.
    static int Roll(const QString &diceText, bool fullFirstDie, const DiceRoller &dice);

    // The least and the most a roll of the dice text can give: every die 1 to its sides, a full first
    // die at its size.
    struct Range
    {
        int least = 0;
        int most = 0;
    };
    static Range RollRange(const QString &diceText, bool fullFirstDie);

    // The hit points of rolled faces with the Constitution modifier of each die: every die gives at least
    // 1 after Constitution.
    static int HitPoints(const QList<int> &faces, int constitutionPerDie);
    // The same for a roll known only by its total over `dice` dice, each die still at least 1.
    static int HitPoints(int rollTotal, int dice, int constitutionPerDie);
    // The number of dice of a dice text ("3d8" 3, "1d10+2d8" 3).
    static int DiceCount(const QString &diceText);
};
