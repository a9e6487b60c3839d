/*
 * Tests the main window TformMain: its refresh timer, outlook bar, log window buttons, toolbar
 * verbs, menu items, shortcuts, docked tools, mode switches, network set-up and schema tree, plus
 * ShellFrame's focus handling. MainWindowTest runs each test in a temporary folder made the
 * current directory, because the window writes TreeSchema.def into the current directory.
 * DialogHook captures the dialogs shown while it lives, and texts() turns them into a list of
 * their messages. Where a test needs the game database it uses GameDatabaseFixture and switches
 * into that fixture's folder itself. Notices of the form "\"X\" not yet accessible" are how the
 * window answers actions that have no screen.
 */
#include "qordesk/shell/TformMain.h"
#include "platform/sys/DialogHook.h"
#include "platform/sys/MemoryStatus.h"
#include "qor/QORnetwork.h"
#include "qordesk/core/services/DebugLog.h"
#include "qordesk/core/services/ProgramFrame.h"
#include "qordesk/core/services/QORmanager.h"
#include "qordesk/core/services/RefreshFlags.h"
#include "qordesk/shell/ActionList.h"
#include "qordesk/shell/ShellFrame.h"
#include "qordesk/shell/ShellServices.h"
#include "qordesk/shell/TformExpression.h"
#include "qordesk/shell/TformMsg.h"
#include "qordesk/shell/TformPref.h"
#include "qordesk/shell/TformResourceMon.h"
#include "qordesk/shell/TfrmBrowser.h"
#include "qorparts/QORtoolbar.h"
#include "qorparts/TFEGXOutlookBar.h"
#include "qorparts/TGXOutlookItems.h"
#include "qorparts/data/QorTable.h"
#include "tests/qordesk/core/GameDatabaseFixture.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScreen>
#include <QSet>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

// A main window in a folder of its own, so its schema file stays in the test's folder.
class MainWindowTest : public testing::Test
{
protected:
    // m_folder is declared first, so it exists before the body makes it the current directory.
    MainWindowTest()
        : m_oldFolder(QDir::currentPath())
    {
        QDir::setCurrent(m_folder.path());
    }
    // The previous directory is restored in the destructor body, before the members are destroyed,
    // so the temporary folder is left before it is removed.
    ~MainWindowTest() override { QDir::setCurrent(m_oldFolder); }

    // Takes a group index and then an item's index within that group.
    TGXOutlookItem *outlookItem(TformMain &window, int group, int item)
    {
        return window.outlook->GetIcons(group)->Item(item);
    }

    QTemporaryDir m_folder;
    QString m_oldFolder;
};

// The messages of the captured dialogs, in the order they were shown.
QStringList texts(const DialogHook &hook)
{
    QStringList shown;
    for (const DialogRequest &request : hook.shown())
        shown << request.text;
    return shown;
}

TEST_F(MainWindowTest, TimerTickPerformsPendingRefreshes)
{
    TformMain window;
    // The window ticks every 400 ms.
    EXPECT_EQ(window.timer->interval(), 400);
    RefreshFlags::Program().Request("CreatureScreen", false);
    RefreshFlags::Program().Request("BattleMap", false);

    // Before the manager exists the tick does nothing.
    window.timerTimer();
    EXPECT_TRUE(RefreshFlags::Program().IsPending("CreatureScreen"));

    // A QORmanager existing is enough for the next tick to clear both pending refreshes.
    QORmanager owner;
    window.timerTimer();
    EXPECT_FALSE(RefreshFlags::Program().IsPending("CreatureScreen"));
    EXPECT_FALSE(RefreshFlags::Program().IsPending("BattleMap"));
}

TEST_F(MainWindowTest, TheOutlookBarIsHiddenUntilItsStyleIsChosen)
{
    TformMain window;
    window.show();
    // A first start: no preferences file, so no style chosen.
    TformPref preferences(m_folder.path());
    ASSERT_EQ(preferences.grpOutlook->checkedId(), -1);
    // With no style checked the bar stays hidden; button 0 shows it and button 1 hides it again.
    preferences.grpOutlookClick();
    EXPECT_FALSE(window.outlook->isVisible());
    preferences.grpOutlook->button(0)->setChecked(true);
    preferences.grpOutlookClick();
    EXPECT_TRUE(window.outlook->isVisible());
    preferences.grpOutlook->button(1)->setChecked(true);
    preferences.grpOutlookClick();
    EXPECT_FALSE(window.outlook->isVisible());
}

