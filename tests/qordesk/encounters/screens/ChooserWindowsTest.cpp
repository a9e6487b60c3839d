// The dice roller, the target selection window and the hidden "Select Action" form on the starter campaign
// after a first start.

#include "FirstStartProgram.h"

#include "platform/sys/DialogHook.h"
#include "qordesk/core/data/DenyAutoBeingUpdate.h"
#include "qordesk/core/data/TdbCreature.h"
#include "qordesk/core/data/TdmDb.h"
#include "qordesk/core/records/CreatureRecords.h"
#include "qordesk/core/services/CoreActions.h"
#include "qordesk/core/services/EncounterServices.h"
#include "qordesk/core/services/QORmanager.h"
#include "qordesk/creatures/screens/TformCreatureList.h"
#include "qordesk/encounters/ActionScripts.h"
#include "qordesk/encounters/ActionTargetList.h"
#include "qordesk/encounters/DiceHistory.h"
#include "qordesk/encounters/screens/EncounterScreens.h"
#include "qordesk/encounters/screens/TargetGrid.h"
#include "qordesk/encounters/screens/TformActionSelect.h"
#include "qordesk/encounters/screens/TformDice.h"
#include "qordesk/encounters/screens/TformTargetSelection.h"
#include "qordesk/shell/ScreenService.h"
#include "qorparts/QORtoolbar.h"
#include "qorparts/QorDBgrid.h"

#include <QAction>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>

#include <iterator>

