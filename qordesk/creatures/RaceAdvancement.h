#pragma once

#include "qordesk/creatures/CreaturesGlobal.h"

#include <functional>
#include <optional>

// Where a race's advancement chain leads at a racial level.
class QORDESK_CREATURES_EXPORT RaceAdvancement
{
public:
    struct Race
    {
        int level = 0;         // the racial level the race stands for
        int advanceToRace = 0; // the next race of the chain; 0 or less ends it
    };
    // A race by ID; none when there is no such race.
    using Lookup = std::function<std::optional<Race>(int raceId)>;

    // The race a creature of `raceId` advances to at racial level `racialLevel`: the last race of the
    // chain whose level the creature has reached; 0 when it stays. A chain that comes back to a race
    // it passed, or names a race that does not exist, ends there.
    static int AdvancedRace(int raceId, int racialLevel, const Lookup &lookup);
};
