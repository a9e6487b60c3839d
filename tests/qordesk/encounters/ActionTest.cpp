// The action of a creature on the starter campaign: chosen, targeted, rolled and finished through the
// shipped rule library, with what it stores in the game database.

#include "StarterProgram.h"
#include "TestFolders.h"

#include "platform/db/TQuery.h"
#include "platform/db/TTable.h"
#include "qordesk/core/services/CoreActions.h"
#include "qordesk/core/services/MainOperations.h"
#include "qordesk/core/services/QORmanager.h"
#include "qordesk/encounters/ActionChoice.h"
#include "qordesk/encounters/ActionOptions.h"
#include "qordesk/encounters/ActionScripts.h"
#include "qordesk/encounters/ActionSession.h"
#include "qordesk/encounters/ActionTargetList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

namespace {

constexpr int fighter = 2001, halfling = 2003, wizard = 2004, wolf1 = 2101, wolf2 = 2102, goblin = 1002, orc = 1003;
constexpr int longsword = 20080, falchion = 20005, sleepSpell = 238, acidSplash = 2, hillGiant = 1046;

using Side = ActionSession::Side;

class ActionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        program = std::make_unique<StarterProgram>(TestFolders::sourceFolder(), TestFolders::programFolder());
        ASSERT_TRUE(program->error.isEmpty()) << program->error.toStdString();
        ActionSession::ShownActionCreatureID = -1;
    }
    void TearDown() override { program.reset(); }

    QVariant storedField(int id, const QString &field)
    {
        TQuery query;
        query.SetDatabase(program->data().db);
        TdmDb::SetQuery(&query, QStringLiteral("select %1 from being where ID = :id").arg(field),
            { { QStringLiteral("id"), id } });
        query.Open();
        return query.Eof() ? QVariant() : query.Fields().at(0)->Value();
    }
    QString storedName(int id) { return storedField(id, QStringLiteral("Name")).toString(); }

    // The creature becomes current with the choice as its action and the creatures as its targets.
    void prepare(int creature, ActionChoice::Source source, int record, const QList<int> &targets)
    {
        ASSERT_TRUE(program->makeCurrent(creature));
        ActionChoice::Apply(program->data(), { source, record, QStringLiteral("chosen") });
        QList<ActionTargetList::Row> rows;
        for (int id : targets) {
            ActionTargetList::Row row;
            row.id = id;
            row.name = storedName(id);
            rows.append(row);
        }
        ActionTargetList::Store(rows);
    }
    QVariant script(const QString &text)
    {
        QVariant value;
        EXPECT_TRUE(manager->RunScript(text, &value)) << text.toStdString();
        return value;
    }
    void expectNoScriptErrors()
    {
        EXPECT_TRUE(program->scriptErrors.empty()) << program->scriptErrors.front().message.toStdString();
    }

    std::unique_ptr<StarterProgram> program;
    ActionSession session;
};

TEST(ActionScriptsTest, TargetsAreDescribedAndReadInEveryWrittenForm)
{
    const ActionScripts::Targets three = ActionScripts::Describe({ 12, 15, 20 }, { "Ann", "Bo", "Cy" });
    EXPECT_EQ(three.ids, "12:15:20");
    EXPECT_EQ(three.description, "(3) Ann, Bo, Cy");
    EXPECT_EQ(ActionScripts::Describe({ 12 }, { "Ann" }).description, "Ann");
    EXPECT_EQ(ActionScripts::Describe({}, {}).ids, "");

    const struct
    {
        const char *stored;
        int id;
        bool names;
    } cases[] = { { "12:15", 12, true }, { "12:15", 15, true }, { ":12:15:", 15, true }, { "12", 12, true },
        { "112:15", 12, false }, { "", 12, false }, { "12:15", 0, false } };
    for (const auto &c : cases)
        EXPECT_EQ(ActionScripts::NamesTarget(QLatin1String(c.stored), c.id), c.names) << c.stored << " " << c.id;

    // Names go in as literals: quotes and line ends cannot end them.
    EXPECT_EQ(ActionScripts::StoreTargets("1", "a\"); evil(); (\"\n"),
        "var c = global.Creatures.getRecord(ID);\nc.setVar( \"V_Target\", \"1\");\nc.setVar( \"Target_desc\", "
        "\"a\\\"); evil(); (\\\"\\n\" );\n");
    EXPECT_EQ(ActionScripts::CreateAction(false, 7), "g_testCreateAction( false, 7, 0, 0, \"\" );");
}

TEST_F(ActionTest, TheFightersLongswordRollsAgainstTheTargetsArmourClassConfirmsAThreatAndFinishes)
{
    // The wolf's armour class as its record holds it once worked out: the figure the attack is rolled against.
    ASSERT_TRUE(program->recalculate(wolf1));
    prepare(fighter, ActionChoice::Source::Attack, longsword, { wolf1 });
    session.StartStored();
    expectNoScriptErrors();
    const ActionView &view = session.View();
    ASSERT_TRUE(view.present);
    EXPECT_FALSE(view.done);
    EXPECT_EQ(view.main.rollDesc, "Roll D20");
    EXPECT_EQ(view.opponent, "Wolf 1");
    ASSERT_FALSE(view.main.modifiers.isEmpty());
    EXPECT_EQ(view.main.modifiers[0].num, 5) << "the longsword's attack bonus";
    ASSERT_FALSE(view.opp.modifiers.isEmpty());
    const int ac = storedField(wolf1, QStringLiteral("AC")).toInt();
    EXPECT_EQ(ac, 14) << "10 + Dex 2 + natural 2";
    EXPECT_EQ(view.opp.modifiers[0].num, ac);
    EXPECT_EQ(view.opp.adjusted.toInt(), ac);

    // A typed roll that is no number changes nothing.
    EXPECT_FALSE(session.CommitRoll(Side::Main, QStringLiteral("twelve")));
    EXPECT_EQ(session.View().result, "");

    // The weapon threatens on 19-20; a threat that hits asks for the confirmation roll.
    ASSERT_TRUE(session.CommitRoll(Side::Main, QStringLiteral(" 19 ")));
    EXPECT_EQ(session.View().main.adjusted, QString::number(19 + 5));
    EXPECT_EQ(session.View().result, 19 + 5 >= ac ? "Hit: critical threat" : "Miss");
    session.Done();
    EXPECT_EQ(session.View().main.rollDesc, "Confirm D20");
    EXPECT_FALSE(session.View().done);
    ASSERT_TRUE(session.CommitRoll(Side::Main, QStringLiteral("20")));
    EXPECT_EQ(session.View().result, "Critical hit");
    session.Done();
    EXPECT_TRUE(session.View().done);
    EXPECT_TRUE(session.View().actionDesc.contains("Longsword against Wolf 1: critical hit (1d8+3 x2)"))
        << session.View().actionDesc.toStdString();
    expectNoScriptErrors();
}

TEST_F(ActionTest, NaturalRollsDecideAndModifiersCount)
{
    prepare(fighter, ActionChoice::Source::Attack, longsword, { wolf1 });
    session.StartStored();
    ASSERT_TRUE(session.CommitRoll(Side::Main, QStringLiteral("1")));
    EXPECT_EQ(session.View().result, "Miss") << "a natural 1 misses";
    // Switching the flanking bonus on adds it to the final roll.
    ASSERT_GE(session.View().main.modifiers.size(), 2);
    EXPECT_EQ(session.View().main.modifiers[1].desc, "Flanking");
    ASSERT_TRUE(session.CommitRoll(Side::Main, QStringLiteral("10")));
    session.SetModifier(Side::Main, 1, 2, true);
    EXPECT_EQ(session.View().main.adjusted, QString::number(10 + 5 + 2));
    // Putting the target behind cover raises its defence by 4.
    const int defence = session.View().opp.adjusted.toInt();
    session.SetModifier(Side::Opponent, 1, 4, true);
    EXPECT_EQ(session.View().opp.adjusted.toInt(), defence + 4);
}

