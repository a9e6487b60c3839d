// The action window on the starter campaign after a first start: reached from the turn window, its
// targets chosen, the attack rolled and finished, and what it stored there after the next start.

#include "FirstStartProgram.h"

#include "platform/db/DayCount.h"
#include "platform/db/TField.h"
#include "platform/db/TQuery.h"
#include "platform/db/TTable.h"
#include "platform/ui/TDBEdit.h"
#include "platform/ui/TDBLookupComboBox.h"
#include "platform/sys/DialogHook.h"
#include "platform/ui/WindowKeeper.h"
#include "qordesk/core/data/CreatureListQuery.h"
#include "qordesk/core/data/TdmDb.h"
#include "qordesk/core/records/CreatureRecords.h"
#include "qordesk/core/script/HostFunctions.h"
#include "qordesk/core/services/EncounterServices.h"
#include "qordesk/core/services/GameClock.h"
#include "qordesk/core/services/MainOperations.h"
#include "qordesk/encounters/RoundSteps.h"
#include "qordesk/core/services/QORmanager.h"
#include "qordesk/creatures/screens/CreatureScreenLinks.h"
#include "qordesk/creatures/screens/TformCreatureOptions.h"
#include "qordesk/encounters/ActionChoice.h"
#include "qordesk/encounters/ActionScripts.h"
#include "qordesk/encounters/ActionTargetList.h"
#include "qordesk/encounters/CreatureTarget.h"
#include "qordesk/encounters/screens/EncounterScreens.h"
#include "qordesk/encounters/screens/TargetGrid.h"
#include "qordesk/encounters/screens/TformAction.h"
#include "qordesk/encounters/screens/TformActionExecute.h"
#include "qordesk/encounters/screens/TformMap.h"
#include "qordesk/encounters/screens/TformTarget.h"
#include "qordesk/encounters/screens/TformTargetSelection.h"
#include "qordesk/shell/ScreenService.h"
#include "qorparts/QORtoolbar.h"

#include <QCheckBox>
#include <QComboBox>
#include "platform/ui/TtsGrid.h"
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QScopeGuard>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QToolBar>

#include <cmath>
#include <functional>

namespace {

constexpr int fighter = 2001, longsword = 20080;

class ActionExecuteWindowTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(FirstStartProgram::Start());
        EncounterScreens::Install();
        // Kept for the tests that need the shipped options after one that replaced them.
        ASSERT_TRUE(manager->RunScript(QStringLiteral("global.shippedCreatureOptions = g_getCreatureOptions;")));
    }
    static void TearDownTestSuite() { FirstStartProgram::Stop(); }

    static QString storedText(const char *field, int id)
    {
        TQuery query;
        query.SetDatabase(dmDb->db);
        TdmDb::SetQuery(&query, QStringLiteral("select %1 from being where ID = :id").arg(QLatin1String(field)),
            { { QStringLiteral("id"), id } });
        query.Open();
        return query.Eof() ? QString() : query.Fields().at(0)->AsString();
    }
    static int rowOf(QTableWidget *grid, const QString &name)
    {
        for (int row = 0; row < grid->rowCount(); ++row)
            if (grid->item(row, 2) && grid->item(row, 2)->text() == name)
                return row;
        return -1;
    }
    // The fighter's longsword attack on Wolf 1, started in the action window.
    static TformActionExecute *startFightersAttack()
    {
        if (!manager->SetCurrentCreature(fighter)
            || !manager->RunScript(QStringLiteral("global.Creatures.getRecord(ID).setVar(\"V_Target\", \":2101:\");")))
            return nullptr;
        ActionChoice::Apply(*dmDb, { ActionChoice::Source::Attack, longsword, QStringLiteral("Longsword") });
        TformActionExecute::StartCreatureAction();
        return formActionExecute;
    }
    // Closes the action window and frees it, as the user's close does once the events ran.
    static void closeActionWindow()
    {
        if (formActionExecute)
            formActionExecute->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    static void type(QLineEdit *edit, const QString &text)
    {
        edit->setText(text);
        emit edit->editingFinished();
    }
};