TEST_F(MainWindowTest, OutlookItemsRunTheMenuModuleActions)
{
    TformMain window;
    window.setEnabled(true);
    window.show();
    // The bar holds five groups.
    ASSERT_EQ(window.outlook->GetCount(), 5);

    // Creatures > New pops up the add-creature menu.
    TGXOutlookItem *addCreature = outlookItem(window, 0, 2);
    EXPECT_EQ(addCreature->Caption(), "New");
    {
        DialogHook hook;
        addCreature->Click();
        // Group 0, item 2 opens a popup menu instead of a dialog.
        EXPECT_TRUE(hook.shown().isEmpty());
    }
    EXPECT_TRUE(window.popupAddCreature->isVisible());
    window.popupAddCreature->hide();

    // Creatures > View/Maintain asks for a screen that is not part of the program.
    DialogHook hook;
    hook.expect(DialogKind::Notice, DialogResult::Ok);
    outlookItem(window, 0, 1)->Click();
    EXPECT_EQ(texts(hook), QStringList { "\"View/Maintain\" not yet accessible" });
    // Group 1, item 0 is disabled.
    EXPECT_FALSE(outlookItem(window, 1, 0)->Enabled()); // Prepare > Functions
}

TEST_F(MainWindowTest, AnOutlookItemRunsFromItsCaptionTooButNotWhenDisabled)
{
    TformMain window;
    window.setEnabled(true);
    window.show();
    // Clicking an item's caption goes through the OnItemTextClick callback, which must be set.
    ASSERT_TRUE(window.outlook->OnItemTextClick);
    {
        DialogHook hook;
        hook.expect(DialogKind::Notice, DialogResult::Ok);
        window.outlook->OnItemTextClick(
            window.outlook, outlookItem(window, 0, 1)); // Creatures > View/Maintain
        EXPECT_EQ(texts(hook), QStringList { "\"View/Maintain\" not yet accessible" });
    }
    DialogHook hook;
    // Group 1 is selected first, so the call reaches its disabled item; nothing is shown, and the
    // hook needs no expectation.
    window.outlook->SetSelectedButton(1);
    window.outlook->OnItemTextClick(
        window.outlook, outlookItem(window, 1, 0)); // Prepare > Functions, disabled
    EXPECT_TRUE(hook.shown().isEmpty());
}