TEST_F(ActionTest, TheActionAndItsTargetsAreStoredInTheCreatureRecord)
{
    prepare(fighter, ActionChoice::Source::Attack, longsword, { wolf1, wolf2 });
    expectNoScriptErrors();
    EXPECT_EQ(storedField(fighter, QStringLiteral("ActionNumPri")).toInt(), 2);
    EXPECT_EQ(storedField(fighter, QStringLiteral("ActionNumSec")).toInt(), longsword);
    EXPECT_EQ(storedField(fighter, QStringLiteral("Target_desc")).toString(), "(2) Wolf 1, Wolf 2");
    EXPECT_TRUE(storedField(fighter, QStringLiteral("Vars")).toString().contains("V_Target=2101:2102"));
    EXPECT_EQ(ActionTargetList::StoredTargets(), "2101:2102");

    // A new engine (as after a restart) builds the stored action on the stored targets.
    manager->RunScript(QStringLiteral("global.Creatures = new CreatureList();"));
    session.StartStored();
    ASSERT_TRUE(session.View().present);
    EXPECT_EQ(session.View().opp.options, (QStringList { "Wolf 1", "Wolf 2" }));
    session.ChooseOption(Side::Opponent, 1);
    EXPECT_EQ(session.View().opponent, "Wolf 2");
    expectNoScriptErrors();
}

TEST_F(ActionTest, ATargetThatNoLongerExistsIsDroppedWithANotice)
{
    prepare(fighter, ActionChoice::Source::Attack, longsword, { wolf1 });
    manager->RunScript(QStringLiteral("global.Creatures.getRecord(ID).setVar(\"V_Target\", \":2101:99999:\");"));
    session.StartStored();
    EXPECT_TRUE(session.View().notice.contains("99999")) << session.View().notice.toStdString();
    EXPECT_EQ(ActionTargetList::StoredTargets(), "2101");
    session.Refresh();
    EXPECT_TRUE(session.View().notice.isEmpty()) << "the notice is given once";
}

// Targets chosen while the attack is under way (the targeting dialog, the map, a target list) are the
// ones its next roll goes against.
TEST_F(ActionTest, ATargetChosenWhileTheAttackIsUnderWayIsTheOneItsNextRollGoesAgainst)
{
    ASSERT_TRUE(program->recalculate(wolf2));
    prepare(fighter, ActionChoice::Source::Attack, longsword, {});
    session.StartStored();
    ASSERT_TRUE(session.View().present);
    EXPECT_TRUE(session.View().actionDesc.contains("No target chosen."));
    ASSERT_TRUE(manager->RunScript(ActionScripts::StoreTargetIds(QString::number(wolf2))));
    session.Roll(Side::Main);
    EXPECT_EQ(session.View().opponent, "Wolf 2");
    EXPECT_NE(session.View().result, "No target");
    EXPECT_FALSE(session.View().actionDesc.contains("No target chosen."));
    ASSERT_FALSE(session.View().opp.modifiers.isEmpty());
    EXPECT_EQ(session.View().opp.modifiers[0].num, storedField(wolf2, QStringLiteral("AC")).toInt());
    expectNoScriptErrors();
}

// Last round's target that has since died or been defeated is no longer the attack's target: the game
// master is told and chooses again.
TEST_F(ActionTest, ADeadOrDefeatedTargetIsDroppedFromTheNextAttackWithANotice)
{
    const struct
    {
        const char *change;
    } cases[] = { { "Hp = -10" }, { "InEncounter = 2" } };
    const int hp = storedField(wolf1, QStringLiteral("Hp")).toInt(),
              status = storedField(wolf1, QStringLiteral("InEncounter")).toInt();
    for (const auto &c : cases) {
        prepare(fighter, ActionChoice::Source::Attack, longsword, { wolf1, wolf2 });
        program->data().ExecSQL(QStringLiteral("update being set %1 where ID = %2").arg(QLatin1String(c.change)).arg(wolf1));
        session.StartStored();
        ASSERT_TRUE(session.View().present) << c.change;
        EXPECT_EQ(session.View().opp.options, QStringList { "Wolf 2" }) << c.change;
        EXPECT_EQ(session.View().opponent, "Wolf 2") << c.change;
        EXPECT_TRUE(session.View().notice.contains("Wolf 1 is dead or defeated")) << session.View().notice.toStdString();
        EXPECT_EQ(ActionTargetList::StoredTargets(), QString::number(wolf2)) << c.change;
        EXPECT_EQ(storedField(fighter, QStringLiteral("Target_desc")).toString(), "Wolf 2") << c.change;
        program->data().ExecSQL(QStringLiteral("update being set Hp = %1, InEncounter = %2 where ID = %3")
                                    .arg(hp)
                                    .arg(status)
                                    .arg(wolf1));
    }
    expectNoScriptErrors();
}

// A target that dies, by a blow or by bleeding, leaves the targets of every creature that had it at once:
// the caster whose touch spell is under way and the fighter who waits for its turn are each told once, at
// their next action, and the spell lands on no corpse.
TEST_F(ActionTest, ATargetThatDiesLeavesEveryCreaturesTargetsAndIsNamedOnceToEach)
{
    const struct
    {
        int victim;
        const char *death;
    } cases[] = {
        { wolf1, "var d = new damage_create(%1, 'Hit'); d.addPart(%2, 'Hp'); d.process();" },
        { wolf2, "var d = new damage_create(%1, 'Hit'); d.addPart(%2 - 1, 'Hp'); d.process();"
                 "stabilisationRoll = function () { return 50; }; bleedDyingCreatures([%1]);" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.death);
        ASSERT_TRUE(program->recalculate(c.victim));
        const QString name = storedName(c.victim);
        prepare(fighter, ActionChoice::Source::Attack, longsword, { c.victim });
        prepare(wizard, ActionChoice::Source::Spell, acidSplash, { c.victim });
        session.StartStored();
        ASSERT_EQ(session.View().opponent, name);

        script(QString::fromLatin1(c.death).arg(c.victim).arg(storedField(c.victim, QStringLiteral("Hp")).toInt() + 10));
        ASSERT_EQ(storedField(c.victim, QStringLiteral("Hp")).toInt(), -10);
        for (const int holder : { fighter, wizard }) {
            EXPECT_FALSE(storedField(holder, QStringLiteral("Vars")).toString().contains(QStringLiteral("V_Target=%1").arg(c.victim))) << holder;
            EXPECT_EQ(storedField(holder, QStringLiteral("Target_desc")).toString(), "") << holder;
        }

        // The caster's spell under way: named once, and a typed roll applies nothing to the corpse.
        session.Refresh();
        EXPECT_TRUE(session.View().notice.startsWith(name + " is dead")) << session.View().notice.toStdString();
        EXPECT_EQ(session.View().opponent, "");
        ASSERT_TRUE(session.CommitRoll(Side::Main, QStringLiteral("15")));
        session.Done();
        EXPECT_EQ(script(QStringLiteral("global.Creatures.getRecord(%1).currentAction.hits.length").arg(wizard)).toInt(), 0);
        EXPECT_EQ(storedField(c.victim, QStringLiteral("Hp")).toInt(), -10);
        session.Refresh();
        EXPECT_TRUE(session.View().notice.isEmpty()) << "said once";

        // The fighter's turn: named once to it too, also when started again.
        ASSERT_TRUE(program->makeCurrent(fighter));
        session.StartStored();
        EXPECT_TRUE(session.View().notice.startsWith(name + " is dead")) << session.View().notice.toStdString();
        session.StartStored();
        EXPECT_TRUE(session.View().notice.isEmpty()) << "said once";
    }
    expectNoScriptErrors();
}

// The creature record keeps 40 characters of the target names: the rules and the windows cut after a
// whole name and say how many more there are.
TEST_F(ActionTest, ALongTargetDescriptionEndsAfterAWholeNameAndCountsTheRest)
{
    const struct
    {
        QStringList names;
        const char *shown;
    } cases[] = { { { "Pip Underbough", "Brena Stonefist", "Tharn Ironhand" }, "(3) Pip Underbough and 2 more" },
        { { "Ann", "Bo", "Cy" }, "(3) Ann, Bo, Cy" },
        { { "Pip Underbough", "Brena Stonefist" }, "(2) Pip Underbough, Brena Stonefist" },
        { { "A very long name of a creature indeed", "Bo" }, "(2) A very long name of a cre and 1 more" },
        { { "Wolf 1" }, "Wolf 1" } };
    for (const auto &c : cases) {
        const QString shown = ActionScripts::DescribeNames(c.names);
        EXPECT_EQ(shown, QLatin1String(c.shown));
        EXPECT_LE(shown.size(), 40);
        QStringList quoted;
        for (const QString &name : c.names)
            quoted.append(QLatin1Char('"') + name + QLatin1Char('"'));
        EXPECT_EQ(script(QStringLiteral("targetDescription([%1])").arg(quoted.join(u','))).toString(), shown)
            << "the rules describe them alike";
    }
}