TEST_F(ActionExecuteWindowTest, TheTurnWindowsExecuteRunsTheLongswordAttackAndARestartKeepsItsTargets)
{
    ASSERT_TRUE(manager->SetCurrentCreature(fighter));
    auto *turn = qobject_cast<TformAction *>(ScreenService::ShowScreen(QStringLiteral("TformAction"), false, true));
    ASSERT_NE(turn, nullptr);
    ActionChoice::Apply(*dmDb, { ActionChoice::Source::Attack, longsword, QStringLiteral("Longsword") });
    turn->butExecuteClick();
    TformActionExecute *window = formActionExecute;
    ASSERT_NE(window, nullptr) << "Execute opens the action window";
    EXPECT_EQ(window->windowTitle(), "Execute Action");
    EXPECT_EQ(EncounterServices::ActionExecute(), window);
    EXPECT_EQ(window->page->currentWidget(), window->tabExecute);
    EXPECT_EQ(window->mainPanel.butRoll->text(), "Roll D20");
    EXPECT_TRUE(window->butDone->isEnabled());

    // The targets page lists the creature list; choosing a wolf stores it as the fighter's target.
    window->timerTimer();
    const int wolf = rowOf(window->grdAction, QStringLiteral("Wolf 1"));
    ASSERT_GE(wolf, 0);
    window->grdAction->selectRow(wolf);
    EXPECT_EQ(window->edNumTargets->text(), "1");
    EXPECT_EQ(storedText("Target_desc", fighter), "Wolf 1");
    window->butStartActionClick();
    EXPECT_EQ(window->page->currentWidget(), window->tabExecute);
    EXPECT_EQ(window->edOpponent->text(), "Wolf 1");
    EXPECT_TRUE(window->edOpponent->isVisibleTo(window));

    // A roll that is no number is refused with a message; a natural 1 misses.
    {
        DialogHook hook;
        hook.answer(DialogResult::Ok);
        type(window->mainPanel.edRoll, QStringLiteral("x"));
        ASSERT_EQ(hook.shown().size(), 1);
        EXPECT_EQ(hook.shown().front().text, "\"x\" is not a roll: type a whole number.");
    }
    EXPECT_EQ(window->edResult->text(), "");
    type(window->mainPanel.edRoll, QStringLiteral("1"));
    EXPECT_EQ(window->edResult->text(), "Miss");
    window->butDoneClick();
    EXPECT_FALSE(window->butDone->isEnabled()) << "the longsword's one attack is done";
    EXPECT_TRUE(window->memAction->toPlainText().contains("Longsword against Wolf 1: miss"));
    window->close();
    turn->close();

    // The next start keeps the action and the target, and the reopened window selects it again.
    ASSERT_TRUE(FirstStartProgram::Restart());
    EncounterScreens::Install();
    EXPECT_EQ(storedText("ActionNumSec", fighter).toInt(), longsword);
    EXPECT_EQ(storedText("Target_desc", fighter), "Wolf 1");
    ASSERT_TRUE(manager->SetCurrentCreature(fighter));
    ASSERT_TRUE(manager->ExecuteCommand(QStringLiteral("CreatureTargets")));
    window = formActionExecute;
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->page->currentWidget(), window->tabTargeting);
    window->timerTimer();
    const int again = rowOf(window->grdAction, QStringLiteral("Wolf 1"));
    ASSERT_GE(again, 0);
    EXPECT_TRUE(window->grdAction->item(again, 2)->isSelected());
    EXPECT_EQ(window->edNumTargets->text(), "1");
    window->close();
}

// The fighter's Power Attack changed from 1 to 0 in "Option Selection": the action window's options then show the
// stored 0 as well.
TEST_F(ActionExecuteWindowTest, AnOptionWrittenInTheOptionSelectionIsWhatTheActionWindowShows)
{
    ASSERT_TRUE(manager->RunScript(QStringLiteral("if (global.shippedCreatureOptions) g_getCreatureOptions = global.shippedCreatureOptions;")));
    // The fighter's Vars as the other tests know them come back at the end.
    const QString varsBefore = storedText("Vars", fighter);
    const auto restore = qScopeGuard([&] {
        TQuery update;
        update.SetDatabase(dmDb->db);
        TdmDb::SetQuery(&update, QStringLiteral("update being set Vars = :vars where ID = :id"),
            { { QStringLiteral("vars"), varsBefore }, { QStringLiteral("id"), fighter } });
        update.ExecSQL();
        dmDb->tabBeing->Refresh();
    });
    dmDb->db->Execute(QStringLiteral("update being set Vars = 'V_Op_N_Power Attack=1' || char(13, 10) where ID = %1").arg(fighter));
    ASSERT_TRUE(manager->SetCurrentCreature(fighter));
    dmDb->tabBeing->Refresh();
    const auto powerAttackRow = [](QTableWidget *grid) {
        for (int row = 0; row < grid->rowCount(); ++row)
            if (grid->item(row, 1) && grid->item(row, 1)->text() == QLatin1String("Power Attack"))
                return row;
        return -1;
    };
    ASSERT_TRUE(manager->ExecuteCommand(QStringLiteral("CreatureOptions")));
    TformActionExecute *window = formActionExecute;
    ASSERT_NE(window, nullptr);
    window->butCancelClick();
    ASSERT_GE(powerAttackRow(window->grid), 0);

    auto *selection = qobject_cast<TformCreatureOptions *>(
        ScreenService::ShowScreen(QStringLiteral("TformCreatureOptions"), false, true));
    ASSERT_NE(selection, nullptr);
    selection->butCancelClick();
    int row = 0;
    for (int at = 1; at <= selection->grid->Rows(); ++at)
        if (selection->grid->Cell(TformCreatureOptions::colOption, at) == "Power Attack")
            row = at;
    ASSERT_GT(row, 0);
    EXPECT_EQ(selection->grid->Cell(TformCreatureOptions::colChoice, row).toString(), "1");
    selection->grid->SetCell(TformCreatureOptions::colChoice, row, "0");
    selection->butUpdateClick();
    EXPECT_TRUE(storedText("Vars", fighter).contains("V_Op_N_Power Attack=0"));
    EXPECT_EQ(selection->grid->Cell(TformCreatureOptions::colChoice, row).toString(), "0");
    window->timerTimer();

    const int shown = powerAttackRow(window->grid);
    ASSERT_GE(shown, 0) << "rows: " << window->grid->rowCount();
    auto *choice = qobject_cast<QComboBox *>(window->grid->cellWidget(shown, 2));
    ASSERT_NE(choice, nullptr);
    EXPECT_EQ(choice->currentText(), "0");
    selection->close();
    window->close();
}

