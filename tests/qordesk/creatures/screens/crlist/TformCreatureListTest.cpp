// The creature list as a game master drives it: its views and orders, the options window and the
// columns it shows, the in-game toolbar, the selection operations and the cell clicks.

#include "CreatureListFixture.h"

#include "platform/ui/TDBInspector.h"
#include "qordesk/core/script/ScriptErrorReporter.h"
#include "qordesk/core/services/CoreActions.h"
#include "qordesk/core/services/CreatureServices.h"
#include "qordesk/core/services/MainOptions.h"
#include "qordesk/core/services/RefreshFlags.h"
#include "qordesk/creatures/screens/TformItem.h"
#include "qordesk/creatures/screens/EncounterPictures.h"
#include "qordesk/shell/ActionList.h"
#include "qordesk/shell/OwnCommands.h"
#include "qordesk/shell/TformDataInspector.h"
#include "qordesk/shell/TformMain.h"
#include "qordesk/shell/TformPref.h"
#include "qorparts/QORtoolbar.h"
#include "qorparts/data/QorDataSetInfo.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>

namespace {

using L = TformCreatureList;

// Tests the creature list window and the screens it reaches, on the CreatureListFixture. In the
// first view the fixture's creatures 501, 502 and 503 fill data rows 1 to 3, and the name order
// shows them as Cleric, Archer and Brute. Menu, toolbar and cell handlers are called directly.
// Replies to the dialogs they raise are queued on a DialogHook before each call, and its shown()
// list records every dialog. Results are read back through value(), ListedCreatures::Ids() and the
// pending RefreshFlags, which RefreshViews or the main window's timer tick act on. Commands the
// handlers run are swapped for recording lambdas through OwnCommands and made unanswered again in
// TearDown.
class TformCreatureListTest : public CreatureListFixture
{
protected:
    // Records the creature that is current each time the command runs.
    QList<int> recordCommand(const QString &command)
    {
        // The list sits behind a shared_ptr so that the installed lambda, which outlives this
        // call, and the fixture read the same list.
        auto calls = std::make_shared<QList<int>>();
        OwnCommands::Install(command, [calls] {
            calls->append(currentId());
            return true;
        });
        // Each command is remembered for TearDown. m_calls is replaced on every call, so calls()
        // sees only the latest recording, and recording again starts a fresh count.
        m_recorded.append(command);
        m_calls = calls;
        // The returned list is always empty, and results are read through calls().
        return {};
    }
    void TearDown() override
    {
        // An empty handler leaves the command unanswered, as in ACommandNobodyAnswersIsSaidOnce,
        // so no later test runs a lambda from this one.
        for (const QString &command : std::as_const(m_recorded))
            OwnCommands::Install(command, {});
        CreatureListFixture::TearDown();
    }
    // Empty when no command has been recorded.
    QList<int> calls() const { return m_calls ? *m_calls : QList<int>(); }

    QStringList m_recorded;
    std::shared_ptr<QList<int>> m_calls;
};

TEST_F(TformCreatureListTest, StartsDockedOnTheFirstViewWithTheDefaultColumns)
{
    QTabWidget *pages = formMain->pageMain;
    const int page = pages->indexOf(formCreatureList);
    ASSERT_GE(page, 0) << "docked as a page of the main window";
    // The list's host is the main window's creature list panel.
    EXPECT_EQ(formCreatureList->HostPanel(), formMain->panCreatureList);
    EXPECT_EQ(grid().tableName, "being");
    EXPECT_EQ(startView, 0);
    EXPECT_EQ(startCaption, "BattleMap");
    // Preparation mode at start: no initiative columns.
    const std::pair<int, bool> shown[]
        = { { L::colEncStatus, true }, { L::colPlayerEnc, true }, { L::colName, true }, { L::colHp, true },
              { L::colAC, true }, { L::colActive, false }, { L::colInitTodo, false },
              { L::colInitResult, false }, { L::colInitRoll, false }, { L::colInitRollShown, false },
              { L::colInitMod, false }, { L::colFlatFt, false }, { L::colConditions, true } };
    // A failing column is named by its heading.
    for (const auto &[col, visible] : shown)
        EXPECT_EQ(grid().Col(col)->Visible(), visible) << grid().Col(col)->Heading().toStdString();

    // The list's command brings its page forward; closing hides the page, and the list lives on.
    ASSERT_TRUE(formMain->ExecuteCommand("CreatureList"));
    EXPECT_TRUE(pages->isTabVisible(page));
    EXPECT_EQ(pages->currentIndex(), page);
    // close only hides the tab; the widget pointer stays set.
    formCreatureList->close();
    EXPECT_FALSE(pages->isTabVisible(pages->indexOf(formCreatureList)));
    EXPECT_NE(formCreatureList, nullptr);
    ASSERT_TRUE(formMain->ExecuteCommand("CreatureList"));
    EXPECT_TRUE(pages->isTabVisible(pages->indexOf(formCreatureList)));
    // Its page brought forward shows the list again.
    formCreatureList->close();
    // Showing the being tab also makes the list's page visible again.
    formMain->tabBeingShow();
    EXPECT_TRUE(pages->isTabVisible(pages->indexOf(formCreatureList)));
}

TEST_F(TformCreatureListTest, TheListStandsAsTheCreatureListsPrimaryList)
{
    // Reports asked for the "Currently Selected record(s)" of the creature list take the rows selected here.
    auto *info = dynamic_cast<QorDataSetInfo *>(grid().DataSource()->DataSet());
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->registryEntry().userDesc, QString("CreatureList"));
    EXPECT_EQ(info->registryEntry().primaryList, &grid());
}

