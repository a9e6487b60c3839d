// The table's clock and the turn in the program's windows, on the starter campaign after a first start.

#include "FirstStartProgram.h"

#include "platform/db/DayCount.h"
#include "platform/db/TField.h"
#include "platform/db/TQuery.h"
#include "platform/db/TTable.h"
#include "platform/sys/DialogHook.h"
#include "platform/ui/TDBEdit.h"
#include "platform/ui/TDateTimePicker.h"
#include "platform/ui/TtsColumn.h"
#include "qordesk/core/data/TdbCreature.h"
#include "qordesk/core/data/TdmDb.h"
#include "qordesk/core/records/RecalcQueue.h"
#include "qordesk/core/records/CreatureRecords.h"
#include "qordesk/core/script/HostFunctions.h"
#include "qordesk/core/services/GameClock.h"
#include "qordesk/core/services/QORmanager.h"
#include "qordesk/core/services/RefreshFlags.h"
#include "qordesk/creatures/screens/TformCreatureList.h"
#include "qordesk/creatures/screens/TformCreatureListOptions.h"
#include "qordesk/encounters/screens/EncounterScreens.h"
#include "qordesk/encounters/screens/TformAction.h"
#include "qordesk/encounters/screens/TformDateEdit.h"
#include "qordesk/encounters/screens/TformExpireList.h"
#include "qordesk/encounters/screens/TformExpiryUpdate.h"
#include "qordesk/encounters/screens/TformInitEdit.h"
#include "qordesk/shell/ScreenService.h"
#include "qordesk/shell/TformMain.h"
#include "qorparts/QORtoolbar.h"
#include "qorparts/QorDBgrid.h"
#include "qorparts/QorTemplGrid.h"

#include <QApplication>
#include <QButtonGroup>
#include <QHeaderView>
#include <QLayout>
#include <QCheckBox>
#include <QMenu>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QWindow>

namespace {

class EncounterWindowsTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(FirstStartProgram::Start());
        EncounterScreens::Install();
    }
    static void TearDownTestSuite() { FirstStartProgram::Stop(); }

    static double stored(const QString &sql)
    {
        TQuery query;
        query.SetDatabase(dmDb->db);
        query.SetSQL(sql);
        query.Open();
        return query.Eof() ? -1 : query.Fields().at(0)->AsFloat();
    }
    static QStringList conditions()
    {
        TQuery query;
        query.SetDatabase(dmDb->db);
        query.SetSQL(QStringLiteral("select Name from beingConditions order by BeingID"));
        query.Open();
        QStringList names;
        for (query.First(); !query.Eof(); query.Next())
            names.append(query.Fields().at(0)->AsString());
        return names;
    }
    static TField *clockField() { return dmDb->tabConfig->FieldByName(QStringLiteral("CurrTime")); }
    // Expects the expiry update to be shown modally, over the expiry list, and does there what the game
    // master does; the names of the conditions it offered are added to `offered`.
    static void expectChoices(DialogHook &hook, QStringList &offered, const char *press)
    {
        hook.expect(DialogKind::Window, [&offered, press](const DialogRequest &request) {
            EXPECT_EQ(request.caption, "Expiry/Update");
            EXPECT_TRUE(formExpireList && formExpireList->isVisible()) << "the expiry list opens first";
            if (!formExpiryUpdate)
                return DialogResult::Cancel;
            EXPECT_TRUE(formExpiryUpdate->isWindow()) << "a window of its own";
            for (int row = 1; row <= formExpiryUpdate->grid->Rows(); ++row)
                offered.append(formExpiryUpdate->grid->Cell(2, row).toString());
            if (qstrcmp(press, "Process") == 0)
                formExpiryUpdate->tbProcess->trigger();
            else
                button(formExpiryUpdate->toolbar, press)->trigger();
            return DialogResult::Ok;
        });
    }
    static QAction *button(QORtoolbar *toolbar, const char *caption)
    {
        for (QAction *action : toolbar->actions())
            if (action->text() == QLatin1String(caption))
                return action;
        ADD_FAILURE() << "no button " << caption;
        return new QAction(toolbar);
    }
};

