/*
 * Runs the game's round, turn and action steps by sending rule-script texts to manager->RunScript
 * and command names to manager->ExecuteCommand, and edits creature records in dmDb directly. A
 * round's script and the turn it gives share one DbTransaction. When the script fails,
 * AbandonRound rolls back, cancels open edits, rereads the tables and warns the user. The action
 * window hooks in by installing a function that StartCreatureAction calls. Creature copies are
 * built with DSdef and are either appended at once or left pending on the creature records for the
 * next new creature.
 */
#include "qordesk/core/services/MainOperations.h"

#include "platform/db/TDatabase.h"
#include "platform/db/TDataSource.h"
#include "platform/db/TField.h"
#include "platform/db/TQuery.h"
#include "platform/db/TTable.h"
#include "platform/sys/Dialogs.h"
#include "qordesk/core/data/DSdef.h"
#include "qordesk/core/data/DbEnsureEditable.h"
#include "qordesk/core/data/DbTransaction.h"
#include "qordesk/core/data/DetachedMaster.h"
#include "qordesk/core/data/TdbCreature.h"
#include "qordesk/core/data/TdmDb.h"
#include "qordesk/core/data/WriteRecord.h"
#include "qordesk/core/records/AttackHands.h"
#include "qordesk/core/records/CreatureRecords.h"
#include "qordesk/core/services/CoreActions.h"
#include "qordesk/core/services/GameClock.h"
#include "qordesk/core/services/NotBuiltYet.h"
#include "qordesk/core/services/QORmanager.h"

#include <QScopeGuard>

const QString MainOperations::FirstRoundScript = QStringLiteral("global.Initiative.firstRound(%1);");
const QString MainOperations::NextRoundScript = QStringLiteral("global.Initiative.nextRound(%1);");
const QString MainOperations::EndRoundScript = QStringLiteral("global.Initiative.endRound();");
const QString MainOperations::NextCreatureScript = QStringLiteral("global.Initiative.nextCreature();");
const QString MainOperations::CurrentAttackScript
    = QStringLiteral("(function () {\r\n    var action = global.Creatures.getRecord( ID ).currentAction;\r\n"
                     "    return action && action.attackId ? action.attackId : 0;\r\n})();");
const QString MainOperations::RoundAbandonedText
    = QStringLiteral("The round was not started: its rule script failed. Nothing of it was kept; the round "
                     "before stands as it was.");
const QString MainOperations::EmptyEncounterText
    = QStringLiteral("The encounter has no creatures. Add creatures to it in \"Manage Encounter\" before "
                     "the first round; nothing was changed.");
const QString MainOperations::NoRoundYetText
    = QStringLiteral("No round has been started yet. \"First Round\" starts the encounter.");
const QString MainOperations::CreatureDoneScript = QStringLiteral("global.Initiative.creatureDone();");
// Reruns the action numbers stored on the creature, which storeCoreAction and ClearAllActions
// write.
const QString MainOperations::RepeatActionScript
    = QStringLiteral("var\tcreat\t= global.Creatures.getRecord( ID );\r\ng_testCreateAction( true, ID, "
                     "creat.ActionNumPri, creat.ActionNumSec, \"\" );");
const QString MainOperations::EnterDamageScript
    = QStringLiteral("var c = global.Creatures.getRecord( ID );\r\nvar d = new damage_create(c, \"Enter "
                     "Damage\" );\r\nd.edit();\r\n");
// The same as EnterDamageScript, but with true as damage_create's third argument.
const QString MainOperations::EnterDamageSameScript
    = QStringLiteral("var c = global.Creatures.getRecord( ID );\r\nvar d = new damage_create(c, \"Enter "
                     "Damage\", true );\r\nd.edit();\r\n");

// Without a manager the script is dropped; its result is ignored.
void MainOperations::run(const QString &script)
{
    if (manager)
        manager->RunScript(script);
}

void MainOperations::dispatch(const QString &command)
{
    if (manager)
        manager->ExecuteCommand(command);
}

void MainOperations::FirstRound()
{
    // The command runs before runRound opens its transaction.
    dispatch(QStringLiteral("EncounterGen"));
    runRound(roundScript(FirstRoundScript));
}

void MainOperations::NextRound()
{
    runRound(roundScript(NextRoundScript));
}

QString MainOperations::roundScript(const QString &script)
{
    // With the clock setting on, NextRoundScript becomes "global.Initiative.nextRound(true);".
    return script.arg(GameClock::NewRoundAddsTime() ? QStringLiteral("true") : QStringLiteral("false"));
}