TEST_F(ActionExecuteWindowTest, TheOptionsPageWritesAChangedChoiceAndAnotherCreatureDropsUnsavedEdits)
{
    ASSERT_TRUE(manager->RunScript(QStringLiteral(
        "g_getCreatureOptions = function () { return \"opt01B_Power Attack=False\"; };")));
    ASSERT_TRUE(manager->SetCurrentCreature(fighter));
    ASSERT_TRUE(manager->ExecuteCommand(QStringLiteral("CreatureOptions")));
    TformActionExecute *window = formActionExecute;
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->page->currentWidget(), window->tabOptions);
    window->butCancelClick();
    ASSERT_EQ(window->grid->rowCount(), 1);
    EXPECT_EQ(window->grid->item(0, 1)->text(), "Power Attack");
    auto *choice = qobject_cast<QComboBox *>(window->grid->cellWidget(0, 2));
    ASSERT_NE(choice, nullptr);
    EXPECT_EQ(choice->currentText(), "No");
    choice->setCurrentText(QStringLiteral("Yes"));
    window->butUpdateClick();
    QVariant value;
    ASSERT_TRUE(manager->RunScript(QStringLiteral("global.Creatures.getRecord(ID).getVar(\"opt01B_Power Attack\")"), &value));
    EXPECT_EQ(value, QVariant(true));

    // An edit not written is dropped when another creature becomes current in the name box.
    qobject_cast<QComboBox *>(window->grid->cellWidget(0, 2))->setCurrentText(QStringLiteral("Yes"));
    const int wizard = window->cmbName->findText(QStringLiteral("Aelis Varanthil"));
    ASSERT_GE(wizard, 0);
    window->cmbName->setCurrentIndex(wizard);
    emit window->cmbName->activated(wizard);
    EXPECT_EQ(dmDb->Creatures().CurrentCreatureId(), 2004);
    EXPECT_EQ(qobject_cast<QComboBox *>(window->grid->cellWidget(0, 2))->currentText(), "No");
    window->close();
}

// The target list lists what the creature list lists, in its order: a view or an order chosen for the
// creature list reaches it on the next tick.
TEST_F(ActionExecuteWindowTest, TheTargetListFollowsTheCreatureListsViewAndOrderAndAClickChoosesOne)
{
    CreatureRecords &records = dmDb->Creatures();
    const int view = records.CreatureListView, order = records.CreatureListOrder;
    const auto restore = qScopeGuard([&records, view, order] {
        dmDb->ExecSQL(QStringLiteral("update being set Id_map = 1, InEncounter = 0, Init_Order = null"));
        records.CreatureListView = view;
        records.CreatureListOrder = order;
        records.UpdateCreatureList();
    });
    const auto listAs = [&records](int listView, int listOrder) {
        records.CreatureListView = listView;
        records.CreatureListOrder = listOrder;
        records.UpdateCreatureList();
    };
    const auto shown = [](QTableWidget *grid, int column) {
        QStringList texts;
        for (int row = 0; row < grid->rowCount(); ++row)
            texts.append(grid->item(row, column)->text());
        return texts;
    };

    // One creature of the adventure stands on another map.
    dmDb->ExecSQL(QStringLiteral("update being set Id_map = 2 where ID = 2110"));
    listAs(CreatureListQuery::BattleMap, 0);
    ASSERT_TRUE(manager->SetCurrentCreature(fighter));
    ASSERT_TRUE(manager->ExecuteCommand(QStringLiteral("CreatureTargets")));
    TformActionExecute *window = formActionExecute;
    ASSERT_NE(window, nullptr);
    window->timerTimer();
    EXPECT_GE(rowOf(window->grdAction, QStringLiteral("Wolf 1")), 0);
    EXPECT_EQ(rowOf(window->grdAction, QStringLiteral("Human commoner zombie 1")), -1) << "not on the current map";
    EXPECT_EQ(shown(window->grdAction, TargetGrid::Id).join(u','), HostFunctions::ListedCreatureIds());

    // The creatures in the encounter, by initiative, then by name; the window stays open meanwhile.
    dmDb->ExecSQL(QStringLiteral("update being set InEncounter = 1 where ID in (2001, 2101, 2102)"));
    dmDb->ExecSQL(QStringLiteral("update being set Init_Order = 1 where ID = 2101"));
    dmDb->ExecSQL(QStringLiteral("update being set Init_Order = 2 where ID = 2001"));
    dmDb->ExecSQL(QStringLiteral("update being set Init_Order = 3 where ID = 2102"));
    listAs(CreatureListQuery::InEncounter, 0);
    window->timerTimer();
    EXPECT_EQ(shown(window->grdAction, TargetGrid::Name), (QStringList { "Wolf 1", "Tharn Ironhand", "Wolf 2" }));
    QStringList names;
    for (int row = 0; row < window->cmbName->count(); ++row)
        names.append(window->cmbName->itemText(row));
    EXPECT_EQ(names, (QStringList { "Wolf 1", "Tharn Ironhand", "Wolf 2" })) << "the name box lists the same";
    // Status and party as the creature list draws them.
    const QTableWidgetItem *status = window->grdAction->item(0, TargetGrid::Stat);
    EXPECT_FALSE(status->icon().isNull());
    EXPECT_EQ(status->toolTip(), "Active");
    EXPECT_FALSE(window->grdAction->item(0, TargetGrid::Party)->icon().isNull());
    // The list back on the map's creatures (as a new start shows it): the fight's creatures stay the targets.
    listAs(CreatureListQuery::BattleMap, 0);
    window->timerTimer();
    EXPECT_EQ(shown(window->grdAction, TargetGrid::Name), (QStringList { "Wolf 1", "Tharn Ironhand", "Wolf 2" }));
    listAs(CreatureListQuery::InEncounter, 1);
    window->timerTimer();
    EXPECT_EQ(shown(window->grdAction, TargetGrid::Name), (QStringList { "Tharn Ironhand", "Wolf 1", "Wolf 2" }));

    // A click chooses one target in place of the others; Ctrl adds one.
    const auto click = [window](int row, Qt::KeyboardModifiers keys) {
        const QRect cell = window->grdAction->visualItemRect(window->grdAction->item(row, 2));
        QTest::mouseClick(window->grdAction->viewport(), Qt::LeftButton, keys, cell.center());
    };
    window->show();
    click(0, {});
    click(2, {});
    EXPECT_EQ(window->edNumTargets->text(), "1");
    EXPECT_EQ(storedText("Target_desc", fighter), "Wolf 2");
    click(1, Qt::ControlModifier);
    EXPECT_EQ(window->edNumTargets->text(), "2");
    EXPECT_EQ(storedText("Target_desc", fighter), "(2) Wolf 1, Wolf 2");
    window->close();
}