TEST_F(EncounterWindowsTest, TheDateDialogShiftsByItsUnitsAndWritesOnlyOnOk)
{
    const double before = GameClock::Time();
    TformDateEdit dialog;
    EXPECT_EQ(dialog.windowTitle(), "Date Edit");
    QStringList units;
    for (QAbstractButton *unit : dialog.units->buttons())
        units.append(unit->text());
    EXPECT_EQ(units, (QStringList { "Round(s)", "Minutes(s)", "Hours(s)", "Days(s)" }));
    dialog.SetShownValue(2.75);
    EXPECT_EQ(dialog.dtDate->date(), QDate(1900, 1, 1));
    EXPECT_EQ(dialog.dtTime->time(), QTime(18, 0));
    dialog.SetShownValue(36526.0 + (23 * 3600 + 59 * 60 + 57) / 86400.0);
    dialog.butAddClick();
    EXPECT_EQ(dialog.dtDate->date(), QDate(2000, 1, 2));
    EXPECT_EQ(dialog.dtTime->time(), QTime(0, 0, 3));
    dialog.edAmount->setText(QStringLiteral("0"));
    dialog.butSubtractClick();
    EXPECT_EQ(dialog.dtTime->time(), QTime(0, 0, 3));
    dialog.edAmount->setText(QStringLiteral("2"));
    dialog.units->button(3)->setChecked(true);
    dialog.butSubtractClick();
    EXPECT_EQ(dialog.dtDate->date(), QDate(1999, 12, 31));

    // The amount's arrows sit at its right edge, within its height, the up one above the down one; a
    // click steps the amount.
    dialog.show();
    QTest::qWait(10);
    const QRect amount(dialog.edAmount->mapTo(&dialog, QPoint(0, 0)), dialog.edAmount->size());
    const QList<QToolButton *> arrows = dialog.UpDown1->findChildren<QToolButton *>();
    ASSERT_EQ(arrows.size(), 2);
    const QRect up(arrows[0]->mapTo(&dialog, QPoint(0, 0)), arrows[0]->size());
    const QRect down(arrows[1]->mapTo(&dialog, QPoint(0, 0)), arrows[1]->size());
    EXPECT_GE(up.left(), amount.right());
    EXPECT_LE(up.left(), amount.right() + 4);
    EXPECT_GE(up.top(), amount.top());
    EXPECT_LE(down.bottom(), amount.bottom());
    EXPECT_LE(up.bottom(), down.top());
    QTest::mouseClick(arrows[0], Qt::LeftButton);
    EXPECT_EQ(dialog.edAmount->text(), "3");
    QTest::mouseClick(arrows[1], Qt::LeftButton);
    EXPECT_EQ(dialog.edAmount->text(), "2");
    dialog.hide();

    // Cancel leaves the field; Ok writes what the pickers show.
    dialog.SetField(clockField());
    dialog.butAddClick();
    dialog.reject();
    EXPECT_EQ(GameClock::Time(), before);
    dialog.butOkClick();
    EXPECT_EQ(GameClock::Time(), GameClock::Shifted(before, 2, GameClock::Unit::Day));
    manager->SetGameTime(before);
}

