// The turn on the starter campaign: initiative over the listed creatures, the rounds and whose turn it
// is, stored in the game database through the shipped rule library.

#include "StarterProgram.h"
#include "TestFolders.h"

#include "platform/db/TDatabase.h"
#include "platform/db/TQuery.h"
#include "platform/db/TTable.h"
#include "platform/sys/DialogHook.h"
#include "qordesk/core/data/CreatureListQuery.h"
#include "qordesk/core/script/HostFunctions.h"
#include "qordesk/core/data/TdbCreature.h"
#include "qordesk/core/records/CreatureRecords.h"
#include "qordesk/core/services/GameClock.h"
#include "qordesk/core/services/MainOperations.h"
#include "qordesk/core/services/ProgramFrame.h"
#include "qordesk/core/services/QORmanager.h"
#include "qordesk/encounters/RoundSteps.h"
#include "tests/support/RecordingFrame.h"

#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <csignal>
#include <functional>

namespace {

struct TurnRow
{
    int id, roll, mod, result, order, toDo;
};

class TurnTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        program = std::make_unique<StarterProgram>(TestFolders::sourceFolder(), TestFolders::programFolder());
        ASSERT_TRUE(program->error.isEmpty()) << program->error.toStdString();
        before = ProgramFrame::Install(&frame);
        listed = HostFunctions::ListedCreatureIds().split(u',', Qt::SkipEmptyParts);
        ASSERT_GE(listed.size(), 3) << "the party stands on the current map";
        // The starter's dazed wolf would lose its turns: the walks here start with everyone able to act.
        program->data().ExecSQL(QStringLiteral("delete from beingConditions where Name = 'Dazed'"));
    }
    void TearDown() override
    {
        ProgramFrame::Install(before);
        program.reset();
    }

    // The listed creatures' turn fields as the database holds them (what a restart reads), by order.
    QList<TurnRow> stored()
    {
        TQuery query;
        query.SetDatabase(program->data().db);
        query.SetSQL(QStringLiteral("select ID, Init_Roll, Init_mod, Init_Result, Init_Order, Init_ToDo from "
                                    "being where ID in (%1) order by Init_Order")
                         .arg(listed.join(u',')));
        query.Open();
        QList<TurnRow> rows;
        for (query.First(); !query.Eof(); query.Next())
            rows.append({ query.FieldByName(QStringLiteral("ID"))->AsInteger(),
                query.FieldByName(QStringLiteral("Init_Roll"))->AsInteger(),
                query.FieldByName(QStringLiteral("Init_mod"))->AsInteger(),
                query.FieldByName(QStringLiteral("Init_Result"))->AsInteger(),
                query.FieldByName(QStringLiteral("Init_Order"))->AsInteger(),
                query.FieldByName(QStringLiteral("Init_ToDo"))->AsInteger() });
        return rows;
    }
    int storedConfig(const char *field)
    {
        TQuery query;
        query.SetDatabase(program->data().db);
        query.SetSQL(QStringLiteral("select %1 from config").arg(QLatin1String(field)));
        query.Open();
        return query.Fields().at(0)->AsInteger();
    }
    int current() { return program->data().Creatures().CurrentCreatureId(); }
    // A field of a creature as the database holds it, and a change of it made behind the program's back
    // (as another window's post would leave it), with the lists read anew.
    QVariant storedField(int id, const char *field)
    {
        TQuery query;
        query.SetDatabase(program->data().db);
        query.SetSQL(QStringLiteral("select %1 from being where ID = %2").arg(QLatin1String(field)).arg(id));
        query.Open();
        return query.Fields().at(0)->Value();
    }
    void storeField(int id, const char *field, const QVariant &value)
    {
        program->data().ExecSQL(QStringLiteral("update being set %1 = :v where ID = :id").arg(QLatin1String(field)),
            { { QStringLiteral("v"), value }, { QStringLiteral("id"), id } });
        program->data().tabBeing->Refresh();
        dbCreature->tabBeingLookup->Refresh();
    }
    // A creature hurt to the given hit points through the rule library's damage (past its damage reduction when
    // `pastDefences`), and its health condition.
    void hurtTo(int id, int hp, bool pastDefences = false)
    {
        const int points = storedField(id, "Hp").toInt() - hp;
        ASSERT_TRUE(manager->RunScript(QStringLiteral("var d = new damage_create(%1, 'Hit'); d.addPart(%2, 'Hp'); %3d.process();")
                                           .arg(id)
                                           .arg(points)
                                           .arg(pastDefences ? QString() : QStringLiteral("d.adjust(); "))));
        ASSERT_EQ(storedField(id, "Hp").toInt(), hp);
    }
    QString healthCondition(int id)
    {
        TQuery query;
        query.SetDatabase(program->data().db);
        query.SetSQL(QStringLiteral("select group_concat(Name) from beingConditions where BeingID = %1 and Src = 'Damage'").arg(id));
        query.Open();
        return query.Fields().at(0)->AsString();
    }
    // The d% a dying creature rolls to stabilise, fixed.
    static void rollStabilisation(int roll)
    {
        ASSERT_TRUE(manager->RunScript(QStringLiteral("stabilisationRoll = function () { return %1; };").arg(roll)));
    }

    std::unique_ptr<StarterProgram> program;
    RecordingFrame frame;
    ProgramFrame *before = nullptr;
    QStringList listed;
};