TEST_F(ActionExecuteWindowTest, AnotherCreatureWithNoActionLeavesNothingOfTheOneBeforeInView)
{
    TformActionExecute *window = startFightersAttack();
    ASSERT_NE(window, nullptr);
    type(window->mainPanel.edRoll, QStringLiteral("1"));
    ASSERT_EQ(window->edResult->text(), "Miss");
    ASSERT_FALSE(window->memoDesc->toPlainText().isEmpty());

    // Wolf 2 has chosen nothing.
    dmDb->ExecSQL(QStringLiteral("update being set ActionNumPri = 0, ActionNumSec = 0 where ID = 2102"));
    ASSERT_TRUE(manager->SetCurrentCreature(2102));
    window->dsDataChange();
    EXPECT_EQ(window->edResult->text(), "");
    EXPECT_EQ(window->mainPanel.edRoll->text(), "");
    EXPECT_FALSE(window->mainPanel.butRoll->isEnabled());
    EXPECT_FALSE(window->butDone->isEnabled());
    EXPECT_TRUE(window->memoDesc->toPlainText().isEmpty());
    EXPECT_EQ(window->memAction->toPlainText(), "No action chosen.");
    window->close();
}

// An action is a round's: one chosen and left unfinished is not shown in the next round, whether the window
// follows the creature, stays on it or opens anew; the creature keeps it for Repeat, which takes it up again.
TEST_F(ActionExecuteWindowTest, AnActionLeftUnfinishedIsNotShownInTheNextRoundUntilRepeated)
{
    // Without the clock's step: no conditions come up for expiry.
    const TurnOptions options { .addRoundTime = false };
    ASSERT_TRUE(RoundSteps::FirstRound(*dmDb, options));
    TformActionExecute *window = startFightersAttack();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->butDone->isEnabled());
    EXPECT_EQ(storedText("Target_desc", fighter), "Wolf 1");
    const std::pair<const char *, std::function<void()>> views[] = {
        { "staying on the creature", [&] { window->dsDataChange(); } },
        { "following it from another", [&] {
             ASSERT_TRUE(manager->SetCurrentCreature(2102));
             window->dsDataChange();
             ASSERT_TRUE(manager->SetCurrentCreature(fighter));
             window->dsDataChange();
         } },
        { "opening the window anew", [&] {
             closeActionWindow();
             window = qobject_cast<TformActionExecute *>(ScreenService::ShowScreen(QStringLiteral("TformActionExecute"), false, true));
             ASSERT_NE(window, nullptr);
         } },
    };
    auto *turn = qobject_cast<TformAction *>(ScreenService::ShowScreen(QStringLiteral("TformAction"), false, true));
    ASSERT_NE(turn, nullptr);
    const auto turnShowsTheAction = [&] {
        return !turn->findChild<TDBEdit *>(QStringLiteral("edActionPri"))->isHidden()
            && !turn->findChild<TDBEdit *>(QStringLiteral("edActionSec"))->isHidden();
    };
    EXPECT_TRUE(turnShowsTheAction());
    for (const auto &[name, view] : views) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(RoundSteps::NewRound(*dmDb, options));
        ASSERT_TRUE(manager->SetCurrentCreature(fighter));
        view();
        EXPECT_FALSE(window->butDone->isEnabled());
        EXPECT_EQ(window->memAction->toPlainText(), "No action chosen.");
        EXPECT_EQ(storedText("status", fighter), "");
        EXPECT_EQ(storedText("Target_desc", fighter), "");
        EXPECT_EQ(storedText("ActionNumSec", fighter).toInt(), longsword) << "kept for Repeat";
        EXPECT_FALSE(turnShowsTheAction());

        MainOperations::RepeatAction();
        EXPECT_TRUE(window->butDone->isEnabled());
        EXPECT_EQ(storedText("status", fighter), "Attack: Longsword");
        EXPECT_EQ(storedText("Target_desc", fighter), "Wolf 1");
        EXPECT_TRUE(turnShowsTheAction());
    }
    turn->close();
    closeActionWindow();
}