// The core actions' availability is asked of the rule scripts' evalExp, one call an expression.
TEST_F(TformCreatureListTest, CoreActionAvailabilityIsAskedOfTheRuleScriptsEvalExp)
{
    // evalExp is wrapped in the script engine so each expression text it is asked is pushed to
    // askedOfEvalExp before the kept function answers.
    ASSERT_TRUE(manager->RunScript(QStringLiteral("askedOfEvalExp = []; keptEvalExp = evalExp; "
                                                  "evalExp = function (t, n) { askedOfEvalExp.push(t); "
                                                  "return keptEvalExp(t, n); };")));
    // Builds a visible-on-demand action record. The empty available text of Always is never asked
    // of evalExp, as the asked list below shows.
    const auto record = [](int id, const QString &name, const QString &available) {
        CoreAction action;
        action.id = id;
        action.name = name;
        action.available = available;
        action.isAction = true;
        return action;
    };
    // The program's actions are kept and put back before the first ASSERT, which would end the
    // test early.
    const std::vector<CoreAction> kept = CoreActions::Program().Records();
    CoreActions::Program().SetRecords({ record(1, "Always", ""), record(2, "Yes", "1 + 1 == 2"),
        record(3, "No", "1 + 1 == 3"), record(4, "Broken", "noSuchName == 1") });
    // A failing expression is reported with its own text as the failing line, and its action is hidden.
    QList<TScriptError> errors;
    // Script errors are collected instead of reported, and the previous handler is restored right
    // after the one call that needs it.
    const auto previousReporter = ScriptErrorReporter::SetHandler(
        [&errors](TDCScripter &, const TScriptError &error) { errors.append(error); });
    manager->UpdateCoreActionAvailability();
    ScriptErrorReporter::SetHandler(previousReporter);
    QStringList visible;
    for (const CoreAction &action : CoreActions::Program().Records())
        if (action.visible)
            visible << action.name;
    QVariant asked;
    // This text is asked of evalExp too, last.
    manager->RunScript(QStringLiteral("evalExp = keptEvalExp; askedOfEvalExp.slice(0, -1).join('|')"), &asked);
    CoreActions::Program().SetRecords(kept);
    // Always shows with no expression and Yes shows because its expression holds; No and Broken
    // are hidden.
    EXPECT_EQ(visible, QStringList({ "Always", "Yes" }));
    EXPECT_EQ(asked.toString(), QStringLiteral("1 + 1 == 2|1 + 1 == 3|noSuchName == 1"));
    ASSERT_EQ(errors.size(), 1);
    EXPECT_EQ(errors.at(0).sourceLine, QStringLiteral("noSuchName == 1"));
}