TEST_F(TurnTest, FirstRoundRollsAndOrdersTheListedCreaturesAndTheWalkFollowsTheOrder)
{
    const double clock = GameClock::Time();
    MainOperations::FirstRound();
    ASSERT_TRUE(program->scriptErrors.empty()) << program->scriptErrors.front().message.toStdString();
    const QList<TurnRow> rows = stored();
    ASSERT_EQ(rows.size(), listed.size());
    for (int i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(rows[i].id);
        EXPECT_GE(rows[i].roll, 1);
        EXPECT_LE(rows[i].roll, 20);
        EXPECT_EQ(rows[i].result, rows[i].roll + rows[i].mod);
        EXPECT_EQ(rows[i].order, i + 1);
        EXPECT_EQ(rows[i].toDo, 1);
        if (i > 0) {
            EXPECT_GE(rows[i - 1].result, rows[i].result) << "the higher result acts first";
        }
    }
    EXPECT_EQ(storedConfig("RoundNo"), 1);
    EXPECT_EQ(GameClock::Time(), GameClock::Shifted(clock, 1, GameClock::Unit::Round));

    // "Next Creature" gives the first in line its turn, then walks the order, marking the one that had its
    // turn; "Done" marks the current creature and gives the next its turn; all of it is stored.
    DialogHook hook;
    MainOperations::NextCreature();
    EXPECT_EQ(current(), rows[0].id);
    EXPECT_EQ(stored()[0].toDo, 1);
    MainOperations::NextCreature();
    EXPECT_EQ(current(), rows[1].id);
    EXPECT_EQ(stored()[0].toDo, 0);
    MainOperations::CreatureDone();
    EXPECT_EQ(current(), rows[2].id);
    EXPECT_EQ(stored()[1].toDo, 0);
    EXPECT_EQ(storedConfig("CurrentCreature"), rows[2].id);

    // Everyone done: the user is told.
    for (int i = 2; i < rows.size(); ++i) {
        if (i == rows.size() - 1)
            hook.answer(DialogResult::Ok);
        MainOperations::NextCreature();
    }
    ASSERT_EQ(hook.shown().size(), 1);
    EXPECT_EQ(hook.shown().back().text, "No creature in the creature list is left to act this round.");
    for (const TurnRow &row : stored())
        EXPECT_EQ(row.toDo, 0);

    // The next round gives every listed creature its turn again, in the same order.
    MainOperations::NextRound();
    const QList<TurnRow> again = stored();
    for (int i = 0; i < again.size(); ++i) {
        EXPECT_EQ(again[i].id, rows[i].id);
        EXPECT_EQ(again[i].toDo, 1);
    }
    EXPECT_EQ(storedConfig("RoundNo"), 2);
    EXPECT_TRUE(program->scriptErrors.empty());
}

TEST_F(TurnTest, FirstRoundWithNobodyInTheEncounterSaysSoAndChangesNothing)
{
    // The starter campaign has nobody in the encounter.
    ASSERT_FALSE(MainOperations::EncounterHasCreatures());
    const QList<TurnRow> rowsBefore = stored();
    const double clock = GameClock::Time();
    DialogHook hook;
    hook.answer(DialogResult::Ok);
    MainOperations::AskFirstRound();
    ASSERT_EQ(hook.shown().size(), 1) << "told, not asked";
    EXPECT_EQ(hook.shown().front().text, MainOperations::EmptyEncounterText);
    hook.answer(DialogResult::Ok);
    EXPECT_FALSE(MainOperations::FirstRoundPossible());
    EXPECT_EQ(storedConfig("RoundNo"), 0);
    EXPECT_EQ(storedConfig("OptInGame"), 0);
    EXPECT_EQ(GameClock::Time(), clock);
    const QList<TurnRow> after = stored();
    ASSERT_EQ(after.size(), rowsBefore.size());
    for (int i = 0; i < after.size(); ++i) {
        EXPECT_EQ(after[i].roll, rowsBefore[i].roll);
        EXPECT_EQ(after[i].toDo, rowsBefore[i].toDo);
    }
    storeField(listed[0].toInt(), "InEncounter", 1);
    EXPECT_TRUE(MainOperations::FirstRoundPossible());
}

TEST_F(TurnTest, NextCreatureBeforeAnyRoundSaysNoRoundHasStarted)
{
    ASSERT_EQ(storedConfig("RoundNo"), 0);
    for (const QString &id : listed)
        storeField(id.toInt(), "Init_ToDo", 0);
    DialogHook hook;
    hook.answer(DialogResult::Ok);
    MainOperations::NextCreature();
    ASSERT_EQ(hook.shown().size(), 1);
    EXPECT_EQ(hook.shown().front().text, MainOperations::NoRoundYetText);
}

TEST_F(TurnTest, NextCreatureSkipsTheDeadTheDefeatedAndThoseOutOfTheTurn)
{
    ASSERT_GE(listed.size(), 3);
    const struct
    {
        const char *field;
        QVariant value;
        const char *why;
    } cases[] = { { "Hp", -10, "dead" }, { "InEncounter", 2, "defeated" }, { "InEncounter", 3, "defeated, paid" },
        { "Activ", 0, "out of the turn" } };
    for (const auto &out : cases) {
        SCOPED_TRACE(out.why);
        MainOperations::FirstRound();
        const QList<TurnRow> rows = stored();
        // The second in line drops out after the round began: it is passed over.
        const QVariant kept = storedField(rows[1].id, out.field);
        storeField(rows[1].id, out.field, out.value);
        DialogHook hook;
        MainOperations::NextCreature();
        EXPECT_EQ(current(), rows[0].id);
        MainOperations::NextCreature();
        EXPECT_EQ(current(), rows[2].id);
        // A new round gives it no turn either.
        MainOperations::NextRound();
        EXPECT_EQ(storedField(rows[1].id, "Init_ToDo").toInt(), 0);
        storeField(rows[1].id, out.field, kept);
    }
    EXPECT_TRUE(program->scriptErrors.empty());
}