TEST_F(ActionTest, TheWizardCastsASpellThatTheTargetSavesAgainst)
{
    prepare(wizard, ActionChoice::Source::Spell, sleepSpell, { wolf1 });
    session.StartStored();
    expectNoScriptErrors();
    const ActionView &view = session.View();
    ASSERT_TRUE(view.present);
    EXPECT_EQ(view.main.rollDesc, "") << "the caster does not roll against a save";
    EXPECT_EQ(view.opp.rollDesc, "Save D20");
    const int intMod = storedField(wizard, QStringLiteral("Intel_mod")).toInt();
    EXPECT_EQ(view.main.adjusted.toInt(), 10 + 1 + intMod);
    ASSERT_TRUE(session.CommitRoll(Side::Opponent, QStringLiteral("20")));
    EXPECT_EQ(session.View().result, "Saved (Will negates)");
    ASSERT_TRUE(session.CommitRoll(Side::Opponent, QStringLiteral("1")));
    EXPECT_EQ(session.View().result, "Failed save");
    session.Done();
    EXPECT_TRUE(session.View().done);
}

TEST_F(ActionTest, FollowingACreatureRebuildsOnlyForAnotherCreatureAndNoActionIsNoView)
{
    // A creature with no action chosen has none: the view stays empty.
    ASSERT_TRUE(program->makeCurrent(wolf2));
    EXPECT_TRUE(session.Sync(false));
    EXPECT_FALSE(session.View().present);

    prepare(fighter, ActionChoice::Source::Attack, longsword, { wolf1 });
    int cancelled = 0;
    EXPECT_TRUE(session.Sync(false, [&] { ++cancelled; }));
    EXPECT_EQ(cancelled, 1);
    EXPECT_TRUE(session.View().present);
    ASSERT_TRUE(session.CommitRoll(Side::Main, QStringLiteral("12")));
    // The same creature again: nothing is re-created, the roll stays.
    EXPECT_FALSE(session.Sync(false, [&] { ++cancelled; }));
    EXPECT_EQ(cancelled, 1);
    EXPECT_EQ(session.Refresh().main.rollResult, "12");
}

// The last creature of the round has attacked; it becomes current again (the turn commands, the lists)
// without its attack starting over. Its turn in the next round builds the attack anew.
TEST_F(ActionTest, AFinishedActionStaysFinishedWhenItsCreatureIsFollowedAgainThatRound)
{
    prepare(fighter, ActionChoice::Source::Attack, longsword, { wolf1 });
    session.StartStored();
    ASSERT_TRUE(session.CommitRoll(Side::Main, QStringLiteral("1")));
    session.Done();
    ASSERT_TRUE(session.View().done);
    const auto follow = [this](int creature) {
        ASSERT_TRUE(program->makeCurrent(creature));
        session.Sync(false);
    };
    follow(wizard);
    follow(fighter);
    EXPECT_TRUE(session.View().done) << "not started over";
    EXPECT_TRUE(session.View().actionDesc.contains("Longsword against Wolf 1: miss"))
        << session.View().actionDesc.toStdString();

    // A new engine (as after a restart) has no kept action: the finished one is not offered again.
    manager->RunScript(QStringLiteral("global.Creatures = new CreatureList();"));
    follow(wizard);
    follow(fighter);
    EXPECT_TRUE(session.View().done) << "finished before the restart";

    script(QStringLiteral("InitiativeStore.setRound(InitiativeStore.round() + 1);"));
    follow(wizard);
    follow(fighter);
    EXPECT_FALSE(session.View().done) << "a new round, a new attack";
    expectNoScriptErrors();
}

TEST_F(ActionTest, ASkillAFeatAndAnItemActivationAreActionsOfTheirRecord)
{
    ASSERT_TRUE(program->makeCurrent(fighter));
    const struct
    {
        int kind, record;
        const char *named;
        bool check;
    } cases[] = { { 5, 4, "Skill: Climb", true }, { 7, 76, "Feat: Power Attack", true },
        { 6, 10120, "Item Use: Longsword", false } };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.named);
        // As the creature screens' "Activate Item" and the core actions start them.
        manager->RunScript(ActionScripts::CreateAction(true, fighter, c.kind, c.record));
        session.Refresh();
        ASSERT_TRUE(session.View().present);
        EXPECT_TRUE(session.View().actionDesc.contains(QLatin1String(c.named))) << session.View().actionDesc.toStdString();
        if (c.check) {
            // Without a target, a check goes against the chosen difficulty (DC 15 at first).
            EXPECT_EQ(session.View().main.options.value(session.View().main.option), "DC 15");
            ASSERT_TRUE(session.CommitRoll(Side::Main, QStringLiteral("20")));
            EXPECT_EQ(session.View().result, "Success");
        } else {
            // Using an item (a potion drunk) asks for no roll.
            EXPECT_EQ(session.View().main.rollDesc, "");
            EXPECT_TRUE(session.View().main.options.isEmpty());
        }
        session.Done();
        EXPECT_TRUE(session.View().done);
    }
    expectNoScriptErrors();
}

TEST_F(ActionTest, AnActionWhoseRulesFailIsReportedOnceAndChangesNoActionField)
{
    prepare(fighter, ActionChoice::Source::Attack, longsword, { wolf1 });
    session.StartStored();
    ASSERT_TRUE(session.View().present);
    manager->RunScript(QStringLiteral("CreatureAction.prototype.build = function () { throw new Error(\"broken rule\"); };"));
    const QString status = storedField(fighter, QStringLiteral("status")).toString();
    session.StartStored();
    ASSERT_EQ(program->scriptErrors.size(), 1u);
    EXPECT_TRUE(program->scriptErrors.front().message.contains("broken rule"));
    EXPECT_FALSE(session.Refresh().present) << "no action is left behind (the window keeps what it showed)";
    EXPECT_EQ(storedField(fighter, QStringLiteral("ActionNumSec")).toInt(), longsword);
    EXPECT_EQ(storedField(fighter, QStringLiteral("status")).toString(), status);
}

TEST_F(ActionTest, UnchangedOptionsRunNothing)
{
    ASSERT_TRUE(program->makeCurrent(fighter));
    QList<CreatureOption> options = ActionOptions::Load();
    EXPECT_TRUE(ActionOptions::Update(options).isEmpty());
    expectNoScriptErrors();
}

TEST_F(ActionTest, ACoreActionBecomesTheCreaturesStoredAction)
{
    ASSERT_TRUE(program->makeCurrent(fighter));
    CoreAction action;
    action.name = QStringLiteral("Total Defense");
    action.parent = QStringLiteral("Standard Action");
    action.id = 17;
    action.isAction = true;
    MainOperations::ExecuteCoreAction(action);
    EXPECT_EQ(storedField(fighter, QStringLiteral("Action_pri")).toString(), "Standard Action");
    EXPECT_EQ(storedField(fighter, QStringLiteral("Action_sec")).toString(), "Total Defense");
    EXPECT_EQ(storedField(fighter, QStringLiteral("status")).toString(), "Standard Action: Total Defense");
    EXPECT_EQ(storedField(fighter, QStringLiteral("ActionNumPri")).toInt(), 1);
    EXPECT_EQ(storedField(fighter, QStringLiteral("ActionNumSec")).toInt(), 17);
    session.Refresh();
    EXPECT_TRUE(session.View().present);
    expectNoScriptErrors();
}