TEST_F(TformCreatureListTest, ViewsAndOrdersChooseTheRows)
{
    // Creature 503 is put on map 77, which becomes the current map. 501 and 503 join the
    // encounter, and 502 joins group 9.
    exec("update being set ID_map = 77 where ID = 503");
    exec("update being set InEncounter = 1 where ID in (501, 503)");
    exec("update being set Group_id = 9 where ID = 502");
    exec("update config set CurrentMap = 77");
    struct Case
    {
        int view;
        int order;
        QList<int> ids;
        const char *label;
    };
    // Order 0 lists 501, 502, 503, and order 1 lists by name: Archer 502, Brute 503, Cleric 501.
    // View 6 keeps the two in the encounter, and view 7 drops 502, the only grouped creature.
    const Case cases[] = {
        { 5, 0, { 501, 502, 503 }, "All" },
        { 5, 1, { 502, 503, 501 }, "All" },
        { 6, 0, { 501, 503 }, "In Encounter" },
        { 7, 1, { 503, 501 }, "All Ungrouped" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        // After chooseView, the stored settings, the listed IDs and the view label must all agree.
        chooseView(c.view, c.order);
        EXPECT_EQ(dmDb->Creatures().CreatureListView, c.view);
        EXPECT_EQ(dmDb->Creatures().CreatureListOrder, c.order);
        EXPECT_EQ(ListedCreatures::Ids(), c.ids);
        EXPECT_EQ(formCreatureList->lblListBy->text(), c.label);
    }
    // The order's label follows at the next Apply.
    formCreatureListOptions->butApplyClick();
    EXPECT_EQ(formCreatureList->lblOrder->text(), "Name");
}

TEST_F(TformCreatureListTest, TheOptionsShowWhatWasAppliedAndTheModesSwitchTheInitiativeColumns)
{
    TformCreatureListOptions &options = *formCreatureListOptions;
    // Done applies the boxes: the initiative modifiers show through colInitRollShown and
    // colInitMod, and the AC column hides.
    options.chkInitModifiers->setChecked(true);
    options.chkAC->setChecked(false);
    options.butDoneClick();
    EXPECT_FALSE(options.isVisible());
    EXPECT_TRUE(grid().Col(L::colInitRollShown)->Visible());
    EXPECT_TRUE(grid().Col(L::colInitMod)->Visible());
    EXPECT_FALSE(grid().Col(L::colAC)->Visible());

    // Changed and cancelled boxes come back as the list shows its columns.
    options.chkInitModifiers->setChecked(false);
    options.chkAC->setChecked(true);
    options.butCancelClick();
    // Reopened, the options show the boxes as last applied, not as they were left before Cancel.
    formCreatureList->butDisplayOptionsClick();
    EXPECT_TRUE(options.isVisible());
    EXPECT_TRUE(options.chkInitModifiers->isChecked());
    EXPECT_FALSE(options.chkAC->isChecked());
    EXPECT_FALSE(options.chkInit->isChecked());
    options.close();

    // In-game mode ticks the initiative box and shows the initiative columns.
    ASSERT_TRUE(formMain->ExecuteCommand("ModeInGame"));
    EXPECT_TRUE(options.chkInit->isChecked());
    for (int col : { L::colActive, L::colInitTodo, L::colInitResult, L::colFlatFt, L::colInitRollShown })
        EXPECT_TRUE(grid().Col(col)->Visible()) << col;
    EXPECT_FALSE(grid().Col(L::colInitRoll)->Visible()) << "the roll shows through its own column";
    // Back in preparation the initiative columns hide again, the modifier column too, even though
    // its box was ticked.
    ASSERT_TRUE(formMain->ExecuteCommand("ModePreparation"));
    for (int col : { L::colActive, L::colInitRollShown, L::colInitMod })
        EXPECT_FALSE(grid().Col(col)->Visible()) << col;
}

TEST_F(TformCreatureListTest, RefreshAsksForTheListOnTheNextTick)
{
    // Refreshes already pending are handled first, so the CreatureList flag checked below can only
    // come from the command.
    manager->RefreshViews(QString());
    exec("insert into being (ID, Name, Init_Order) values (504, 'Druid', 4)");
    // The command only marks the list: the new creature 504 is not listed until the main window's
    // timer ticks.
    ASSERT_TRUE(formMain->ExecuteCommand("UpdateCreatureList"));
    EXPECT_TRUE(RefreshFlags::Program().IsPending("CreatureList"));
    EXPECT_EQ(ListedCreatures::Ids().size(), 3);
    formMain->timerTimer();
    EXPECT_EQ(ListedCreatures::Ids(), (QList<int> { 501, 502, 503, 504 }));
}

// The core and the main window reach the creature screens through their typed interfaces.
TEST_F(TformCreatureListTest, TheCreatureServicesReachTheLiveScreens)
{
    EXPECT_EQ(CreatureServices::CreatureList(), static_cast<CreatureServices::CreatureListScreen *>(formCreatureList));
    ASSERT_EQ(CreatureServices::ListOptions(),
        static_cast<CreatureServices::ListOptionsScreen *>(formCreatureListOptions));
    // The first view name in the options window is the caption of the start view.
    EXPECT_EQ(CreatureServices::ListOptions()->ViewNames().value(0), "BattleMap");
    formCreatureListOptions->cmbBeingView->setCurrentIndex(2);
    // The manager takes the view from the options window's combo, index 2 here.
    manager->SetCreatureListViewAsChosen();
    EXPECT_EQ(dmDb->Creatures().CreatureListView, 2) << "the view chosen in the options window";

    // Showing the item editor on dsItemInst opens a live TformItem bound to that source, and
    // CreatureServices hands out that same screen.
    ASSERT_TRUE(ScreenService::ShowItemEditor(dmDb->dsItemInst));
    auto *items = qobject_cast<TformItem *>(ScreenService::LiveScreen(QStringLiteral("TformItem")));
    ASSERT_NE(items, nullptr);
    EXPECT_EQ(items->ItemSource(), dmDb->dsItemInst);
    EXPECT_EQ(CreatureServices::ItemEditor(), static_cast<CreatureServices::ItemEditorScreen *>(items));

    QWidget *conditions = ScreenService::ShowScreen(QStringLiteral("TfrmCreatureConditions"), false, false);
    ASSERT_NE(conditions, nullptr);
    // AsConditions gives a pointer only for the conditions screen; another screen, such as the
    // item editor, gives null.
    EXPECT_NE(CreatureServices::AsConditions(conditions), nullptr);
    EXPECT_EQ(CreatureServices::AsConditions(items), nullptr);
}

// The "On Top" box is the profile's main option "Creature List - Stay On Top": unticked, it stays unticked
// at the next start, and the preferences window shows the option as the box left it.
TEST_F(TformCreatureListTest, TheOnTopBoxIsKeptInTheProfileForTheNextStart)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString onTop = QLatin1String(MainOptions::creatureListOnTop);
    QCheckBox *box = formCreatureList->chkStayOnTop;
    const auto optionTicked = [&onTop](const TformPref &preferences) {
        return preferences.lstMain->findItems(onTop, Qt::MatchExactly).value(0)->checkState() == Qt::Checked;
    };
    {
        // A first start: the profile has no file, and the box keeps its own tick.
        TformPref preferences(folder.path());
        EXPECT_TRUE(box->isChecked());
        // The click writes the option to the profile file at once and turns off the toolbar's
        // stay-on-top.
        box->click();
        EXPECT_FALSE(formCreatureList->tbTab->OnTop());
        QFile profile(folder.filePath("Standard.prf"));
        ASSERT_TRUE(profile.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(profile.readAll());
        EXPECT_TRUE(text.contains("main_Creature List - Stay On Top=0")) << text.toStdString();
        EXPECT_TRUE(text.contains("main_Use In-Game=1")) << "the new profile's defaults are written with it";
        EXPECT_FALSE(optionTicked(preferences));
        // The profile list shows the profile the box wrote, selected, without a refresh.
        const QList<QListWidgetItem *> listed = preferences.cmbPref->findItems(QStringLiteral("Standard"), Qt::MatchExactly);
        ASSERT_EQ(listed.size(), 1);
        EXPECT_TRUE(listed.first()->isSelected());
    }
    // The next start's list is made ticked; the profile unticks it.
    box->setChecked(true);
    TformPref next(folder.path());
    EXPECT_FALSE(box->isChecked());
    EXPECT_FALSE(formCreatureList->tbTab->OnTop());
    // Ticked again, the box updates both the preferences list and the stored main option.
    box->click();
    EXPECT_TRUE(optionTicked(next));
    EXPECT_EQ(MainOptions::Stored(onTop), std::optional<bool>(true));
}

// The row menu offers the data inspector, which opens on the rows the list shows; "Done" hides it and
// the menu shows the same window again.
TEST_F(TformCreatureListTest, TheRowMenusDataInspectorOpensOnTheListsRows)
{
    QStringList captions;
    QAction *inspect = nullptr;
    // Captions are collected in menu order, and the inspector action is found by its object name
    // because its caption carries an ampersand.
    for (QAction *action : formCreatureList->grdPopup->actions()) {
        captions << action->text();
        if (action->objectName() == "DataInspector1")
            inspect = action;
    }
    EXPECT_EQ(captions,
        QStringList({ "Show", "Show Race", "Round/Initiative Action", "Action Status", "Select Target",
            "Select Action", "Enter Damage", "Heal Selected Creatures", "Clear Everyone's Actions",
            "Encounter Mgmt", "&Data Inspector", "", "Delete Selected Creatures" }));
    ASSERT_NE(inspect, nullptr);

    inspect->trigger();
    // QPointer follows the single inspector instance so the test can compare it later and delete
    // it at the end.
    QPointer<TformDataInspector> inspector = TformDataInspector::Instance();
    EXPECT_TRUE(inspector->isVisible());
    ASSERT_NE(grid().DataSource(), nullptr);
    EXPECT_EQ(inspector->ChosenSource(), grid().DataSource());
    EXPECT_EQ(inspector->insp->DataSource(), grid().DataSource());
    // The source combo names the registered list together with its data set.
    EXPECT_EQ(inspector->cmbDataSources->currentText(), "CreatureList (dsBeingsView)");

    inspector->butDoneClick();
    EXPECT_FALSE(inspector->isVisible());
    // With the combo's choice cleared, the second trigger has to pick the list's source again.
    inspector->cmbDataSources->setCurrentIndex(-1);
    inspect->trigger();
    // Done hides the inspector instead of destroying it, so the same instance comes back.
    EXPECT_EQ(TformDataInspector::Instance(), inspector.data());
    EXPECT_TRUE(inspector->isVisible());
    EXPECT_EQ(inspector->ChosenSource(), grid().DataSource());
    // Deleted here so later tests start without an inspector.
    delete inspector;
}

TEST_F(TformCreatureListTest, TheInGameToolbarFollowsTheConfiguration)
{
    // The toolbar follows the OptIngame field as soon as the config table posts it, with no
    // further call.
    auto setInGame = [](bool on) {
        dmDb->tabConfig->Edit();
        dmDb->tabConfig->FieldByName("OptIngame")->SetAsBoolean(on);
        dmDb->tabConfig->Post();
    };
    setInGame(true);
    EXPECT_FALSE(formCreatureList->tbInGame->isHidden());
    setInGame(false);
    EXPECT_TRUE(formCreatureList->tbInGame->isHidden());
}

// The toolbar offers the main window's way of adding a creature made on the web generator, after the
// report and before the creature screen.
TEST_F(TformCreatureListTest, TheToolbarAddsAGeneratedCreatureThroughTheMainWindowsAction)
{
    QStringList captions;
    for (QAction *action : formCreatureList->tbTab->actions())
        captions << action->text();
    // The new action must sit right after the statblock report and right before Creature; the
    // check for at least 1 keeps added - 1 in range.
    const qsizetype added = captions.indexOf(QStringLiteral("PC/NPC/Monster"));
    ASSERT_GE(added, 1) << captions.join(u',').toStdString();
    EXPECT_EQ(captions[added - 1], QStringLiteral("Report:Creatures (statblock).htm"));
    EXPECT_EQ(captions.value(added + 1), QStringLiteral("Creature"));

    QAction *generated = formCreatureList->actCreatureAddVanto;
    ASSERT_NE(generated, nullptr);
    QAction *mainAction = formMain->actList->Action(QStringLiteral("actCreatureAddVanto"));
    ASSERT_NE(mainAction, nullptr);
    // The list's action shares the main window's tooltip and, when triggered, opens the main
    // window's add-creature menu.
    EXPECT_EQ(generated->toolTip(), mainAction->toolTip());
    generated->trigger();
    EXPECT_TRUE(formMain->popupAddCreature->isVisible()) << "the main window's choice of ways to add one";
    formMain->popupAddCreature->hide();
}

TEST_F(TformCreatureListTest, EnterDamageAsksOnceAndRunsForEachSelectedCreature)
{
    recordCommand("EnterDamageSame");
    // Rows 3, 1 and 2 are selected in that order, and the command runs in the same order: 503,
    // 501, 502.
    select({ 3, 1, 2 });
    DialogHook hook;
    hook.answer(DialogResult::Yes);
    // One confirmation names the count. EnterDamageSame then runs once for each creature, with
    // that creature current, and the selection is cleared afterwards.
    formCreatureList->EnterDamage1Click();
    ASSERT_EQ(hook.shown().size(), 1);
    EXPECT_EQ(hook.shown().first().text, "Are you sure you want to enter damage for \n3 creatures ???");
    EXPECT_EQ(calls(), (QList<int> { 503, 501, 502 }));
    EXPECT_TRUE(AutoBeingUpdate) << "switched on again";
    EXPECT_EQ(grid().SelectedRowCount(), 0);

    // No selection: the current row alone; "No" does nothing.
    recordCommand("EnterDamageSame");
    grid().SetCurrentDataRow(2);
    hook.answer(DialogResult::Yes);
    formCreatureList->EnterDamage1Click();
    EXPECT_TRUE(hook.shown().last().text.contains("\n1 creatures"));
    EXPECT_EQ(calls(), (QList<int> { 502 }));
    recordCommand("EnterDamageSame");
    // The No answer is queued for the third call, which must run nothing.
    hook.answer(DialogResult::No);
    formCreatureList->EnterDamage1Click();
    EXPECT_TRUE(calls().isEmpty());
}

TEST_F(TformCreatureListTest, HealingAsksForThePointsOnceAndResetsThemAfterwards)
{
    // Every creature starts with 6 damage; rows 1 and 3 are 501 and 503.
    exec("update being set Hp_damage = 6");
    dmDb->tabBeing->Refresh();
    select({ 1, 3 });
    DialogHook hook;
    // One prompt with 4 typed: 6 - 4 leaves 2 damage on each selected creature.
    hook.answer(DialogResult::Ok, "4");
    formCreatureList->HealSelectedCreatures1Click();
    ASSERT_EQ(hook.shown().size(), 1);
    EXPECT_EQ(hook.shown().first().text, "Number of points to heal");
    EXPECT_EQ(value(501, "Hp_damage").toInt(), 2);
    EXPECT_EQ(value(502, "Hp_damage").toInt(), 6) << "not selected";
    EXPECT_EQ(value(503, "Hp_damage").toInt(), 2);
    QVariant points;
    // global.healingPoints is read back to show the points set back to 0.
    manager->RunScript("global.healingPoints", &points);
    EXPECT_EQ(points.toInt(), 0);

    // A number that is not one, or a prompt closed without Ok, heals nobody. A slip is told; a closed prompt
    // is not.
    const struct
    {
        const char *what;
        DialogResult closedWith;
        const char *typed;
        int messages;
    } refused[] = {
        { "negative", DialogResult::Ok, "-3", 1 },
        { "no number", DialogResult::Ok, "abc", 1 },
        { "emptied", DialogResult::Ok, "", 1 },
        { "closed", DialogResult::Cancel, "0", 0 },
    };
    for (const auto &c : refused) {
        SCOPED_TRACE(c.what);
        select({ 1, 3 });
        // A slip queues an extra Ok for its message, so the shown count grows by the prompt plus
        // that message while damage stays at 2.
        const qsizetype before = hook.shown().size();
        hook.answer(c.closedWith, QLatin1String(c.typed));
        if (c.messages)
            hook.answer(DialogResult::Ok);
        formCreatureList->HealSelectedCreatures1Click();
        EXPECT_EQ(hook.shown().size(), before + 1 + c.messages);
        EXPECT_EQ(value(501, "Hp_damage").toInt(), 2);
        EXPECT_EQ(value(503, "Hp_damage").toInt(), 2);
    }
    // The preset 0 with Ok heals nothing either.
    select({ 1, 3 });
    hook.answer(DialogResult::Ok, "0");
    formCreatureList->HealSelectedCreatures1Click();
    EXPECT_EQ(value(501, "Hp_damage").toInt(), 2);
    EXPECT_EQ(value(503, "Hp_damage").toInt(), 2);
    EXPECT_EQ(value(502, "Hp_damage").toInt(), 6) << "not selected";
}

// The dead cannot be healed back into the fight: a typed number heals the living of the selection only.
TEST_F(TformCreatureListTest, HealingPassesOverTheDead)
{
    // 501 is dead at -12 Hp with 22 damage and status 2; 503 is alive with 6 damage.
    exec("update being set Hp = -12, Hp_damage = 22, InEncounter = 2 where ID = 501");
    exec("update being set Hp = 4, Hp_damage = 6, InEncounter = 1 where ID = 503");
    dmDb->tabBeing->Refresh();
    select({ 1, 3 });
    DialogHook hook;
    hook.answer(DialogResult::Ok, "3");
    // Healing 3 leaves all three of 501's fields as they were and takes 503's damage from 6 to 3.
    formCreatureList->HealSelectedCreatures1Click();
    EXPECT_EQ(value(501, "Hp").toInt(), -12);
    EXPECT_EQ(value(501, "Hp_damage").toInt(), 22);
    EXPECT_EQ(value(501, "InEncounter").toInt(), 2);
    EXPECT_EQ(value(503, "Hp_damage").toInt(), 3);
}

TEST_F(TformCreatureListTest, DeletingTheSelectionDeletesExactlyThoseCreatures)
{
    select({ 1, 3 });
    DialogHook hook;
    // No keeps every creature, and the prompt names the count of the two selected.
    hook.answer(DialogResult::No);
    formCreatureList->DeleteSelectedCreatures1Click();
    EXPECT_EQ(hook.shown().first().text, "Are you sure you want to delete\n2 creatures ???");
    EXPECT_TRUE(value(501, "ID").isValid());

    select({ 1, 3 });
    // Yes deletes only 501 and 503 and asks the battle map to refresh; after RefreshViews only 502
    // is listed.
    hook.answer(DialogResult::Yes);
    formCreatureList->DeleteSelectedCreatures1Click();
    EXPECT_FALSE(value(501, "ID").isValid());
    EXPECT_TRUE(value(502, "ID").isValid());
    EXPECT_FALSE(value(503, "ID").isValid());
    EXPECT_TRUE(RefreshFlags::Program().IsPending("BattleMap"));
    manager->RefreshViews(QString());
    EXPECT_EQ(ListedCreatures::Ids(), (QList<int> { 502 }));

    // An empty list asks nothing.
    exec("delete from being");
    manager->RefreshViews("CreatureList");
    formCreatureList->DeleteSelectedCreatures1Click();
    formCreatureList->EnterDamage1Click();
    formCreatureList->HealSelectedCreatures1Click();
    EXPECT_EQ(hook.shown().size(), 2);
}

TEST_F(TformCreatureListTest, CellClicksToggleTheCreatureAndTheListFollowsOnTheNextTick)
{
    chooseView(5, 0);
    // 502's Activ is set to 3 so the second case shows that a value other than 1 turns to 1, and
    // the results are set to 21 so they can be checked unchanged.
    exec("update being set Activ = 3 where ID = 502");
    exec("update being set Init_Roll = 15, Init_Result = 21");
    dmDb->tabBeing->Refresh();
    struct Case
    {
        int row;
        int col;
        const char *field;
        int expected;
    };
    const Case cases[] = {
        { 1, L::colActive, "Activ", 0 }, // 1 becomes 0
        { 2, L::colActive, "Activ", 1 }, // any other value becomes 1
        { 3, L::colInitTodo, "Init_ToDo", 1 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.field);
        grid().SetCurrentDataRow(c.row);
        const int id = currentId();
        // Refreshes are handled before each click, so the pending flag checked afterwards comes
        // from the click alone.
        manager->RefreshViews(QString());
        // The click writes the field at once but only marks the list for refresh.
        formCreatureList->grdActionClickCell(c.col, c.row);
        EXPECT_TRUE(RefreshFlags::Program().IsPending("CreatureList")) << "not at once";
        EXPECT_EQ(value(id, c.field).toInt(), c.expected);
        // A mark toggled leaves the count the creature has in the order.
        EXPECT_EQ(value(id, "Init_Result").toInt(), 21);
    }
}

// A game master clicking down the Active column: each click acts on the row clicked, wherever the list
// stood, and the rows stay in place between the clicks, whether the stored order is out of date or no
// creature has rolled initiative yet (their bonuses alone would sort them otherwise).
TEST_F(TformCreatureListTest, ClickingDownTheActiveColumnTogglesEachRowClickedAndKeepsTheRows)
{
    const struct
    {
        const char *label;
        const char *cleric, *archer, *brute;
    } cases[] = {
        { "stored order out of date", "Init_mod = 0, Init_Roll = 10, Init_Result = 10",
            "Init_mod = 0, Init_Roll = 5, Init_Result = 5", "Init_mod = 0, Init_Roll = 15, Init_Result = 15" },
        { "nobody has rolled", "Init_mod = 1, Init_Roll = null, Init_Result = null",
            "Init_mod = 3, Init_Roll = null, Init_Result = null",
            "Init_mod = 2, Init_Roll = null, Init_Result = null" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        exec("update being set Activ = 1, Init_ToDo = 1");
        exec(QStringLiteral("update being set %1 where ID = 501").arg(QLatin1String(c.cleric)));
        exec(QStringLiteral("update being set %1 where ID = 502").arg(QLatin1String(c.archer)));
        exec(QStringLiteral("update being set %1 where ID = 503").arg(QLatin1String(c.brute)));
        // Init_Order is set from the IDs to 1, 2, 3, which gives the listed order 501, 502, 503.
        exec("update being set Init_Order = ID - 500");
        dmDb->tabBeing->Refresh();
        chooseView(5, 0);
        const QList<int> rows = ListedCreatures::Ids();
        ASSERT_EQ(rows, (QList<int> { 501, 502, 503 }));
        grid().SetCurrentDataRow(1);
        // Each click is followed by a refresh, and the rows must not move, so the next click lands
        // on the creature expected.
        for (int row = 1; row <= 3; ++row) {
            SCOPED_TRACE(row);
            formCreatureList->grdActionClickCell(L::colActive, row);
            manager->RefreshViews(QString());
            EXPECT_EQ(ListedCreatures::Ids(), rows);
        }
        for (int id : rows)
            EXPECT_EQ(value(id, "Activ").toInt(), 0) << id;
        // Back on: the same rows again.
        for (int row = 3; row >= 1; --row) {
            formCreatureList->grdActionClickCell(L::colActive, row);
            manager->RefreshViews(QString());
        }
        EXPECT_EQ(ListedCreatures::Ids(), rows);
        for (int id : rows)
            EXPECT_EQ(value(id, "Activ").toInt(), 1) << id;
    }
}

TEST_F(TformCreatureListTest, TheStatusAndPartyColumnsShowAPictureForEachStoredCode)
{
    // Five different pictures, none of them empty.
    QList<QImage> seen;
    // Each code's picture must differ from every one before it.
    for (int code : { 1, 2, 3, 10, 11 }) {
        const QImage picture = EncounterPictures::Of(code).toImage();
        ASSERT_FALSE(picture.isNull()) << code;
        EXPECT_FALSE(seen.contains(picture)) << code << " looks like another code";
        seen.append(picture);
    }
    // Code 0 has no picture.
    EXPECT_TRUE(EncounterPictures::Of(0).isNull());

    exec("update being set InEncounter = 2, PlayerEncounter = 11 where ID = 501");
    exec("update being set InEncounter = 1, PlayerEncounter = 10 where ID = 502");
    exec("update being set InEncounter = 0, PlayerEncounter = 0 where ID = 503");
    chooseView(5, 0);
    QAbstractItemModel &model = *grid().model();
    // Model indexes start at 0 while grid rows and columns start at 1, hence the -1 on both.
    const auto shown = [&](int row, int col) {
        return model.index(row - 1, col - 1).data(Qt::DecorationRole).value<QPixmap>().toImage();
    };
    const struct
    {
        int row;
        int status;
        int party;
    } rows[] = { { 1, 2, 11 }, { 2, 1, 10 }, { 3, 0, 0 } };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.row);
        EXPECT_EQ(shown(row.row, L::colEncStatus), EncounterPictures::Of(row.status).toImage());
        EXPECT_EQ(shown(row.row, L::colPlayerEnc), EncounterPictures::Of(row.party).toImage());
    }
}