// A creature that cannot act (dying, unconscious, helpless, stunned) has every turn pass it by, and the log says
// so; healed or freed of the condition, it gets its turns again from the next round.
TEST_F(TurnTest, TheTurnPassesOverACreatureThatCannotActUntilItCanAgain)
{
    rollStabilisation(50);
    const struct
    {
        const char *why;
        int hp;                // 1: unhurt
        const char *condition; // a condition the game master added, or none
    } cases[] = { { "dying", -2, nullptr }, { "unconscious", 1, "Unconscious" }, { "helpless", 1, "Helpless" },
        { "stunned", 1, "Stunned" } };
    const std::pair<const char *, std::function<void()>> moves[] = {
        { "next creature", [] { MainOperations::NextCreature(); } },
        { "creature done", [] { MainOperations::CreatureDone(); } },
    };
    // Undead and constructs are destroyed rather than dying: the one put out is a living creature.
    const auto living = [this](int id) {
        QVariant death;
        return manager->RunScript(QStringLiteral("deathHitPoints({ race_id: %1 })")
                                      .arg(storedField(id, "race_id").toInt()), &death) && death.toInt() == -10;
    };
    for (const auto &c : cases) {
        for (const auto &[moveName, move] : moves) {
            SCOPED_TRACE(std::string(c.why) + ", " + moveName);
            MainOperations::FirstRound();
            const QList<TurnRow> rows = stored();
            qsizetype at = 1;
            while (at + 1 < rows.size() && !living(rows[at].id))
                ++at;
            ASSERT_LT(at + 1, rows.size());
            const int out = rows[at].id;
            ASSERT_TRUE(program->recalculate(out));
            if (c.hp < 1)
                hurtTo(out, c.hp, true);
            if (c.condition)
                program->data().ExecSQL(QStringLiteral("insert into beingConditions (BeingID, Src, SrcID, Name, "
                                                       "Active) values (:id, 'Condition', 0, :name, 1)"),
                    { { QStringLiteral("id"), out }, { QStringLiteral("name"), QLatin1String(c.condition) } });
            frame.logged.clear();
            DialogHook hook;
            // The walk up to the one before it, then the step that passes it over.
            const auto walkTo = [&](int previous) {
                MainOperations::NextCreature();
                while (current() != previous && current() != out)
                    MainOperations::NextCreature();
                ASSERT_EQ(current(), previous);
            };
            walkTo(rows[at - 1].id);
            move();
            EXPECT_EQ(current(), rows[at + 1].id) << "passed over";
            EXPECT_EQ(storedField(out, "Init_ToDo").toInt(), 0);
            EXPECT_FALSE(storedField(out, "Can_Act").toBool());
            EXPECT_TRUE(frame.logged.contains(storedField(out, "Name").toString()
                                              + QStringLiteral(" cannot act and loses its turn.")))
                << frame.logged.join(u'\n').toStdString();
            // Whole again, it has its turn in the next round.
            program->data().ExecSQL(
                QStringLiteral("delete from beingConditions where BeingID = :id and Src = 'Condition'"),
                { { QStringLiteral("id"), out } });
            ASSERT_TRUE(
                manager->RunScript(QStringLiteral("g_healCreature(global.Creatures.getRecord(%1), NULL, true);").arg(out)));
            MainOperations::NextRound();
            walkTo(rows[at - 1].id);
            move();
            EXPECT_EQ(current(), out);
            EXPECT_TRUE(storedField(out, "Can_Act").toBool());
        }
    }
    EXPECT_TRUE(program->scriptErrors.empty());
}

TEST_F(TurnTest, AfterAStartTheRoundsGiveTurnsOnlyToTheCreaturesOfTheFight)
{
    // The first two listed are in the encounter; the third stands on the same map and is not.
    QList<int> fight { listed[0].toInt(), listed[1].toInt() };
    std::sort(fight.begin(), fight.end());
    const int bystander = listed[2].toInt();
    for (int id : fight)
        storeField(id, "InEncounter", 1);
    storeField(bystander, "Init_ToDo", 0);
    // First Round lists the encounter, as its set-up does.
    ASSERT_TRUE(manager->SetCreatureListView(CreatureListQuery::InEncounter));
    program->data().Creatures().UpdateCreatureList();
    ASSERT_FALSE(HostFunctions::ListedCreatureIds().split(u',').contains(listed[2]));
    MainOperations::FirstRound();
    ASSERT_EQ(storedConfig("RoundNo"), 1);

    // A start lists the creatures of the map again.
    program->restart();
    ASSERT_TRUE(program->error.isEmpty()) << program->error.toStdString();
    ASSERT_TRUE(HostFunctions::ListedCreatureIds().split(u',').contains(listed[2]));
    TurnOptions options;
    const std::pair<const char *, std::function<void()>> steps[] = {
        { "the menu's new round", [] { MainOperations::NextRound(); } },
        { "the turn window's new round", [&] { RoundSteps::NewRound(program->data(), options, {}); } },
        { "the turn window's first round", [&] { RoundSteps::FirstRound(program->data(), options, {}); } },
    };
    for (const auto &[name, step] : steps) {
        SCOPED_TRACE(name);
        step();
        for (int id : fight)
            EXPECT_EQ(storedField(id, "Init_ToDo").toInt(), 1) << id;
        EXPECT_EQ(storedField(bystander, "Init_ToDo").toInt(), 0) << "not in the fight";
        // The turns go round the fight alone.
        DialogHook hook;
        hook.answer(DialogResult::Ok);
        QList<int> turns;
        for (int i = 0; i < 3; ++i) {
            MainOperations::NextCreature();
            if (!turns.contains(current()))
                turns.append(current());
        }
        std::sort(turns.begin(), turns.end());
        EXPECT_EQ(turns, fight);
    }
    EXPECT_TRUE(program->scriptErrors.empty());
}

// After a start (or the rules loaded anew) the creature whose turn it was is current still: one "Next
// Creature" marks it as having acted and gives the next its turn, as it did before the start.
TEST_F(TurnTest, AfterAStartOneNextCreatureMarksTheCreatureWhoseTurnItWasAndMovesOn)
{
    MainOperations::FirstRound();
    DialogHook hook;
    MainOperations::NextCreature();
    MainOperations::NextCreature();
    const QList<TurnRow> rows = stored();
    ASSERT_GE(rows.size(), 3);
    ASSERT_EQ(current(), rows[1].id);

    program->restart();
    ASSERT_TRUE(program->error.isEmpty()) << program->error.toStdString();
    ASSERT_EQ(current(), rows[1].id);
    MainOperations::NextCreature();
    EXPECT_EQ(storedField(rows[1].id, "Init_ToDo").toInt(), 0) << "one press marks the creature that had its turn";
    EXPECT_EQ(current(), rows[2].id);
    EXPECT_EQ(storedField(rows[2].id, "Init_ToDo").toInt(), 1);
    EXPECT_TRUE(program->scriptErrors.empty());
}