TEST_F(ActionExecuteWindowTest, AnOpponentModifierThatCannotBeReadIsNamedAndTheTurnBarCarriesTheTurnsCommands)
{
    closeActionWindow();
    TformActionExecute *window = startFightersAttack();
    ASSERT_NE(window, nullptr);
    // At the window's own width every command of the turn, the round and the game time are in reach,
    // none pushed into a toolbar's overflow.
    window->resize(620, window->height());
    QCoreApplication::processEvents();
    QStringList captions;
    for (QToolBar *row : { static_cast<QToolBar *>(window->tbTurn), window->tbRound })
        for (QAction *action : row->actions()) {
            captions.append(action->text());
            const QWidget *shown = row->widgetForAction(action);
            EXPECT_TRUE(shown && shown->isVisible()) << action->text().toStdString();
        }
    for (const char *caption : { "Next", "Done", "New Round", "First Round", "Functions", "Attacks" })
        EXPECT_TRUE(captions.contains(QLatin1String(caption))) << caption;
    EXPECT_TRUE(window->edRound->isVisible());
    EXPECT_TRUE(window->butTime->isVisible());

    ASSERT_GT(window->oppPanel.grdMods->rowCount(), 1);
    const QString cover = window->oppPanel.grdMods->item(1, 0)->text();
    ASSERT_TRUE(manager->RunScript(QStringLiteral("global.Creatures.getRecord(ID).currentAction.oppMods[1].num = \"lots\";")));
    {
        DialogHook hook;
        hook.answer(DialogResult::Ok);
        window->RefreshFromAction();
        ASSERT_EQ(hook.shown().size(), 1);
        EXPECT_EQ(hook.shown().front().text, QStringLiteral("Bad Modifier for: ") + cover);
    }
    EXPECT_EQ(window->oppPanel.grdMods->item(1, 0)->text(), cover) << "the row keeps what it had";
    window->close();
}

// "Action!" > Target: the creature chosen in the targeting dialog is stored with the creature (its
// target fields and the rules' V_Target), so the attack chosen next goes against it.
TEST_F(ActionExecuteWindowTest, ACreaturePickedInTheTargetingDialogIsTheOneTheNextAttackGoesAgainst)
{
    constexpr int goblin4 = 2106;
    closeActionWindow();
    ASSERT_TRUE(manager->SetCurrentCreature(fighter));
    ASSERT_TRUE(manager->RunScript(QStringLiteral("global.Creatures.getRecord(ID).currentAction = null;")));
    // An earlier target in the rules, and none in the creature's target fields.
    ASSERT_TRUE(manager->RunScript(QStringLiteral("global.Creatures.getRecord(ID).setVar(\"V_Target\", \"2101\");")));
    dmDb->ExecSQL(QStringLiteral("update being set Target_type = null, Target_id = 0, Target_desc = null, "
                                 "ActionNumPri = 0, ActionNumSec = 0 where ID = 2001"));
    dmDb->tabBeing->Refresh();
    ASSERT_TRUE(ScreenService::ShowScreen(QStringLiteral("TformTarget"), false, true));
    ASSERT_NE(formTarget, nullptr);
    formTarget->ShowStoredType();
    {
        DialogHook hook;
        formTarget->dblstTargetType->setCurrentRow(CreatureTarget::Creature);
        formTarget->dblstTargetTypeClick();
        EXPECT_TRUE(hook.shown().empty()) << "no creature picked yet is no fault";
    }
    EXPECT_TRUE(storedText("Target_range", fighter).isEmpty()) << "nothing picked to measure to";
    auto *range = formTarget->findChild<QLineEdit *>(QStringLiteral("edTargetRange"));
    ASSERT_NE(range, nullptr);
    EXPECT_TRUE(range->text().isEmpty());
    EXPECT_TRUE(formTarget->cmbCreatureLookup->isVisibleTo(formTarget));
    TDBLookupComboBox *creatures = formTarget->cmbCreatureLookup;
    int goblin = -1;
    for (int index = 0; index < creatures->count() && goblin < 0; ++index)
        if (creatures->itemData(index).toInt() == goblin4)
            goblin = index;
    ASSERT_GE(goblin, 0);
    creatures->setCurrentIndex(goblin);
    emit creatures->activated(goblin);
    EXPECT_EQ(storedText("Target_type", fighter), "Creature");
    EXPECT_EQ(storedText("Target_id", fighter).toInt(), goblin4);
    EXPECT_EQ(storedText("Target_desc", fighter), "Creature: Goblin 4");
    EXPECT_FALSE(range->text().isEmpty());
    EXPECT_TRUE(storedText("Vars", fighter).contains(QStringLiteral("V_Target=2106")));

    // The attack chosen next is stored, and Execute runs it against the goblin.
    ActionChoice::Apply(*dmDb, { ActionChoice::Source::Attack, longsword, QStringLiteral("Longsword") });
    EXPECT_EQ(storedText("ActionNumPri", fighter).toInt(), 2);
    EXPECT_EQ(storedText("ActionNumSec", fighter).toInt(), longsword);
    TformActionExecute::StartCreatureAction();
    ASSERT_NE(formActionExecute, nullptr);
    EXPECT_EQ(formActionExecute->edOpponent->text(), "Goblin 4");
    EXPECT_NE(formActionExecute->memAction->toPlainText(), "No action chosen.");

    // "None" leaves the rules no target.
    formTarget->dblstTargetType->setCurrentRow(CreatureTarget::None);
    formTarget->dblstTargetTypeClick();
    EXPECT_FALSE(storedText("Vars", fighter).contains(QStringLiteral("V_Target=")));
    closeActionWindow();
    formTarget->close();
}