TEST_F(MainWindowTest, TheLogWindowsButtonsDockCloseAndAnswerHelp)
{
    TformMain window;
    // Logging a line creates the global formMsg window.
    LogToWindow(QStringLiteral("a line"));
    ASSERT_TRUE(formMsg);
    // Finds an action in formMsg's toolbar by its exact text; returns null when there is none.
    auto button = [](const char *caption) {
        for (QAction *action : formMsg->tbTabGroup->actions()) {
            if (action->text() == QLatin1String(caption))
                return action;
        }
        return static_cast<QAction *>(nullptr);
    };
    // Dock toggles: the first trigger moves the log window into pageMain and the second undocks
    // it.
    button("Dock")->trigger();
    EXPECT_TRUE(formMsg->tbTabGroup->Docked());
    EXPECT_TRUE(window.pageMain->isAncestorOf(formMsg));
    button("Dock")->trigger();
    EXPECT_FALSE(formMsg->tbTabGroup->Docked());
    {
        DialogHook hook;
        // A "Help:" caption carries the page to open after the colon; it opens the browser at that
        // page without any dialog.
        button("Help:tutorial/tutorial.html")->trigger();
        EXPECT_TRUE(texts(hook).isEmpty());
        ASSERT_NE(TfrmBrowser::Existing(), nullptr);
        EXPECT_TRUE(TfrmBrowser::Existing()->edLink->text().endsWith("tutorial/tutorial.html"));
        TfrmBrowser::Existing()->hide();
    }
    // Close destroys formMsg, whose global pointer becomes null. The main window was never shown,
    // so it stays hidden.
    button("Close")->trigger();
    EXPECT_EQ(formMsg, nullptr);
    EXPECT_TRUE(window.isHidden()) << "the main window stays as it was";
    // Flushes the deferred deletions left by the close, so they do not carry into later tests.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(MainWindowTest, ToolbarVerbsAreReadUpperCasedWithTheArgumentAsWritten)
{
    TformMain window;
    QWidget screen;
    auto *toolbar = new QORtoolbar(&screen);
    // The verb comes before the colon. For "cmd:" the notice splits the name at its capitals,
    // "Show:" looks for a screen by its name, and "Report:" quotes the whole caption. Captions
    // with no colon show nothing.
    const struct
    {
        const char *caption;
        const char *answer; // none: nothing is shown
    } cases[] = {
        { "cmd:NoSuchCommand", "\"No Such Command\" not yet accessible" },
        { "Show:TformNowhere", "Screen \"TformNowhere\" not found!" },
        { "Report:Groups.htm", "\"Report:Groups.htm\" not yet accessible" },
        { "Modifiers", nullptr },
        { "Filter", nullptr },
        { "Frobnicate", nullptr },
    };
    for (const auto &c : cases) {
        DialogHook hook;
        if (c.answer)
            hook.expect(DialogKind::Notice, DialogResult::Ok);
        // The toolbar's parent is a plain widget, not the main window.
        window.tbGenericButton(toolbar, QLatin1String(c.caption));
        EXPECT_EQ(texts(hook), c.answer ? QStringList { QLatin1String(c.answer) } : QStringList())
            << c.caption;
    }
}

// A toolbar's plain close closes the screen it stands on, and never the main window.
TEST_F(MainWindowTest, TheStandardCloseClosesTheToolbarsScreenOnly)
{
    TformMain window;
    window.show();
    auto *screen = new QWidget;
    // WA_DeleteOnClose turns closing into deletion, and the QPointer becomes null once the screen
    // is deleted.
    screen->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<QWidget> watched(screen);
    auto *toolbar = new QORtoolbar(screen);
    screen->show();
    window.tbStdClose(toolbar);
    // The deletion is deferred, so pending deletes are flushed before checking.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(watched.isNull()) << "the screen is closed";
    // With a null toolbar nothing is closed, and the main window stays visible.
    window.tbStdClose(nullptr);
    EXPECT_TRUE(window.isVisible());
}

TEST_F(MainWindowTest, MenuItemsWithoutAScreenAnswer)
{
    TformMain window;
    window.setEnabled(true);
    window.show();
    const struct
    {
        const char *item;
        const char *answer;
    } cases[] = {
        { "menuGenEncounter", "\"Encounter\" not yet accessible" },
        { "menuGenGroup", "\"Group\" not yet accessible" },
        { "menuGenAdventure", "\"Adventure\" not yet accessible" },
        { "menuAddCreatureWizard", "\"By Wizard (Player Characters)\" not yet accessible" },
        { "menuAddCreatureByGrid", "\"By List Grid\" not yet accessible" },
        { "menuAddCreatureByTextVanto", "\"By Text/Vanto Generator\" not yet accessible" },
        { "menuGenerate", "\"Generate\" not yet accessible" },
    };
    for (const auto &c : cases) {
        // Each menu item is found by its object name.
        QAction *item = window.findChild<QAction *>(QLatin1String(c.item));
        ASSERT_NE(item, nullptr) << c.item;
        DialogHook hook;
        hook.expect(DialogKind::Notice, DialogResult::Ok);
        item->trigger();
        EXPECT_EQ(texts(hook), QStringList { QLatin1String(c.answer) }) << c.item;
    }
    // These two menu handlers are called directly through member-function pointers.
    const std::pair<void (TformMain::*)(), const char *> handlers[] = {
        { &TformMain::KnowledgeBase1Click, "\"Campaign Encyclopaedia\" not yet accessible" },
        { &TformMain::DatabaseTree1Click, "\"Game Explorer\" not yet accessible" },
    };
    for (const auto &[handler, answer] : handlers) {
        DialogHook hook;
        hook.expect(DialogKind::Notice, DialogResult::Ok);
        (window.*handler)();
        EXPECT_EQ(texts(hook), QStringList { QLatin1String(answer) });
    }
    // Help > Main opens the manual in the browser.
    window.Main1Click();
    ASSERT_NE(TfrmBrowser::Existing(), nullptr);
    EXPECT_TRUE(TfrmBrowser::Existing()->edLink->text().endsWith("tutorial/tutorial.html"));
    TfrmBrowser::Existing()->hide();
}

TEST_F(MainWindowTest, DeveloperModeIsToggledAndTicked)
{
    QORmanager owner;
    TformMain window;
    // ExecuteCommand returns true for a command it knows. After each toggle the action's tick
    // matches the manager's developer mode, and a second toggle flips the mode back.
    ASSERT_TRUE(window.ExecuteCommand("MiscDeveloperToggle"));
    EXPECT_EQ(window.actMiscDeveloperToggle1->isChecked(), owner.DeveloperMode());
    const bool after = owner.DeveloperMode();
    window.ExecuteCommand("MiscDeveloperToggle");
    EXPECT_NE(owner.DeveloperMode(), after);
    EXPECT_EQ(window.actMiscDeveloperToggle1->isChecked(), owner.DeveloperMode());
}

TEST_F(MainWindowTest, TheFirstShowingTakesMostOfTheScreenAndLaterOnesKeepTheUsersSize)
{
    TformMain window;
    window.setEnabled(true);
    window.show();
    const QRect available = window.screen()->availableGeometry();
    // On first show the width is at least 637 pixels, or the whole available width when that is
    // smaller, and at least three quarters of the available width, with the window's centre on the
    // screen. For a 1920-pixel area that means at least 1440.
    EXPECT_GE(window.width(), std::min(637, available.width()));
    EXPECT_GE(window.width(), available.width() * 3 / 4);
    EXPECT_TRUE(available.contains(window.geometry().center()));
    window.hide();
    // A size set by the user survives hiding and showing again.
    window.resize(700, 500);
    window.show();
    EXPECT_EQ(window.size(), QSize(700, 500));
}

TEST_F(MainWindowTest, MainActionsWaitForTheWindowToShow)
{
    TformMain window;
    // Before the window is enabled and shown, triggering this action shows nothing.
    QAction *prefSave = window.actList->Action("actPrefSave");
    ASSERT_NE(prefSave, nullptr);
    {
        DialogHook hook;
        prefSave->trigger();
        EXPECT_TRUE(hook.shown().isEmpty());
    }
    window.setEnabled(true);
    window.show();
    DialogHook hook;
    hook.expect(DialogKind::Notice, DialogResult::Ok);
    prefSave->trigger();
    EXPECT_EQ(texts(hook), QStringList { "\"Pref Save\" not yet accessible" });
}

TEST_F(MainWindowTest, AnUnansweredActionIsNamedByTheCaptionUsersKnowIt)
{
    TformMain window;
    window.setEnabled(true);
    window.show();
    const struct
    {
        const char *action;
        const char *answer;
    } cases[] = {
        { "actPrefDice", "\"Dice\" not yet accessible" }, // the toolbar button and View > Dice
        { "actMapImport", "\"Map\" not yet accessible" }, // Generate > Map
        { "actActionManage", "\"Action Management Screen\" not yet accessible" }, // its own caption
    };
    for (const auto &c : cases) {
        DialogHook hook;
        hook.expect(DialogKind::Notice, DialogResult::Ok);
        window.actList->Action(QLatin1String(c.action))->trigger();
        EXPECT_EQ(texts(hook), QStringList { QLatin1String(c.answer) }) << c.action;
    }
}

TEST_F(MainWindowTest, EveryKeyBelongsToOneActionOfOneList)
{
    TformMain window;
    // No shortcut appears twice across the two lists.
    QSet<QKeySequence> keys;
    for (const ActionList *list : { window.actList, window.menuActList }) {
        for (const QAction *action : list->Actions()) {
            if (action->shortcut().isEmpty())
                continue;
            EXPECT_FALSE(keys.contains(action->shortcut())) << action->objectName().toStdString();
            keys.insert(action->shortcut());
        }
    }
    // The earlier action takes a key that two name; menu-only actions keep theirs.
    EXPECT_EQ(window.actList->Action("actActionManage")->shortcut(), QKeySequence("Alt+E"));
    EXPECT_TRUE(window.actList->Action("actActionTimers")->shortcut().isEmpty());
    EXPECT_EQ(window.actList->Action("actMiscClasses")->shortcut(), QKeySequence("Shift+Alt+C"));
    EXPECT_TRUE(window.actList->Action("actMiscConditions")->shortcut().isEmpty());
    EXPECT_EQ(window.menuActList->Action("actCreatureSpells")->shortcut(), QKeySequence("Ctrl+Alt+S"));
    // The number of actions in each list is pinned, so adding or dropping an action fails here.
    EXPECT_EQ(window.actList->Actions().size(), 56);
    EXPECT_EQ(window.menuActList->Actions().size(), 72);
}

TEST_F(MainWindowTest, ShowOfAnUnknownScreenIsReportedAndUnderstood)
{
    TformMain window;
    // After construction the main page is where toolbars dock first.
    EXPECT_EQ(QORtoolbar::PrimaryDockSite(), window.pageMain);
    DialogHook hook;
    hook.expect(DialogKind::Notice, DialogResult::Ok);
    // A Show: command counts as understood even when the screen is unknown; a command the window
    // does not know returns false.
    EXPECT_TRUE(window.ExecuteCommand("Show:TformNothing"));
    EXPECT_EQ(texts(hook), QStringList { "Screen \"TformNothing\" not found!" });
    EXPECT_FALSE(window.ExecuteCommand("NoSuchCommand"));
}

TEST_F(MainWindowTest, TheSystemMonitorOpensDockedFromTheToolsMenuAndClosesWithItsPage)
{
    // The shell services are installed before the window is built.
    ShellServices::Install();
    TformMain window;
    window.show();
    window.SystemMonitor1Click();
    ASSERT_TRUE(formResourceMon);
    EXPECT_FALSE(formResourceMon->isWindow());
    EXPECT_TRUE(window.pageMain->isAncestorOf(formResourceMon));
    EXPECT_TRUE(formResourceMon->isVisible());
    // The monitor's timer is stopped so it cannot update the figures during the test.
    formResourceMon->timer->stop();
    const int page = window.pageMain->indexOf(formResourceMon);
    ASSERT_GE(page, 0);
    EXPECT_EQ(window.pageMain->tabText(page), "Resource Monitor");
    EXPECT_EQ(window.pageMain->currentIndex(), page);

    // Its "Close" takes the page away with it; the menu brings both back.
    formResourceMon->ToolButton25Click();
    // Closing hides the tab rather than removing it, so reopening finds the monitor at the same
    // index.
    EXPECT_FALSE(window.pageMain->isTabVisible(page));
    EXPECT_FALSE(formResourceMon->isVisible());
    window.SystemMonitor1Click();
    EXPECT_EQ(window.pageMain->indexOf(formResourceMon), page);
    EXPECT_TRUE(window.pageMain->isTabVisible(page));
    EXPECT_EQ(window.pageMain->currentIndex(), page);
    EXPECT_TRUE(formResourceMon->isVisible());

    // Closed, a new warning brings back its page.
    formResourceMon->ToolButton25Click();
    // Figures with 1000 kB available out of 4000000 kB are a warning, and the warning brings the
    // hidden page back into view.
    formResourceMon->ShowFigures(MemoryStatus::fromMeminfo(
        QByteArrayLiteral("MemTotal: 4000000 kB\nMemAvailable: 1000 kB\nSwapTotal: 0 kB\nSwapFree: 0 kB\n")));
    EXPECT_TRUE(window.pageMain->isTabVisible(page));
    EXPECT_TRUE(formResourceMon->isVisible());
    // The global monitor is deleted so it does not outlive this test's window.
    delete formResourceMon;
}

// The expression calculator is one: asked for again, the one there is comes back with what was typed in it.
TEST_F(MainWindowTest, TheExpressionCalculatorOpensOnceWhateverTimesItIsAskedFor)
{
    ShellServices::Install();
    TformMain window;
    window.show();
    // Counts the TformExpression widgets that exist anywhere in the application.
    const auto consoles = [] {
        int count = 0;
        for (QWidget *widget : QApplication::allWidgets())
            count += qobject_cast<TformExpression *>(widget) != nullptr;
        return count;
    };
    window.butExprCalcClick();
    QPointer<TformExpression> console = TformExpression::Instance();
    ASSERT_TRUE(console && console->isVisible());
    console->edExpr->setPlainText(QStringLiteral("1 + 1"));
    // Closing does not destroy the calculator, so the next two clicks bring back the same instance
    // with its text.
    console->close();
    window.butExprCalcClick();
    window.butExprCalcClick();
    EXPECT_EQ(consoles(), 1);
    ASSERT_TRUE(console);
    EXPECT_TRUE(console->isVisible());
    EXPECT_EQ(console->edExpr->toPlainText(), QStringLiteral("1 + 1"));
    delete console.data();
}

TEST_F(MainWindowTest, ModeSwitchesTickTheirMenuItemAndRetitle)
{
    QORmanager owner;
    TformMain window;
    window.menuModePreparationClick();
    EXPECT_TRUE(window.menuModePreparation->isChecked());
    EXPECT_FALSE(window.menuModeInGame->isChecked());
    // Each mode adds its tag to the window title and unticks the other mode.
    EXPECT_EQ(window.windowTitle(), "Veldrakon [Prep]");
    window.menuModeInGameClick();
    EXPECT_TRUE(window.menuModeInGame->isChecked());
    EXPECT_FALSE(window.menuModePreparation->isChecked());
    EXPECT_EQ(window.windowTitle(), "Veldrakon [In-Game]");
}

// The grids' context menu offers what does something: the record's screen and its help page.
TEST_F(MainWindowTest, TheGridMenuShowsOnlyItemsThatDoSomething)
{
    TformMain window;
    QStringList shown;
    // Hidden actions are not counted; only "&View" and "Help" remain visible.
    for (const QAction *action : window.popup->actions())
        if (action->isVisible())
            shown << action->text();
    EXPECT_EQ(shown, QStringList({ "&View", "Help" }));
}

TEST_F(MainWindowTest, NetworkIsSetUpOnce)
{
    TformMain window;
    window.SetupNetwork();
    QORnetwork *first = window.network();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetQORserver(), "127.0.0.1");
    EXPECT_EQ(first->GetQORport(), 7777);
    EXPECT_TRUE(first->GetQORisServer())
        << "the bridge's design value until the configuration says otherwise";
    // The port changed here survives a second SetupNetwork, so the existing object is neither
    // rebuilt nor reset.
    first->SetQORport(9000);
    window.SetupNetwork();
    EXPECT_EQ(window.network(), first);
    EXPECT_EQ(window.network()->GetQORport(), 9000);
}