TEST_F(TurnTest, EveryoneIsFlatFootedUntilItsFirstTurnWhichLetsItAct)
{
    MainOperations::FirstRound();
    const QList<TurnRow> rows = stored();
    for (const TurnRow &row : rows)
        EXPECT_EQ(storedField(row.id, "FlatFooted").toInt(), 1) << row.id;
    storeField(rows[0].id, "Can_Act", false);
    MainOperations::NextCreature();
    ASSERT_EQ(current(), rows[0].id);
    EXPECT_EQ(storedField(rows[0].id, "FlatFooted").toInt(), 0);
    EXPECT_TRUE(storedField(rows[0].id, "Can_Act").toBool());
    EXPECT_EQ(storedField(rows[1].id, "FlatFooted").toInt(), 1) << "its turn has not come";
    // A later round catches nobody flat-footed.
    MainOperations::NextRound();
    EXPECT_EQ(storedField(rows[0].id, "FlatFooted").toInt(), 0);
    EXPECT_TRUE(program->scriptErrors.empty());
}

// Each new round a dying creature (-1 to -9 hit points) loses 1 hit point unless its d% roll of 10 or less
// stabilises it; at -10 it is dead and gets no turn. Healing that leaves it below 0 stabilises it too, and a
// stable creature loses nothing. The start of the fight is no round passed.
TEST_F(TurnTest, ADyingCreatureLosesAHitPointEachRoundUntilItStabilisesOrDies)
{
    const int bleeding = listed[0].toInt(), dying = listed[1].toInt(), healed = listed[2].toInt();
    // Their hit points worked out, as a fight has them.
    for (const int id : { bleeding, dying, healed })
        ASSERT_TRUE(program->recalculate(id));
    rollStabilisation(50);
    hurtTo(bleeding, -2);
    MainOperations::FirstRound();
    EXPECT_EQ(storedField(bleeding, "Hp").toInt(), -2) << "no round has passed yet";
    hurtTo(dying, -9);
    hurtTo(healed, -4);
    ASSERT_TRUE(manager->RunScript(QStringLiteral("var d = new damage_create(%1, 'Heal'); d.addPart(-1, 'Hp'); d.process();").arg(healed)));
    EXPECT_EQ(healthCondition(healed), "Stable");

    const struct
    {
        int roll;
        int bleeding, dying, healed;
        const char *bleedingCondition;
    } rounds[] = { { 50, -3, -10, -3, "Dying" }, { 5, -3, -10, -3, "Stable" }, { 50, -3, -10, -3, "Stable" } };
    for (const auto &r : rounds) {
        SCOPED_TRACE(r.roll);
        rollStabilisation(r.roll);
        MainOperations::NextRound();
        EXPECT_EQ(storedField(bleeding, "Hp").toInt(), r.bleeding);
        EXPECT_EQ(healthCondition(bleeding), QLatin1String(r.bleedingCondition));
        EXPECT_EQ(storedField(bleeding, "Dying").toBool(), QLatin1String(r.bleedingCondition) == QLatin1String("Dying"));
        EXPECT_EQ(storedField(dying, "Hp").toInt(), r.dying);
        EXPECT_EQ(healthCondition(dying), "Dead");
        EXPECT_EQ(storedField(dying, "Init_ToDo").toInt(), 0) << "the dead get no turn";
        EXPECT_EQ(storedField(healed, "Hp").toInt(), r.healed);
        EXPECT_EQ(healthCondition(healed), "Stable");
    }
    // Hurt again, the stable creature is dying again.
    hurtTo(bleeding, -5);
    EXPECT_EQ(healthCondition(bleeding), "Dying");
    EXPECT_TRUE(program->scriptErrors.empty());
}

// Undead and constructs have no Constitution: at 0 hit points or fewer they are destroyed, never disabled, dying
// or stable; they get no turn, count as defeated and do not bleed. A goblin is disabled at 0, dying below, dead at -10.
TEST_F(TurnTest, UndeadAndConstructsAreDestroyedAtZeroHitPoints)
{
    constexpr int goblin = 2103, golem = 2105, skeleton = 2107, fleshGolemRace = 163;
    storeField(golem, "race_id", fleshGolemRace);
    for (const int id : { goblin, golem, skeleton }) {
        storeField(id, "InEncounter", 1);
        ASSERT_TRUE(program->recalculate(id));
    }
    rollStabilisation(50);
    MainOperations::FirstRound();

    const struct
    {
        const char *what;
        int id, hp;
        const char *condition;
        int status;
    } cases[] = { { "goblin at 0", goblin, 0, "Disabled", 1 }, { "goblin at -1", goblin, -1, "Dying", 1 },
        { "goblin at -10", goblin, -10, "Dead", 2 }, { "skeleton at 0", skeleton, 0, "Dead", 2 },
        { "skeleton at -3", skeleton, -3, "Dead", 2 }, { "flesh golem at 0", golem, 0, "Dead", 2 } };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        hurtTo(c.id, c.hp, true);
        EXPECT_EQ(healthCondition(c.id), QLatin1String(c.condition));
        EXPECT_EQ(storedField(c.id, "Dying").toBool(), QLatin1String(c.condition) == QLatin1String("Dying"));
        EXPECT_EQ(storedField(c.id, "InEncounter").toInt(), c.status);
    }
    MainOperations::NextRound();
    for (const int id : { golem, skeleton }) {
        EXPECT_EQ(storedField(id, "Init_ToDo").toInt(), 0) << id << ": the destroyed get no turn";
        EXPECT_EQ(healthCondition(id), "Dead") << id;
    }
    EXPECT_EQ(storedField(skeleton, "Hp").toInt(), -3) << "the destroyed do not bleed";
    EXPECT_TRUE(program->scriptErrors.empty());
}

