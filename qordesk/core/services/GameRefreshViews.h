#pragma once

#include "qordesk/core/CoreGlobal.h"

#include "qordesk/core/services/RefreshFlags.h"

// The refreshes as the program performs them: over the game data module, the rule scripts and the
// encounter screens. Whatever does not exist yet (the database, a screen) is skipped.
class QORDESK_CORE_EXPORT GameRefreshViews : public RefreshFlags::Views
{
public:
    void UpdateCurrentCreature() override;
    void RequeryEncounterLists() override;
    void UpdateCreatureList() override;
    void ReloadBattleMap() override;
};
