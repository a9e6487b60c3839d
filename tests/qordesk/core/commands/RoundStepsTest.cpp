// The round and initiative steps and the core actions, run on the shipped rule library.

#include "StarterProgram.h"
#include "TestFolders.h"

#include "platform/db/TQuery.h"
#include "platform/db/TTable.h"
#include "platform/sys/DialogHook.h"
#include "qordesk/core/script/HostFunctions.h"
#include "qordesk/core/services/CoreActions.h"
#include "qordesk/core/services/MainOperations.h"
#include "qordesk/core/services/ProgramFrame.h"
#include "qordesk/core/services/QORmanager.h"
#include "tests/support/RecordingFrame.h"

#include <gtest/gtest.h>

namespace {

// Starts the starter program from the source and program folders and installs a RecordingFrame
// that records the commands the steps send. It also counts action-window openings through the
// action starter. TearDown undoes both installs before freeing the program.
class RoundStepsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        program = std::make_unique<StarterProgram>(TestFolders::sourceFolder(), TestFolders::programFolder());
        ASSERT_TRUE(program->error.isEmpty()) << program->error.toStdString();
        // The frame in place before is kept, so TearDown can put it back.
        before = ProgramFrame::Install(&frame);
        // In place of a real action window, each opening only increments actionWindows.
        MainOperations::InstallActionStarter([this] { ++actionWindows; });
    }
    void TearDown() override
    {
        // The starter is removed first, because its lambda captures this test object.
        MainOperations::InstallActionStarter(nullptr);
        ProgramFrame::Install(before);
        program.reset();
    }

    // The first creature of the starter campaign, made current.
    int currentCreature()
    {
        TQuery query;
        query.SetDatabase(program->data().db);
        query.SetSQL(QStringLiteral("select min(ID) as id from being"));
        query.Open();
        // A failed makeCurrent fails the test, but the id is still returned, so callers can also
        // check it.
        const int id = query.FieldByName(QStringLiteral("id"))->AsInteger();
        EXPECT_TRUE(program->makeCurrent(id));
        return id;
    }

    // Runs the expression through the script manager and returns its value. A failed run is
    // reported with the expression and yields an empty QVariant.
    QVariant evaluate(const QString &expression)
    {
        QVariant value;
        EXPECT_TRUE(manager->RunScript(expression, &value)) << expression.toStdString();
        return value;
    }
    // A first round asked for needs someone in the encounter: the first creature of the campaign.
    void enterEncounter()
    {
        program->data().ExecSQL(
            QStringLiteral("update being set InEncounter = 1 where ID = (select min(ID) from being)"));
    }
    // The round counter as stored in the configuration record.
    int round()
    {
        TQuery query;
        query.SetDatabase(program->data().db);
        query.SetSQL(QStringLiteral("select RoundNo from config"));
        query.Open();
        return query.FieldByName(QStringLiteral("RoundNo"))->AsInteger();
    }
    void setRound(int round)
    {
        // Written through tabConfig, not SQL, so the program's open configuration record holds the
        // new round.
        TTable &config = *program->data().tabConfig;
        config.Edit();
        config.FieldByName(QStringLiteral("RoundNo"))->SetAsInteger(round);
        config.Post();
    }

    std::unique_ptr<StarterProgram> program;
    RecordingFrame frame;
    ProgramFrame *before = nullptr;
    // How many times the action starter ran, that is, how many action windows would have opened.
    int actionWindows = 0;
};

TEST_F(RoundStepsTest, EachStepRunsItsScriptAndCommandsOnlyWhenAgreed)
{
    // step is the operation under test. A null answer means no question may be shown, and
    // roundAfter is compared with the stored round after the step.
    struct Case
    {
        const char *name;
        void (*step)();
        std::optional<DialogResult> answer;
        int roundAfter; // the round before the step is 3
        QStringList commands;
    };
    // Traced: with the round at 3, a first round agreed sets it to 1, and a next round agreed sets
    // it to 4. A declined question leaves 3 and sends no command. CreatureDone changes no round
    // but refreshes the list.
    const Case cases[] = {
        { "first round", &MainOperations::AskFirstRound, DialogResult::Yes, 1,
            { "EncounterGen", "ActionNextCreature" } },
        { "first round declined", &MainOperations::AskFirstRound, DialogResult::No, 3, {} },
        { "next round", &MainOperations::AskNewRound, DialogResult::Yes, 4,
            { "UpdateCreatureList", "ActionNextCreature" } },
        { "next round declined", &MainOperations::AskNewRound, DialogResult::No, 3, {} },
        { "creature done", &MainOperations::CreatureDone, std::nullopt, 3, { "UpdateCreatureList" } },
        { "first round, no question", &MainOperations::FirstRound, std::nullopt, 1, { "EncounterGen" } },
    };
    // Done once, because a first round needs a creature in the encounter. The flag stays set for
    // every case.
    enterEncounter();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from round 3 and an empty command list, so a case cannot pass on what
        // an earlier one left behind.
        setRound(3);
        frame.commands.clear();
        DialogHook hook;
        if (c.answer)
            hook.expect(DialogKind::Confirm, *c.answer);
        c.step();
        EXPECT_EQ(round(), c.roundAfter);
        // Each creature the rules store refreshes the creature tables; the steps' own commands follow.
        frame.commands.removeAll(QStringLiteral("BeingRefresh"));
        EXPECT_EQ(frame.commands, c.commands);
        // Exactly one question is shown when an answer is given, and none otherwise.
        EXPECT_EQ(hook.shown().size(), c.answer ? 1 : 0);
        EXPECT_TRUE(program->scriptErrors.empty());
    }
}