// The dying bleed, or stabilise, whichever command starts the new round: the menu's, the turn window's and
// the action window's (which asks first).
TEST_F(TurnTest, EveryNewRoundCommandBleedsOrStabilisesTheDying)
{
    const int id = listed[0].toInt();
    ASSERT_TRUE(program->recalculate(id));
    TurnOptions options;
    const std::pair<const char *, std::function<void()>> steps[] = {
        { "the menu's new round", [] { MainOperations::NextRound(); } },
        { "the turn window's new round", [&] { RoundSteps::NewRound(program->data(), options, {}); } },
        { "the action window's new round", [] {
             DialogHook hook;
             hook.answer(DialogResult::Yes);
             MainOperations::AskNewRound();
         } },
    };
    for (const auto &[name, step] : steps) {
        SCOPED_TRACE(name);
        MainOperations::FirstRound();
        hurtTo(id, -2);
        rollStabilisation(50);
        step();
        EXPECT_EQ(storedField(id, "Hp").toInt(), -3);
        EXPECT_EQ(healthCondition(id), "Dying");
        rollStabilisation(5);
        step();
        EXPECT_EQ(storedField(id, "Hp").toInt(), -3);
        EXPECT_EQ(healthCondition(id), "Stable");
        // Healed whole for the next command.
        ASSERT_TRUE(manager->RunScript(QStringLiteral("g_healCreature(global.Creatures.getRecord(%1), NULL, true);").arg(id)));
    }
    EXPECT_TRUE(program->scriptErrors.empty());
}

// "Add 6 secs to time" is one setting: the menu's, the turn window's and the action window's new round all
// move the clock by a round while it is on, and none of them while it is off.
TEST_F(TurnTest, EveryNewRoundCommandMovesTheClockOnlyWhileAddTimeIsOn)
{
    const auto restore = qScopeGuard([] { GameClock::SetNewRoundAddsTime(true); });
    const std::pair<const char *, std::function<void()>> steps[] = {
        { "the menu's new round", [] { MainOperations::NextRound(); } },
        { "the turn window's new round", [&] {
             TurnOptions options;
             options.addRoundTime = GameClock::NewRoundAddsTime(); // the box shows the setting
             RoundSteps::NewRound(program->data(), options, {});
         } },
        { "the action window's new round", [] {
             DialogHook hook;
             hook.answer(DialogResult::Yes);
             MainOperations::AskNewRound();
         } },
    };
    MainOperations::FirstRound();
    for (const bool on : { false, true }) {
        GameClock::SetNewRoundAddsTime(on);
        for (const auto &[name, step] : steps) {
            SCOPED_TRACE(std::string(name) + (on ? ", on" : ", off"));
            const double clock = GameClock::Time();
            const int round = storedConfig("RoundNo");
            step();
            EXPECT_EQ(storedConfig("RoundNo"), round + 1);
            EXPECT_EQ(GameClock::Time(), on ? GameClock::Shifted(clock, 1, GameClock::Unit::Round) : clock);
        }
    }
    GameClock::SetNewRoundAddsTime(false);
    const double clock = GameClock::Time();
    MainOperations::FirstRound();
    EXPECT_EQ(GameClock::Time(), clock) << "the first round follows it too";
    EXPECT_TRUE(program->scriptErrors.empty());
}

// What a creature can do is read from its state (d20): dying, stable or dead, nothing and no defence;
// disabled at 0 hit points, one move or standard action; helpless or stunned by a condition as the condition
// says. Damage sets it at once, every new round reads it again and clears last round's intention.
TEST_F(TurnTest, ANewRoundReadsWhatEachCreatureCanDoAndClearsLastRoundsIntention)
{
    const int id = listed[0].toInt();
    ASSERT_TRUE(program->recalculate(id));
    rollStabilisation(50);
    struct Case
    {
        const char *name;
        int hp;               // 1: unhurt
        const char *condition; // a condition the game master added, or none
        bool act, full, partial, defend;
    };
    // The dead last: nothing heals them for the next case.
    const Case cases[] = {
        { "well", 1, nullptr, true, true, true, true },
        { "disabled", 0, nullptr, true, false, true, true },
        { "stunned", 1, "Stunned", false, false, false, true },
        { "helpless", 1, "Helpless", false, false, false, false },
        { "staggered", 1, "Staggered", true, false, true, true },
        { "dying", -2, nullptr, false, false, false, false },
        { "dead", -12, nullptr, false, false, false, false },
    };
    const std::pair<const char *, std::function<void()>> steps[] = {
        { "the menu's new round", [] { MainOperations::NextRound(); } },
        { "the turn window's new round", [&] { RoundSteps::NewRound(program->data(), {}, {}); } },
    };
    const auto flags = [&] {
        return std::vector<bool> { storedField(id, "Can_Act").toBool(), storedField(id, "Can_ActFull").toBool(),
            storedField(id, "Can_ActPartial").toBool(), storedField(id, "Can_Defend").toBool() };
    };
    MainOperations::FirstRound();
    for (const Case &c : cases) {
        for (const auto &[stepName, step] : steps) {
            SCOPED_TRACE(std::string(stepName) + ", " + c.name);
            const std::vector<bool> expected { c.act, c.full, c.partial, c.defend };
            if (c.hp < 1) {
                // Past damage reduction; the dying bleed a point a round, the dead stay dead.
                hurtTo(id, std::min(c.hp, storedField(id, "Hp").toInt()), true);
                EXPECT_EQ(flags(), expected) << "damage sets them at once";
            }
            if (c.condition)
                program->data().ExecSQL(QStringLiteral("insert into beingConditions (BeingID, Src, SrcID, Name, "
                                                       "Active) values (:id, 'Condition', 0, :name, 1)"),
                    { { QStringLiteral("id"), id }, { QStringLiteral("name"), QLatin1String(c.condition) } });
            storeField(id, "status", QStringLiteral("Standard Action: Attack"));
            step();
            EXPECT_EQ(flags(), expected);
            EXPECT_EQ(storedField(id, "status").toString(), QString());
            program->data().ExecSQL(
                QStringLiteral("delete from beingConditions where BeingID = :id and Src = 'Condition'"),
                { { QStringLiteral("id"), id } });
            if (c.hp > -10) {
                ASSERT_TRUE(manager->RunScript(
                    QStringLiteral("g_healCreature(global.Creatures.getRecord(%1), NULL, true);").arg(id)));
            }
        }
    }
    EXPECT_TRUE(program->scriptErrors.empty());
}

