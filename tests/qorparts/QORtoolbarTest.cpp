/*
 * Exercises the per-class screen cache behind `QORtoolbar`. `create` finds the live screen of a
 * class name or builds one through `ScreenRegistry`, and every screen's toolbar keeps a
 * `ToolBrDef` record of its form, bounds, dock state, stay-on-top flag and profile. Records
 * outlive the screens, so reopening a class restores what was saved when it closed. Docking moves
 * a screen into the `QTabWidget` set as the primary dock site, and floating puts it back as a
 * window. The fixture builds a fresh main window and tab widget for each test. It clears the
 * static dock site and button hook afterwards so they do not leak into later tests.
 */
#include "qorparts/QORtoolbar.h"
#include "qorparts/ScreenRegistry.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

// The cache lives for the run, so each scenario uses a screen class of its own.
class TestScreen : public QWidget
{
public:
    // Set by `buildDesign`. The toolbar is a child of the screen and dies with it.
    QORtoolbar *toolbar = nullptr;

protected:
    // Called from the screen's own constructor, where the screen already reports its class name.
    void buildDesign(const QString &caption, QORtoolbar::TProfileEvent onProfileLoad = {})
    {
        // Every screen frees itself on close. `closeAndFree` still deletes at once, so the tests
        // see the effects without running the event loop.
        setAttribute(Qt::WA_DeleteOnClose);
        setWindowTitle(caption);
        // This is the geometry a screen with no cached bounds opens with.
        setGeometry(100, 100, 400, 300);
        // The load callback is handed to the constructor so it can run while the toolbar reads the
        // cached profile.
        toolbar = new QORtoolbar(this, std::move(onProfileLoad));
    }
};

// A screen class of its own, with the caption its page shows when docked.
#define TEST_SCREEN(Name, Caption)                                                                           \
    class Name : public TestScreen                                                                           \
    {                                                                                                        \
        Q_OBJECT                                                                                             \
    public:                                                                                                  \
        Name() { buildDesign(Caption); }                                                                     \
    };

// The class name given to the macro is the key `create` and `findCache` look up. It is registered
// in `SetUpTestSuite`.
TEST_SCREEN(TformSkills, "Skills")
TEST_SCREEN(TformFloating, "Floating")
TEST_SCREEN(TformDockable, "Dockable")
TEST_SCREEN(TformDockedClosed, "Docked Closed")
TEST_SCREEN(TformHiddenPage, "Hidden Page")
TEST_SCREEN(TformNoSite, "No Site")
TEST_SCREEN(TformOnTop, "On Top")
TEST_SCREEN(TformTwoInstances, "Two Instances")
TEST_SCREEN(TformButtons, "Buttons")
TEST_SCREEN(TformNarrow, "Narrow")
TEST_SCREEN(TformMinimised, "Minimised")
TEST_SCREEN(TformListOnTop, "List On Top")

// A screen whose design opens it docked, whatever the cache remembers.
class TformDesignDocked : public TestScreen
{
    Q_OBJECT
public:
    TformDesignDocked()
    {
        buildDesign("Design Docked");
        // Docking inside the constructor runs after the toolbar has applied the cache, so it
        // decides the final state.
        toolbar->SetDocked(true);
    }
};

// A screen that loads its profile when made and, when it has something to keep, saves it when it goes.
class TformProfiled : public TestScreen
{
    Q_OBJECT
public:
    explicit TformProfiled(const QString &keep = QString())
    {
        // The defaults "(not loaded)" and `this` change only if the callback runs, so a test can
        // see that it ran and what sender and profile it got.
        buildDesign("Profiled", [this](QObject *sender, QString &profile) {
            loadedBy = sender;
            loaded = profile;
        });
        // With no save handler, closing stores an empty profile, as the third instance below
        // shows.
        if (!keep.isEmpty())
            toolbar->SetOnProfileSave([keep](QObject *, QString &profile) { profile = keep; });
    }
    QString loaded = QStringLiteral("(not loaded)");
    QObject *loadedBy = this;
};