// The Stat column follows damage at once, without the list being rebuilt: a creature killed in the fight is
// defeated, a dying one is still in it, one brought back from death is in it again, and a status the game
// master set otherwise stays.
TEST_F(TformCreatureListTest, TheStatusColumnFollowsDamageAtOnce)
{
    // Everyone starts at 10 Hp with no damage; 501 and 502 are in the encounter, and 503 is not.
    exec("update being set PlayerEncounter = 11, Hp = 10, Hp_damage = 0");
    exec("update being set InEncounter = 1 where ID in (501, 502)");
    exec("update being set InEncounter = 0 where ID = 503");
    chooseView(5, 0);
    manager->RefreshViews(QString());
    QAbstractItemModel &model = *grid().model();
    const auto shownStatus = [&](int row) {
        return model.index(row - 1, L::colEncStatus - 1).data(Qt::DecorationRole).value<QPixmap>().toImage();
    };
    // Runs a damage record through the rule scripts; a negative amount heals, as the step back
    // from death shows.
    const auto hurt = [](int id, int points) {
        ASSERT_TRUE(manager->RunScript(QStringLiteral("var d = new damage_create(%1, \"Bite\"); "
                                                      "d.addPart(%2, \"Hp\", \"\", \"\"); d.adjust(); d.process();")
                                           .arg(id)
                                           .arg(points)));
    };
    // The steps run in order on the same creatures, so each Hp follows from the one before. 10 -
    // 13 = -3 is still in the fight. -3 - 10 = -13 is defeated. -15 stays defeated. -15 + 10 = -5
    // is back in. 502 drops from 10 to -15 in one blow. 503, out of the encounter, stays at 0 with
    // -10.
    const struct
    {
        const char *what;
        int id;
        int row;
        int points;
        int hp;
        int status;
    } steps[] = {
        { "dying is still in the fight", 501, 1, 13, -3, 1 },
        { "killed is defeated", 501, 1, 10, -13, 2 },
        { "more damage to the dead changes nothing", 501, 1, 2, -15, 2 },
        { "brought back from death is in the fight", 501, 1, -10, -5, 1 },
        { "killed outright from full hit points", 502, 2, 25, -15, 2 },
        { "a creature out of the encounter stays out", 503, 3, 20, -10, 0 },
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(step.what);
        hurt(step.id, step.points);
        EXPECT_EQ(value(step.id, "Hp").toInt(), step.hp);
        EXPECT_EQ(value(step.id, "InEncounter").toInt(), step.status);
        // The Hp cell and the status picture are read from the model with no refresh between the
        // steps.
        EXPECT_EQ(model.index(step.row - 1, L::colHp - 1).data().toInt(), step.hp);
        EXPECT_EQ(shownStatus(step.row), EncounterPictures::Of(step.status).toImage());
    }
    // A status the game master set by hand is his: healing a defeated creature that was never dead keeps it.
    exec("update being set InEncounter = 2, Hp = 5, Hp_damage = 5 where ID = 503");
    dmDb->tabBeing->Refresh();
    hurt(503, -3);
    EXPECT_EQ(value(503, "InEncounter").toInt(), 2);
}

