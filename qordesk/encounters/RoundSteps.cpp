#include "qordesk/encounters/RoundSteps.h"

#include "platform/db/TField.h"
#include "platform/db/TQuery.h"
#include "platform/db/TTable.h"
#include "qordesk/core/data/DbEnsureEditable.h"
#include "qordesk/core/data/DbTransaction.h"
#include "qordesk/core/data/TdmDb.h"
#include "qordesk/core/script/HostFunctions.h"
#include "qordesk/core/services/GameClock.h"
#include "qordesk/core/services/MainOperations.h"
#include "qordesk/core/services/QORmanager.h"

namespace {

void setRound(TdmDb &db, int round)
{
    DbEnsureEditable editable(db.tabConfig);
    db.tabConfig->FieldByName(QStringLiteral("RoundNo"))->SetAsInteger(round);
}

} // namespace

int RoundSteps::Round(TdmDb &db)
{
    if (!db.tabConfig || !db.tabConfig->Active())
        return 0;
    return db.tabConfig->FieldByName(QStringLiteral("RoundNo"))->AsInteger();
}

bool RoundSteps::FirstRound(TdmDb &db, const TurnOptions &options, const Windows &windows)
{
    if (!db.tabConfig || !db.tabConfig->Active())
        return false;
    // One transaction with the new round it starts (which joins it).
    const GameClock::DeferredExpiryCheck expiryAfterwards;
    DbTransaction transaction(db.db);
    setRound(db, 0);
    if (options.rebuildCreatureList && manager)
        manager->RebuildCreatureList();
    // One statement for the fight's creatures: making each current in turn would recalculate each.
    const QStringList ids = HostFunctions::FightCreatureIds().split(u',', Qt::SkipEmptyParts);
    if (!ids.isEmpty()) {
        QVariantMap params;
        QStringList names;
        for (qsizetype i = 0; i < ids.size(); ++i) {
            names.append(QStringLiteral(":c%1").arg(i));
            params.insert(QStringLiteral("c%1").arg(i), ids.at(i).toInt());
        }
        db.ExecSQL(QStringLiteral("Update being Set Init_ToDo = 0, FlatFooted = 0 Where ID In (%1)")
                       .arg(names.join(u',')),
            params);
        if (db.tabBeing->Active() && db.tabBeing->State() == TDataSetState::dsBrowse)
            db.tabBeing->Refresh();
    }
    if (!MainOperations::UpdateInitiative(true)) {
        MainOperations::AbandonRound(transaction);
        return false;
    }
    if (windows.showInitiativeColumns)
        windows.showInitiativeColumns();
    if (!NewRound(db, options, windows)) {
        MainOperations::AbandonRound(transaction);
        return false;
    }
    transaction.Commit();
    return true;
}

bool RoundSteps::NewRound(TdmDb &db, const TurnOptions &options, const Windows &windows)
{
    if (!db.tabConfig || !db.tabConfig->Active())
        return true;
    // The round number, the creatures' marks and order and the clock in one transaction: a run that ends
    // halfway leaves the round before, never a new round number over half-written turn orders. The
    // clock's expiry check, which may show a window, comes once it is committed.
    const GameClock::DeferredExpiryCheck expiryAfterwards;
    DbTransaction transaction(db.db);
    // The round that ends bleeds the dying, as the rule library's own new round does.
    if (manager && !manager->RunScript(MainOperations::EndRoundScript)) {
        MainOperations::AbandonRound(transaction);
        return false;
    }
    setRound(db, Round(db) + 1);
    if (options.reviewConditions && windows.showCreatureConditions)
        windows.showCreatureConditions();
    if (!MainOperations::UpdateInitiative(options.reRollInitiative)) {
        MainOperations::AbandonRound(transaction);
        return false;
    }
    if (options.reRollInitiative)
        MainOperations::ReopenCreatureList();
    MainOperations::ReopenCreatureList();
    if (options.addRoundTime)
        GameClock::AddRounds(1);
    if (windows.giveFirstTurn)
        windows.giveFirstTurn();
    transaction.Commit();
    return true;
}