// Movement, the 5-foot step and the attacks of opportunity (one a round, more with Combat Reflexes) are each
// a round's (d20): every new round, the fight's first one included, gives every creature in the fight them back.
TEST_F(TurnTest, EveryNewRoundGivesBackMovementTheStepAndAttacksOfOpportunity)
{
    const std::pair<const char *, std::function<void()>> steps[] = {
        { "the first round", [] { MainOperations::FirstRound(); } },
        { "the menu's new round", [] { MainOperations::NextRound(); } },
        { "the turn window's new round", [&] { RoundSteps::NewRound(program->data(), {}, {}); } },
        { "the turn window's first round", [&] { RoundSteps::FirstRound(program->data(), {}, {}); } },
    };
    MainOperations::FirstRound();
    for (const auto &[stepName, step] : steps) {
        SCOPED_TRACE(stepName);
        for (const QString &listedId : listed) {
            const int id = listedId.toInt();
            storeField(id, "Moved", 1);
            storeField(id, "Stepped", 1);
            storeField(id, "AOOcount", 2);
        }
        step();
        for (const QString &listedId : listed) {
            const int id = listedId.toInt();
            SCOPED_TRACE(id);
            EXPECT_FALSE(storedField(id, "Moved").toBool());
            EXPECT_FALSE(storedField(id, "Stepped").toBool());
            EXPECT_EQ(storedField(id, "AOOcount").toInt(), 0);
        }
    }
    EXPECT_TRUE(program->scriptErrors.empty());
}

TEST_F(TurnTest, ATypedRollIsStoredAndReordersWithoutGivingTurnsBack)
{
    MainOperations::FirstRound();
    const QList<TurnRow> rows = stored();
    const TurnRow last = rows.back();
    ASSERT_TRUE(program->makeCurrent(last.id));
    // The roll entry's script, then the creature list's own toggle of a to-do mark.
    const int roll = rows.front().result - last.mod + 30;
    ASSERT_TRUE(manager->RunScript(QStringLiteral("var c = global.Creatures.getRecord(ID);\nc.setVar( "
                                                  "\"Init_Roll\", %1 );\ng_UpdateInitiative( 0, false );")
                                       .arg(roll)));
    ASSERT_TRUE(manager->RunScript(QStringLiteral("var c = global.Creatures.getRecord(ID);\nc.setVar( "
                                                  "\"Init_ToDo\", 0 );\ng_UpdateInitiative( ID, false );\n")));
    const QList<TurnRow> after = stored();
    EXPECT_EQ(after.front().id, last.id);
    EXPECT_EQ(after.front().roll, roll);
    EXPECT_EQ(after.front().result, roll + last.mod);
    EXPECT_EQ(after.front().toDo, 1) << "a single creature's update leaves the marks alone";
    EXPECT_TRUE(program->scriptErrors.empty());
}

// The count a creature rolled keeps its place round after round: a bonus that drops in the fight (fatigue's
// lost Dexterity) does not move it behind the creature after it, by any of the new-round commands.
TEST_F(TurnTest, TheInitiativeOrderStaysFromRoundToRound)
{
    TurnOptions options;
    const std::pair<const char *, std::function<void()>> steps[] = {
        { "the menu's new round", [] { MainOperations::NextRound(); } },
        { "the turn window's new round", [&] { RoundSteps::NewRound(program->data(), options, {}); } },
    };
    for (const auto &[name, step] : steps) {
        SCOPED_TRACE(name);
        MainOperations::FirstRound();
        const QList<TurnRow> rolled = stored();
        // The first in line loses more than the lead it had over everyone.
        storeField(rolled.front().id, "Init_mod", rolled.front().mod - 40);
        step();
        const QList<TurnRow> after = stored();
        ASSERT_EQ(after.size(), rolled.size());
        for (int i = 0; i < after.size(); ++i) {
            EXPECT_EQ(after[i].id, rolled[i].id) << i;
            EXPECT_EQ(after[i].result, rolled[i].result) << i;
        }
        storeField(rolled.front().id, "Init_mod", rolled.front().mod);
    }
    EXPECT_TRUE(program->scriptErrors.empty());
}

TEST_F(TurnTest, TheWindowsRoundStepsKeepCountAndTheClock)
{
    const double clock = GameClock::Time();
    TurnOptions options;
    int conditionWindows = 0;
    const RoundSteps::Windows windows { [&conditionWindows] { ++conditionWindows; }, {}, {} };
    RoundSteps::FirstRound(program->data(), options, windows);
    EXPECT_EQ(RoundSteps::Round(program->data()), 1);
    RoundSteps::NewRound(program->data(), options, windows);
    EXPECT_EQ(RoundSteps::Round(program->data()), 2);
    EXPECT_EQ(GameClock::Time(), GameClock::Shifted(clock, 2, GameClock::Unit::Round)) << "12 seconds";
    options.addRoundTime = false;
    options.reviewConditions = true;
    RoundSteps::NewRound(program->data(), options, windows);
    EXPECT_EQ(GameClock::Time(), GameClock::Shifted(clock, 2, GameClock::Unit::Round));
    EXPECT_EQ(conditionWindows, 1);
    for (const TurnRow &row : stored())
        EXPECT_EQ(row.toDo, 1);
    EXPECT_TRUE(program->scriptErrors.empty());
}