// The attack started with no target (Auto-Execute), then Target > Targeting picks a creature: the open
// action goes against it at once, and the page in front stays in front.
TEST_F(ActionExecuteWindowTest, ACreaturePickedWhileTheAttackIsOpenIsTheTargetOfItsNextRoll)
{
    constexpr int goblin4 = 2106;
    closeActionWindow();
    ASSERT_TRUE(manager->SetCurrentCreature(fighter));
    ASSERT_TRUE(manager->RunScript(ActionScripts::StoreTargets(QString(), QString())));
    ActionChoice::Apply(*dmDb, { ActionChoice::Source::Attack, longsword, QStringLiteral("Longsword") });
    TformActionExecute::StartCreatureAction();
    TformActionExecute *window = formActionExecute;
    ASSERT_NE(window, nullptr);
    window->timerTimer();
    ASSERT_TRUE(window->memAction->toPlainText().contains("No target chosen."));

    ASSERT_TRUE(ScreenService::ShowScreen(QStringLiteral("TformTarget"), false, true));
    ASSERT_NE(formTarget, nullptr);
    formTarget->dblstTargetType->setCurrentRow(CreatureTarget::Creature);
    formTarget->dblstTargetTypeClick();
    TDBLookupComboBox *creatures = formTarget->cmbCreatureLookup;
    const int goblin = creatures->findData(goblin4);
    ASSERT_GE(goblin, 0);
    creatures->setCurrentIndex(goblin);
    emit creatures->activated(goblin);
    ASSERT_EQ(storedText("Target_desc", fighter), "Creature: Goblin 4");

    window->page->setCurrentWidget(window->tabTargeting);
    window->timerTimer();
    EXPECT_EQ(window->edOpponent->text(), "Goblin 4") << "shown at once";
    EXPECT_FALSE(window->memAction->toPlainText().contains("No target chosen."));
    EXPECT_EQ(window->page->currentWidget(), window->tabTargeting) << "the page in front stays";
    type(window->mainPanel.edRoll, QStringLiteral("10"));
    EXPECT_NE(window->edResult->text(), "No target");
    EXPECT_FALSE(window->edResult->text().isEmpty());
    formTarget->close();
    closeActionWindow();
}

// "Activate Item" while the action window is closed: the window opens on the item's action, not on the
// attack the creature has stored.
TEST_F(ActionExecuteWindowTest, AnItemActivatedWhileTheWindowIsClosedIsTheActionTheWindowOpensOn)
{
    closeActionWindow();
    ASSERT_TRUE(manager->SetCurrentCreature(fighter));
    ActionChoice::Apply(*dmDb, { ActionChoice::Source::Attack, longsword, QStringLiteral("Longsword") });
    TQuery backpack;
    backpack.SetDatabase(dmDb->db);
    backpack.SetSQL(QStringLiteral("select ID from itemInst where ID = 10122"));
    backpack.Open();
    ASSERT_FALSE(backpack.Eof());
    CreatureScreenLinks::activateItem(dmDb->tabBeing, &backpack);
    ASSERT_NE(formActionExecute, nullptr);
    EXPECT_TRUE(formActionExecute->memAction->toPlainText().contains(QStringLiteral("Item Use: Backpack")))
        << formActionExecute->memAction->toPlainText().toStdString();

    // Opened again on the stored attack, the window starts that one anew.
    TformActionExecute::StartCreatureAction();
    EXPECT_TRUE(formActionExecute->memAction->toPlainText().contains(QStringLiteral("Attack: Longsword")))
        << formActionExecute->memAction->toPlainText().toStdString();
    closeActionWindow();
}

// The fighter's target died before its turn: the window says so once, when it is in view, and the target
// is gone from the stored ones, so neither another turn of the fighter nor the window opened again says it anew.
TEST_F(ActionExecuteWindowTest, ADeadTargetIsNamedOnceWithTheWindowInViewAndDroppedFromTheTargets)
{
    closeActionWindow();
    const auto revive = qScopeGuard([] { dmDb->ExecSQL(QStringLiteral("update being set Hp = 13 where ID = 2101")); });
    ASSERT_TRUE(manager->SetCurrentCreature(fighter));
    ASSERT_TRUE(manager->RunScript(QStringLiteral("global.Creatures.getRecord(ID).setVar(\"V_Target\", \":2101:\");")));
    ActionChoice::Apply(*dmDb, { ActionChoice::Source::Attack, longsword, QStringLiteral("Longsword") });
    dmDb->ExecSQL(QStringLiteral("update being set Hp = -10 where ID = 2101"));

    QStringList said;
    QList<bool> inView;
    DialogHook hook;
    hook.expect(DialogKind::Notice, [&said, &inView](const DialogRequest &request) {
        said.append(request.text);
        inView.append(formActionExecute && formActionExecute->isVisible());
        return DialogResult::Ok;
    });
    TformActionExecute::StartCreatureAction();
    QCoreApplication::processEvents();
    ASSERT_EQ(said.size(), 1);
    EXPECT_TRUE(said.front().startsWith(QStringLiteral("Wolf 1 is dead"))) << said.front().toStdString();
    EXPECT_TRUE(inView.front()) << "said with the window in view, not before it appears";
    EXPECT_EQ(storedText("Target_desc", fighter), "");
    EXPECT_FALSE(storedText("Vars", fighter).contains(QStringLiteral("2101")));

    ASSERT_TRUE(manager->SetCurrentCreature(2002));
    QCoreApplication::processEvents();
    ASSERT_TRUE(manager->SetCurrentCreature(fighter));
    QCoreApplication::processEvents();
    closeActionWindow();
    TformActionExecute::StartCreatureAction();
    QCoreApplication::processEvents();
    EXPECT_EQ(hook.shown().size(), 1) << "said once";
    closeActionWindow();
}