TEST_F(TformCreatureListTest, TheInitiativeRollSpinsByOne)
{
    exec("update being set Init_Roll = 7, Init_Result = 9 where ID = 502");
    dmDb->tabBeing->Refresh();
    dmDb->qryBeingsView->Refresh();
    QVariant shown;
    // grdActionCellLoaded fills the shown roll of row 2, creature 502: 7.
    formCreatureList->grdActionCellLoaded(L::colInitRollShown, 2, shown);
    EXPECT_EQ(shown.toInt(), 7);
    // Each spin step moves Init_Roll and Init_Result together by one: 7/9 up to 8/10, then down
    // twice to 6/8; 501 is not touched.
    formCreatureList->grdActionSpinButtonClick(L::colInitRollShown, 2, TtsSpinButton::sbUp);
    EXPECT_EQ(value(502, "Init_Roll").toInt(), 8);
    EXPECT_EQ(value(502, "Init_Result").toInt(), 10) << "the count the rounds keep moves with the roll";
    formCreatureList->grdActionSpinButtonClick(L::colInitRollShown, 2, TtsSpinButton::sbDown);
    formCreatureList->grdActionSpinButtonClick(L::colInitRollShown, 2, TtsSpinButton::sbDown);
    EXPECT_EQ(value(502, "Init_Roll").toInt(), 6);
    EXPECT_EQ(value(502, "Init_Result").toInt(), 8);
    EXPECT_EQ(value(501, "Init_Roll").toInt(), 0);
}