TEST_F(RoundStepsTest, TheQuestionsAreTheGameMastersOwn)
{
    enterEncounter();
    DialogHook hook;
    // Every question is declined, so no step may send a command, which the last check confirms.
    hook.answer(DialogResult::No).answer(DialogResult::No).answer(DialogResult::No);
    MainOperations::AskFirstRound();
    MainOperations::AskNewRound();
    MainOperations::AskClearAllActions();
    ASSERT_EQ(hook.shown().size(), 3);
    EXPECT_EQ(hook.shown()[0].text, "Start the first round of an Encounter?");
    EXPECT_EQ(hook.shown()[1].text, "Start the Next round of an Encounter?");
    EXPECT_EQ(hook.shown()[2].text, "Clear ALL creature action selections?");
    EXPECT_TRUE(frame.commands.isEmpty());
}

TEST_F(RoundStepsTest, CoreActionsRunThroughTheManager)
{
    // Action 40 is scripted through codeOverride, 41 is a plain action, and 42 is a record that is
    // not an action.
    CoreAction scripted;
    scripted.id = 40;
    scripted.name = QStringLiteral("Scripted");
    scripted.isAction = true;
    scripted.codeOverride = true;
    scripted.expression = QStringLiteral("global.ranScripted = 'yes';");
    CoreAction attack;
    attack.id = 41;
    attack.name = QStringLiteral("Attack");
    attack.isAction = true;
    CoreAction heading;
    heading.id = 42;
    heading.name = QStringLiteral("Heading");
    CoreActions::Program().SetRecords({ scripted, attack, heading });
    // The installed records are cleared on any exit from the test, so they cannot reach another
    // test.
    const auto forget = qScopeGuard([] { CoreActions::Program().SetRecords({}); });
    // The marker record shows whether running an action replaced global.Actions.records.
    evaluate(QStringLiteral("global.Actions.records = [{ marker: true }]; global.ranScripted = 'no';"));

    // A script action runs its own script only, then the action window opens.
    manager->RunCoreAction(40);
    // The scripted action ran its own expression and left the marked record in place.
    EXPECT_EQ(evaluate(QStringLiteral("global.ranScripted")).toString(), "yes");
    EXPECT_EQ(evaluate(QStringLiteral("global.Actions.records.length")).toInt(), 1);
    EXPECT_TRUE(evaluate(QStringLiteral("global.Actions.records[0].marker === true")).toBool());
    EXPECT_EQ(actionWindows, 1);

    // Any other action becomes the current creature's action of its key.
    manager->RunCoreAction(41);
    // Action 41 replaced the records with a single one whose secondary holds the action's id, 41.
    EXPECT_EQ(evaluate(QStringLiteral("global.Actions.records.length")).toInt(), 1);
    EXPECT_EQ(evaluate(QStringLiteral("global.Actions.records[0].primary")).toInt(), 1);
    EXPECT_EQ(evaluate(QStringLiteral("global.Actions.records[0].secondary")).toInt(), 41);
    EXPECT_EQ(actionWindows, 2);

    // No action, or no record: nothing.
    manager->RunCoreAction(42);
    manager->RunCoreAction(999);
    EXPECT_EQ(actionWindows, 2);
}

TEST_F(RoundStepsTest, RepeatedActionAndDamageRunTheirScriptsWithoutErrors)
{
    ASSERT_GT(currentCreature(), 0);
    // Of these three calls, only RepeatAction opens the action window, as the count of 1 below
    // shows.
    MainOperations::RepeatAction();
    MainOperations::EnterDamage(false);
    MainOperations::EnterDamage(true);
    EXPECT_TRUE(program->scriptErrors.empty()) << program->scriptErrors.front().message.toStdString();
    EXPECT_EQ(actionWindows, 1);
}