// A screen whose "Stay On Top" box the toolbar takes over.
class TformOnTopBox : public TestScreen
{
    Q_OBJECT
public:
    TformOnTopBox()
    {
        buildDesign("On Top Box");
        box = new QCheckBox(QStringLiteral("Stay On Top"), this);
        // The toolbar takes over the box's clicks. The handler runs when `SetOnTop` is called
        // instead, and receives a null sender.
        toolbar->SetOnTopControl(box, [this](QObject *sender) {
            clicks.append(sender);
            // The usual handler: the window follows the box.
            toolbar->SetOnTop(box->isChecked());
        });
    }
    QCheckBox *box = nullptr;
    QList<QObject *> clicks;
};

// A docked screen with a control that can take the focus.
class TformFocusable : public TestScreen
{
    Q_OBJECT
public:
    TformFocusable()
    {
        buildDesign("Focusable");
        edit = new QLineEdit(this);
        edit->setGeometry(10, 40, 200, 24);
        // Docking makes the screen the current page, so the tab widget's page change can move the
        // main window's focus onto `edit`.
        toolbar->SetDocked(true);
    }
    QLineEdit *edit = nullptr;
};

class ScreenCacheTest : public ::testing::Test
{
protected:
    // Registration lets `create` build screens from their class names. `TformProfiled` and
    // `TformOnTopBox` are not registered and are always made with `new`.
    static void SetUpTestSuite()
    {
        ScreenRegistry::registerClass<TformSkills>();
        ScreenRegistry::registerClass<TformFloating>();
        ScreenRegistry::registerClass<TformDockable>();
        ScreenRegistry::registerClass<TformDockedClosed>();
        ScreenRegistry::registerClass<TformHiddenPage>();
        ScreenRegistry::registerClass<TformNoSite>();
        ScreenRegistry::registerClass<TformOnTop>();
        ScreenRegistry::registerClass<TformTwoInstances>();
        ScreenRegistry::registerClass<TformButtons>();
        ScreenRegistry::registerClass<TformDesignDocked>();
        ScreenRegistry::registerClass<TformFocusable>();
        ScreenRegistry::registerClass<TformNarrow>();
        ScreenRegistry::registerClass<TformMinimised>();
        ScreenRegistry::registerClass<TformListOnTop>();
    }

    void SetUp() override
    {
        // A new main window per test gives an empty page control. The `unique_ptr` deletes it with
        // any pages still on it.
        mainWindow = std::make_unique<QWidget>();
        pageMain = new QTabWidget(mainWindow.get());
        mainWindow->show();
        // Docking needs a site. Without one it only records the wish, as
        // `WithoutADockSiteDockingOnlyRecordsTheWish` shows.
        QORtoolbar::SetPrimaryDockSite(pageMain);
    }

    void TearDown() override
    {
        QORtoolbar::SetPrimaryDockSite(nullptr);
        QORtoolbar::SetButtonHook({});
    }

    template<typename Screen> static Screen *open(bool show = true)
    {
        // The class name comes from the meta object, and `qobject_cast` gives null when `create`
        // returns nothing.
        return qobject_cast<Screen *>(QORtoolbar::create(Screen::staticMetaObject.className(), show));
    }

    // Closing frees the screen, as every screen's close handler does.
    static void closeAndFree(QWidget *screen)
    {
        // If the screen is already gone, the guard is null and deleting it does nothing. Otherwise
        // it frees a screen whose close only scheduled deletion.
        QPointer<QWidget> guard(screen);
        screen->close();
        delete guard.data();
    }

    std::unique_ptr<QWidget> mainWindow;
    QTabWidget *pageMain = nullptr;
};

TEST_F(ScreenCacheTest, AnUnknownClassNameCreatesNothing)
{
    // Unknown and empty names create no screen and leave no cache record behind.
    EXPECT_EQ(QORtoolbar::create("TformNowhere", true), nullptr);
    EXPECT_EQ(QORtoolbar::create("", true), nullptr);
    EXPECT_EQ(QORtoolbar::findCache("TformNowhere"), nullptr);
}