TEST_F(EncounterWindowsTest, MovingTheClockPastTimedConditionsOffersThemAndProcessRemovesThem)
{
    const double start = GameClock::Time();
    const QStringList starter = conditions();
    ASSERT_EQ(starter, (QStringList { "Light", "Torch", "Dazed", "Shaken" }));
    // Through the date dialog, whatever it answered: the expiry list opens; nothing has ended yet, so
    // nothing is offered.
    {
        DialogHook hook;
        hook.expect(DialogKind::Window, DialogResult::Cancel);
        manager->EditDateField(clockField());
        EXPECT_EQ(hook.shown().size(), 1);
    }
    ASSERT_TRUE(formExpireList) << "the expiry list opens first";
    EXPECT_TRUE(formExpireList->isVisible());
    // The choice made for the pass closed itself at once and is freed with the next events.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(formExpiryUpdate) << "nothing offered";
    // A minute on: the wolves' daze and fear have ended. The choice is shown modally; the game master
    // unticks nothing and presses "Process".
    {
        DialogHook hook;
        QStringList offered;
        expectChoices(hook, offered, "Process");
        manager->SetGameTime(GameClock::Shifted(start, 1, GameClock::Unit::Minute));
        EXPECT_EQ(hook.shown().size(), 1);
        EXPECT_EQ(offered.size(), 2);
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(formExpiryUpdate);
    EXPECT_EQ(conditions(), (QStringList { "Light", "Torch" }));
    // The clock asks for the choice docked; it floated only for its modal view and leaves no page behind.
    const ToolBrDef *choice = QORtoolbar::findCache(QStringLiteral("TformExpiryUpdate"));
    ASSERT_NE(choice, nullptr);
    EXPECT_TRUE(choice->docked);
    ASSERT_NE(QORtoolbar::PrimaryDockSite(), nullptr);
    for (int page = 0; page < QORtoolbar::PrimaryDockSite()->count(); ++page)
        EXPECT_NE(QORtoolbar::PrimaryDockSite()->tabText(page), "Select Choices");
    // Closed without "Process": the light stays, and is offered again at the next move.
    for (int pass = 0; pass < 2; ++pass) {
        DialogHook hook;
        QStringList offered;
        expectChoices(hook, offered, "Close");
        manager->SetGameTime(GameClock::Shifted(start, 20 + pass, GameClock::Unit::Minute));
        EXPECT_EQ(offered, QStringList { "Light" });
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(formExpiryUpdate);
    }
    EXPECT_EQ(conditions(), (QStringList { "Light", "Torch" }));
    manager->SetGameTime(start);
    formExpireList->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(EncounterWindowsTest, NewWindowsOpenOverTheMainWindowOneBelowTheOther)
{
    const QRect screen = formMain->screen()->availableGeometry();
    formMain->setGeometry(QRect(screen.topLeft() + QPoint(40, 30), QSize(600, 450)));
    QWidget first, second;
    for (QWidget *window : { &first, &second }) {
        window->resize(200, 150);
        window->show();
    }
    const QRect main = formMain->frameGeometry();
    EXPECT_TRUE(main.contains(first.frameGeometry().center())) << "not over the main window";
    EXPECT_NE(first.pos(), main.topLeft()) << "over the main window's menu bar";
    EXPECT_EQ(second.pos() - first.pos(), QPoint(24, 24)) << "one over the other";
    // Near the screen's edge a window still opens whole on the screen.
    formMain->move(screen.right() - 300, screen.bottom() - 200);
    QWidget third;
    third.resize(320, 240);
    third.show();
    EXPECT_TRUE(screen.contains(third.frameGeometry())) << "off the screen";
}

TEST_F(EncounterWindowsTest, TheExpiryListShowsTimeLeftAndKeepsExemptDurations)
{
    dmDb->ExecSQL(QStringLiteral("insert into beingConditions (BeingID, Src, SrcID, Name, Duration, Active, "
                                 "Expiry, ExpireTime) values (2003, 'Spell', 1, 'Ward', 'N/A', 1, :t, :t)"),
        { { "t", GameClock::Time() } });
    dmDb->ExecSQL(QStringLiteral("insert into beingConditions (BeingID, Src, SrcID, Name, Duration, Active, "
                                 "Expiry, ExpireTime) values (2003, 'Spell', 3, 'Blink', '5', 1, :t, :e)"),
        { { "t", GameClock::Time() }, { "e", GameClock::Time() + 30 / 86400.0 } });
    auto *list = qobject_cast<TformExpireList *>(ScreenService::ShowScreen(QStringLiteral("TformExpireList"), false, true));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->windowTitle(), "Expiry List");
    // Its buttons say what they do: none shows an action's inner name.
    for (const QAction *button : list->toolbar->actions())
        EXPECT_FALSE(button->text().startsWith(QLatin1String("act"))) << button->text().toStdString();
    QMap<QString, QString> left;
    TTable &rows = *list->tabExpires;
    for (rows.First(); !rows.Eof(); rows.Next())
        left.insert(rows.FieldByName("Name")->AsString(), rows.FieldByName("Durn")->AsString());
    EXPECT_EQ(left.value("Torch"), "60m") << "exactly an hour is still counted in minutes";
    EXPECT_EQ(left.value("Light"), "10m");
    EXPECT_EQ(left.value("Ward"), "N/A");
    EXPECT_EQ(left.value("Blink"), "5r");
    ASSERT_TRUE(rows.Locate(QStringLiteral("Name"), QStringLiteral("Ward")));
    rows.Edit();
    rows.FieldByName("Desc")->SetAsString(QStringLiteral("edited"));
    rows.Post();
    EXPECT_EQ(stored("select Duration = 'N/A' from beingConditions where Name = 'Ward'"), 1.0);
    ASSERT_TRUE(rows.Locate(QStringLiteral("Name"), QStringLiteral("Torch")));
    rows.Edit();
    rows.Post();
    EXPECT_EQ(stored("select RoundsLeft from beingConditions where Name = 'Torch'"), 0.0);

    // Left open while the clock moves on: the time left follows, and a removed row goes, without the
    // game master moving in the list.
    const double start = GameClock::Time();
    ASSERT_TRUE(rows.Locate(QStringLiteral("Name"), QStringLiteral("Light")));
    {
        DialogHook hook;
        QStringList offered;
        expectChoices(hook, offered, "Process");
        manager->SetGameTime(GameClock::Shifted(start, 1, GameClock::Unit::Minute));
        EXPECT_FALSE(offered.isEmpty());
    }
    EXPECT_EQ(rows.FieldByName("Durn")->AsString(), "9m");
    left.clear();
    for (rows.First(); !rows.Eof(); rows.Next())
        left.insert(rows.FieldByName("Name")->AsString(), rows.FieldByName("Durn")->AsString());
    EXPECT_EQ(left.value("Light"), "9m");
    // What ends within the minute (the blink, and the wolves' daze and fear) is processed away.
    EXPECT_EQ(left.keys(), (QStringList { "Light", "Torch", "Ward" }));
    list->close();
    manager->SetGameTime(start);
    dmDb->ExecSQL(QStringLiteral("delete from beingConditions where Name = 'Ward'"));
}

TEST_F(EncounterWindowsTest, FirstRoundShowsTheInitiativeWithoutTheListOptionsAndTheChoicesShowTheirRows)
{
    // The options of the creature list were never opened in this run.
    delete ScreenService::LiveScreen(QStringLiteral("TformCreatureListOptions"));
    ASSERT_FALSE(formCreatureListOptions);
    auto *list = qobject_cast<TformCreatureList *>(
        ScreenService::ShowScreen(QStringLiteral("TformCreatureList"), false, false));
    ASSERT_NE(list, nullptr);
    for (int col : { int(TformCreatureList::colInitResult), int(TformCreatureList::colInitTodo) })
        list->grdAction->Col(col)->SetVisible(false);
    auto *turn = qobject_cast<TformAction *>(ScreenService::ShowScreen(QStringLiteral("TformAction"), false, true));
    ASSERT_NE(turn, nullptr);
    const double start = GameClock::Time();
    turn->chkAddTime->setChecked(false);
    turn->butFirstRoundClick();
    EXPECT_EQ(GameClock::Time(), start);
    for (int col : { int(TformCreatureList::colInitResult), int(TformCreatureList::colInitTodo) })
        EXPECT_TRUE(list->grdAction->Col(col)->Visible()) << col;

    // At the window's own size each choice list has room for more than three rows.
    turn->pages->setCurrentIndex(1);
    turn->resize(640, 680);
    turn->layout()->activate();
    QorDBgrid *shown = turn->choiceGrids.value(0);
    ASSERT_NE(shown, nullptr);
    const int rows = (shown->height() - shown->horizontalHeader()->sizeHint().height())
        / shown->verticalHeader()->defaultSectionSize();
    EXPECT_GT(rows, 3);
    turn->chkAddTime->setChecked(true);
    turn->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(EncounterWindowsTest, TheTurnWindowStartsRoundsWalksTheOrderAndShowsTheClock)
{
    auto *turn = qobject_cast<TformAction *>(ScreenService::ShowScreen(QStringLiteral("TformAction"), false, true));
    ASSERT_NE(turn, nullptr);
    EXPECT_EQ(turn->windowTitle(), "Action!");
    EXPECT_TRUE(turn->chkAddTime->isChecked());
    const double start = GameClock::Time();
    ScreenService::ShowScreen(QStringLiteral("TformCreatureListOptions"), false, false);
    ASSERT_NE(formCreatureListOptions, nullptr);
    formCreatureListOptions->chkInit->setChecked(false);
    formCreatureListOptions->butApplyClick();
    // The starter's dazed wolf would lose its turn when it rolls highest: the walk starts with everyone able to act.
    dmDb->ExecSQL(QStringLiteral("delete from beingConditions where Name = 'Dazed'"));
    {
        // The round's six seconds end a blessing: the game master keeps it.
        dmDb->ExecSQL(QStringLiteral("insert into beingConditions (BeingID, Src, SrcID, Name, Duration, Active, "
                                     "Expiry, ExpireTime) values (2003, 'Spell', 2, 'Blessed', '1', 1, :t, :e)"),
            { { "t", start }, { "e", start + 3 / 86400.0 } });
        DialogHook hook;
        QStringList offered;
        expectChoices(hook, offered, "Close");
        turn->butFirstRoundClick();
        EXPECT_TRUE(offered.contains("Blessed"));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_EQ(stored("select RoundNo from config"), 1.0);
    EXPECT_EQ(turn->edRound->text(), "1");
    EXPECT_TRUE(formCreatureListOptions->chkInit->isChecked()) << "the creature list shows the initiative";
    EXPECT_EQ(GameClock::Time(), GameClock::Shifted(start, 1, GameClock::Unit::Round));
    EXPECT_EQ(turn->dtTime->time(), DayCount::toDateTime(GameClock::Time()).time()) << "the pickers follow";

    const QStringList listed = HostFunctions::ListedCreatureIds().split(u',', Qt::SkipEmptyParts);
    ASSERT_GE(listed.size(), 2);
    const int first = int(stored(QStringLiteral("select ID from being where ID in (%1) order by Init_Order")
                                     .arg(listed.join(u','))));
    EXPECT_EQ(dmDb->Creatures().CurrentCreatureId(), first) << "the first in the order has its turn at once";
    turn->butCompleteClick();
    EXPECT_EQ(stored(QStringLiteral("select Init_ToDo from being where ID = %1").arg(first)), 0.0);

    turn->chkAddTime->setChecked(false);
    // The round ends on the last in the order; the new round gives the first its turn, as the menu's does.
    const int last = int(stored(QStringLiteral("select ID from being where ID in (%1) order by Init_Order desc")
                                    .arg(listed.join(u','))));
    ASSERT_TRUE(manager->SetCurrentCreature(last));
    {
        DialogHook hook;
        turn->butStartRoundClick();
        EXPECT_TRUE(hook.shown().isEmpty()) << "the clock did not move";
    }
    EXPECT_EQ(stored("select RoundNo from config"), 2.0);
    EXPECT_EQ(GameClock::Time(), GameClock::Shifted(start, 1, GameClock::Unit::Round)) << "no time added";
    EXPECT_EQ(stored(QStringLiteral("select Init_ToDo from being where ID = %1").arg(first)), 1.0);
    EXPECT_EQ(dmDb->Creatures().CurrentCreatureId(), first) << "the first in the order has the new round's turn";

    // The current creature's attack becomes its action, its weapon in the main hand.
    turn->pagChoices->setCurrentIndex(0);
    turn->chkAutoExecute->setChecked(false);
    QorDBgrid *attacks = turn->choiceGrids.first();
    ASSERT_TRUE(attacks->DataSource() && attacks->DataSource()->DataSet());
    if (!attacks->DataSource()->DataSet()->IsEmpty()) {
        turn->butSelectChoiceClick();
        EXPECT_EQ(dmDb->tabBeing->FieldByName("Action_pri")->AsString(), "Attack");
        EXPECT_EQ(dmDb->tabBeing->FieldByName("ActionNumPri")->AsInteger(), 2);
        EXPECT_TRUE(dmDb->tabBeing->FieldByName("status")->AsString().startsWith("Attack: "));
    }
    // A click on the action group's "Select", as the mouse gives it, chooses the attack and opens no menu.
    dmDb->ExecSQL(QStringLiteral("update being set Action_pri = '', ActionNumPri = 0 where ID = %1").arg(first));
    dmDb->tabBeing->Refresh();
    turn->pages->setCurrentIndex(1);
    turn->show();
    QCoreApplication::processEvents();
    if (!attacks->DataSource()->DataSet()->IsEmpty()) {
        QWindow *shown = turn->butSelectAction->window()->windowHandle();
        ASSERT_NE(shown, nullptr);
        const QPoint at = turn->butSelectAction->mapTo(turn->butSelectAction->window(), turn->butSelectAction->rect().center());
        QTest::mousePress(shown, Qt::LeftButton, {}, at);
        QTest::mouseRelease(shown, Qt::LeftButton, {}, at);
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        EXPECT_EQ(dmDb->tabBeing->FieldByName("ActionNumPri")->AsInteger(), 2) << "the click chose the attack";
        EXPECT_EQ(dmDb->tabBeing->FieldByName("Action_pri")->AsString(), "Attack");
        if (QWidget *open = QApplication::activePopupWidget())
            open->close();
    }
    // Its right button pops up the core actions.
    emit turn->butSelectAction->customContextMenuRequested(QPoint(2, 2));
    QWidget *popup = QApplication::activePopupWidget();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->objectName(), "popupAction");
    // The starter rules ship the turn's core actions, grouped by the time they take.
    QStringList groups, standard;
    for (QAction *group : popup->actions()) {
        groups.append(group->text());
        if (group->text() == QLatin1String("Standard Action") && group->menu())
            for (QAction *action : group->menu()->actions())
                standard.append(action->text());
    }
    EXPECT_EQ(groups, (QStringList { "Standard Action", "Full-Round Action", "Move Action", "Other" }));
    EXPECT_TRUE(standard.contains(QStringLiteral("Attack"))) << standard.join(u',').toStdString();
    popup->close();
    turn->close();
    dmDb->ExecSQL(QStringLiteral("delete from beingConditions where Name = 'Blessed'"));
    manager->SetGameTime(start);
}

// "Start New Round" gives the first in the order its turn, stored with the round, before the expiry list that the
// round's six seconds bring up shows: a program ended while that list is up starts again on the first's turn.
TEST_F(EncounterWindowsTest, StartNewRoundGivesTheFirstItsTurnBeforeTheExpiryListShows)
{
    // A turn window an earlier test closed is gone first, not reused half-deleted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    auto *turn = qobject_cast<TformAction *>(ScreenService::ShowScreen(QStringLiteral("TformAction"), false, true));
    ASSERT_NE(turn, nullptr);
    const double start = GameClock::Time();
    turn->chkAddTime->setChecked(false);
    // The starter's dazed wolf would lose its turn when it rolls highest.
    dmDb->ExecSQL(QStringLiteral("delete from beingConditions where Name = 'Dazed'"));
    turn->butFirstRoundClick();
    const QStringList listed = HostFunctions::ListedCreatureIds().split(u',', Qt::SkipEmptyParts);
    ASSERT_GE(listed.size(), 2);
    const QString inOrder = QStringLiteral("select ID from being where ID in (%1) order by Init_Order").arg(listed.join(u','));
    const int first = int(stored(inOrder)), last = int(stored(inOrder + QStringLiteral(" desc")));
    ASSERT_TRUE(manager->SetCurrentCreature(last));

    turn->chkAddTime->setChecked(true);
    dmDb->ExecSQL(QStringLiteral("insert into beingConditions (BeingID, Src, SrcID, Name, Duration, Active, "
                                 "Expiry, ExpireTime) values (2003, 'Spell', 2, 'Blessed', '1', 1, :t, :e)"),
        { { "t", start }, { "e", start + 3 / 86400.0 } });
    {
        DialogHook hook;
        int storedTurn = 0, currentTurn = 0;
        hook.expect(DialogKind::Window, [&](const DialogRequest &) {
            storedTurn = int(stored("select CurrentCreature from config"));
            currentTurn = dmDb->Creatures().CurrentCreatureId();
            if (formExpiryUpdate)
                button(formExpiryUpdate->toolbar, "Close")->trigger();
            return DialogResult::Ok;
        });
        turn->butStartRoundClick();
        EXPECT_EQ(hook.shown().size(), 1) << "the expiry list showed";
        EXPECT_EQ(storedTurn, first) << "what a restart reads while the list is up";
        EXPECT_EQ(currentTurn, first);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_EQ(dmDb->Creatures().CurrentCreatureId(), first) << "the turn is given once";
    turn->close();
    dmDb->ExecSQL(QStringLiteral("delete from beingConditions where Name = 'Blessed'"));
    manager->SetGameTime(start);
}

// "Other" > "Update" runs the current creature's pending recalculation steps and marks none of its own.
TEST_F(EncounterWindowsTest, OtherUpdateRecalculatesWhatIsPendingAndMarksNothing)
{
    struct Recording : RecalcQueue
    {
        QList<quint32> marked;
        QList<int> recalculated;
        void SetFlags(int creatureId, quint32 bits, bool on) override
        {
            marked.append(bits);
            RecalcQueue::SetFlags(creatureId, bits, on);
        }
        void Recalculate(int creatureId) override { recalculated.append(creatureId); }
    } recording;
    ASSERT_TRUE(manager->SetCurrentCreature(2001));
    auto *turn = qobject_cast<TformAction *>(ScreenService::ShowScreen(QStringLiteral("TformAction"), false, true));
    ASSERT_NE(turn, nullptr);
    QAction *update = nullptr;
    for (QAction *action : turn->popOther->actions())
        if (action->text() == QLatin1String("Update"))
            update = action;
    ASSERT_NE(update, nullptr);
    RecalcQueue *before = &RecalcQueue::Program();
    RecalcQueue::Install(&recording);
    const auto restore = qScopeGuard([before] { RecalcQueue::Install(before); });
    update->trigger();
    EXPECT_EQ(recording.recalculated, QList<int> { 2001 });
    EXPECT_TRUE(recording.marked.isEmpty());
    turn->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(EncounterWindowsTest, TheRollEntryRefusesTextStoresRollsAndHoldsTheListStill)
{
    {
        DialogHook hook;
        hook.expect(DialogKind::Window, DialogResult::Ok);
        EXPECT_TRUE(formMain->ExecuteCommand(QStringLiteral("InitiativeEdit")));
        EXPECT_EQ(hook.shown().front().caption, "Edit Initiative Rolls");
    }
    EXPECT_TRUE(ListRefreshEnabled);
    const QStringList listed = HostFunctions::ListedCreatureIds().split(u',', Qt::SkipEmptyParts);
    ASSERT_FALSE(listed.isEmpty());
    const int id = listed.first().toInt();
    ASSERT_TRUE(manager->SetCurrentCreature(id));
    dmDb->tabBeing->Refresh();
    const int before = dmDb->tabBeing->FieldByName("Init_Roll")->AsInteger();
    auto *dialog = new TformInitEdit;
    EXPECT_FALSE(ListRefreshEnabled) << "the list keeps its order while the dialog is open";
    {
        DialogHook hook;
        hook.expect(DialogKind::Warning, DialogResult::Ok);
        dialog->edRoll->setText(QStringLiteral("fifteen"));
        dialog->edRollEnter();
        ASSERT_EQ(hook.shown().size(), 1);
        EXPECT_EQ(hook.shown().front().text, "\"fifteen\" is not a number: type the initiative roll as a whole number.");
    }
    EXPECT_EQ(stored(QStringLiteral("select Init_Roll from being where ID = %1").arg(id)), before);
    dialog->edRoll->setText(QStringLiteral("19"));
    dialog->edRollEnter();
    const double bonus = stored(QStringLiteral("select Init_mod from being where ID = %1").arg(id));
    EXPECT_EQ(stored(QStringLiteral("select Init_Roll from being where ID = %1").arg(id)), 19.0);
    EXPECT_EQ(stored(QStringLiteral("select Init_Result from being where ID = %1").arg(id)), 19.0 + bonus);
    // The same roll with a result that no longer matches the bonus is stored again.
    dmDb->ExecSQL(QStringLiteral("update being set Init_Result = 0 where ID = :id"), { { "id", id } });
    dmDb->tabBeing->Refresh();
    dialog->edRoll->setText(QStringLiteral("19"));
    dialog->edRollEnter();
    EXPECT_EQ(stored(QStringLiteral("select Init_Result from being where ID = %1").arg(id)), 19.0 + bonus);
    // Typed and entered at the keyboard: the roll is stored and the dialog stays open for the next one.
    dialog->show();
    dialog->edRoll->clear();
    QTest::keyClicks(dialog->edRoll, QStringLiteral("17"));
    QTest::keyClick(dialog->edRoll, Qt::Key_Return);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(stored(QStringLiteral("select Init_Roll from being where ID = %1").arg(id)), 17.0);
    // Status and party as the creature list draws them.
    EXPECT_FALSE(dialog->grdAction->Col(1)->picture(1).isNull());
    EXPECT_FALSE(dialog->grdAction->Col(2)->picture(10).isNull());
    dialog->accept();
    EXPECT_TRUE(ListRefreshEnabled);
    delete dialog;
}

// A text that is no number loses nothing: the creature's bonus typed before it stays to be stored, the
// roll, the result and the creature's row stay as they were. An empty roll is a roll of 0.
TEST_F(EncounterWindowsTest, ARefusedRollLosesNothingAndAnEmptyRollIsZero)
{
    const QStringList listed = HostFunctions::ListedCreatureIds().split(u',', Qt::SkipEmptyParts);
    ASSERT_FALSE(listed.isEmpty());
    const int id = listed.first().toInt();
    const auto value = [id](const char *field) {
        return stored(QStringLiteral("select %1 from being where ID = %2").arg(QLatin1String(field)).arg(id));
    };
    const double roll = value("Init_Roll"), bonus = value("Init_mod");
    const auto restore = qScopeGuard([id, roll, bonus] {
        dmDb->ExecSQL(QStringLiteral("update being set Init_Roll = :roll, Init_mod = :bonus, Init_Result = :roll + "
                                     ":bonus where ID = :id"),
            { { "roll", roll }, { "bonus", bonus }, { "id", id } });
    });
    ASSERT_TRUE(manager->SetCurrentCreature(id));
    dmDb->tabBeing->Refresh();
    auto *dialog = new TformInitEdit;
    dialog->show();
    TDataSet *rows = dialog->grdAction->DataSource()->DataSet();
    const auto rowOfCreature = [rows, id] {
        QStringList shown;
        for (const char *field : { "LkName", "LkInitRoll", "LkInitMod", "LkInitResult" })
            for (int row = 0; row < rows->KnownRecordCount(); ++row)
                if (rows->FieldValueAt(row, rows->FieldByName(QStringLiteral("ID"))).toInt() == id)
                    shown.append(rows->FieldValueAt(row, rows->FieldByName(QLatin1String(field))).toString());
        return shown.join(u'|').toStdString();
    };
    const std::string rowBefore = rowOfCreature();

    // A new bonus typed and left, then a slip in the roll.
    const QString newBonus = QString::number(int(bonus) + 3);
    dialog->edBonuses->clear();
    QTest::keyClicks(dialog->edBonuses, newBonus);
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(dialog->edBonuses, &out);
    const QString rollShown = dialog->edRoll->text();
    {
        DialogHook hook;
        hook.expect(DialogKind::Warning, DialogResult::Ok);
        dialog->edRoll->clear();
        QTest::keyClicks(dialog->edRoll, QStringLiteral("1w"));
        QTest::keyClick(dialog->edRoll, Qt::Key_Return);
        ASSERT_EQ(hook.shown().size(), 1);
        EXPECT_EQ(hook.shown().front().text, "\"1w\" is not a number: type the initiative roll as a whole number.");
    }
    EXPECT_EQ(dialog->edRoll->text(), rollShown) << "the edit shows the stored roll again";
    EXPECT_EQ(dialog->edBonuses->text(), newBonus) << "the bonus typed before the slip is kept";
    EXPECT_EQ(value("Init_Roll"), roll);
    EXPECT_EQ(value("Init_mod"), bonus) << "nothing stored by the slip";
    EXPECT_EQ(rowOfCreature(), rowBefore) << "the row stands as it was";
    // Leaving the edit afterwards writes no slip either.
    QApplication::sendEvent(dialog->edRoll, &out);
    EXPECT_EQ(dmDb->tabBeing->FieldByName(QStringLiteral("Init_Roll"))->AsFloat(), roll);

    // Emptied and entered: a roll of 0, stored with the bonus typed before.
    dialog->edRoll->clear();
    QTest::keyClicks(dialog->edRoll, QStringLiteral("x"));
    QTest::keyClick(dialog->edRoll, Qt::Key_Backspace);
    {
        DialogHook hook;
        QTest::keyClick(dialog->edRoll, Qt::Key_Return);
        EXPECT_TRUE(hook.shown().isEmpty());
    }
    EXPECT_EQ(value("Init_mod"), bonus + 3);
    EXPECT_EQ(value("Init_Roll"), 0.0);
    EXPECT_EQ(value("Init_Result"), bonus + 3);
    dialog->accept();
    delete dialog;
}

TEST_F(EncounterWindowsTest, ARollTypedWhileTheRollDialogIsOpenMovesNoRowUntilItCloses)
{
    auto listed = [] { return HostFunctions::ListedCreatureIds().split(u',', Qt::SkipEmptyParts); };
    manager->RequestRefresh(QStringLiteral("CreatureList"), true);
    const QStringList before = listed();
    const std::string order = before.join(u',').toStdString();
    ASSERT_GE(before.size(), 2);
    const int last = before.last().toInt();
    const double roll = stored(QStringLiteral("select Init_Roll from being where ID = %1").arg(last));
    const auto restore = qScopeGuard([last, roll] {
        dmDb->ExecSQL(QStringLiteral("update being set Init_Roll = :roll, Init_Result = :roll + Init_mod where ID = :id"),
            { { "roll", roll }, { "id", last } });
        manager->RequestRefresh(QStringLiteral("CreatureList"), true);
    });
    ASSERT_TRUE(manager->SelectCreatureInView(last));
    dmDb->tabBeing->Refresh();

    // The creature's own record in the lookup the list's cells read (a script that read it stands there).
    ASSERT_TRUE(dbCreature->tabBeingLookup->Locate(QStringLiteral("ID"), last));
    auto *dialog = new TformInitEdit;
    dialog->show();
    // The last creature rolls far above everyone: typed and entered, the roll is stored at once.
    dialog->edRoll->clear();
    QTest::keyClicks(dialog->edRoll, QStringLiteral("99"));
    QTest::keyClick(dialog->edRoll, Qt::Key_Return);
    EXPECT_EQ(stored(QStringLiteral("select Init_Roll from being where ID = %1").arg(last)), 99.0);
    // Neither the roll's own refreshes nor the main window's next tick re-sort the list while it is open;
    // the creature's row shows its new roll where it stands.
    RefreshFlags::Program().Perform(QString());
    EXPECT_EQ(listed().join(u',').toStdString(), order) << "the list re-sorted while the dialog was open";
    TDataSet *rows = dialog->grdAction->DataSource()->DataSet();
    EXPECT_EQ(rows->FieldValueAt(before.size() - 1, rows->FieldByName(QStringLiteral("LkInitRoll"))).toInt(), 99);
    EXPECT_EQ(dialog->grdAction->model()->index(before.size() - 1, 3).data().toInt(), 99);
    EXPECT_EQ(dialog->grdAction->model()->index(before.size() - 1, 5).data().toDouble(),
        stored(QStringLiteral("select Init_Result from being where ID = %1").arg(last)));
    // A second roll for the same creature shows in its row too: the grid is told to draw it again.
    QSignalSpy redrawn(dialog->grdAction->model(), &QAbstractItemModel::dataChanged);
    dialog->edRoll->clear();
    QTest::keyClicks(dialog->edRoll, QStringLiteral("97"));
    QTest::keyClick(dialog->edRoll, Qt::Key_Return);
    EXPECT_EQ(dialog->grdAction->model()->index(before.size() - 1, 3).data().toInt(), 97);
    const auto drawsRow = [&redrawn](int row) {
        return std::any_of(redrawn.cbegin(), redrawn.cend(), [row](const QList<QVariant> &signal) {
            return signal.at(0).toModelIndex().row() <= row && signal.at(1).toModelIndex().row() >= row
                && signal.at(0).toModelIndex().column() <= 3 && signal.at(1).toModelIndex().column() >= 5;
        });
    };
    EXPECT_TRUE(drawsRow(int(before.size()) - 1)) << "the row keeps showing the old roll";
    EXPECT_EQ(dialog->grdAction->model()->index(before.size() - 1, 5).data().toDouble(),
        stored(QStringLiteral("select Init_Result from being where ID = %1").arg(last)));

    // Closed, the list is re-sorted at the main window's next tick: the roll puts the creature first.
    dialog->accept();
    EXPECT_TRUE(ListRefreshEnabled);
    RefreshFlags::Program().Perform(QString());
    const QStringList after = listed();
    ASSERT_FALSE(after.isEmpty());
    EXPECT_EQ(after.first().toInt(), last);
    delete dialog;
}

} // namespace