TEST_F(RoundStepsTest, InitiativeIsRolledAgainOnlyWhenAsked)
{
    // The ids come as a comma-separated list; empty pieces are skipped.
    const QStringList listed = HostFunctions::ListedCreatureIds().split(u',', Qt::SkipEmptyParts);
    ASSERT_FALSE(listed.isEmpty()) << "the party stands on the current map";
    const int id = listed.first().toInt();
    ASSERT_TRUE(program->makeCurrent(id));
    // Init_Roll is stored directly, so the table must be refreshed before the program reads it.
    program->data().ExecSQL(QStringLiteral("update being set Init_Roll = 17 where ID = :id"), { { "id", id } });
    program->data().tabBeing->Refresh();
    // Without a new roll, the stored roll of 17 stays, and Init_Result becomes 17 plus Init_mod.
    MainOperations::UpdateInitiative(false);
    EXPECT_EQ(program->stored(QStringLiteral("Init_Roll")).toInt(), 17);
    EXPECT_EQ(program->stored(QStringLiteral("Init_Result")).toInt(),
        17 + program->stored(QStringLiteral("Init_mod")).toInt());
    bool rolledAnew = false;
    // A fresh roll can come up 17 again, so up to 20 rolls are tried. Each must lie within 1 to
    // 20.
    for (int tries = 0; tries < 20 && !rolledAnew; ++tries) {
        MainOperations::UpdateInitiative(true);
        const int rolled = program->stored(QStringLiteral("Init_Roll")).toInt();
        EXPECT_GE(rolled, 1);
        EXPECT_LE(rolled, 20);
        rolledAnew = rolled != 17;
    }
    EXPECT_TRUE(rolledAnew);
    // After the update the creature table's controls must be enabled again.
    EXPECT_FALSE(program->data().tabBeing->ControlsDisabled());
    EXPECT_TRUE(program->scriptErrors.empty());
}

// The creature list is ordered by initiative: a new order must not hand the turn to whichever creature
// now stands on the current creature's old row.
TEST_F(RoundStepsTest, TheCurrentCreatureStaysCurrentWhenTheOrderChanges)
{
    const QStringList listed = HostFunctions::ListedCreatureIds().split(u',', Qt::SkipEmptyParts);
    ASSERT_GE(listed.size(), 2);
    // The first listed creature rolls lowest, so that it moves to the end of the list.
    const int first = listed.first().toInt();
    // Every creature rolls 15 with no modifier, and the first rolls 1. That puts it last, so its
    // Init_Order equals the size of the list.
    program->data().ExecSQL(QStringLiteral("update being set Init_Roll = 15, Init_mod = 0"));
    program->data().ExecSQL(QStringLiteral("update being set Init_Roll = 1 where ID = :id"), { { "id", first } });
    ASSERT_TRUE(program->makeCurrent(first));
    // The list cursor starts on that creature, so the check below shows the cursor followed it to
    // its new row.
    ASSERT_TRUE(program->data().LocateInCreatureList(first));
    MainOperations::UpdateInitiative(false);
    EXPECT_EQ(program->stored(QStringLiteral("ID")).toInt(), first);
    EXPECT_EQ(program->stored(QStringLiteral("Init_Order")).toInt(), listed.size());
    EXPECT_EQ(program->data().qryBeingsView->FieldByName(QStringLiteral("ID"))->AsInteger(), first);
    EXPECT_TRUE(program->scriptErrors.empty());
}

// The rule library's dice over the program's host: each die from 1 to its sides, both ends reached.
TEST_F(RoundStepsTest, TheRuleLibrarysDiceRollFromOneToTheirSides)
{
    const struct
    {
        const char *roll;
        int lowest, highest;
    } cases[] = {
        { "hostRoll(20)", 1, 20 },
        { "hostRoll(6)", 1, 6 },
        { "hostRoll(1)", 1, 1 },
        { "dice('1d20')", 1, 20 },
        { "dice('2d6+3')", 5, 15 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.roll);
        // Rolls 3000 times inside the script and returns the lowest and highest as "lo,hi". For
        // 2d6+3 the ends are 2+3 = 5 and 12+3 = 15; each end comes up with a chance of 1 in 36 per
        // roll.
        const QString spread = evaluate(QStringLiteral("(function () { var lo = 1e9, hi = -1e9;"
                                                       " for (var i = 0; i < 3000; ++i) { var r = %1;"
                                                       " lo = Math.min(lo, r); hi = Math.max(hi, r); }"
                                                       " return lo + ',' + hi; })()")
                                                       .arg(QLatin1String(c.roll)))
                                   .toString();
        EXPECT_EQ(spread, QStringLiteral("%1,%2").arg(c.lowest).arg(c.highest));
    }
}

} // namespace
