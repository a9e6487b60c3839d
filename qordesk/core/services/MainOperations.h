#pragma once

#include "qordesk/core/CoreGlobal.h"

#include <QString>

#include <functional>

struct CoreAction;
class DbTransaction;
class TDataSource;
class TdmDb;

// The main window's operations on the game that other screens and the commands call: the round and
// initiative steps, running a core action, clearing the creatures' actions, copying a creature and the
// creature list's refresh. Scripts run through the manager, further commands through the main window's
// dispatcher; without a manager nothing runs.
class QORDESK_CORE_EXPORT MainOperations
{
public:
    // The rule-script texts the steps run; the round ones take whether the clock moves (%1).
    static const QString FirstRoundScript;
    static const QString NextRoundScript;
    static const QString EndRoundScript;
    static const QString NextCreatureScript;
    static const QString CreatureDoneScript;
    static const QString RepeatActionScript;
    static const QString EnterDamageScript;
    static const QString EnterDamageSameScript;
    // The attack (its ID) of the current creature's action; 0 when the action is no attack.
    static const QString CurrentAttackScript;
    // What the user is told when a round's rule script failed.
    static const QString RoundAbandonedText;
    // What the user is told when "First Round" finds nobody in the encounter, and when "Next Creature"
    // comes before any round.
    static const QString EmptyEncounterText;
    static const QString NoRoundYetText;

    // A round whose rule script failed is written not at all: the transaction the scope began is rolled
    // back, the tables read the database again and the user is told. A scope that joined an outer
    // transaction leaves all of it to the outer one.
    static void AbandonRound(DbTransaction &transaction);

    // "EncounterGen", then the first round starts.
    static void FirstRound();
    // Whether any creature is in the encounter.
    static bool EncounterHasCreatures();
    // A first round of a campaign needs creatures in the encounter; without them the user is told and
    // false comes back, before anything is changed.
    static bool FirstRoundPossible();
    static void NextRound();
    // The next creature in line becomes current and is selected in the creature list; when nobody is left
    // to act the user is told so.
    static void NextCreature();
    // The current creature is done and the next one in line becomes current; the creature list is
    // refreshed on the next tick.
    static void CreatureDone();
    // The commands that ask first; a No changes nothing.
    static void AskNewRound();
    static void AskFirstRound();
    static void AskClearAllActions();

    // Initiative of every creature, rolled again or not, while the creature table's controls rest; false
    // when the rule script failed.
    static bool UpdateInitiative(bool reRoll);
    static void ReopenCreatureList();
    // The creature table and the creature list read the database again at once.
    static void RefreshCreatureTables();

    // A script action runs its own script, any other the creature's action of that key (an attack puts
    // the weapons it is made with in the creature's hands); then the action window opens for the
    // current creature.
    static void ExecuteCoreAction(const CoreAction &action);
    static void RepeatAction();
    static void EnterDamage(bool sameAsBefore);
    // Shows the action window for the current creature, through what the action window installs; until
    // then nothing.
    static void StartCreatureAction();
    static void InstallActionStarter(std::function<void()> starter);

    // Every creature of the creature list ends ready, delaying.
    static void ClearAllActions(TdmDb &db);
    // Appends a copy of the current creature with its items, feats, skills, classes and abilities, named
    // as the original followed by " I"; the creature table's master is put back however the copy ends.
    // Gives the new creature's ID.
    static int CopyCurrentCreature(TdmDb &db);
    // Asks "Copy current creature" and on Yes prepares the current creature and its classes for the next
    // new creature record; an older copy not used yet is dropped.
    static bool PrepareCreatureCopy(TdmDb &db);

    // The field's integer value at the source's current record; 0 without a data set or at its end.
    static int FieldAsInteger(TDataSource *source, const QString &fieldName);

private:
    static void run(const QString &script);
    // A round's script and then the turn it gives (when asked), in one transaction; false when the round
    // was abandoned.
    static bool runRound(const QString &script, const std::function<void()> &thenTurn = {});
    // The core action becomes the current creature's action (its action fields).
    static void storeCoreAction(const CoreAction &action);
    static void holdAttackWeapons();
    static void turnTo(const QString &script);
    // The round script with the clock setting filled in.
    static QString roundScript(const QString &script);
    static int currentRound();
    static void dispatch(const QString &command);
};
