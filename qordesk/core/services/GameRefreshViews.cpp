/*
 * Carries out the refresh requests of RefreshFlags::Views by passing each one to the data module,
 * the recalculation queue, the rule scripts or an encounter screen, and skips any of these that is
 * absent.
 */
#include "qordesk/core/services/GameRefreshViews.h"

#include "qordesk/core/data/TdmDb.h"
#include "qordesk/core/records/CreatureRecords.h"
#include "qordesk/core/records/RecalcQueue.h"
#include "qordesk/core/script/ScriptFlags.h"
#include "qordesk/core/services/EncounterServices.h"
#include "qordesk/core/services/QORmanager.h"
#include "qorparts/data/QorQuery.h"
#include "qorparts/data/QorTable.h"

void GameRefreshViews::UpdateCurrentCreature()
{
    // Nothing happens while AutoBeingUpdate is off.
    if (!dmDb || !dmDb->tabBeing || !dmDb->tabBeing->Active() || !manager || !AutoBeingUpdate)
        return;
    // A creature or its classes being edited are recalculated once the edit is posted.
    const bool browsing = dmDb->tabBeing->State() == TDataSetState::dsBrowse
        && (!dmDb->tabCharClasses || dmDb->tabCharClasses->State() == TDataSetState::dsBrowse);
    // A recalculation is queued only for a positive creature ID; the script below runs even while
    // the creature is being edited.
    if (const int creature = dmDb->Creatures().CurrentCreatureId(); browsing && creature > 0)
        RecalcQueue::Program().Recalculate(creature);
    manager->RunScript(QStringLiteral("global.Creatures.updateCurrentToDb()"));
}

void GameRefreshViews::RequeryEncounterLists()
{
    if (EncounterServices::EncounterStartScreen *screen = EncounterServices::EncounterStart())
        screen->RequeryDestinations();
    if (dmDb && dmDb->qryBeingsView)
        dmDb->RefreshCreatureList();
}

void GameRefreshViews::UpdateCreatureList()
{
    // The list is rebuilt only over a connected database.
    if (dmDb && dmDb->db->Connected())
        dmDb->UpdateCreatureList();
}

void GameRefreshViews::ReloadBattleMap()
{
    if (EncounterServices::BattleMapScreen *map = EncounterServices::BattleMap())
        map->RequestReload();
}