// A network start-up that fails part way (here a configuration record without the network fields) leaves
// the program going, and the debug log says why.
class NetworkStartFailureTest : public GameDatabaseFixture
{
};

TEST_F(NetworkStartFailureTest, TheFailureIsLogged)
{
    // The debug log is opened in the fixture's folder, so Debug.log can be read from there.
    openModules();
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(folder.path()));
    OpenDebugLog();
    // The being table lacks the network fields, Netwrk_Player among them, so start-up fails part
    // way when it reads the configuration from it.
    QorTable withoutNetwork;
    withoutNetwork.SetDatabase(gameData->db);
    withoutNetwork.SetTableName(QStringLiteral("being"));
    withoutNetwork.Open();
    QorTable *config = gameData->tabConfig;
    gameData->tabConfig = &withoutNetwork;
    {
        TformMain window;
        window.SetupNetwork();
        // The network object exists even though start-up failed.
        EXPECT_NE(window.network(), nullptr);
    }
    // The fixture's configuration table is put back before the log is checked.
    gameData->tabConfig = config;
    QFile log(folder.filePath(QStringLiteral("Debug.log")));
    const bool opened = log.open(QIODevice::ReadOnly);
    const QString logged = QString::fromUtf8(log.readAll());
    // The directory is restored before any ASSERT, so a failing check cannot leave the process in
    // the fixture's folder.
    QDir::setCurrent(previous);
    ASSERT_TRUE(opened);
    EXPECT_TRUE(logged.contains(QStringLiteral("Network start-up failed"))
        && logged.contains(QStringLiteral("Netwrk_Player")))
        << logged.toStdString();
}