bool MainOperations::runRound(const QString &script, const std::function<void()> &thenTurn)
{
    // The round number, every creature's marks and order, the clock and the creature whose turn the
    // round gives stand or fall together; the expiry list the clock may show waits until they are
    // committed.
    const GameClock::DeferredExpiryCheck expiryAfterwards;
    // The transaction is built after the expiry check, so it is destroyed before it, and the check
    // runs only once the commit or rollback is done.
    DbTransaction transaction(dmDb ? dmDb->db : nullptr);
    // Without a manager no script runs, yet the turn and the commit still happen and true comes
    // back.
    if (manager && !manager->RunScript(script)) {
        AbandonRound(transaction);
        return false;
    }
    // The turn's commands run inside the transaction, so they are committed together with the
    // round.
    if (thenTurn)
        thenTurn();
    transaction.Commit();
    return true;
}

void MainOperations::AbandonRound(DbTransaction &transaction)
{
    // A scope that joined an outer one leaves it to the outer.
    if (!transaction.Owns())
        return;
    // The rollback comes first, so the refreshes below read the restored rows.
    transaction.Rollback();
    // The tables still hold what the failed script wrote, and an edit it left open belongs to it: they
    // read the database again.
    if (dmDb) {
        TTable *lookup = dbCreature ? dbCreature->tabBeingLookup : nullptr;
        for (TTable *table :
            { static_cast<TTable *>(dmDb->tabConfig), static_cast<TTable *>(dmDb->tabBeing), lookup }) {
            // The lookup table is null without dbCreature; missing or closed tables are skipped.
            if (!table || !table->Active())
                continue;
            if (table->State() != TDataSetState::dsBrowse)
                table->Cancel();
            table->Refresh();
        }
        dmDb->RefreshCreatureList();
    }
    // The warning is shown only when this scope owned the transaction.
    Dialogs::warning(RoundAbandonedText);
}

void MainOperations::NextCreature()
{
    turnTo(NextCreatureScript);
}

void MainOperations::CreatureDone()
{
    turnTo(CreatureDoneScript);
    dispatch(QStringLiteral("UpdateCreatureList"));
}

void MainOperations::turnTo(const QString &script)
{
    if (!manager)
        return;
    QVariant next;
    if (!manager->RunScript(script, &next))
        return; // the script window says what went wrong
    // A positive result is the ID of the creature to select, an invalid one means there is nothing
    // to say, and 0 or less means nobody is left. With result 0 and RoundNo 0 the user sees
    // NoRoundYetText.
    if (next.toInt() > 0) {
        manager->SelectCreatureInView(next.toInt());
        return;
    }
    if (!next.isValid())
        return;
    if (currentRound() < 1)
        Dialogs::notice(NoRoundYetText);
    else
        Dialogs::notice(QStringLiteral("No creature in the creature list is left to act this round."));
}

int MainOperations::currentRound()
{
    // Without an open configuration table the round reads as 0, so turnTo reports that no round
    // has started.
    if (!dmDb || !dmDb->tabConfig || !dmDb->tabConfig->Active())
        return 0;
    return dmDb->tabConfig->FieldByName(QStringLiteral("RoundNo"))->AsInteger();
}

bool MainOperations::EncounterHasCreatures()
{
    if (!dmDb || !dmDb->db || !dmDb->db->Connected())
        return false;
    TQuery query;
    query.SetDatabase(dmDb->db);
    // Counts the creatures flagged in the encounter in the database itself, not in the creature
    // list.
    query.SetSQL(QStringLiteral("Select Count(*) From Being Where InEncounter = 1"));
    query.Open();
    // Count(*) always gives one row, read as its first field.
    return query.Fields().at(0)->AsInteger() > 0;
}

bool MainOperations::FirstRoundPossible()
{
    // Without a campaign there is no encounter to look at, and the steps change nothing anyway.
    if (!dmDb || !dmDb->db || !dmDb->db->Connected() || EncounterHasCreatures())
        return true;
    Dialogs::notice(EmptyEncounterText);
    return false;
}

void MainOperations::AskNewRound()
{
    if (!Dialogs::confirm(QStringLiteral("Start the Next round of an Encounter?")))
        return;
    // The creature the new round gives its turn is stored with the round: a restart finds both.
    runRound(roundScript(NextRoundScript), [] {
        // Both commands run only when the round script succeeded.
        dispatch(QStringLiteral("UpdateCreatureList"));
        dispatch(QStringLiteral("ActionNextCreature"));
    });
}