// The writes and commits on the game database while a step runs: a run killed at any moment keeps what
// was committed before it, so a step whose writes are committed once, after the last, leaves all or nothing.
struct Commits
{
    explicit Commits(TDatabase &database)
        : watched(database.handle())
    {
        sqlite3_update_hook(watched, &Commits::changed, this);
        sqlite3_commit_hook(watched, &Commits::committed, this);
    }
    ~Commits()
    {
        sqlite3_update_hook(watched, nullptr, nullptr);
        sqlite3_commit_hook(watched, nullptr, nullptr);
    }
    static void changed(void *self, int, const char *, const char *table, sqlite3_int64)
    {
        if (qstricmp(table, "being") == 0 || qstricmp(table, "config") == 0)
            static_cast<Commits *>(self)->events += u'w';
    }
    static int committed(void *self)
    {
        static_cast<Commits *>(self)->events += u'c';
        return 0;
    }

    sqlite3 *watched;
    QString events; // "w" a creature or the configuration written, "c" a commit
};

TEST_F(TurnTest, ANewRoundIsCommittedWholeOrNotAtAll)
{
    TurnOptions options;
    RoundSteps::FirstRound(program->data(), options, {});
    const int round = RoundSteps::Round(program->data());
    const std::pair<const char *, std::function<void()>> steps[] = {
        { "the turn window's", [&] { RoundSteps::NewRound(program->data(), options, {}); } },
        { "the menu's", [] { MainOperations::NextRound(); } },
    };
    static const QRegularExpression allAtOnce(QStringLiteral("^c*w+c$"));
    for (const auto &[name, step] : steps) {
        SCOPED_TRACE(name);
        const int from = RoundSteps::Round(program->data());
        // Everyone has had a turn: the new round writes each creature's mark again.
        program->data().ExecSQL(QStringLiteral("update being set Init_ToDo = 0 where ID in (%1)").arg(listed.join(u',')));
        program->data().tabBeing->Refresh();
        Commits commits(*program->data().db);
        step();
        EXPECT_TRUE(allAtOnce.match(commits.events).hasMatch()) << commits.events.toStdString();
        EXPECT_GE(commits.events.count(u'w'), listed.size() + 1) << "the round number and the creatures";
        EXPECT_EQ(RoundSteps::Round(program->data()), from + 1);
    }
    EXPECT_EQ(RoundSteps::Round(program->data()), round + 2);
    // The turn orders the round stored are those of distinct places.
    QSet<int> orders;
    for (const TurnRow &row : stored())
        orders.insert(row.order);
    EXPECT_EQ(orders.size(), listed.size());
    EXPECT_TRUE(program->scriptErrors.empty());
}

// The main window runs the commands a step hands it: the next creature's turn is the turn operation's.
struct TurningFrame : RecordingFrame
{
    bool ExecuteCommand(const QString &command) override
    {
        RecordingFrame::ExecuteCommand(command);
        if (command == QLatin1String("ActionNextCreature"))
            MainOperations::NextCreature();
        return true;
    }
};

TEST_F(TurnTest, TheCreatureANewRoundGivesItsTurnIsStoredWithTheRound)
{
    TurningFrame turning;
    ProgramFrame::Install(&turning);
    MainOperations::FirstRound();
    DialogHook hook;
    MainOperations::NextCreature();
    MainOperations::NextCreature();
    const int round = storedConfig("RoundNo");
    static const QRegularExpression allAtOnce(QStringLiteral("^c*w+c$"));
    turning.commands.clear();
    {
        Commits commits(*program->data().db);
        hook.expect(DialogKind::Confirm, DialogResult::Yes);
        MainOperations::AskNewRound();
        // One commit after the last write: a run killed before it keeps the round before and its creature.
        EXPECT_TRUE(allAtOnce.match(commits.events).hasMatch()) << commits.events.toStdString();
    }
    EXPECT_EQ(storedConfig("RoundNo"), round + 1);
    turning.commands.removeAll(QStringLiteral("BeingRefresh"));
    EXPECT_EQ(turning.commands, QStringList({ "UpdateCreatureList", "ActionNextCreature" }));
    EXPECT_EQ(storedConfig("CurrentCreature"), current());
    EXPECT_EQ(current(), stored().first().id) << "the first in line has the new round's first turn";
    ProgramFrame::Install(&frame);
    EXPECT_TRUE(program->scriptErrors.empty());
}

TEST_F(TurnTest, ARoundWhoseRuleScriptFailsKeepsNothingOfItAndSaysSo)
{
    TurnOptions options;
    MainOperations::FirstRound();
    ASSERT_TRUE(program->makeCurrent(listed[0].toInt()));
    // The rules fail at their second creature write, after the round number and a creature were written.
    ASSERT_TRUE(manager->RunScript(QStringLiteral(
        "InitiativeStore.realWrite = InitiativeStore.write;\n"
        "InitiativeStore.write = function (id, values) {\n"
        "    if (++InitiativeStore.writes === 2)\n"
        "        throw new Error(\"a broken rule\");\n"
        "    return InitiativeStore.realWrite(id, values);\n"
        "};")));
    const std::pair<const char *, std::function<void()>> steps[] = {
        { "the menu's new round", [] { MainOperations::NextRound(); } },
        { "the turn window's new round", [&] { RoundSteps::NewRound(program->data(), options, {}); } },
        { "the menu's first round", [] { MainOperations::FirstRound(); } },
        { "the turn window's first round", [&] { RoundSteps::FirstRound(program->data(), options, {}); } },
    };
    for (const auto &[name, step] : steps) {
        SCOPED_TRACE(name);
        // Everyone has had a turn: the round would write each creature's mark again.
        program->data().ExecSQL(QStringLiteral("update being set Init_ToDo = 0 where ID in (%1)").arg(listed.join(u',')));
        program->data().tabBeing->Refresh();
        ASSERT_TRUE(manager->RunScript(QStringLiteral("InitiativeStore.writes = 0;")));
        const QList<TurnRow> kept = stored();
        const int round = storedConfig("RoundNo");
        const double clock = GameClock::Time();
        program->scriptErrors.clear();
        DialogHook hook;
        hook.expect(DialogKind::Warning, DialogResult::Ok);
        step();
        EXPECT_FALSE(program->scriptErrors.empty()) << "the failure is reported where it happened";
        ASSERT_EQ(hook.shown().size(), 1);
        EXPECT_EQ(hook.shown().back().text, MainOperations::RoundAbandonedText);
        // Nothing of the round is kept, in the database and in what the program holds of it.
        EXPECT_EQ(storedConfig("RoundNo"), round);
        EXPECT_EQ(RoundSteps::Round(program->data()), round);
        EXPECT_EQ(GameClock::Time(), clock);
        const QList<TurnRow> after = stored();
        ASSERT_EQ(after.size(), kept.size());
        for (qsizetype i = 0; i < after.size(); ++i) {
            EXPECT_EQ(after[i].id, kept[i].id);
            EXPECT_EQ(after[i].order, kept[i].order);
            EXPECT_EQ(after[i].toDo, 0) << after[i].id;
        }
        EXPECT_EQ(program->stored(QStringLiteral("Init_ToDo")).toInt(), 0) << "the current creature's record";
    }
    ASSERT_TRUE(manager->RunScript(QStringLiteral("InitiativeStore.write = InitiativeStore.realWrite;")));
    // Mended rules start the round.
    program->scriptErrors.clear();
    MainOperations::NextRound();
    EXPECT_TRUE(program->scriptErrors.empty());
    for (const TurnRow &row : stored())
        EXPECT_EQ(row.toDo, 1) << row.id;
}