TEST_F(ScreenCacheTest, CreateFindsTheLiveScreenAndShowsItOnlyWhenAsked)
{
    auto *skills = open<TformSkills>(false);
    ASSERT_NE(skills, nullptr);
    EXPECT_FALSE(skills->isVisible());
    EXPECT_TRUE(skills->isWindow());

    // A second `create` returns the same live instance and shows it this time.
    EXPECT_EQ(open<TformSkills>(true), skills);
    EXPECT_TRUE(skills->isVisible());
    EXPECT_EQ(skills->toolbar->form(), skills);

    const ToolBrDef *record = QORtoolbar::findCache("TformSkills");
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->form, skills);
    // The cache lookup is case-sensitive.
    EXPECT_EQ(QORtoolbar::findCache("TFORMSKILLS"), nullptr);

    closeAndFree(skills);
    // Freeing the screen clears `form` but keeps the record at the same address for the next
    // instance.
    EXPECT_EQ(record->form, nullptr);
    EXPECT_EQ(QORtoolbar::findCache("TformSkills"), record);
}

TEST_F(ScreenCacheTest, AFloatingScreenReopensWhereItWasClosed)
{
    auto *screen = open<TformFloating>();
    EXPECT_EQ(screen->geometry(), QRect(100, 100, 400, 300));
    screen->setGeometry(30, 40, 500, 350);
    closeAndFree(screen);

    const ToolBrDef *record = QORtoolbar::findCache("TformFloating");
    // `right` and `bottom` are left + width and top + height: 30 + 500 = 530 and 40 + 350 = 390,
    // one past `QRect::right()` and `bottom()`.
    EXPECT_EQ(record->bounds(), QRect(30, 40, 500, 350));
    EXPECT_EQ(record->right, 530);
    EXPECT_EQ(record->bottom, 390);

    screen = open<TformFloating>();
    EXPECT_NE(screen, nullptr);
    EXPECT_EQ(screen->geometry(), QRect(30, 40, 500, 350));
    EXPECT_FALSE(screen->toolbar->Docked());
    closeAndFree(screen);
}

// The command of a minimised screen brings it back, floating or as a page of a minimised main window.
TEST_F(ScreenCacheTest, AMinimisedScreenComesBackWhenItIsShownAgain)
{
    auto *floating = open<TformMinimised>();
    floating->showMinimized();
    ASSERT_TRUE(floating->isMinimized());
    // Opening a minimised floating screen again restores it rather than making a new one.
    EXPECT_EQ(open<TformMinimised>(), floating);
    EXPECT_FALSE(floating->isMinimized());
    EXPECT_TRUE(floating->isVisible());
    closeAndFree(floating);

    auto *docked = open<TformMinimised>();
    docked->toolbar->SetDocked(true);
    mainWindow->showMinimized();
    ASSERT_TRUE(mainWindow->isMinimized());
    // For a docked screen it is the main window that gets restored, with the screen's page made
    // current.
    EXPECT_EQ(open<TformMinimised>(), docked);
    EXPECT_FALSE(mainWindow->isMinimized());
    EXPECT_EQ(pageMain->currentWidget(), docked);
    closeAndFree(docked);
}

// A page shown from a floating stay-on-top screen brings the main window forward as an ordinary window:
// it does not stand above every other window of the program while that screen is open.
TEST_F(ScreenCacheTest, APageShownFromAStayOnTopScreenLeavesTheMainWindowOrdinary)
{
    auto *page = open<TformMinimised>();
    page->toolbar->SetDocked(true);
    auto *list = open<TformListOnTop>();
    list->toolbar->SetOnTop(true);
    list->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(list));
    // The page is shown by raising the main window. The test checks that this leaves the main
    // window without the stay-on-top flag while the on-top list stays open.
    EXPECT_EQ(open<TformMinimised>(), page);
    EXPECT_EQ(pageMain->currentWidget(), page);
    EXPECT_FALSE(mainWindow->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    closeAndFree(list);
    closeAndFree(page);
}

