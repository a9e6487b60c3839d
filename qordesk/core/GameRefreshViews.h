#pragma once

#include "qordesk/core/RefreshFlags.h"

// The refreshes as the program performs them: over the game data module, the rule scripts and the
// encounter screens. Whatever does not exist yet (the database, a screen) is skipped.
class GameRefreshViews : public RefreshFlags::Views
{
public:
    void UpdateCurrentCreature() override;
    void RequeryEncounterLists() override;
    void UpdateCreatureList() override;
    void ReloadBattleMap() override;
};