void MainOperations::AskFirstRound()
{
    // The creature check comes before the question, so an empty encounter is reported without
    // asking.
    if (!FirstRoundPossible() || !Dialogs::confirm(QStringLiteral("Start the first round of an Encounter?")))
        return;
    dispatch(QStringLiteral("EncounterGen"));
    runRound(roundScript(FirstRoundScript), [] { dispatch(QStringLiteral("ActionNextCreature")); });
}

void MainOperations::AskClearAllActions()
{
    if (dmDb && Dialogs::confirm(QStringLiteral("Clear ALL creature action selections?")))
        ClearAllActions(*dmDb);
}

bool MainOperations::UpdateInitiative(bool reRoll)
{
    if (!dmDb)
        return true;
    bool done = true;
    {
        // The scope guard turns the controls back on when the block ends, whether the script ran
        // or not.
        dmDb->tabBeing->DisableControls();
        const auto enable = qScopeGuard([] { dmDb->tabBeing->EnableControls(); });
        // done stays true without a manager.
        if (manager)
            done = manager->RunScript(QStringLiteral("g_UpdateInitiative( -1, %1 )")
                                          .arg(reRoll ? QStringLiteral("true") : QStringLiteral("false")));
    }
    // The scripts stored the rolls through the creature table's lookup twin: both views read them again.
    if (dmDb->tabBeing->Active() && dmDb->tabBeing->State() == TDataSetState::dsBrowse)
        dmDb->tabBeing->Refresh();
    dmDb->RefreshCreatureList();
    return done;
}

void MainOperations::ReopenCreatureList()
{
    if (!dmDb)
        return;
    // Closing and opening runs the list's query again.
    dmDb->qryBeingsView->Close();
    dmDb->qryBeingsView->Open();
}

void MainOperations::RefreshCreatureTables()
{
    if (!dmDb)
        return;
    if (dmDb->tabBeing->Active())
        dmDb->tabBeing->Refresh();
    dmDb->RefreshCreatureList();
}

void MainOperations::ExecuteCoreAction(const CoreAction &action)
{
    // A script action runs only its own expression and stores nothing on the creature.
    if (action.codeOverride) {
        run(action.expression);
    } else {
        storeCoreAction(action);
        // The 1 and the action's ID are the same numbers storeCoreAction just wrote into
        // ActionNumPri and ActionNumSec.
        run(QStringLiteral("g_testCreateAction( true, ID, %1, %2, \"\" );").arg(1).arg(action.id));
        holdAttackWeapons();
    }
    // Both kinds of action then open the action window.
    StartCreatureAction();
}

void MainOperations::holdAttackWeapons()
{
    // A core attack is made with the attack the rules chose for the creature (the one of the weapon in
    // its hand, else its first): its weapons go into the hands, as choosing it on the turn window does.
    QVariant attack;
    // The weapons are moved only when the script succeeds; an action that is no attack gives 0.
    if (manager && dmDb && manager->RunScript(CurrentAttackScript, &attack))
        AttackHands::Hold(*dmDb, attack.toInt());
}

void MainOperations::storeCoreAction(const CoreAction &action)
{
    if (!dmDb || !dmDb->tabBeing->Active() || dmDb->tabBeing->IsEmpty())
        return;
    TTable &being = *dmDb->tabBeing;
    DbEnsureEditable editable(&being);
    // The creature keeps the action it is given, so "Repeat" and a restart find it.
    const QString basic = action.parent.isEmpty() ? QStringLiteral("Action") : action.parent;
    // The fields are cut at 40, 40 and 50 characters; an action "Aid" without a parent gives the
    // status "Action: Aid".
    being.FieldByName(QStringLiteral("Action_pri"))->SetAsString(basic.left(40));
    being.FieldByName(QStringLiteral("Action_sec"))->SetAsString(action.name.left(40));
    being.FieldByName(QStringLiteral("status"))->SetAsString((basic + QStringLiteral(": ") + action.name).left(50));
    being.FieldByName(QStringLiteral("ActionNumPri"))->SetAsInteger(1);
    being.FieldByName(QStringLiteral("ActionNumSec"))->SetAsInteger(action.id);
}

void MainOperations::RepeatAction()
{
    run(RepeatActionScript);
    StartCreatureAction();
}

void MainOperations::EnterDamage(bool sameAsBefore)
{
    run(sameAsBefore ? EnterDamageSameScript : EnterDamageScript);
}

namespace {
std::function<void()> &actionStarter()
{
    // Empty until InstallActionStarter runs; one starter is kept, and a new one replaces it.
    static std::function<void()> starter;
    return starter;
}
} // namespace

void MainOperations::InstallActionStarter(std::function<void()> starter)
{
    actionStarter() = std::move(starter);
}