TEST_F(ActionTest, ACoreAttackPutsTheWeaponsOfItsAttackInTheHandsAsChoosingThatAttackDoes)
{
    manager->LoadCoreActions();
    const CoreAction *attack = CoreActions::Program().Find(2);
    ASSERT_NE(attack, nullptr);
    const CoreAction coreAttack = *attack;
    const auto hands = [this](int creature) {
        return std::pair { storedField(creature, QStringLiteral("PriHand_item")).toInt(),
            storedField(creature, QStringLiteral("OffHand_item")).toInt() };
    };
    const auto emptyHands = [this](int creature) {
        program->data().ExecSQL(QStringLiteral("update being set PriHand_item = null, OffHand_item = null where ID = :id"),
            { { QStringLiteral("id"), creature } });
        ASSERT_TRUE(program->makeCurrent(creature));
    };
    for (int creature : { fighter, halfling, orc }) {
        SCOPED_TRACE(creature);
        // Nothing in hand: the rules attack with the creature's first attack.
        emptyHands(creature);
        MainOperations::ExecuteCoreAction(coreAttack);
        const int made = script(MainOperations::CurrentAttackScript).toInt();
        ASSERT_GT(made, 0);
        const auto held = hands(creature);
        EXPECT_GT(held.first, 0) << "the main hand holds the attack's weapon";
        // As the turn window's choice of that attack puts them there.
        emptyHands(creature);
        ActionChoice::Apply(program->data(), { ActionChoice::Source::Attack, made, QStringLiteral("chosen") });
        EXPECT_EQ(hands(creature), held);
        // Made again with that weapon in hand, the attack is the same.
        MainOperations::ExecuteCoreAction(coreAttack);
        EXPECT_EQ(script(MainOperations::CurrentAttackScript).toInt(), made);
        EXPECT_EQ(hands(creature), held);
    }
    // A core action that is no attack leaves the hands alone.
    emptyHands(fighter);
    const CoreAction *move = nullptr;
    for (const CoreAction &record : CoreActions::Program().Records())
        if (record.name == QLatin1String("Move"))
            move = &record;
    ASSERT_NE(move, nullptr);
    const CoreAction moveAction = *move;
    MainOperations::ExecuteCoreAction(moveAction);
    EXPECT_EQ(hands(fighter), std::pair(0, 0));
    expectNoScriptErrors();
}

TEST_F(ActionTest, AChangedOptionIsWrittenToTheCreatureAndAnUnchangedOneRunsNothing)
{
    ASSERT_TRUE(program->makeCurrent(fighter));
    ASSERT_TRUE(manager->RunScript(QStringLiteral(
        "g_getCreatureOptions = function () { return \"opt01B_Power Attack=False\\nopt02N_Cleave=1\"; };")));
    QList<CreatureOption> options = ActionOptions::Load();
    ASSERT_EQ(options.size(), 2);
    EXPECT_EQ(options[0].option, "Power Attack");
    EXPECT_EQ(options[0].choice, "No");
    EXPECT_TRUE(ActionOptions::Update(options).isEmpty());
    options[0].choice = QStringLiteral("Yes");
    EXPECT_TRUE(ActionOptions::Update(options).isEmpty());
    EXPECT_EQ(options[0].initValue, "Yes");
    QVariant value;
    ASSERT_TRUE(manager->RunScript(QStringLiteral("global.Creatures.getRecord(ID).getVar(\"opt01B_Power Attack\")"), &value));
    EXPECT_EQ(value, QVariant(true));
    // A number option given no number is refused and keeps its value.
    options[1].choice = QStringLiteral("lots");
    EXPECT_EQ(ActionOptions::Update(options), QStringList { "Cleave" });
    expectNoScriptErrors();
}

TEST_F(ActionTest, ATouchSpellARayAndARangedTouchRollToHitAgainstTouchArmourClass)
{
    ASSERT_TRUE(program->makeCurrent(wizard));
    ActionTargetList::Row wolf;
    wolf.id = wolf1;
    wolf.name = storedName(wolf1);
    ActionTargetList::Store({ wolf });
    const struct
    {
        int spell;
        const char *bonus;
    } cases[] = { { 207, "Ranged touch bonus" } /* Ray of Frost: its target is a ray */,
        { 2, "Ranged touch bonus" } /* Acid Splash: "Ranged touch: ..." */,
        { 222, "Ranged touch bonus" } /* Scorching Ray: "Ranged touch attack ..." */,
        { 142, "Melee touch bonus" } /* Inflict Minor Wounds: "Touch attack ..." */ };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.spell);
        manager->RunScript(ActionScripts::CreateAction(true, wizard, 3, c.spell));
        session.Refresh();
        ASSERT_TRUE(session.View().present);
        EXPECT_EQ(session.View().main.rollDesc, "Roll D20");
        ASSERT_FALSE(session.View().main.modifiers.isEmpty());
        EXPECT_EQ(session.View().main.modifiers[0].desc, c.bonus);
        ASSERT_FALSE(session.View().opp.modifiers.isEmpty());
        EXPECT_EQ(session.View().opp.modifiers[0].desc, "Touch armour class");
    }
    expectNoScriptErrors();
}

// Touch armour class from the target's own armour class figures: the Small goblin (Dex 13, leather, light shield)
// has touch 10 + 1 + 1 (size) = 12, flat-footed 15 - 1 = 14, flat-footed against a touch 11. The elf wizard's ranged
// touch bonus is base attack 0 + Dex +3; the Small halfling's 0 + Dex +3 + 1 (size) ranged, 0 - 1 + 1 in melee.
TEST_F(ActionTest, TouchArmourClassAndTouchAttacksCountSize)
{
    prepare(wizard, ActionChoice::Source::Spell, acidSplash, { goblin });
    session.StartStored();
    ASSERT_TRUE(session.View().present);
    ASSERT_FALSE(session.View().main.modifiers.isEmpty());
    EXPECT_EQ(session.View().main.modifiers[0].num, 3);
    ASSERT_GE(session.View().opp.modifiers.size(), 3);
    EXPECT_EQ(session.View().opp.modifiers[0].desc, "Touch armour class");
    EXPECT_EQ(session.View().opp.modifiers[0].num, 12);
    EXPECT_EQ(session.View().opp.modifiers[2].num, -1) << "flat-footed loses the Dex bonus against a touch too";
    EXPECT_EQ(script(QStringLiteral("var t = actionTarget(creatureRow(%1)); [t.AC, t.touchAC, t.flatFootedAC].join('/')").arg(goblin)),
        "15/12/14");
    EXPECT_EQ(script(QStringLiteral("[true, false].map(function (r) { return touchAttackBonus(creatureRow(%1), r); }).join('/')")
                  .arg(halfling)),
        "4/0");
    // An 11 with the wizard's +3 is 14: a hit on touch 12; a 8 is 11: a miss.
    ASSERT_TRUE(session.CommitRoll(Side::Main, QStringLiteral("8")));
    EXPECT_EQ(session.View().result, "Miss");
    ASSERT_TRUE(session.CommitRoll(Side::Main, QStringLiteral("11")));
    EXPECT_EQ(session.View().result, "Hit");
    session.Done();
    EXPECT_TRUE(session.View().actionDesc.contains("Acid Splash against Goblin: hit (1d3)")) << session.View().actionDesc.toStdString();
    // The hit offers the spell's damage, of its energy, as a weapon's hit does.
    EXPECT_EQ(script(QStringLiteral("var h = global.Creatures.recordOf(%1).currentAction.hits[0]; h.damage + ' ' + h.damageType").arg(wizard)),
        "1d3 Acid");
    expectNoScriptErrors();
}