namespace {

// The counts are read in die order and each nonzero count becomes one term such as 2d6, joined by
// plus signs. The modifier keeps its own sign and is left out when it is zero. With no dice and no
// modifier the text is empty, and a positive modifier with no dice still carries its plus: {} with
// 4 gives "+4".
TEST(DiceHistory, BuildsTheDiceTextFromTheCountsAndTheModifier)
{
    const struct
    {
        QList<int> counts; // d4, d6, d8, d10, d12, d20, d100
        int modifier;
        const char *text;
    } cases[] = {
        { { 0, 2, 0, 0, 0, 1, 0 }, -3, "2d6+1d20-3" },
        { { 0, 0, 0, 0, 0, 1, 0 }, 0, "1d20" },
        { { 1, 0, 0, 0, 0, 0, 2 }, 5, "1d4+2d100+5" },
        { { 0, 0, 0, 0, 0, 0, 0 }, 0, "" },
        { { 0, 0, 0, 0, 0, 0, 0 }, -2, "-2" },
        { {}, 4, "+4" },
    };
    for (const auto &each : cases)
        EXPECT_EQ(DiceHistory::BuildText(each.counts, each.modifier), QLatin1String(each.text)) << each.text;
}

// A roll is remembered only when it has more than one die or a modifier: 1d20, d20 and 0d6 are
// not, while 2d20 and 1d20-1 are. Spaces around the text do not matter.
TEST(DiceHistory, RemembersRollsOfSeveralDiceOrSums)
{
    const struct
    {
        const char *text;
        bool remembered;
    } cases[] = {
        { "1d20", false },
        { "d20", false },
        { "0d6", false },
        { "2d20", true },
        { "1d20+5", true },
        { "1d20-1", true },
        { " 3d6 ", true },
    };
    for (const auto &each : cases)
        EXPECT_EQ(DiceHistory::Remembers(QLatin1String(each.text)), each.remembered) << each.text;
}

// After Size uses of 1d20+1 through 1d20+Size, the newest comes first and is 1d20+13, so this test
// holds only while Size is 13. Using 1d20+1 again moves it to the front, which leaves 1d20+2 as
// the least recently used, and 4d6 then pushes that one out.
TEST(DiceHistory, ARollAgainMovesToTheFrontAndTheFourteenthReplacesTheLeastRecentlyUsed)
{
    DiceHistory history;
    for (int i = 1; i <= DiceHistory::Size; ++i)
        history.Use(QStringLiteral("1d20+%1").arg(i));
    ASSERT_EQ(history.RecentFirst().size(), DiceHistory::Size);
    EXPECT_EQ(history.RecentFirst().first(), "1d20+13");
    EXPECT_EQ(history.RecentFirst().last(), "1d20+1");

    history.Use(QStringLiteral("1d20+1"));
    EXPECT_EQ(history.RecentFirst().first(), "1d20+1");
    EXPECT_EQ(history.RecentFirst().size(), DiceHistory::Size) << "its own button, no second one";

    history.Use(QStringLiteral("4d6"));
    const QStringList texts = history.RecentFirst();
    EXPECT_EQ(texts.size(), DiceHistory::Size);
    EXPECT_EQ(texts.first(), "4d6");
    EXPECT_FALSE(texts.contains("1d20+2")) << "the least recently used gave way";
    EXPECT_TRUE(texts.contains("1d20+1"));
}

// Wrapping puts a colon before and after every id, so an empty list is a single ":". Lookup
// accepts the wrapped form, the bare "12:15" form and a lone id. It matches whole ids only, so 15
// is found neither in 112 nor in 151.
TEST(ActionScripts, TheTargetSelectionStoresTheIdsEachClosedByAColon)
{
    EXPECT_EQ(ActionScripts::WrappedTargets({ 12, 15 }), ":12:15:");
    EXPECT_EQ(ActionScripts::WrappedTargets({}), ":");
    for (const char *stored : { ":12:15:", "12:15", "15" })
        EXPECT_TRUE(ActionScripts::NamesTarget(QLatin1String(stored), 15)) << stored;
    EXPECT_FALSE(ActionScripts::NamesTarget(QStringLiteral(":112:151:"), 15));
}

// The program is started once for the whole suite, so windows, the current creature and database
// rows left by one test are still there in the next.
class ChooserWindowsTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(FirstStartProgram::Start());
        EncounterScreens::Install();
    }
    static void TearDownTestSuite() { FirstStartProgram::Stop(); }

    // Hidden buttons are left out, so the list's length is the number of rolls the window shows,
    // in button order.
    static QStringList visibleHistory(const TformDice *dice)
    {
        QStringList texts;
        for (QToolButton *button : dice->historyButtons)
            if (!button->isHidden())
                texts.append(button->text());
        return texts;
    }
    // The creature's V_Target is read through the script engine. A value that never arrives
    // converts to an empty string.
    static QString storedTargets(int creature)
    {
        QVariant value;
        manager->RunScript(QStringLiteral("global.Creatures.getRecord(%1).V_Target").arg(creature), &value);
        return value.toString();
    }
};