TEST_F(ScreenCacheTest, DockingMakesAPageAndFloatingPutsTheWindowBack)
{
    auto *other = new QWidget;
    pageMain->addTab(other, "Other");
    auto *screen = open<TformDockable>();
    screen->setGeometry(50, 60, 420, 310);

    screen->toolbar->SetDocked(true);
    // The tab takes the screen's caption and becomes current, and the screen stops being a
    // top-level window.
    const int page = pageMain->indexOf(screen);
    ASSERT_GE(page, 0);
    EXPECT_EQ(pageMain->tabText(page), "Dockable");
    EXPECT_EQ(pageMain->currentWidget(), screen);
    EXPECT_FALSE(screen->isWindow());
    EXPECT_TRUE(screen->isVisible());
    EXPECT_TRUE(QORtoolbar::findCache("TformDockable")->docked);
    screen->setWindowTitle(QStringLiteral("Dockable - Thorn Hill"));
    // Changing the window title after docking renames the tab.
    EXPECT_EQ(pageMain->tabText(page), "Dockable - Thorn Hill") << "the tab follows the title";

    screen->toolbar->SetDocked(false);
    // Floating removes the tab, leaving only "Other", and restores the bounds the screen had
    // before docking.
    EXPECT_EQ(pageMain->indexOf(screen), -1);
    EXPECT_EQ(pageMain->count(), 1);
    EXPECT_TRUE(screen->isWindow());
    EXPECT_TRUE(screen->isVisible());
    EXPECT_EQ(screen->geometry(), QRect(50, 60, 420, 310));
    EXPECT_FALSE(QORtoolbar::findCache("TformDockable")->docked);
    closeAndFree(screen);
}

TEST_F(ScreenCacheTest, ADockedScreenReopensDockedAndFloatsToItsBoundsBeforeDocking)
{
    auto *screen = open<TformDockedClosed>();
    screen->setGeometry(70, 80, 450, 320);
    screen->toolbar->SetDocked(true);
    closeAndFree(screen);
    // Freeing a docked screen removes its page.
    EXPECT_EQ(pageMain->count(), 0);

    // The record remembers the docked state, so the next instance opens as the current page.
    // Floating it then uses the bounds saved before it was docked.
    screen = open<TformDockedClosed>();
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(screen->toolbar->Docked());
    EXPECT_EQ(pageMain->currentWidget(), screen);
    EXPECT_TRUE(screen->isVisible());

    screen->toolbar->SetDocked(false);
    EXPECT_EQ(screen->geometry(), QRect(70, 80, 450, 320));
    closeAndFree(screen);
}

TEST_F(ScreenCacheTest, ADockedScreenCreatedWithoutShowStaysHiddenUntilShown)
{
    auto *other = new QWidget;
    pageMain->addTab(other, "Other");
    auto *screen = open<TformHiddenPage>();
    screen->toolbar->SetDocked(true);
    closeAndFree(screen);

    // Opened without show, the docked screen gets a page with a hidden tab, and "Other" stays
    // current until the screen is shown.
    screen = open<TformHiddenPage>(false);
    const int page = pageMain->indexOf(screen);
    ASSERT_GE(page, 0);
    EXPECT_FALSE(pageMain->isTabVisible(page));
    EXPECT_FALSE(screen->isVisible());
    EXPECT_EQ(pageMain->currentWidget(), other);

    EXPECT_EQ(open<TformHiddenPage>(true), screen);
    EXPECT_TRUE(pageMain->isTabVisible(page));
    EXPECT_EQ(pageMain->currentWidget(), screen);
    EXPECT_TRUE(screen->isVisible());
    closeAndFree(screen);
}