// Power Attack moves its points to damage: twice with two hands, once with one, never with a light weapon or at
// range; rage's +4 Strength adds 3 with two hands, 1 in the off hand, 2 otherwise. The orc (base attack +1) takes
// 1 off its falchion's +4 and deals 2d4+4 + 2.
TEST_F(ActionTest, PowerAttackAndRageAddTheirPointsToTheDamage)
{
    script(QStringLiteral("storeCreatureVar(%1, 'V_Op_N_Power Attack', 1)").arg(orc));
    prepare(orc, ActionChoice::Source::Attack, falchion, { fighter });
    session.StartStored();
    ASSERT_TRUE(session.View().present);
    const QList<ActionModifier> &attack = session.View().main.modifiers;
    EXPECT_TRUE(std::any_of(attack.cbegin(), attack.cend(), [](const ActionModifier &m) { return m.desc == "Power Attack" && m.num == -1; }));
    // The attack is shown as Power Attack leaves it, as the damage is.
    EXPECT_TRUE(session.View().actionDesc.contains("Falchion +3 (2d4+6, 18-20/x2)")) << session.View().actionDesc.toStdString();

    const struct
    {
        const char *power, *raging, *swing;
        int damage;
    } cases[] = { { "1", "False", "{ melee: true }", 1 }, { "1", "False", "{ melee: true, twoHanded: true }", 2 },
        { "1", "False", "{ melee: true, light: true }", 0 }, { "1", "False", "{ ranged: true }", 0 }, { "1", "False", "{}", 0 },
        { "0", "True", "{ melee: true }", 2 }, { "0", "True", "{ melee: true, twoHanded: true }", 3 },
        { "0", "True", "{ melee: true, offHand: true }", 1 }, { "0", "True", "{}", 2 }, { "0", "True", "{ ranged: true }", 0 },
        { "1", "True", "{ melee: true, twoHanded: true }", 5 } };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.power) + " " + c.raging + " " + c.swing);
        script(QStringLiteral("storeCreatureVar(%1, 'V_Op_N_Power Attack', %2); storeCreatureVar(%1, 'V_Op_B_Raging', '%3');")
                   .arg(orc)
                   .arg(QLatin1String(c.power), QLatin1String(c.raging)));
        EXPECT_EQ(script(QStringLiteral("optionDamage(%1, %2)").arg(orc).arg(QLatin1String(c.swing))).toInt(), c.damage);
    }
    expectNoScriptErrors();
}

// Power Attack takes up to the base attack bonus: Tharn (fighter 1, base attack +1) is offered 0 and 1, the hill
// giant (12 giant dice, +9) 0 to 9. A trade stored past it counts as the base attack bonus and is shown so; a
// number typed past it is stored as the base attack bonus.
TEST_F(ActionTest, PowerAttackOffersZeroUpToTheBaseAttackBonus)
{
    const auto powerAttack = [](QList<CreatureOption> &options) -> CreatureOption * {
        for (CreatureOption &option : options)
            if (option.option == "Power Attack")
                return &option;
        return nullptr;
    };
    const struct
    {
        int creature, bab;
    } cases[] = { { fighter, 1 }, { hillGiant, 9 } };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.creature);
        ASSERT_TRUE(program->recalculate(c.creature));
        ASSERT_EQ(storedField(c.creature, QStringLiteral("Melee_Base")).toInt(), c.bab);
        QList<CreatureOption> options = ActionOptions::Load();
        const CreatureOption *power = powerAttack(options);
        ASSERT_NE(power, nullptr);
        EXPECT_EQ(power->most, c.bab);
        const QStringList choices = CreatureOptionLines::Choices(power->varType, power->most);
        ASSERT_EQ(choices.size(), c.bab + 1);
        EXPECT_EQ(choices.front(), "0");
        EXPECT_EQ(choices.back(), QString::number(c.bab));
    }

    script(QStringLiteral("storeCreatureVar(%1, 'V_Op_N_Power Attack', 4)").arg(fighter));
    ASSERT_TRUE(program->makeCurrent(fighter));
    QList<CreatureOption> options = ActionOptions::Load();
    ASSERT_NE(powerAttack(options), nullptr);
    EXPECT_EQ(powerAttack(options)->choice, "1") << "the trade as it counts";
    EXPECT_EQ(script(QStringLiteral("powerAttackPoints(%1)").arg(fighter)).toInt(), 1);
    powerAttack(options)->choice = QStringLiteral("7");
    EXPECT_TRUE(ActionOptions::Update(options).isEmpty());
    EXPECT_EQ(powerAttack(options)->choice, "1");
    EXPECT_TRUE(storedField(fighter, QStringLiteral("Vars")).toString().contains("V_Op_N_Power Attack=1"))
        << storedField(fighter, QStringLiteral("Vars")).toString().toStdString();
    expectNoScriptErrors();
}

// An attack row made in the creature's attacks window has no description of its own: the hit is named by its
// weapon, not "Attack".
TEST_F(ActionTest, AnAttackRowWithoutADescriptionIsNamedByItsWeapon)
{
    program->data().db->Execute(QStringLiteral("update creat_attacks_weap set Desc = '' where AttackID = %1").arg(longsword));
    EXPECT_EQ(script(QStringLiteral("attackSwings(%1, %2)[0].weapon").arg(fighter).arg(longsword)).toString(), "Longsword");
    expectNoScriptErrors();
}

// A dying goblin and a dead one are helpless: Dex 0 (-5) gives AC 10 + 2 + 1 + 1 - 5 = 9, touch 6, in the record,
// its statistics block and every list alike. Ability damage from a hit stays after a restart.
TEST_F(ActionTest, ADyingOrDeadCreatureHasOneHelplessArmourClassAndAbilityDamageIsKept)
{
    ASSERT_TRUE(program->recalculate(goblin));
    EXPECT_EQ(storedField(goblin, QStringLiteral("AC")).toInt(), 15);
    for (const int points : { 7, 10 }) {
        SCOPED_TRACE(points);
        script(QStringLiteral("var d = new damage_create(%1, 'Hit'); d.addPart(%2, 'Hp'); d.adjust(); d.process();").arg(goblin).arg(points));
        EXPECT_EQ(storedField(goblin, QStringLiteral("AC")).toInt(), 9);
        EXPECT_EQ(storedField(goblin, QStringLiteral("Dex")).toInt(), 0);
        EXPECT_TRUE(storedField(goblin, QStringLiteral("StatBlock")).toString().contains("AC 9, touch 6, flat-footed 9"))
            << storedField(goblin, QStringLiteral("StatBlock")).toString().toStdString();
    }
    EXPECT_EQ(storedField(goblin, QStringLiteral("Hp")).toInt(), -12);

    // 2 Str damage to the wolf (Str 13): Str 11, its bite +3 - 1 = +2 ... kept in its record.
    ASSERT_TRUE(program->recalculate(wolf1));
    const int melee = storedField(wolf1, QStringLiteral("Melee")).toInt();
    script(QStringLiteral("var d = new damage_create(%1, 'Shadow'); d.addPart(2, 'Str'); d.adjust(); d.process();").arg(wolf1));
    EXPECT_EQ(storedField(wolf1, QStringLiteral("Str")).toInt(), 11);
    EXPECT_EQ(storedField(wolf1, QStringLiteral("Melee")).toInt(), melee - 1);
    EXPECT_TRUE(storedField(wolf1, QStringLiteral("Vars")).toString().contains("V_Keep_AbilityDamage=2:0:0:0:0:0"));
    // A new engine (as after a restart) recalculates the wolf with the damage.
    manager->RunScript(QStringLiteral("global.Creatures = new CreatureList();"));
    ASSERT_TRUE(program->recalculate(wolf1));
    EXPECT_EQ(storedField(wolf1, QStringLiteral("Str")).toInt(), 11);
    expectNoScriptErrors();
}

// A dying goblin is helpless: a melee attack on it is offered +4 at once, a ranged one nothing, and a
// goblin on its feet nothing either.
TEST_F(ActionTest, AMeleeAttackOnAHelplessDefenderGetsFourMore)
{
    constexpr int shortSword = 20084, shortbow = 20085;
    const auto helplessBonus = [this]() -> std::optional<ActionModifier> {
        const QList<ActionModifier> &mods = session.View().main.modifiers;
        const auto found = std::find_if(mods.cbegin(), mods.cend(),
            [](const ActionModifier &m) { return m.desc.startsWith(QLatin1String("Helpless")); });
        return found == mods.cend() ? std::nullopt : std::optional<ActionModifier>(*found);
    };
    ASSERT_TRUE(program->recalculate(goblin));
    prepare(fighter, ActionChoice::Source::Attack, longsword, { goblin });
    session.StartStored();
    ASSERT_TRUE(session.View().present);
    EXPECT_FALSE(helplessBonus()) << "a goblin on its feet";

    script(QStringLiteral("var d = new damage_create(%1, 'Hit'); d.addPart(7, 'Hp'); d.adjust(); d.process();").arg(goblin));
    ASSERT_LT(storedField(goblin, QStringLiteral("Hp")).toInt(), 0);
    const struct
    {
        int creature, attack;
        bool bonus;
    } cases[] = { { fighter, longsword, true }, { halfling, shortSword, true }, { halfling, shortbow, false } };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.attack);
        prepare(c.creature, ActionChoice::Source::Attack, c.attack, { goblin });
        session.StartStored();
        ASSERT_TRUE(session.View().present);
        const std::optional<ActionModifier> bonus = helplessBonus();
        ASSERT_EQ(bonus.has_value(), c.bonus);
        if (!bonus)
            continue;
        EXPECT_EQ(bonus->num, 4);
        EXPECT_TRUE(bonus->inc);
        const int attack = session.View().main.modifiers[0].num;
        ASSERT_TRUE(session.CommitRoll(Side::Main, QStringLiteral("10")));
        EXPECT_EQ(session.View().main.adjusted, QString::number(10 + attack + 4));
    }
    expectNoScriptErrors();
}

