#pragma once

#include "qordesk/creatures/CreaturesGlobal.h"

// What a race lists for its creatures (its items, attack routines and feats), given to a creature of the race
// as its own, as a creature imported whole has them. The rows go through the game module's creature tables
// (items, attacks and their weapons, feats); the caller holds the transaction.
class QORDESK_CREATURES_EXPORT RaceGear
{
public:
    // The race's items (a goblin's armour and morningstar, a wolf's bite) and its attack routines, the
    // routines' weapons and shields naming the creature's copies; a routine whose weapons are not among the
    // race's items is left out.
    static void WriteItemsAndAttacks(int raceId, int creatureId);
    // The race's feats (a wolf's Weapon Focus with its bite).
    static void WriteFeats(int raceId, int creatureId);
    // Both, each only when the creature has none of its kind yet (the creature wizard leaving its race page:
    // going back to it and on again gives nothing twice).
    static void WriteWhereNone(int raceId, int creatureId);
};