// The roll's spin buttons open in the "Init Roll" cell, and step the stored roll.
TEST_F(TformCreatureListTest, TheInitRollCellOpensItsSpinButtons)
{
    exec("update being set Init_Roll = 7 where ID = 502");
    dmDb->tabBeing->Refresh();
    dmDb->qryBeingsView->Refresh();
    // Model row 1 is data row 2, creature 502.
    const QModelIndex cell = grid().model()->index(1, L::colInitRollShown - 1);
    ASSERT_TRUE(grid().model()->flags(cell) & Qt::ItemIsEditable);
    grid().setCurrentIndex(cell);
    grid().edit(cell);
    // The editor opened in the cell must be a QSpinBox, and stepping it writes the roll at once.
    auto *spin = grid().viewport()->findChild<QSpinBox *>();
    ASSERT_NE(spin, nullptr);
    spin->stepUp();
    EXPECT_EQ(value(502, "Init_Roll").toInt(), 8);
    // The other cells stay the script record's: none opens for typing.
    for (int col : { L::colName, L::colHp, L::colInitResult, L::colInitMod, L::colConditions })
        EXPECT_FALSE(grid().model()->flags(grid().model()->index(1, col - 1)) & Qt::ItemIsEditable) << col;
}

TEST_F(TformCreatureListTest, ACreatureDeletedWhileShownIsLeftAloneWithoutHarmToOthers)
{
    recordCommand("EnterDamageSame");
    // 502 is deleted under the list, which still shows three rows.
    exec("delete from being where ID = 502");
    // The list still shows the row until it is asked again.
    ASSERT_EQ(ListedCreatures::Ids().size(), 3);
    // A spin and a load on the deleted row, and a load on row 9 past the end, must change no other
    // creature's roll; the load past the end leaves shown invalid.
    formCreatureList->grdActionSpinButtonClick(L::colInitRollShown, 2, TtsSpinButton::sbUp);
    QVariant shown;
    formCreatureList->grdActionCellLoaded(L::colInitRollShown, 2, shown);
    formCreatureList->grdActionCellLoaded(L::colInitRollShown, 9, shown);
    EXPECT_FALSE(shown.isValid());
    select({ 2 });
    DialogHook hook;
    hook.answer(DialogResult::Yes);
    formCreatureList->EnterDamage1Click();
    // Enter Damage may run for the others or not at all, but never for 502.
    EXPECT_TRUE(calls().isEmpty() || !calls().contains(502));
    EXPECT_EQ(value(501, "Init_Roll").toInt(), 0);
    EXPECT_EQ(value(503, "Init_Roll").toInt(), 0);
}