void MainOperations::StartCreatureAction()
{
    // Without an installed starter, the call is reported through NotBuiltYet.
    if (actionStarter())
        actionStarter()();
    else
        NotBuiltYet("StartCreatureAction");
}

// An inactive list leaves every creature as it is.
void MainOperations::ClearAllActions(TdmDb &db)
{
    TQuery &list = *db.qryBeingsView;
    if (!list.Active())
        return;
    // The IDs first: each post may rebuild the list under a walk.
    QList<int> creatures;
    for (list.First(); !list.Eof(); list.Next())
        creatures.append(list.FieldByName(QStringLiteral("ID"))->AsInteger());
    TTable &being = *db.tabBeing;
    for (int id : std::as_const(creatures)) {
        // Each creature is made current and reread; one the table does not land on is skipped.
        db.SetCurrentCreature(id);
        being.Refresh();
        if (being.IsEmpty() || being.FieldByName(QStringLiteral("ID"))->AsInteger() != id)
            continue;
        being.Edit();
        being.FieldByName(QStringLiteral("Status"))->SetAsString(QStringLiteral("Ready: Delay"));
        being.FieldByName(QStringLiteral("Action_pri"))->SetAsString(QStringLiteral("Ready"));
        being.FieldByName(QStringLiteral("Action_sec"))->SetAsString(QStringLiteral("Delay"));
        being.FieldByName(QStringLiteral("ActionNumPri"))->SetAsInteger(1);
        // Every creature gets the same action numbers, 1 and 13, which RepeatActionScript would
        // reuse.
        being.FieldByName(QStringLiteral("ActionNumSec"))->SetAsInteger(13);
        being.Post();
    }
}

// Gives 0 when the table is closed or empty, or when the original cannot be found again.
int MainOperations::CopyCurrentCreature(TdmDb &db)
{
    TTable &being = *db.tabBeing;
    if (!being.Active() || being.IsEmpty())
        return 0;
    const QVariant original = being.FieldByName(QStringLiteral("ID"))->Value();
    const DetachedMaster allCreatures(&being);
    // Without its master the table shows every creature: stand on the one to copy again.
    if (!being.Locate(QStringLiteral("ID"), original))
        return 0;
    // Only the current creature record is loaded; each detail below loads all its rows.
    DSdef copy(&being, DSdef::LoadCurrent, QStringLiteral(":ID:"));
    // The detail tables behind the access module's item, feat, skill and class sources.
    for (const auto &[detail, exclusion] :
        { std::pair<TDataSet *, const char *> { db.tabItemInst, ":ID:OwnerCreatID:" },
            { db.tabCreat_Feats, ":Char_ID:" }, { db.tabCreat_Skills, ":Creat_ID:" },
            { db.tabCharClasses, ":Being_ID:" },
            { dbCreature ? dbCreature->tabCreatAbilities : nullptr, ":BeingID:" } }) {
        // Absent or closed detail tables are left out of the copy; the abilities table is absent
        // without dbCreature.
        if (detail && detail->Active())
            copy.AddDetail(detail, DSdef::LoadAll, QLatin1String(exclusion));
    }
    copy.AppendRecords();

    // The table stands on the new creature, the last appended master record.
    const int id = being.FieldByName(QStringLiteral("ID"))->AsInteger();
    // The name change is written through WriteRecord, so "Goblin" is stored as "Goblin I".
    WriteRecord(being, [&being] {
        TField *name = being.FieldByName(QStringLiteral("Name"));
        name->SetAsString(name->AsString() + QStringLiteral(" I"));
    });
    return id;
}

bool MainOperations::PrepareCreatureCopy(TdmDb &db)
{
    TTable &being = *db.tabBeing;
    if (!being.Active() || being.IsEmpty() || !Dialogs::confirm(QStringLiteral("Copy current creature")))
        return false;
    auto copy = std::make_unique<DSdef>(&being, DSdef::LoadCurrent, QStringLiteral(":ID:"));
    // Here only the classes come along as a detail, and with an empty field list.
    if (db.tabCharClasses->Active())
        copy->AddDetail(db.tabCharClasses, DSdef::LoadAll, QString());
    // A copy nobody used is dropped, never applied to a later creature.
    db.Creatures().PendingCreatureCopy = std::move(copy);
    return true;
}

int MainOperations::FieldAsInteger(TDataSource *source, const QString &fieldName)
{
    TDataSet *dataSet = source ? source->DataSet() : nullptr;
    if (!dataSet || !dataSet->Active() || dataSet->Eof())
        return 0;
    return dataSet->FieldByName(fieldName)->AsInteger();
}