TEST_F(ChooserWindowsTest, TheDiceRollerRollsItsTextAndKeepsTheMultiDiceRollsMostRecentFirst)
{
    ASSERT_TRUE(manager->ExecuteCommand(QStringLiteral("PrefDice")));
    TformDice *dice = formDice;
    ASSERT_NE(dice, nullptr);
    EXPECT_EQ(dice->windowTitle(), "Dice Roller");
    EXPECT_EQ(dice->edDice->text(), "1d20");

    // The counts build the text; one-sided dice make the rolls known.
    dice->counts.at(5)->setValue(0);
    dice->counts.at(1)->setValue(2);
    dice->edMod->setValue(-3);
    EXPECT_EQ(dice->edDice->text(), "2d6-3");
    // One-sided dice make the result certain: 1 + 1 + 5 = 7.
    dice->edDice->setText(QStringLiteral("2d1+5"));
    dice->butRoll->click();
    EXPECT_EQ(dice->edResult->text(), "7");
    EXPECT_EQ(dice->edResult->palette().color(QPalette::Base), QColor(Qt::red))
        << "the result flashes while the window goes on";
    dice->edDice->setText(QStringLiteral("d1"));
    dice->butRoll->click();
    EXPECT_EQ(dice->edResult->text(), "1");
    dice->edDice->setText(QStringLiteral("3d1"));
    // Roll() does what the button does. Of the three rolls only 3d1 and 2d1+5 are kept, and d1 is
    // not.
    dice->Roll();
    EXPECT_EQ(visibleHistory(dice), (QStringList { "3d1", "2d1+5" })) << "a single die is not kept";

    // A history button rolls its text again and comes to the front.
    dice->HistoryClick(1);
    EXPECT_EQ(dice->edResult->text(), "7");
    EXPECT_EQ(visibleHistory(dice), (QStringList { "2d1+5", "3d1" }));

    // A quick die rolls that die alone, with the modifier back at 0.
    dice->edMod->setValue(4);
    // A quick die replaces the whole text with that die and resets the modifier that was set to 4.
    dice->QuickDie(QStringLiteral("D4"));
    EXPECT_EQ(dice->edMod->value(), 0);
    EXPECT_EQ(dice->edDice->text(), "D4");
    const int quick = dice->edResult->text().toInt();
    EXPECT_TRUE(quick >= 1 && quick <= 4) << quick;

    // A text with no dice is refused and changes nothing.
    {
        // The hook answers the one expected warning with Ok, so the refused roll does not block
        // the test.
        DialogHook hook;
        hook.expect(DialogKind::Warning, DialogResult::Ok);
        dice->edDice->setText(QStringLiteral("apples"));
        dice->Roll();
    }
    EXPECT_EQ(dice->edResult->text().toInt(), quick);
    // A text whose sum could pass the largest whole number is refused, not shown cut to it; the largest
    // sum a roll gives is read whole.
    {
        DialogHook hook;
        hook.expect(DialogKind::Warning, DialogResult::Ok);
        // The largest possible sum is 100000 × 1000000 = 10^11, which is more than 2147483647, so
        // the roll is refused and the earlier result stays.
        dice->edDice->setText(QStringLiteral("100000d1000000"));
        dice->Roll();
        ASSERT_EQ(hook.shown().size(), 1);
        EXPECT_TRUE(hook.shown().first().text.contains(QLatin1String("more than 2147483647")))
            << hook.shown().first().text.toStdString();
    }
    EXPECT_EQ(dice->edResult->text().toInt(), quick);
    // The field must be wide enough for the longest int text, the eleven characters of
    // "-2147483648".
    EXPECT_GE(dice->edResult->minimumWidth(), dice->edResult->fontMetrics().horizontalAdvance(QStringLiteral("-2147483648")));

    // Clearing empties the text, shows 0 and leaves the d20 count at 0 rather than at its start
    // value of 1.
    dice->butClearClick();
    EXPECT_EQ(dice->edDice->text(), "");
    EXPECT_EQ(dice->edResult->text(), "0");
    EXPECT_EQ(dice->counts.at(5)->value(), 0);

    // Closing hides the one window; the command shows it again with its history.
    dice->close();
    // The command brings back the same object with its two remembered rolls, so closing only hid
    // it.
    ASSERT_TRUE(manager->ExecuteCommand(QStringLiteral("PrefDice")));
    EXPECT_EQ(formDice, dice);
    EXPECT_EQ(visibleHistory(dice).size(), 2);

    // A full history: every button is in the window at its default size, none pushed out of reach.
    for (int roll = 1; roll <= DiceHistory::Size; ++roll) {
        // Each text has at least two dice and a different modifier, roll × 11, so every one is
        // kept and none are merged.
        dice->edDice->setText(QStringLiteral("%1d1+%2").arg(roll + 1).arg(roll * 11));
        dice->Roll();
    }
    // Pending layout events run first, so the buttons' places are final before they are checked.
    QCoreApplication::processEvents();
    ASSERT_EQ(visibleHistory(dice).size(), DiceHistory::Size);
    for (QToolButton *button : dice->historyButtons) {
        EXPECT_TRUE(button->isVisible()) << button->text().toStdString();
        // The button's own origin is mapped into the window's coordinates to get its place there.
        const QRect place(button->mapTo(dice, QPoint(0, 0)), button->size());
        EXPECT_TRUE(dice->rect().contains(place)) << button->text().toStdString();
    }
}