// A double click does one thing: a column with a meaning of its own runs its command only, any other
// column opens the record's screen as on every record list.
TEST_F(TformCreatureListTest, ADoubleClickRunsItsColumnsCommandOrOpensTheRecordNeverBoth)
{
    // The three column commands are swapped for recorders and remembered for TearDown.
    auto ran = std::make_shared<QStringList>();
    for (const char *command : { "CreatureShow", "EnterDamage", "CreatureConditions" }) {
        OwnCommands::Install(QLatin1String(command), [ran, command] {
            ran->append(QLatin1String(command));
            return true;
        });
        m_recorded.append(QLatin1String(command));
    }
    int opened = 0;
    // The grid's double-click hook stands in for opening the record's screen, and the old hook is
    // put back after the loop.
    const QorDBgrid::PointHook previous = QorDBgrid::cbDblClick;
    QorDBgrid::cbDblClick = [&opened](QorDBgrid *, int, int) { ++opened; };
    const struct
    {
        int col;
        const char *command; // none: the record's screen
    } cases[] = {
        { L::colName, "CreatureShow" },
        { L::colHp, "EnterDamage" },
        { L::colConditions, "CreatureConditions" },
        { L::colAC, nullptr },
    };
    QWidget *window = formCreatureList->window();
    // The window must be shown and exposed so mouseDClick meets real cell rectangles.
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.col);
        ran->clear();
        opened = 0;
        // Pending events are handled before each cell's rectangle is read, so the layout is
        // current.
        QCoreApplication::processEvents();
        const QRect cell = grid().visualRect(grid().model()->index(1, c.col - 1));
        ASSERT_TRUE(cell.isValid());
        QTest::mouseDClick(grid().viewport(), Qt::LeftButton, {}, cell.center());
        EXPECT_EQ(*ran, c.command ? QStringList { QLatin1String(c.command) } : QStringList());
        EXPECT_EQ(opened, c.command ? 0 : 1);
    }
    QorDBgrid::cbDblClick = previous;
    window->hide();
}