// Pip (rogue 1, sneak attack +1d6) adds 1d6 as a row of its own to a hit on a target denied its Dexterity
// bonus (flat-footed, dying so helpless, stunned) or flanked; a critical hit doubles the short sword's dice but
// not the sneak attack's. Nothing on a goblin on its guard, on an undead skeleton, or with the bow beyond 30 ft.;
// nothing on a target with concealment (invisible, or Pip blinded); nothing for flanking a target with improved
// uncanny dodge (rogue 8) unless Pip has four rogue levels more than it (12).
TEST_F(ActionTest, SneakAttackAddsItsDiceWhenTheTargetIsDeniedItsDexterityOrFlanked)
{
    constexpr int shortSword = 20084, shortbow = 20085, goblin1 = 2103, goblin2 = 2104, goblin3 = 2105, goblin4 = 2106,
                  skeleton = 2107;
    auto &db = *program->data().db;
    db.Execute(QStringLiteral("update being set FlatFooted = 1 where ID in (%1, %2, %3)").arg(goblin2).arg(wolf1).arg(skeleton));
    db.Execute(QStringLiteral("insert into beingConditions (BeingID, Src, SrcID, Active, Name, Duration) "
                              "values (%1, 'Spell', 0, 1, 'Stunned', 'N/A')")
                   .arg(goblin4));
    // The wolf stands 50 ft. from Pip: too far for a sneak attack with the bow, not for one in melee.
    db.Execute(QStringLiteral("update being set loc_x = 120, loc_y = 75 where ID = %1").arg(wolf1));
    script(QStringLiteral("var d = new damage_create(%1, 'Hit'); d.addPart(7, 'Hp'); d.adjust(); d.process();").arg(goblin3));
    ASSERT_LT(storedField(goblin3, QStringLiteral("Hp")).toInt(), 0);

    const struct
    {
        const char *what;
        int target, attack;
        bool flanked;
        const char *confirm; // the confirmation roll after a threat of 19; none: a plain hit of 18
        const char *sneak;
        int targetRogue = 0, pipRogue = 1;
        const char *targetCondition = nullptr, *pipCondition = nullptr;
    } cases[] = { { "on its guard", goblin1, shortSword, false, nullptr, "" },
        { "flanked", goblin1, shortSword, true, nullptr, "1d6" }, { "flat-footed", goblin2, shortSword, false, nullptr, "1d6" },
        { "critical on the flat-footed", goblin2, shortSword, false, "20", "1d6" },
        { "threat not confirmed", goblin2, shortSword, false, "1", "1d6" },
        { "dying, so helpless", goblin3, shortSword, false, nullptr, "1d6" },
        { "stunned", goblin4, shortSword, false, nullptr, "1d6" },
        { "undead, flat-footed", skeleton, shortSword, false, nullptr, "" },
        { "bow within 30 ft.", goblin2, shortbow, false, nullptr, "1d6" },
        { "bow beyond 30 ft.", wolf1, shortbow, false, nullptr, "" },
        { "melee, wherever it stands", wolf1, shortSword, false, nullptr, "1d6" },
        { "flat-footed, invisible", goblin2, shortSword, false, nullptr, "", 0, 1, "Invisible" },
        { "flat-footed, Pip blinded", goblin2, shortSword, false, nullptr, "", 0, 1, nullptr, "Blinded" },
        { "flanked, improved uncanny dodge", goblin1, shortSword, true, nullptr, "", 8 },
        { "flanked, uncanny dodge only", goblin1, shortSword, true, nullptr, "1d6", 7 },
        { "flanked, improved uncanny dodge, rogue 11", goblin1, shortSword, true, nullptr, "", 8, 11 },
        { "flanked, improved uncanny dodge, rogue 12", goblin1, shortSword, true, nullptr, "6d6", 8, 12 } };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        db.Execute(QStringLiteral("delete from char_classes where being_id = %1 and Class_ID = 'Rogue'").arg(goblin1));
        if (c.targetRogue)
            db.Execute(QStringLiteral("insert into char_classes (being_id, Class_ID, Level) values (%1, 'Rogue', %2)")
                           .arg(goblin1)
                           .arg(c.targetRogue));
        db.Execute(QStringLiteral("update char_classes set Level = %1 where being_id = %2").arg(c.pipRogue).arg(halfling));
        db.Execute(QStringLiteral("delete from beingConditions where Src = 'Test'"));
        for (const auto &[who, condition] : { std::pair { c.target, c.targetCondition }, std::pair { halfling, c.pipCondition } })
            if (condition)
                db.Execute(QStringLiteral("insert into beingConditions (BeingID, Src, SrcID, Active, Name, Duration) "
                                          "values (%1, 'Test', 0, 1, '%2', 'N/A')")
                               .arg(who)
                               .arg(QLatin1String(condition)));
        prepare(halfling, ActionChoice::Source::Attack, c.attack, { c.target });
        session.StartStored();
        ASSERT_TRUE(session.View().present);
        if (c.flanked)
            session.SetModifier(Side::Main, 1, 2, true);
        ASSERT_TRUE(session.CommitRoll(Side::Main, QLatin1String(c.confirm ? "19" : "18")));
        session.Done();
        if (c.confirm) {
            ASSERT_TRUE(session.CommitRoll(Side::Main, QLatin1String(c.confirm)));
            session.Done();
        }
        ASSERT_TRUE(session.View().done);
        const bool critical = c.confirm && QLatin1String(c.confirm) == QLatin1String("20");
        // The damage the hit makes, row by row: roll text, source and notes.
        const QString rows = script(QStringLiteral("var hits = global.Creatures.recordOf(%1).currentAction.hits; "
                                                   "hits.length === 1 ? g_damageForHit(hits[0], 'Pip').parts.map(function (p) {"
                                                   " return [p.numExpr, p.from, p.notes].join('/'); }).join('|') : 'hits: ' + hits.length")
                                     .arg(halfling))
                                 .toString();
        const QStringList parts = rows.split(QLatin1Char('|'));
        ASSERT_EQ(parts.size(), *c.sneak ? 2 : 1) << rows.toStdString();
        EXPECT_EQ(parts.at(0).section(QLatin1Char('/'), 2), critical ? "critical x2" : "") << rows.toStdString();
        if (*c.sneak) {
            EXPECT_EQ(parts.at(1), QLatin1String(c.sneak) + QStringLiteral("/Sneak attack/")) << "never multiplied";
        }
        EXPECT_EQ(session.View().actionDesc.contains(QStringLiteral(" plus %1 sneak attack").arg(QLatin1String(c.sneak))), *c.sneak != 0)
            << session.View().actionDesc.toStdString();
    }

    // One die for each two rogue levels, rounded up.
    const struct
    {
        int level, dice;
    } levels[] = { { 1, 1 }, { 2, 1 }, { 3, 2 }, { 4, 2 }, { 9, 5 }, { 20, 10 } };
    for (const auto &l : levels) {
        db.Execute(QStringLiteral("update char_classes set Level = %1 where being_id = %2").arg(l.level).arg(halfling));
        EXPECT_EQ(script(QStringLiteral("storedCreatureFigures(%1).sneakAttackDice").arg(halfling)).toInt(), l.dice) << l.level;
    }
    expectNoScriptErrors();
}

