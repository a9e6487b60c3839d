/*
 * Carries out the four refresh requests, each guarded so that a missing database, manager or
 * screen makes it do nothing.
 */
#include "qordesk/core/GameRefreshViews.h"

#include "qordesk/core/EncounterServices.h"
#include "qordesk/core/QORmanager.h"
#include "qordesk/core/TdmDb.h"
#include "qorparts/QorQuery.h"
#include "qorparts/QorTable.h"

void GameRefreshViews::UpdateCurrentCreature()
{
    // The script runs only when dmDb's being table exists and is open and a manager exists.
    if (!dmDb || !dmDb->tabBeing || !dmDb->tabBeing->Active() || !manager)
        return;
    manager->RunScript(QStringLiteral("global.Creatures.updateCurrentToDb()"));
}

void GameRefreshViews::RequeryEncounterLists()
{
    // Only an open encounter start screen is asked to requery.
    if (EncounterServices::EncounterStartScreen *screen = EncounterServices::EncounterStart())
        screen->RequeryDestinations();
    // The beings view is refreshed only while open; a closed query is left closed.
    if (dmDb && dmDb->qryBeingsView && dmDb->qryBeingsView->Active())
        dmDb->qryBeingsView->Refresh();
}

void GameRefreshViews::UpdateCreatureList()
{
    if (manager)
        manager->RebuildCreatureList();
}

void GameRefreshViews::ReloadBattleMap()
{
    if (EncounterServices::BattleMapScreen *map = EncounterServices::BattleMap())
        map->RequestReload();
}
