/*
 * Follows a race's advancement links through the lookup, one race at a time, while the creature's
 * racial level still reaches them.
 */
#include "qordesk/creatures/RaceAdvancement.h"

#include <QSet>

int RaceAdvancement::AdvancedRace(int raceId, int racialLevel, const Lookup &lookup)
{
    const std::optional<Race> start = lookup(raceId);
    if (!start)
        return 0;
    int advanced = 0;
    int next = start->advanceToRace;
    int level = start->level;
    QSet<int> seen { raceId };
    // The seen set ends cycles: with A advancing to B and B back to A, B is visited once and the
    // walk stops at A.
    while (next > 0 && level < racialLevel && !seen.contains(next)) {
        seen.insert(next);
        const std::optional<Race> race = lookup(next);
        if (!race)
            break;
        level = race->level;
        if (racialLevel < level)
            break;
        advanced = next;
        next = race->advanceToRace;
    }
    return advanced;
}