// Undead, constructs and oozes take no critical hits: Pip's 19 with the short sword (19-20/x2) against them is an
// ordinary hit, with no confirmation roll and nothing multiplied; against a goblin it is a threat to confirm.
TEST_F(ActionTest, AThreatAgainstACreatureImmuneToCriticalHitsIsAnOrdinaryHit)
{
    constexpr int shortSword = 20084, goblin1 = 2103, golem = 2105, cube = 2106, skeleton = 2107, zombie = 2110;
    constexpr int fleshGolemRace = 163, gelatinousCubeRace = 151;
    auto &db = *program->data().db;
    db.Execute(QStringLiteral("update being set race_id = %1 where ID = %2").arg(fleshGolemRace).arg(golem));
    db.Execute(QStringLiteral("update being set race_id = %1 where ID = %2").arg(gelatinousCubeRace).arg(cube));

    const struct
    {
        const char *what;
        int target;
        bool immune;
    } targets[] = { { "goblin", goblin1, false }, { "skeleton (undead)", skeleton, true },
        { "zombie (undead)", zombie, true }, { "flesh golem (construct)", golem, true },
        { "gelatinous cube (ooze)", cube, true } };
    for (const auto &t : targets)
        for (const char *confirm : { "20", "1" }) {
            SCOPED_TRACE(std::string(t.what) + ", confirmation roll " + confirm);
            prepare(halfling, ActionChoice::Source::Attack, shortSword, { t.target });
            session.StartStored();
            ASSERT_TRUE(session.View().present);
            // "Other" +10, so that the 19 hits even the golem.
            session.SetModifier(Side::Main, 4, 10, true);
            ASSERT_TRUE(session.CommitRoll(Side::Main, QStringLiteral("19")));
            EXPECT_EQ(session.View().result, t.immune ? "Hit" : "Hit: critical threat");
            session.Done();
            EXPECT_EQ(session.View().main.rollDesc, t.immune ? "Roll D20" : "Confirm D20");
            if (!t.immune) {
                ASSERT_TRUE(session.CommitRoll(Side::Main, QLatin1String(confirm)));
                session.Done();
            }
            ASSERT_TRUE(session.View().done);
            const bool critical = !t.immune && QLatin1String(confirm) == QLatin1String("20");
            const QString hit = script(QStringLiteral("var hits = global.Creatures.recordOf(%1).currentAction.hits; "
                                                      "hits.length === 1 ? [hits[0].critical, hits[0].multiplier, "
                                                      "g_damageForHit(hits[0], 'Pip').parts[0].notes].join('/') : 'hits: ' + hits.length")
                                        .arg(halfling))
                                    .toString();
            EXPECT_EQ(hit, critical ? "true/2/critical x2" : "false/1/") << hit.toStdString();
            const QString outcome = session.View().actionDesc;
            EXPECT_TRUE(outcome.contains(critical ? QStringLiteral(": critical hit (1d4-1 x2") : QStringLiteral(": hit (1d4-1")))
                << outcome.toStdString();
        }
    expectNoScriptErrors();
}

// A template's type is the creature's type only where the template names the kinds it changes: a celestial or
// fiendish wolf is a magical beast, a celestial gnoll stays a humanoid; a zombie is undead whatever it was.
TEST_F(ActionTest, ATemplateChangesTheTypeOnlyOfTheKindsItNames)
{
    constexpr int gnollRace = 105, wolfRace = 110;
    const struct
    {
        int race;
        const char *templates, *type;
    } cases[] = { { gnollRace, "", "Humanoid" }, { gnollRace, "Celestial", "Humanoid" },
        { gnollRace, "Fiendish", "Humanoid" }, { wolfRace, "Celestial", "Magical Beast" },
        { wolfRace, "Fiendish", "Magical Beast" }, { gnollRace, "Zombie", "Undead" },
        { wolfRace, "Skeleton\r\nCelestial", "Undead" } };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.race) + " " + c.templates);
        EXPECT_EQ(script(QStringLiteral("creatureTypeOf({ race_id: %1, templates: %2 })")
                             .arg(c.race)
                             .arg(QStringLiteral("'%1'").arg(QString::fromLatin1(c.templates).replace("\r\n", "\\r\\n"))))
                      .toString(),
            QLatin1String(c.type));
    }
    expectNoScriptErrors();
}

// Fortification on the armour a target wears (light 25 %, moderate 75 %, heavy 100 %): on a d% at or under
// its chance, Pip's confirmed critical and her sneak attack on the flat-footed goblin are an ordinary hit;
// above it, both stand. The outcome names the fortification and its roll either way.
TEST_F(ActionTest, FortificationTurnsACriticalHitAndASneakAttackIntoAnOrdinaryHitOnItsRoll)
{
    constexpr int shortSword = 20084, goblin2 = 2104, lightFortification = 25, moderateFortification = 30,
                  heavyFortification = 31;
    auto &db = *program->data().db;
    db.Execute(QStringLiteral("update being set FlatFooted = 1 where ID = %1").arg(goblin2));
    const struct
    {
        const char *what;
        int effect; // on the goblin's leather armour; 0: none
        const char *itemState; // E: worn
        int roll;
        bool stopped;
    } cases[] = { { "no fortification", 0, "E", 1, false }, { "light, 25", lightFortification, "E", 25, true },
        { "light, 26", lightFortification, "E", 26, false }, { "moderate, 75", moderateFortification, "E", 75, true },
        { "moderate, 76", moderateFortification, "E", 76, false }, { "heavy, 100", heavyFortification, "E", 100, true },
        { "heavy armour carried, not worn", heavyFortification, "C", 1, false } };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        db.Execute(QStringLiteral("update itemInst set Effects = '%1', isActive = '%2' where OwnerCreatID = %3 and TypeItem = 'Armor'")
                       .arg(c.effect ? QStringLiteral("E:2:1:0\n2:%1:fortification\n").arg(c.effect) : QString())
                       .arg(QLatin1String(c.itemState))
                       .arg(goblin2));
        script(QStringLiteral("fortificationRoll = function () { return %1; };").arg(c.roll));
        prepare(halfling, ActionChoice::Source::Attack, shortSword, { goblin2 });
        session.StartStored();
        ASSERT_TRUE(session.View().present);
        ASSERT_TRUE(session.CommitRoll(Side::Main, QStringLiteral("19")));
        session.Done();
        ASSERT_TRUE(session.CommitRoll(Side::Main, QStringLiteral("20")));
        session.Done();
        ASSERT_TRUE(session.View().done);
        const QString hit = script(QStringLiteral("var hits = global.Creatures.recordOf(%1).currentAction.hits; "
                                                  "hits.length === 1 ? [hits[0].critical, hits[0].multiplier, hits[0].sneakAttack].join('/') "
                                                  ": 'hits: ' + hits.length")
                                       .arg(halfling))
                                .toString();
        EXPECT_EQ(hit, c.stopped ? "false/1/" : "true/2/1d6") << hit.toStdString();
        const QString outcome = session.View().actionDesc;
        EXPECT_TRUE(outcome.contains(c.stopped ? QStringLiteral(": hit (1d4-1)") : QStringLiteral(": critical hit (1d4-1 x2 plus 1d6 sneak attack)")))
            << outcome.toStdString();
        EXPECT_EQ(outcome.contains(QStringLiteral("fortification")), c.effect && *c.itemState == 'E') << outcome.toStdString();
        if (c.stopped) {
            EXPECT_TRUE(outcome.contains(QStringLiteral("d% %1) turns the critical hit and sneak attack into an ordinary hit").arg(c.roll)))
                << outcome.toStdString();
        }
    }
    expectNoScriptErrors();
}

// The halfling rogue's gear made for her size: leather 15 / 2, short sword and shortbow 2 / 2 each, arrows 3 / 2,
// thieves' tools 1, a sack 0.5 / 4: 12.125 lb.
TEST_F(ActionTest, AHalflingsGearWeighsAsItsKindSays)
{
    ASSERT_TRUE(program->recalculate(halfling));
    EXPECT_DOUBLE_EQ(storedField(halfling, QStringLiteral("ItemsWt")).toDouble(), 12.125);
    expectNoScriptErrors();
}