// The network settings saved on the campaign's database and read at the next start.
class NetworkSettingsTest : public GameDatabaseFixture
{
};

// The "Server" tick is saved as ticked, whether or not the program is on-line as a server when the game
// master saves, and the next start shows it so.
TEST_F(NetworkSettingsTest, TheServerTickIsSavedAndReadBack)
{
    openModules();
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(folder.path()));
    for (const bool ticked : { true, false }) {
        SCOPED_TRACE(ticked);
        {
            TformMain window;
            window.SetupNetwork();
            ASSERT_NE(window.network(), nullptr);
            // The on-line server flag is set opposite to the tick, to show that what is saved is
            // the tick.
            window.network()->SetQORisServer(!ticked);
            window.network()->engine()->setServerChecked(ticked);
            // The window is destroyed at the end of this scope, before the restarted window reads
            // the settings back.
            window.butNetwrkSaveClick();
        }
        TformMain restarted;
        restarted.SetupNetwork();
        ASSERT_NE(restarted.network(), nullptr);
        EXPECT_EQ(restarted.network()->engine()->serverChecked(), ticked);
    }
    QDir::setCurrent(previous);
}

TEST_F(MainWindowTest, SchemaTreeIsWrittenOnceAndReadAfterwards)
{
    {
        TformMain window;
        // The first window finds no TreeSchema.def, writes it, and shows "feats" as the first
        // root.
        ASSERT_TRUE(QFile::exists("TreeSchema.def"));
        EXPECT_EQ(window.treeSchema->topLevelItem(0)->text(0), "feats");
    }
    QFile file("TreeSchema.def");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // A file written by hand replaces the schema, and the next window reads it instead of writing
    // its own.
    file.write("being\n\tcharacter\n\t\tchar_classes\nconfig\n");
    file.close();

    TformMain window;
    ASSERT_EQ(window.treeSchema->topLevelItemCount(), 2);
    QTreeWidgetItem *being = window.treeSchema->topLevelItem(0);
    EXPECT_EQ(being->text(0), "being");
    ASSERT_EQ(being->childCount(), 1);
    // "char_classes" sits two levels down, under being > character.
    EXPECT_EQ(being->child(0)->child(0)->text(0), "char_classes");
    EXPECT_EQ(window.treeSchema->topLevelItem(1)->text(0), "config");
}

