#pragma once

#include "qordesk/core/CoreGlobal.h"

// Small record services the screens share: placing a group or the current creature on a map, finding a
// creature in the creature list, and completing a skill's class allowances.
class QORDESK_CORE_EXPORT GameRecords
{
public:
    // Gives every creature of the current group the map and adventure (-1: the current ones); unless x
    // or y is -1, spreads them around (x, y) in rows of six and columns of three, five units apart.
    static void MoveGroupToMap(double x, double y, int mapId, int adventureId);
    // Puts the current creature on the current adventure's current map when it is elsewhere.
    static void PutCreatureOnCurrentMap();
    // Moves the creature list to the creature; false for an ID of 0 or less or one the list lacks.
    static bool SelectCreatureInView(int creatureId);
    // Gives the current skill a class allowance row ("?") for every class that has none; always true.
    static bool UpdateSkillAllow();
};