// A page whose tab is hidden is a closed screen: when the shown page floats away or is freed and only such
// pages are left, the page control shows none of them, not one without its tab; shown again, it comes back.
TEST_F(ScreenCacheTest, APageWithItsTabHiddenStaysOutOfSightWhenTheShownPageLeaves)
{
    auto *closed = new QWidget;
    pageMain->addTab(closed, "Closed");
    // `HideForm` on a page hides its tab and the widget, making it count as a closed screen.
    QORtoolbar::HideForm(closed);
    ASSERT_FALSE(closed->isVisible());

    // Both ways of leaving run with the same screen class. The second opening finds the record
    // left by the first.
    for (const bool floated : { true, false }) {
        SCOPED_TRACE(floated ? "floated" : "freed");
        auto *screen = open<TformDockable>();
        screen->toolbar->SetDocked(true);
        ASSERT_EQ(pageMain->currentWidget(), screen);
        if (floated) {
            screen->toolbar->SetDocked(false);
            EXPECT_TRUE(screen->isVisible());
            closeAndFree(screen);
        } else {
            closeAndFree(screen);
        }
        // Only the hidden page remains, and the tab widget must not make it visible as the current
        // page.
        EXPECT_EQ(pageMain->count(), 1);
        EXPECT_FALSE(pageMain->isTabVisible(0));
        EXPECT_FALSE(closed->isVisible()) << "the closed page shows without its tab";
    }

    // `ShowForm` brings the tab and the page back.
    QORtoolbar::ShowForm(closed);
    EXPECT_TRUE(pageMain->isTabVisible(0));
    EXPECT_TRUE(closed->isVisible());
}

// A screen opened docked while another window is active (a wizard running modally) and floated at once
// takes the main window's remembered focus along; once it is freed, a page change of the main window
// must not hand the focus to its freed control.
TEST_F(ScreenCacheTest, AScreenFloatedFromItsPageLeavesTheMainWindowNoFocusInsideIt)
{
    auto *other = new QWidget;
    auto *otherEdit = new QLineEdit(other);
    pageMain->addTab(other, "Other");
    QWidget wizard;
    wizard.show();
    // Another window is active, so focus changes in the main window are only remembered, not
    // applied.
    QApplication::setActiveWindow(&wizard);
    ASSERT_FALSE(mainWindow->isActiveWindow());
    otherEdit->setFocus();
    ASSERT_EQ(mainWindow->focusWidget(), otherEdit);

    auto *screen = open<TformFocusable>();
    ASSERT_EQ(pageMain->currentWidget(), screen);
    // The page change moved the remembered focus onto the new page, as Qt does.
    const QWidget *screenEdit = screen->edit;
    ASSERT_EQ(mainWindow->focusWidget(), screenEdit);

    screen->toolbar->SetDocked(false);
    // Floating the screen must move the main window's remembered focus out of it.
    EXPECT_FALSE(screen->isAncestorOf(mainWindow->focusWidget()));
    closeAndFree(screen);
    ASSERT_NE(mainWindow->focusWidget(), screenEdit) << "the main window remembers a freed control";
    // Switching pages would otherwise hand focus to the freed edit, so this line only succeeds if
    // the remembered focus was cleared.
    pageMain->setCurrentWidget(other);
    EXPECT_EQ(pageMain->currentWidget(), other);
}

TEST_F(ScreenCacheTest, WithoutADockSiteDockingOnlyRecordsTheWish)
{
    // The fixture's site is removed for this test, and `TearDown` clears it again.
    QORtoolbar::SetPrimaryDockSite(nullptr);
    auto *screen = open<TformNoSite>();

    screen->toolbar->SetDocked(true);
    // `Docked()` and the record report docked, yet the screen stays a visible window.
    EXPECT_TRUE(screen->toolbar->Docked());
    EXPECT_TRUE(QORtoolbar::findCache("TformNoSite")->docked);
    EXPECT_TRUE(screen->isWindow());
    EXPECT_TRUE(screen->isVisible());

    screen->toolbar->SetDocked(false);
    EXPECT_TRUE(screen->isWindow());
    EXPECT_TRUE(screen->isVisible());
    closeAndFree(screen);
}