TEST_F(ChooserWindowsTest, TheTargetSelectionStoresTheMarkedCreaturesAndShowsEachCreaturesOwn)
{
    // The first three creatures listed serve as the actor, another creature and a third one.
    const QList<ActionTargetList::Row> listed = ActionTargetList::Load();
    ASSERT_GE(listed.size(), 3);
    const int actor = listed.at(0).id, other = listed.at(1).id;
    ASSERT_TRUE(manager->SetCurrentCreature(actor));
    auto *window = qobject_cast<TformTargetSelection *>(
        ScreenService::ShowScreen(QStringLiteral("TformTargetSelection"), false, true));
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), "Target/Action Selection");
    // One tick fills the grid for the current creature.
    window->timerTimer();
    ASSERT_EQ(window->grdAction->rowCount(), listed.size());
    const int widths[] = { 30, 35, 77, 25, 24, 118, 3006 };
    for (int column = 0; column < int(std::size(widths)); ++column)
        EXPECT_EQ(window->grdAction->columnWidth(column), widths[column]) << column;
    EXPECT_TRUE(window->grdAction->isColumnHidden(TargetGrid::Id));

    // A click, then a Ctrl+click.
    window->grdAction->selectRow(1);
    window->grdAction->selectionModel()->select(
        window->grdAction->model()->index(2, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    const QString both = QStringLiteral(":%1:%2:").arg(other).arg(listed.at(2).id);
    EXPECT_EQ(storedTargets(actor), both);
    EXPECT_EQ(window->edNumTargets->text(), "") << "this window leaves Num Targets empty";
    // With nothing marked, the stored value is the wrapped empty list ":".
    window->grdAction->clearSelection();
    EXPECT_EQ(storedTargets(actor), ":");

    // Another creature shows its own targets, in any stored form; the first one's come back with it.
    window->grdAction->selectRow(2);
    manager->RunScript(QStringLiteral("global.Creatures.getRecord(%1).setVar( \"V_Target\", \"%2:%3\" );")
                           .arg(other)
                           .arg(actor)
                           .arg(listed.at(2).id));
    ASSERT_TRUE(manager->SetCurrentCreature(other));
    window->timerTimer();
    EXPECT_EQ(TargetGrid::Chosen(window->grdAction, listed).size(), 2);
    // Row 0 is the actor, so the other creature's targets select rows 0 and 2.
    EXPECT_TRUE(window->grdAction->item(0, TargetGrid::Name)->isSelected());
    EXPECT_EQ(storedTargets(actor), QStringLiteral(":%1:").arg(listed.at(2).id))
        << "marking again stores nothing";
    EXPECT_EQ(window->edNumTargets->text(), "");

    // While a script holds the creatures the list is left as it is.
    {
        // While the guard lives, changing the current creature does not redraw the grid, so the
        // selection stays. Once the guard is gone, the next tick shows the actor's stored row 2
        // alone.
        DenyAutoBeingUpdate scriptRunning;
        ASSERT_TRUE(manager->SetCurrentCreature(actor));
        window->timerTimer();
        EXPECT_TRUE(window->grdAction->item(0, TargetGrid::Name)->isSelected());
    }
    window->timerTimer();
    EXPECT_FALSE(window->grdAction->item(0, TargetGrid::Name)->isSelected());
    EXPECT_TRUE(window->grdAction->item(2, TargetGrid::Name)->isSelected());
    window->close();
}

// The window's toolbar: the main window's actions for a creature made on the web generator, the creature
// screen and the encounter management, and "Refresh List", which offers the creature list's own menu.
TEST_F(ChooserWindowsTest, TheTargetSelectionsToolbarAddsAGeneratedCreatureAndOffersTheCreatureListsMenu)
{
    auto *window = qobject_cast<TformTargetSelection *>(
        ScreenService::ShowScreen(QStringLiteral("TformTargetSelection"), false, true));
    ASSERT_NE(window, nullptr);
    // Finds a toolbar action by its object name, or null when there is none.
    const auto action = [window](const char *name) -> QAction * {
        for (QAction *each : window->toolbar->actions())
            if (each->objectName() == QLatin1String(name))
                return each;
        return nullptr;
    };
    const struct
    {
        const char *name, *caption;
    } offered[] = { { "actCreatureAddVanto", "PC/NPC/Monster" }, { "actCreatureShow", "Creature" },
        { "actActionManage", "Actions" } };
    for (const auto &each : offered) {
        QAction *button = action(each.name);
        ASSERT_NE(button, nullptr) << each.name;
        EXPECT_EQ(button->text(), QLatin1String(each.caption));
    }
    // The spy counts triggers of the main window's own action, which shows that the toolbar button
    // forwards to it.
    QSignalSpy screenShown(EncounterScreens::MainAction("actActionManage"), &QAction::triggered);
    action("actActionManage")->trigger();
    EXPECT_EQ(screenShown.count(), 1) << "the button runs the main window's own action";
    QAction *refresh = action("butRefreshList");
    ASSERT_NE(refresh, nullptr);
    EXPECT_EQ(refresh->toolTip(), "Refresh List");
    refresh->trigger();
    ASSERT_NE(formCreatureList, nullptr);
    ASSERT_NE(formCreatureList->grdPopup, nullptr);
    EXPECT_TRUE(formCreatureList->grdPopup->isVisible());
    // The popup is hidden again so that it does not carry over into later tests.
    formCreatureList->grdPopup->hide();
    window->close();
}

// The naming of a core action reaches the hidden "Select Action" form made at start-up: each kind of
// source chooses its columns, "Class Ability" binds the grid to the creature's class abilities, any other
// kind changes nothing, and the name is always empty.
TEST_F(ChooserWindowsTest, TheNamingOfACoreActionPreparesTheHiddenSelectActionFormForItsKind)
{
    TformActionSelect *form = formActionSelect;
    ASSERT_NE(form, nullptr) << "made at start-up";
    EXPECT_EQ(EncounterServices::ActionSelect(), form);
    EXPECT_EQ(form->windowTitle(), "Select Action");
    ASSERT_NE(dbCreature, nullptr);
    // The grid's binding and the column text are cleared first, so the first cases show only what
    // the naming call sets. Later rows expect the abilities binding that the "Class Ability" row
    // left, so the order of the cases matters.
    form->grid->SetDataSource(nullptr);
    form->columnSpec.clear();

    TDataSource *abilities = dbCreature->dsCreatAbilities;
    const struct
    {
        const char *kind, *columns;
        TDataSource *bound;
    } cases[] = {
        { "Spells", "Lev:Level:30, Num:Num:10, Name:spellName:100", nullptr },
        { "Attack", "Lev:Level:30, Num:Num:10, Name:spellName:100", nullptr },
        { "Class Ability", "Name:Name:50", abilities },
        { "Skills", "Skill:Skill:30, Rank:Ranks:10", abilities },
        { "Standard Action", "Skill:Skill:30, Rank:Ranks:10", abilities },
        { "Items", "Skill:Skill:30, Rank:Ranks:10", abilities },
    };
    for (const auto &each : cases) {
        CoreAction action;
        action.name = QLatin1String(each.kind);
        // Naming returns an empty string for every kind, and the form's columns and grid binding
        // are what is checked.
        EXPECT_EQ(manager->CoreActionName(action), QString()) << each.kind;
        EXPECT_EQ(form->columnSpec, QLatin1String(each.columns)) << each.kind;
        EXPECT_EQ(form->grid->DataSource(), each.bound) << each.kind;
    }
    EXPECT_TRUE(form->isHidden()) << "the form is never shown";
}

} // namespace