// The window marks the current creature's targets while another page is in front; the targets page then
// opens on its first columns, the status and party pictures in view, even with the list wider than the
// page (its conditions column widened), and with the first marked row in view.
TEST_F(ActionExecuteWindowTest, TheTargetsPageOpensOnItsFirstColumnsWithTheTargetsMarked)
{
    closeActionWindow();
    ASSERT_TRUE(manager->SetCurrentCreature(fighter));
    ASSERT_TRUE(manager->RunScript(QStringLiteral("global.Creatures.getRecord(ID).setVar(\"V_Target\", \":2102:\");")));
    ASSERT_TRUE(manager->ExecuteCommand(QStringLiteral("ActionScreen")));
    TformActionExecute *window = formActionExecute;
    ASSERT_NE(window, nullptr);
    ASSERT_NE(window->page->currentWidget(), window->tabTargeting);
    window->grdAction->setColumnWidth(TargetGrid::Conditions, 2000);
    window->timerTimer();

    window->page->setCurrentWidget(window->tabTargeting);
    QCoreApplication::processEvents();
    const int wolf = rowOf(window->grdAction, QStringLiteral("Wolf 2"));
    ASSERT_GE(wolf, 0);
    EXPECT_TRUE(window->grdAction->item(wolf, TargetGrid::Name)->isSelected());
    EXPECT_EQ(window->grdAction->horizontalScrollBar()->value(), 0);
    const QRect marked = window->grdAction->visualItemRect(window->grdAction->item(wolf, TargetGrid::Stat));
    EXPECT_EQ(marked.left(), 0);
    EXPECT_TRUE(window->grdAction->viewport()->rect().contains(marked)) << "the marked row is in view";
    closeActionWindow();
}