// Ends the run at the n-th change of a creature record, as a machine that dies at that moment would.
void killAtCreatureWrite(void *left, int, const char *, const char *table, sqlite3_int64)
{
    if (qstricmp(table, "being") == 0 && --*static_cast<int *>(left) == 0)
        raise(SIGKILL);
}

TEST_F(TurnTest, ARoundKilledPartWayLeavesTheRoundBeforeAtTheNextStart)
{
    TurnOptions options;
    MainOperations::FirstRound();
    const qsizetype count = listed.size();
    // Each step with the creature write it is killed at: after the round number and the first creature's
    // new place (a first round clears every listed creature's marks in one statement before).
    const struct
    {
        const char *name;
        std::function<void()> step;
        qsizetype killedAt;
    } steps[] = {
        { "the turn window's new round", [&] { RoundSteps::NewRound(program->data(), options, {}); }, 2 },
        { "the menu's new round", [] { MainOperations::NextRound(); }, 2 },
        { "the turn window's first round", [&] { RoundSteps::FirstRound(program->data(), options, {}); },
            count + 2 },
        { "the menu's first round", [] { MainOperations::FirstRound(); }, count + 2 },
    };
    // id:order/result/roll/to-do of each creature, by order.
    const auto places = [](const QList<TurnRow> &rows) {
        QStringList text;
        for (const TurnRow &row : rows)
            text.append(QStringLiteral("%1:%2/%3/%4/%5")
                            .arg(row.id)
                            .arg(row.order)
                            .arg(row.result)
                            .arg(row.roll)
                            .arg(row.toDo));
        return text.join(u' ').toStdString();
    };
    for (const auto &c : steps) {
        SCOPED_TRACE(c.name);
        // Everyone has had a turn, and the rolls typed since put the last in line first: the round
        // writes every creature's mark and place anew.
        const QList<TurnRow> rolled = stored();
        for (qsizetype i = 0; i < rolled.size(); ++i) {
            program->data().ExecSQL(
                QStringLiteral("update being set Init_ToDo = 0, Init_Roll = :roll where ID = :id"),
                { { QStringLiteral("roll"), int(10 * (i + 1)) - rolled[i].mod }, { QStringLiteral("id"), rolled[i].id } });
        }
        program->data().tabBeing->Refresh();
        const QList<TurnRow> kept = stored();
        const int round = RoundSteps::Round(program->data());

        ASSERT_TRUE(program->runKilled([&] {
            int left = int(c.killedAt);
            sqlite3_update_hook(program->data().db->handle(), &killAtCreatureWrite, &left);
            c.step();
        })) << "the run got past its creature write " << c.killedAt;
        ASSERT_TRUE(program->error.isEmpty()) << program->error.toStdString();

        // The next start finds the round before, whole: no new round number over turn orders half
        // written, no place held twice.
        EXPECT_EQ(RoundSteps::Round(program->data()), round);
        const QList<TurnRow> after = stored();
        EXPECT_EQ(places(after), places(kept));
        QSet<int> orders;
        for (const TurnRow &row : after)
            orders.insert(row.order);
        EXPECT_EQ(orders.size(), after.size()) << places(after);
    }
    EXPECT_TRUE(program->scriptErrors.empty());
}

TEST(GameClockTest, UnitsAddUpExactly)
{
    const double start = 36526.0 + (23 * 3600 + 59 * 60 + 57) / 86400.0;
    EXPECT_EQ(GameClock::Shifted(start, 1, GameClock::Unit::Round), GameClock::Normalised(36527.0 + 3 / 86400.0));
    double clock = 36526.0;
    for (int round = 0; round < 14400; ++round)
        clock = GameClock::Shifted(clock, 1, GameClock::Unit::Round);
    EXPECT_EQ(clock, 36527.0) << "14,400 rounds of 6 s are one day";
    EXPECT_EQ(GameClock::Shifted(36526.0, 10, GameClock::Unit::Round),
        GameClock::Shifted(36526.0, 1, GameClock::Unit::Minute));
    EXPECT_EQ(GameClock::Shifted(36526.0, 600, GameClock::Unit::Round),
        GameClock::Shifted(36526.0, 1, GameClock::Unit::Hour));
    EXPECT_EQ(GameClock::Shifted(36526.25, 0, GameClock::Unit::Day), 36526.25);
    EXPECT_EQ(GameClock::Shifted(36526.25, -2, GameClock::Unit::Day), 36524.25);
}

} // namespace