TEST_F(ActionTest, TheCreaturesOptionsComeFromItsFeatsAreStoredAndChangeItsAttackAndItsDefence)
{
    ASSERT_TRUE(program->makeCurrent(wizard));
    QList<CreatureOption> options = ActionOptions::Load();
    ASSERT_EQ(options.size(), 1) << "every creature may fight defensively; the wizard has no fighting feat";
    EXPECT_EQ(options[0].option, "Fighting Defensively");
    EXPECT_EQ(options[0].varType, "B");
    EXPECT_EQ(options[0].choice, "No");
    // The wizard, as a target, fights defensively.
    options[0].choice = QStringLiteral("Yes");
    EXPECT_TRUE(ActionOptions::Update(options).isEmpty());

    prepare(fighter, ActionChoice::Source::Attack, longsword, { wizard });
    options = ActionOptions::Load();
    QStringList shown;
    for (const CreatureOption &option : options)
        shown.append(option.option + QLatin1Char('/') + option.varType + QLatin1Char('=') + option.choice);
    EXPECT_EQ(shown, (QStringList { "Fighting Defensively/B=No", "Power Attack/N=0" })) << "the fighter has Power Attack";
    options[1].choice = QStringLiteral("1");
    EXPECT_TRUE(ActionOptions::Update(options).isEmpty());
    EXPECT_TRUE(storedField(fighter, QStringLiteral("Vars")).toString().contains("V_Op_N_Power Attack=1"))
        << "stored with the creature, so the next start has it";

    session.StartStored();
    ASSERT_TRUE(session.View().present);
    const QList<ActionModifier> &attack = session.View().main.modifiers;
    const auto power = std::find_if(attack.cbegin(), attack.cend(), [](const ActionModifier &m) { return m.desc == "Power Attack"; });
    ASSERT_NE(power, attack.cend());
    EXPECT_EQ(power->num, -1);
    EXPECT_TRUE(power->inc);
    ASSERT_TRUE(session.CommitRoll(Side::Main, QStringLiteral("10")));
    EXPECT_EQ(session.View().main.adjusted, QString::number(10 + 5 - 1));
    const QList<ActionModifier> &defence = session.View().opp.modifiers;
    EXPECT_TRUE(std::any_of(defence.cbegin(), defence.cend(),
        [](const ActionModifier &m) { return m.desc == "Fighting defensively" && m.num == 2 && m.inc; }));

    // A new engine (as after a restart) reads the same choices.
    manager->RunScript(QStringLiteral("global.Creatures = new CreatureList();"));
    options = ActionOptions::Load();
    ASSERT_EQ(options.size(), 2);
    EXPECT_EQ(options[1].choice, "1");
    expectNoScriptErrors();
}

// A standard attack with the orc's "Full attack" makes one attack and is named by its weapon, not by the full attack;
// its attack line shows the bonus and the damage both with Power Attack applied. The damage of a hit with a +1
// weapon carries its enhancement.
TEST_F(ActionTest, AStandardAttackIsNamedByItsWeaponAndShowsItsAttackAsApplied)
{
    manager->LoadCoreActions();
    std::vector<CoreAction> &records = CoreActions::Program().Records();
    const auto attack = std::find_if(
        records.cbegin(), records.cend(), [](const CoreAction &record) { return record.name == QLatin1String("Attack"); });
    ASSERT_NE(attack, records.cend());
    script(QStringLiteral("storeCreatureVar(%1, 'V_Op_N_Power Attack', 1)").arg(orc));
    prepare(orc, ActionChoice::Source::Attack, falchion, { fighter });
    MainOperations::ExecuteCoreAction(*attack);
    session.Refresh();
    ASSERT_TRUE(session.View().present);
    const QStringList lines = session.View().actionDesc.split(QStringLiteral("\r\n"));
    ASSERT_GE(lines.size(), 2);
    EXPECT_TRUE(lines.at(0).endsWith(QLatin1String(": Attack (Falchion)"))) << lines.at(0).toStdString();
    EXPECT_EQ(lines.at(1), "Attack 1 of 1: Falchion +3 (2d4+6, 18-20/x2)");
    ASSERT_EQ(session.View().main.options.size(), 1);
    EXPECT_EQ(session.View().main.options.at(0), "Attack 1: Falchion +3");

    const struct
    {
        const char *vars;
        int enchantment;
    } weapons[] = { { "V_Enchantment=1", 1 }, { "V_Enchantment=3", 3 }, { "", 0 } };
    for (const auto &w : weapons) {
        SCOPED_TRACE(w.vars);
        program->data().db->Execute(QStringLiteral("update itemInst set Vars = '%1' where ID = 10120").arg(QLatin1String(w.vars)));
        EXPECT_EQ(script(QStringLiteral("g_damageForHit({ target: %1, weapon: 'Longsword', weaponId: 10120, damage: '1d8+3' }, "
                                        "'Tharn').enchantment")
                             .arg(wolf1))
                      .toInt(),
            w.enchantment);
    }
    expectNoScriptErrors();
}

// "Cast a Spell" is offered to a creature that knows spells, not to one without any; the other actions to both.
TEST_F(ActionTest, CastASpellIsOfferedOnlyToACreatureThatKnowsSpells)
{
    manager->LoadCoreActions();
    const struct
    {
        int creature;
        bool casts;
    } cases[] = { { fighter, false }, { wizard, true }, { fighter, false } };
    for (const auto &c : cases) {
        SCOPED_TRACE(storedName(c.creature).toStdString());
        ASSERT_TRUE(program->makeCurrent(c.creature));
        manager->UpdateCoreActionAvailability();
        ASSERT_NE(CoreActions::Program().Find(3), nullptr);
        EXPECT_EQ(CoreActions::Program().Find(3)->name, "Cast a Spell");
        EXPECT_EQ(CoreActions::Program().Find(3)->visible, c.casts);
        EXPECT_TRUE(CoreActions::Program().Find(2)->visible) << "Attack";
    }
    expectNoScriptErrors();
}

TEST_F(ActionTest, TheShippedCoreActionsAttackWithTheCurrentWeaponOrAreTakenWithoutARoll)
{
    manager->LoadCoreActions();
    std::vector<CoreAction> &records = CoreActions::Program().Records();
    QStringList names;
    for (const CoreAction &record : records)
        names.append(record.name);
    for (const char *name : { "Standard Action", "Attack", "Full Attack", "Charge", "Total Defence", "Move", "Withdraw",
             "Cast a Spell", "Use Item", "Ready", "Delay" })
        EXPECT_TRUE(names.contains(QLatin1String(name))) << name;
    ASSERT_NE(CoreActions::Program().Find(2), nullptr);
    EXPECT_EQ(CoreActions::Program().Find(2)->name, "Attack") << "the battle map's attack is core action 2";

    prepare(fighter, ActionChoice::Source::Attack, longsword, { wolf1 });
    const struct
    {
        const char *name;
        const char *rollDesc;
        int attacks;
        bool charging;
    } cases[] = { { "Attack", "Roll D20", 1, false }, { "Charge", "Roll D20", 1, true }, { "Full Attack", "Roll D20", 1, false },
        { "Move", "", 0, false }, { "Total Defence", "", 0, false } };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto found = std::find_if(records.cbegin(), records.cend(),
            [&](const CoreAction &record) { return record.name == QLatin1String(c.name); });
        ASSERT_NE(found, records.cend());
        const CoreAction action = *found;
        MainOperations::ExecuteCoreAction(action);
        EXPECT_EQ(storedField(fighter, QStringLiteral("ActionNumPri")).toInt(), 1);
        EXPECT_EQ(storedField(fighter, QStringLiteral("ActionNumSec")).toInt(), action.id);
        session.Refresh();
        ASSERT_TRUE(session.View().present);
        EXPECT_EQ(session.View().main.rollDesc, c.rollDesc);
        EXPECT_EQ(session.View().main.options.size(), c.attacks);
        if (c.attacks) {
            ASSERT_FALSE(session.View().main.modifiers.isEmpty());
            EXPECT_EQ(session.View().main.modifiers[0].num, 5) << "the longsword in the fighter's hand";
            EXPECT_EQ(session.View().main.modifiers[2].desc, "Charging");
            EXPECT_EQ(session.View().main.modifiers[2].inc, c.charging);
            EXPECT_EQ(session.View().opponent, "Wolf 1");
        } else {
            session.Done();
            EXPECT_TRUE(session.View().done);
            EXPECT_TRUE(session.View().actionDesc.contains(QLatin1String(c.name) + QStringLiteral(": used")))
                << session.View().actionDesc.toStdString();
        }
    }
    expectNoScriptErrors();
}

} // namespace