// Targets marked in the target selection window, with the action window open on its targets page: once
// the selection window is closed, the action window marks them and its "Targets" text names them, also
// after the next start. The selection window keeps its own form of the IDs.
TEST_F(ActionExecuteWindowTest, TargetsChosenInTheTargetSelectionWindowAreTheOnesTheActionWindowShows)
{
    closeActionWindow();
    ASSERT_TRUE(manager->SetCurrentCreature(fighter));
    ASSERT_TRUE(manager->RunScript(ActionScripts::StoreTargets(QStringLiteral("2102"), QStringLiteral("Wolf 2"))));
    ASSERT_TRUE(manager->ExecuteCommand(QStringLiteral("CreatureTargets")));
    TformActionExecute *window = formActionExecute;
    ASSERT_NE(window, nullptr);
    window->timerTimer();
    ASSERT_EQ(window->edTargets->text(), "Wolf 2");

    auto *selection = qobject_cast<TformTargetSelection *>(
        ScreenService::ShowScreen(QStringLiteral("TformTargetSelection"), false, false));
    ASSERT_NE(selection, nullptr);
    selection->timerTimer();
    const int wolf1 = rowOf(selection->grdAction, QStringLiteral("Wolf 1")),
              cleric = rowOf(selection->grdAction, QStringLiteral("Brena Stonefist"));
    ASSERT_GE(wolf1, 0);
    ASSERT_GE(cleric, 0);
    // Chosen in place of the marked one, whatever keys an earlier test left held.
    selection->grdAction->selectionModel()->select(selection->grdAction->model()->index(wolf1, 0),
        QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    selection->grdAction->selectionModel()->select(selection->grdAction->model()->index(cleric, 0),
        QItemSelectionModel::Select | QItemSelectionModel::Rows);
    selection->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    const auto expectShown = [](TformActionExecute *shown, const std::string &when) {
        shown->timerTimer();
        QStringList marked;
        for (const ActionTargetList::Row &row : TargetGrid::Chosen(shown->grdAction, ActionTargetList::Load()))
            marked.append(row.name);
        marked.sort();
        EXPECT_EQ(marked, (QStringList { "Brena Stonefist", "Wolf 1" })) << when;
        EXPECT_EQ(shown->edNumTargets->text(), "2") << when;
        EXPECT_TRUE(shown->edTargets->text().startsWith(QLatin1String("(2) "))) << when;
        EXPECT_TRUE(shown->edTargets->text().contains(QLatin1String("Wolf 1"))) << when;
        EXPECT_TRUE(shown->edTargets->text().contains(QLatin1String("Brena Stonefist"))) << when;
        EXPECT_FALSE(shown->edTargets->text().contains(QLatin1String("Wolf 2"))) << when;
    };
    expectShown(window, "at once");
    const QString stored = ActionTargetList::StoredTargets();
    EXPECT_TRUE(stored.startsWith(u':') && stored.endsWith(u':')) << stored.toStdString();
    EXPECT_EQ(storedText("Target_desc", fighter), window->edTargets->text());

    closeActionWindow();
    ASSERT_TRUE(FirstStartProgram::Restart());
    EncounterScreens::Install();
    ASSERT_TRUE(manager->SetCurrentCreature(fighter));
    ASSERT_TRUE(manager->ExecuteCommand(QStringLiteral("CreatureTargets")));
    ASSERT_NE(formActionExecute, nullptr);
    expectShown(formActionExecute, "after the next start");
    closeActionWindow();
}

// "Grab BattleMap" holds the map inside the window without the map's own toolbar, and letting go floats
// the map whole again and gives the window its own width back.
TEST_F(ActionExecuteWindowTest, GrabBattleMapHoldsTheMapAndLettingGoFloatsItWhole)
{
    closeActionWindow();
    WindowKeeper::setAvailableAreaForTest(QRect(0, 0, 1600, 1000));
    const auto screen = qScopeGuard([] { WindowKeeper::setAvailableAreaForTest(QRect()); });
    ASSERT_TRUE(manager->SetCurrentCreature(fighter));
    auto *window = qobject_cast<TformActionExecute *>(ScreenService::ShowScreen(QStringLiteral("TformActionExecute"), false, true));
    ASSERT_NE(window, nullptr);
    const bool floating = window->isWindow();
    const int narrow = window->width();
    window->chkGrabMap->setChecked(true);
    EXPECT_TRUE(TformActionExecute::GrabBattleMap);
    ASSERT_NE(formMap, nullptr);
    EXPECT_EQ(formMap->parentWidget(), window->panBattleMap);
    EXPECT_TRUE(formMap->toolbar->isHidden()) << "the window's turn bar serves the map";
    EXPECT_TRUE(formMap->toolbarRound->isHidden()) << "the round's commands are on the window's turn bar";
    if (floating) {
        EXPECT_GT(window->width(), narrow + 100);
    }

    const QPoint panelSeenAt = window->panMain->mapToGlobal(QPoint(0, 0));
    window->chkGrabMap->setChecked(false);
    EXPECT_FALSE(TformActionExecute::GrabBattleMap);
    ASSERT_NE(formMap, nullptr);
    EXPECT_TRUE(formMap->isWindow()) << "the map floats again";
    EXPECT_FALSE(formMap->toolbar->isHidden());
    EXPECT_FALSE(formMap->toolbarRound->isHidden());
    EXPECT_TRUE(window->panBattleMap->isHidden());
    if (floating) {
        EXPECT_LT(window->width(), narrow + 20);
        // The window stays where its panel was seen, beside the map it let go, not under it.
        EXPECT_LE(std::abs(window->panMain->mapToGlobal(QPoint(0, 0)).x() - panelSeenAt.x()), 8)
            << window->panMain->mapToGlobal(QPoint(0, 0)).x() << " vs " << panelSeenAt.x();
    }
    formMap->close();
    closeActionWindow();
}

// The creature panel with the race, the game time on the turn bar, a roll worked out once it is committed,
// and an adjustment stepped in its spin box.
TEST_F(ActionExecuteWindowTest, TheWindowShowsRaceAndTimeWorksOutATypedRollAndStepsAnAdjustment)
{
    TformActionExecute *window = startFightersAttack();
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(window->edRace->text().isEmpty());
    const double time = GameClock::Time();
    EXPECT_EQ(window->butTime->text(), DayCount::toDateTime(time - std::floor(time)).toString(QStringLiteral("HH:mm:ss")));

    // A roll being typed is not worked out key by key ("19" is no 1 first): Enter works it out once.
    window->mainPanel.edRoll->clear();
    QTest::keyClick(window->mainPanel.edRoll, Qt::Key_1);
    EXPECT_EQ(window->edResult->text(), "") << "a roll half typed waits";
    QTest::keyClick(window->mainPanel.edRoll, Qt::Key_Return);
    EXPECT_EQ(window->edResult->text(), "Miss");
    window->mainPanel.edRoll->setText(QStringLiteral("-"));
    EXPECT_EQ(window->mainPanel.edRoll->text(), "-") << "a roll half typed waits";
    type(window->mainPanel.edRoll, QStringLiteral("1"));

    ASSERT_GT(window->mainPanel.grdMods->rowCount(), 0);
    auto *adjustment = qobject_cast<QSpinBox *>(window->mainPanel.grdMods->cellWidget(0, 1));
    ASSERT_NE(adjustment, nullptr);
    const int before = adjustment->value();
    adjustment->stepUp();
    QVariant num;
    ASSERT_TRUE(manager->RunScript(QStringLiteral("global.Creatures.getRecord(ID).currentAction.mainMods[0].num"), &num));
    EXPECT_EQ(num.toInt(), before + 1);
    EXPECT_EQ(window->mainPanel.grdMods->cellWidget(0, 1), adjustment) << "the box that stepped stays";
    EXPECT_EQ(adjustment->value(), before + 1);
    closeActionWindow();
}

} // namespace
