#pragma once

#include "qordesk/core/CoreGlobal.h"

#include <array>

class TDataSet;

// A monster race gives its creatures their ability scores (an ogre's Str 21): a new creature of the race
// starts from them, as it starts from 10 in a race that gives none (a character race, whose adjustments the
// rules count apart).
class QORDESK_CORE_EXPORT RaceAbilityScores
{
public:
    // In the order Str, Dex, Con, Int, Wis, Cha.
    using Scores = std::array<int, 6>;

    // The scores of the current row of a race table; 10 for each the race gives none.
    static Scores Of(const TDataSet &race);

    // The creature of the current record of `being` (editable) moved from a race with the scores `before` to
    // one with `after`: each base score takes the new race's part in place of the old one's, so a goblin's
    // Str 11 becomes an ogre's 21 and a score rolled above the old race's stays as far above the new one's.
    // An ability the creature lacks (0) stays lacking; no score falls below 1.
    static void FollowRaceChange(TDataSet *being, const Scores &before, const Scores &after);
};