TEST_F(TformCreatureListTest, ACommandNobodyAnswersIsSaidOnce)
{
    // With an empty handler EnterDamageSame has no answer.
    OwnCommands::Install("EnterDamageSame", {});
    select({ 1, 2, 3 });
    DialogHook hook;
    hook.answer(DialogResult::Yes);
    // Yes confirms for the three creatures and Ok closes the single message: two dialogs in all,
    // not one for each creature.
    hook.answer(DialogResult::Ok);
    formCreatureList->EnterDamage1Click();
    ASSERT_EQ(hook.shown().size(), 2);
    EXPECT_EQ(hook.shown().last().text, "\"Enter Damage\" not yet accessible");
}

} // namespace

// A player's client asks for the listed creatures; reading them leaves the list on its row.
TEST_F(TformCreatureListTest, ThePlayersListNamesTheListedCreaturesInOrderWithoutMovingTheList)
{
    // View 5 with order 1 lists by name, and the query is moved to 503 before reading.
    chooseView(5, 1);
    ASSERT_TRUE(dmDb->qryBeingsView->Locate(QStringLiteral("ID"), 503));
    // Each creature comes as ID:Name ending in CRLF, in listed order, and the cursor is still on
    // 503 afterwards.
    EXPECT_EQ(dmDb->CreatureListText(), "502:Archer\r\n503:Brute\r\n501:Cleric\r\n");
    EXPECT_EQ(dmDb->qryBeingsView->FieldByName(QStringLiteral("ID"))->AsInteger(), 503);

    dmDb->qryBeingsView->Close();
    EXPECT_EQ(dmDb->CreatureListText(), "") << "no list open, nothing listed";
}

namespace {

TEST_F(TformCreatureListTest, TheListsCursorAndItsRowMarkFollowWhoseTurnItIs)
{
    chooseView(5, 0);
    // Every creature still has its turn to take, all with the same roll of 10.
    exec("update being set Init_ToDo = 1, Init_Roll = 10");
    dmDb->tabBeing->Refresh();
    formCreatureList->show();
    QAbstractItemModel *rows = grid().model();
    for (const int expected : { 501, 502, 503 }) {
        SCOPED_TRACE(expected);
        DialogHook hook;
        ASSERT_TRUE(manager->ExecuteCommand(QStringLiteral("ActionNextCreature")));
        // The first press gives the first its turn; a further press ends it and moves on.
        if (currentId() != expected) {
            ASSERT_TRUE(manager->ExecuteCommand(QStringLiteral("ActionNextCreature")));
        }
        manager->RefreshViews(QString());
        ASSERT_EQ(currentId(), expected);
        // The list's current data row follows the turn, and only that row has a vertical header
        // text.
        const int row = grid().CurrentDataRow();
        ASSERT_GT(row, 0) << "the list stands on the creature whose turn it is";
        EXPECT_EQ(grid().DataSet()->FieldByName(QStringLiteral("ID"))->AsInteger(), expected);
        for (int r = 1; r <= rows->rowCount(); ++r)
            EXPECT_EQ(rows->headerData(r - 1, Qt::Vertical, Qt::DisplayRole).toString().isEmpty(), r != row)
                << "only its row is marked: " << r;
    }
}

} // namespace