TEST(ShellFrameTest, AFocusedControlBecomesTheActiveControlOfItsOwnWindow)
{
    // The ShellFrame is installed as the program frame, so the manager's FocusControl calls go
    // through it.
    ShellFrame frame;
    ProgramFrame *previous = ProgramFrame::Install(&frame);
    QORmanager manager;
    // Two windows; the control to focus sits in a box of the second.
    QWidget first, second;
    auto *firstField = new QLineEdit(&first);
    auto *box = new QGroupBox(&second);
    auto *otherField = new QLineEdit(&second);
    auto *boxedField = new QLineEdit(box);
    first.show();
    second.show();
    // Each control becomes the focus widget of its own window, and a control inside a group box
    // still counts for the box's window.
    manager.FocusControl(firstField);
    manager.FocusControl(otherField);
    manager.FocusControl(boxedField);
    EXPECT_EQ(second.focusWidget(), boxedField);
    EXPECT_EQ(first.focusWidget(), firstField) << "another window keeps its own";

    // No control, or an object that is none, changes nothing.
    QObject notAControl;
    manager.FocusControl(nullptr);
    manager.FocusControl(&notAControl);
    EXPECT_EQ(second.focusWidget(), boxedField);
    EXPECT_EQ(first.focusWidget(), firstField);
    // The previous program frame is restored for the tests that follow.
    ProgramFrame::Install(previous);
}

} // namespace
