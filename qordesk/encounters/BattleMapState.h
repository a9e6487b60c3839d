#pragma once

#include "qordesk/encounters/EncountersGlobal.h"

// The battle map's state for the whole program (there is one battle map): the map whose marks are loaded
// and the requests its timer performs, so several requests within a tick are performed once.
struct QORDESK_ENCOUNTERS_EXPORT BattleMapState
{
    int CurrentMapID = 0;
    bool ShortCreatureNames = true;
    bool ReloadRequest = false;
    bool HaloRefresh = true;
    bool ZoomReset = false;

    static BattleMapState &Program();
};