TEST_F(ScreenCacheTest, StayOnTopIsRememberedAndSurvivesDocking)
{
    auto *screen = open<TformOnTop>();
    screen->toolbar->SetOnTop(true);
    EXPECT_TRUE(screen->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(screen->isVisible());

    // Docking and floating back keep the stay-on-top flag on the window.
    screen->toolbar->SetDocked(true);
    screen->toolbar->SetDocked(false);
    EXPECT_TRUE(screen->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    closeAndFree(screen);
    EXPECT_TRUE(QORtoolbar::findCache("TformOnTop")->onTop);

    // The record's `onTop` is applied to the next instance. Clearing it is saved on close.
    screen = open<TformOnTop>();
    EXPECT_TRUE(screen->toolbar->OnTop());
    EXPECT_TRUE(screen->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    screen->toolbar->SetOnTop(false);
    EXPECT_FALSE(screen->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(screen->isVisible());
    closeAndFree(screen);
    EXPECT_FALSE(QORtoolbar::findCache("TformOnTop")->onTop);
}

TEST_F(ScreenCacheTest, ADesignThatDocksWinsOverTheCache)
{
    auto *screen = open<TformDesignDocked>();
    EXPECT_GE(pageMain->indexOf(screen), 0);
    screen->toolbar->SetDocked(false);
    closeAndFree(screen);
    // The record says floating, yet the constructor's `SetDocked(true)` docks the next instance
    // anyway.
    EXPECT_FALSE(QORtoolbar::findCache("TformDesignDocked")->docked);

    screen = open<TformDesignDocked>();
    EXPECT_GE(pageMain->indexOf(screen), 0);
    closeAndFree(screen);
}

TEST_F(ScreenCacheTest, ClosingAnOlderInstanceKeepsTheNewerOneLive)
{
    auto *first = open<TformTwoInstances>();
    // A directly constructed instance replaces the older one as the record's form.
    auto *second = new TformTwoInstances; // made directly, as a one-off dialog would be
    EXPECT_EQ(QORtoolbar::findCache("TformTwoInstances")->form, second);

    // Closing the older instance does not clear the form, because the record points at the newer
    // one.
    closeAndFree(first);
    EXPECT_EQ(open<TformTwoInstances>(), second);
    closeAndFree(second);
    EXPECT_EQ(QORtoolbar::findCache("TformTwoInstances")->form, nullptr);
}

TEST_F(ScreenCacheTest, APressedButtonHandsItsCaptionToTheHook)
{
    auto *screen = open<TformButtons>();
    QAction *close = screen->toolbar->addButton("Close");
    QAction *help = screen->toolbar->addButton("Help:tutorial/BasicNav.html#CreatureList");
    QAction *report = screen->toolbar->addButton("Report:Creatures (statblock).htm");
    // A button shows its verb or its report, never the command's argument.
    EXPECT_EQ(help->iconText(), "Help");
    EXPECT_EQ(report->iconText(), "Creatures (statblock)");
    EXPECT_EQ(close->iconText(), "Close");

    // With no hook installed, pressing a button does nothing, so the screen stays open.
    close->trigger(); // no hook yet: nothing happens
    EXPECT_TRUE(screen->isVisible());

    QList<QPair<QORtoolbar *, QString>> pressed;
    QORtoolbar::SetButtonHook([&](QORtoolbar *toolbar, const QString &caption) {
        pressed.append({ toolbar, caption });
    });
    help->trigger();
    // The hook gets the action's current text, so renaming the button changes what it reports.
    close->setText("Dock");
    close->trigger();

    ASSERT_EQ(pressed.size(), 2);
    EXPECT_EQ(pressed[0].first, screen->toolbar);
    EXPECT_EQ(pressed[0].second, "Help:tutorial/BasicNav.html#CreatureList");
    EXPECT_EQ(pressed[1].second, "Dock");
    closeAndFree(screen);
}

TEST_F(ScreenCacheTest, TheProfileAScreenSavesIsLoadedByTheNextInstanceOfItsClass)
{
    auto *first = new TformProfiled(QStringLiteral("columns=Name,HP"));
    // The first instance finds no stored profile. The callback still runs, with an empty profile
    // and a null sender.
    EXPECT_EQ(first->loaded, "") << "the first instance finds nothing saved";
    EXPECT_EQ(first->loadedBy, nullptr);
    closeAndFree(first);
    // Closing runs the save handler, and its result is stored in the class's record.
    EXPECT_EQ(QORtoolbar::findCache("TformProfiled")->profile, "columns=Name,HP");

    auto *second = new TformProfiled;
    EXPECT_EQ(second->loaded, "columns=Name,HP");
    closeAndFree(second); // without a save handler the profile is emptied

    auto *third = new TformProfiled;
    EXPECT_EQ(third->loaded, "");
    closeAndFree(third);

    // Named profiles are not kept: asking for one changes nothing.
    QORtoolbar::saveProfile(QStringLiteral("Standard"));
    QORtoolbar::loadProfile(QStringLiteral("Standard"));
    EXPECT_EQ(QORtoolbar::findCache("TformProfiled")->profile, "");
}

TEST_F(ScreenCacheTest, TheOnTopBoxsHandlerRunsWhenOnTopIsSetNotWhenTheBoxIsClicked)
{
    auto *screen = new TformOnTopBox;
    screen->show();
    EXPECT_EQ(screen->toolbar->OnTopControl(), screen->box);

    // The box changes its checked state, but the toolbar does not run the handler or change
    // `OnTop`.
    screen->box->click();
    EXPECT_TRUE(screen->box->isChecked());
    EXPECT_TRUE(screen->clicks.isEmpty()) << "the toolbar took the click over";
    EXPECT_FALSE(screen->toolbar->OnTop());

    // The handler sets OnTop again from inside; it runs once, with no sender.
    screen->toolbar->SetOnTop(true);
    // The handler calls `SetOnTop` again from inside, yet it is invoked only once.
    ASSERT_EQ(screen->clicks.size(), 1);
    EXPECT_EQ(screen->clicks[0], nullptr);
    EXPECT_TRUE(screen->windowFlags().testFlag(Qt::WindowStaysOnTopHint));

    // After detaching the box and its handler, changing `OnTop` runs no handler.
    screen->toolbar->SetOnTopControl(nullptr, {});
    screen->toolbar->SetOnTop(false);
    EXPECT_EQ(screen->clicks.size(), 1);
    closeAndFree(screen);
}

TEST_F(ScreenCacheTest, AFloatingScreenOpensWideEnoughForEveryControlOfItsToolbar)
{
    // Otherwise the last controls (the on-top box among them) hide behind the overflow button.
    auto *screen = open<TformNarrow>(false);
    ASSERT_NE(screen, nullptr);
    // At 120 pixels the five boxes do not fit, so showing the screen has to widen it until each
    // box lies inside the toolbar.
    screen->resize(120, 200);
    auto *layout = new QVBoxLayout(screen);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(screen->toolbar);
    layout->addStretch();
    QList<QWidget *> controls;
    for (const char *caption : { "Close", "Dock", "Grab BattleMap", "Grab GameLog", "Stay On Top" }) {
        auto *box = new QCheckBox(QLatin1String(caption), screen->toolbar);
        screen->toolbar->addWidget(box);
        controls << box;
    }
    screen->show();
    for (const QWidget *control : controls) {
        EXPECT_TRUE(control->isVisible()) << control->objectName().toStdString();
        EXPECT_TRUE(screen->toolbar->rect().contains(control->geometry()));
    }
    closeAndFree(screen);
}

} // namespace

#include "QORtoolbarTest.moc"
