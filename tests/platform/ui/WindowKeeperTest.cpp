#include "platform/sys/Dialogs.h"
#include "platform/ui/WidgetDialogs.h"
#include "platform/ui/WindowKeeper.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QMessageBox>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// The screens the program must work on, set through the keeper's test hook for the test's length.
class WindowKeeperTest : public ::testing::TestWithParam<QRect>
{
protected:
    void SetUp() override
    {
        WidgetDialogs::install();
        WindowKeeper::setAvailableAreaForTest(GetParam());
    }
    void TearDown() override { WindowKeeper::setAvailableAreaForTest(QRect()); }

    QRect area() const { return GetParam(); }
};

// The installed windows behind Dialogs, called without the hook, which shows nothing on this platform.
Dialogs::Presenter windows()
{
    Dialogs::Presenter installed = Dialogs::setPresenter({});
    Dialogs::setPresenter(installed);
    return installed;
}

// Runs `look` on the modal window that opens next, then closes it.
void onNextModal(std::function<void(QWidget &)> look)
{
    QTimer::singleShot(0, [look = std::move(look)] {
        QWidget *modal = QApplication::activeModalWidget();
        ASSERT_NE(modal, nullptr);
        look(*modal);
        if (auto *dialog = qobject_cast<QDialog *>(modal))
            dialog->reject();
    });
}

void showActive(QWidget &window)
{
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
}

// The main window, active, and a stay-on-top log of the given kind, not shown yet.
struct MainWithLog {
    explicit MainWithLog(Qt::WindowFlags logKind)
        : log(nullptr, logKind | Qt::WindowStaysOnTopHint)
    {
        main.resize(400, 300);
        showActive(main);
        log.resize(300, 200);
    }
    QWidget main;
    QWidget log;
};

TEST_P(WindowKeeperTest, WindowsOpenWholeOnTheScreenAndKeepAPlaceThatFits)
{
    const struct
    {
        const char *what;
        QRect stored;
    } cases[] = {
        { "below the screen", QRect(300, 1037, 900, 600) },
        { "past the right edge", QRect(979, 100, 625, 780) },
        { "wider than the screen", QRect(0, 40, 1700, 500) },
        { "taller than the screen", QRect(50, 0, 400, 1200) },
        { "left of and above the screen", QRect(-300, -50, 400, 300) },
    };
    for (const auto &c : cases) {
        QWidget window;
        window.setGeometry(c.stored);
        window.show();
        EXPECT_TRUE(area().contains(window.frameGeometry())) << c.what;
    }
    QWidget fits;
    const QRect place(area().left() + 100, area().top() + 120, 400, 300);
    fits.setGeometry(place);
    fits.show();
    EXPECT_EQ(fits.geometry(), place);
}

// The window manager frames a new window a moment after it shows and may push it down by its title bar,
// past the screen's bottom: that move is fitted back. A move made later is the user's and is left alone.
TEST_P(WindowKeeperTest, AWindowPushedOffTheScreenAsItIsFramedIsFittedBackButNotLater)
{
    QWidget window;
    window.setGeometry(area().left() + 50, area().top() + 40, 600, area().height() - 80);
    window.show();
    const QRect shown = window.geometry();
    window.move(window.x(), window.y() + 60); // the frame's title bar put above the asked place
    EXPECT_TRUE(area().contains(window.frameGeometry())) << window.frameGeometry().bottom();
    EXPECT_EQ(window.size(), shown.size());

    QTest::qWait(WindowKeeper::settlingMs + 200);
    window.move(window.x(), area().bottom() - 100);
    EXPECT_EQ(window.y(), area().bottom() - 100) << "the user's move stands";
}

// A window that takes long to fill after it shows (a large report, a map's tiles) is framed by the
// window manager only when the program gets back to it: that push is still fitted back.
TEST_P(WindowKeeperTest, AWindowBusyAsItShowsIsFittedWhenItIsFramed)
{
    QWidget window;
    window.setGeometry(area().left() + 50, area().top() + 40, 600, area().height() - 80);
    window.show();
    QThread::msleep(WindowKeeper::settlingMs + 300); // filling it
    QCoreApplication::processEvents();
    window.move(window.x(), window.y() + 60); // the frame's title bar put above the asked place
    EXPECT_TRUE(area().contains(window.frameGeometry())) << window.frameGeometry().bottom();
}

TEST_P(WindowKeeperTest, DialogOpensAboveItsStayOnTopCallerAsItsWindow)
{
    QWidget onTop(nullptr, Qt::Window | Qt::WindowStaysOnTopHint);
    onTop.resize(300, 200);
    showActive(onTop);
    QDialog dialog;
    dialog.show();
    EXPECT_TRUE(dialog.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    ASSERT_NE(dialog.windowHandle(), nullptr);
    EXPECT_TRUE(dialog.windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(dialog.windowHandle()->transientParent(), onTop.windowHandle());
}

// A window opened from a stay-on-top window stands above it only while that window is open; after, it
// is an ordinary window again and does not hide the ones the user opens next. A window's own stay-on-top
// state is its own.
TEST_P(WindowKeeperTest, AWindowKeepsTheStayOnTopItWasLentOnlyWhileItsCallerIsOpen)
{
    const auto onTop = [](const QWidget &window) {
        return window.windowFlags().testFlag(Qt::WindowStaysOnTopHint)
            || (window.windowHandle() && window.windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
    };
    const struct
    {
        const char *what;
        bool dialog;
        bool callerGoes; // else the opened window closes first
        bool callerStaysOpen = false; // it only stops staying on top, as a window made ordinary does
    } cases[] = {
        { "a window, its caller closes", false, true },
        { "a dialog, its caller closes", true, true },
        { "a window closed before its caller", false, false },
        { "a window, its caller made ordinary", false, true, true },
    };
    for (const auto &c : cases) {
        QWidget caller(nullptr, Qt::Window | Qt::WindowStaysOnTopHint);
        caller.resize(300, 200);
        showActive(caller);
        QWidget ownOnTop(nullptr, Qt::Tool | Qt::WindowStaysOnTopHint);
        // Apart from the others: a window it covered would come up above it.
        ownOnTop.setGeometry(area().right() - 150, area().bottom() - 150, 100, 100);
        ownOnTop.show();
        caller.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&caller));
        std::unique_ptr<QWidget> opened
            = c.dialog ? std::make_unique<QDialog>() : std::make_unique<QWidget>(nullptr, Qt::Window);
        opened->resize(200, 100);
        opened->show();
        ASSERT_TRUE(onTop(*opened)) << c.what;
        if (c.callerStaysOpen) {
            // Changing a window's flags hides it and shows it again.
            caller.setWindowFlag(Qt::WindowStaysOnTopHint, false);
            caller.show();
        } else if (c.callerGoes) {
            caller.close();
        } else {
            opened->hide();
        }
        QTest::qWait(20);
        EXPECT_FALSE(onTop(*opened)) << c.what;
        EXPECT_TRUE(onTop(ownOnTop)) << c.what;
        if (!c.callerGoes) {
            // Shown again from an ordinary window, it stays ordinary.
            caller.close();
            ownOnTop.close();
            QWidget main;
            main.resize(300, 200);
            showActive(main);
            opened->show();
            EXPECT_FALSE(onTop(*opened)) << c.what;
        }
        ASSERT_NE(opened->windowHandle(), nullptr);
        EXPECT_NE(opened->windowHandle()->transientParent(), caller.windowHandle()) << c.what;
    }
}

// A screen a command shows from the main window (Group, Reports) comes up above the stay-on-top windows the
// user keeps open over its place (an "On Top" creature list, a stay-on-top Reports window), with the focus
// and whole, also when it was open already; it gives the state back when they close. Where none covers it,
// it stays ordinary, and so does the window that holds a page a command shows.
TEST_P(WindowKeeperTest, AScreenShownFromTheMainWindowComesUpAboveTheStayOnTopWindowsOverIt)
{
    const auto onTop
        = [](const QWidget &window) { return window.windowFlags().testFlag(Qt::WindowStaysOnTopHint); };
    const QRect corner(area().left() + 20, area().top() + 40, 500, 400);
    const QRect farCorner(area().right() - 320, area().bottom() - 250, 300, 200);
    const struct
    {
        const char *what;
        QRect listPlace;
        bool openAlready;
        WindowKeeper::Shows shows;
        bool covered;
    } cases[] = {
        { "opened under the list", corner, false, WindowKeeper::Shows::Window, true },
        { "open already, under the list", corner, true, WindowKeeper::Shows::Window, true },
        { "the list elsewhere", farCorner, false, WindowKeeper::Shows::Window, false },
        // The list stays over the window that holds the page: that is what it is kept on top for.
        { "holding the page shown", corner, true, WindowKeeper::Shows::Page, false },
    };
    for (const auto &c : cases) {
        QWidget main;
        main.setGeometry(area().left() + 10, area().top() + 30, area().width() - 60, area().height() - 80);
        showActive(main);
        QWidget screen(nullptr, Qt::Window);
        screen.setGeometry(area().left() + 60, area().top() + 80, 700, area().height() + 200);
        if (c.openAlready) {
            screen.show();
            ASSERT_FALSE(onTop(screen)) << c.what << ": opened before the list";
        }
        QWidget list(nullptr, Qt::Window | Qt::WindowStaysOnTopHint);
        list.setGeometry(c.listPlace);
        list.show();
        showActive(main);
        if (c.openAlready)
            WindowKeeper::bringForward(screen, false, c.shows);
        else
            screen.show();
        EXPECT_EQ(onTop(screen), c.covered) << c.what;
        EXPECT_TRUE(QTest::qWaitForWindowActive(&screen)) << c.what;
        EXPECT_TRUE(area().contains(screen.frameGeometry())) << c.what;
        list.close();
        QTest::qWait(20);
        EXPECT_FALSE(onTop(screen)) << c.what << ": given back";
    }
}

// A modal window's own "Stay On Top" box: unticked while stay-on-top windows it blocks are open, the window
// stays above them (else they cover it and it refuses every click elsewhere) and the box shows the state is
// still lent, until they close. With none open, ticking and unticking work as for any window.
TEST_P(WindowKeeperTest, AModalWindowsStayOnTopBoxNeverPutsItUnderTheWindowsItBlocks)
{
    const auto onTop
        = [](const QWidget &window) { return window.windowFlags().testFlag(Qt::WindowStaysOnTopHint); };
    const struct
    {
        const char *what;
        bool listOpen;
        int clicks;
        bool onTopAfterClicks;
        bool onTopAfterTheListCloses;
    } cases[] = {
        { "unticked over the list", true, 1, true, false },
        { "unticked twice over the list", true, 2, true, false },
        { "ticked with no list", false, 1, true, true },
        { "ticked and unticked with no list", false, 2, false, false },
    };
    for (const auto &c : cases) {
        QWidget main;
        main.resize(500, 400);
        showActive(main);
        QWidget list(nullptr, Qt::Window | Qt::WindowStaysOnTopHint);
        list.setGeometry(area().left() + 20, area().top() + 40, 400, 500);
        if (c.listOpen)
            list.show();
        QDialog editor;
        editor.setModal(true);
        editor.setGeometry(area().left() + 100, area().top() + 100, 600, 400);
        QCheckBox box(&editor);
        WindowKeeper::bindStaysOnTopBox(editor, box);
        showActive(editor);
        EXPECT_EQ(box.isChecked(), onTop(editor)) << c.what << ": as it opened";
        for (int click = 0; click < c.clicks; ++click)
            box.click();
        EXPECT_EQ(onTop(editor), c.onTopAfterClicks) << c.what;
        EXPECT_EQ(box.isChecked(), onTop(editor)) << c.what;
        list.close();
        QTest::qWait(20);
        EXPECT_EQ(onTop(editor), c.onTopAfterTheListCloses) << c.what << ": the list closed";
        EXPECT_EQ(box.isChecked(), onTop(editor)) << c.what << ": the list closed";
    }
}

// A window shown just after a box closed, before the window system handed the activation back, stands
// above the stay-on-top window that was active before the box: a report made from a stay-on-top window
// opens in view.
TEST_P(WindowKeeperTest, AWindowShownAsABoxClosesStandsAboveTheWindowThatAsked)
{
    QWidget reports(nullptr, Qt::Window | Qt::WindowStaysOnTopHint);
    reports.resize(300, 200);
    showActive(reports);
    QWidget browser(nullptr, Qt::Window);
    browser.resize(400, 300);
    QDialog box;
    box.resize(200, 100);
    showActive(box);
    box.hide();
    // Here the window system hands the activation back some moments later; this platform does it at once.
    QApplication::setActiveWindow(nullptr);
    browser.show();
    EXPECT_TRUE(browser.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
}

// A log that popped up with a line (stay-on-top, showing without taking the focus) is not the window the
// next one opens from: a window the program opens then stays ordinary, below the log. Once the user works
// in the log, a window opened from it stands above it; popping up anew, it is nobody's caller again.
TEST_P(WindowKeeperTest, AWindowThatShowedByItselfIsNoCallerUntilItIsWorkedIn)
{
    const auto lentOnTop = [](const QWidget &window) {
        return window.windowFlags().testFlag(Qt::WindowStaysOnTopHint);
    };
    QWidget main;
    main.resize(300, 200);
    showActive(main);
    QWidget log(nullptr, Qt::Window | Qt::WindowStaysOnTopHint);
    log.setAttribute(Qt::WA_ShowWithoutActivating);
    log.resize(300, 100);
    // The window system the program runs on leaves such a window inactive; this platform activates it.
    showActive(log);

    QWidget guide(nullptr, Qt::Window);
    guide.resize(400, 300);
    guide.show();
    EXPECT_FALSE(lentOnTop(guide));
    ASSERT_NE(guide.windowHandle(), nullptr);
    EXPECT_NE(guide.windowHandle()->transientParent(), log.windowHandle());

    showActive(log);
    QTest::mouseClick(&log, Qt::LeftButton);
    QWidget help(nullptr, Qt::Window);
    help.resize(200, 100);
    help.show();
    EXPECT_TRUE(lentOnTop(help)) << "opened from the log the user works in";

    help.close(); // else it covers the next window as a stay-on-top window
    log.hide();
    showActive(log);
    QWidget next(nullptr, Qt::Window);
    next.resize(200, 100);
    next.show();
    EXPECT_FALSE(lentOnTop(next));
}

// A log that popped up by itself (stay-on-top) lends its state to no window but a dialog (the box telling of
// its line): a window covered by the user's own stay-on-top list gives the state back once the list closes,
// though the log stays. The main window is never lent the state: it would cover the Guide clicked beside it.
TEST_P(WindowKeeperTest, APoppedUpLogLendsOnlyToDialogsAndTheMainWindowIsNeverLent)
{
    const auto onTop
        = [](const QWidget &window) { return window.windowFlags().testFlag(Qt::WindowStaysOnTopHint); };
    QWidget main;
    main.setGeometry(area().left() + 10, area().top() + 30, area().width() - 60, area().height() - 80);
    WindowKeeper::setMainWindow(main);
    showActive(main);
    QWidget log(nullptr, Qt::Window | Qt::WindowStaysOnTopHint);
    log.setAttribute(Qt::WA_ShowWithoutActivating);
    log.setGeometry(area().left() + 20, area().top() + 40, 400, 150);
    log.show();

    QWidget list(nullptr, Qt::Window | Qt::WindowStaysOnTopHint);
    list.setGeometry(area().left() + 20, area().top() + 40, 500, 400);
    list.show();
    QWidget screen(nullptr, Qt::Window);
    screen.setGeometry(area().left() + 60, area().top() + 80, 400, 300);
    screen.show();
    EXPECT_TRUE(onTop(screen)) << "covered by the list";
    WindowKeeper::bringForward(main);
    EXPECT_FALSE(onTop(main)) << "the main window, covered by the list";
    list.close();
    QTest::qWait(20);
    EXPECT_FALSE(onTop(screen)) << "given back with the log still up";

    QDialog box(&main);
    box.resize(200, 100);
    box.show();
    EXPECT_TRUE(onTop(box)) << "a dialog stands above the log";
    box.close();
    QWidget guide(nullptr, Qt::Window);
    guide.setGeometry(area().left() + 20, area().top() + 40, 400, 300);
    guide.show();
    EXPECT_FALSE(onTop(guide));
    EXPECT_FALSE(onTop(main));
}

// A dialog of a window opens over that window, wherever it stands, not in the screen's corner; a place
// the program gave the dialog stays.
TEST_P(WindowKeeperTest, ADialogOpensOverItsWindowUnlessTheProgramPlacedIt)
{
    QWidget owner;
    owner.setGeometry(area().right() - 500, area().bottom() - 400, 400, 300);
    showActive(owner);
    const struct
    {
        const char *what;
        std::function<std::unique_ptr<QDialog>()> make;
    } cases[] = {
        { "a dialog", [&owner] { return std::make_unique<QDialog>(&owner); } },
        { "a file dialog",
            [&owner] {
                auto files = std::make_unique<QFileDialog>(&owner, QStringLiteral("Save Map"));
                files->setOption(QFileDialog::DontUseNativeDialog);
                return std::unique_ptr<QDialog>(std::move(files));
            } },
    };
    for (const auto &c : cases) {
        std::unique_ptr<QDialog> dialog = c.make();
        dialog->resize(300, 200);
        dialog->show();
        QApplication::processEvents();
        EXPECT_TRUE(area().contains(dialog->frameGeometry())) << c.what;
        EXPECT_TRUE(owner.frameGeometry().contains(dialog->geometry().center())) << c.what << " at " << dialog->x()
                                                                                   << "," << dialog->y();
    }
    QDialog placed(&owner);
    placed.resize(200, 100);
    const QPoint place(area().left() + 40, area().top() + 60);
    placed.move(place);
    placed.show();
    EXPECT_EQ(placed.pos(), place);
}

// A message box takes its size from its text only as it shows; it still opens over the window that asked,
// wherever that stands.
TEST_P(WindowKeeperTest, AMessageBoxOpensOverTheWindowThatAsked)
{
    for (const QPoint corner : { area().topLeft() + QPoint(40, 40), area().bottomRight() - QPoint(700, 500) }) {
        QWidget owner;
        owner.setGeometry(QRect(corner, QSize(660, 460)));
        showActive(owner);
        bool looked = false;
        onNextModal([&](QWidget &box) {
            looked = true;
            EXPECT_LE((box.frameGeometry().center() - owner.frameGeometry().center()).manhattanLength(), 8)
                << "box at " << box.x() << "," << box.y() << " " << box.width() << "x" << box.height();
        });
        windows().messageBox({ DialogKind::Message, "Tessellor",
                                 "A map name of a single digit cannot be saved: it would read back as a tileset "
                                 "number. Please choose another name.",
                                 {} },
            DialogButtons::Ok);
        EXPECT_TRUE(looked);
    }
}

// The box shown just after another closed has nobody asking: it opens in the middle, not where the window
// manager puts windows without a place.
TEST_P(WindowKeeperTest, DialogWithNobodyAskingOpensInTheMiddleOfTheScreen)
{
    QDialog dialog;
    dialog.resize(200, 100);
    dialog.show();
    EXPECT_LE((dialog.geometry().center() - area().center()).manhattanLength(), 4) << dialog.geometry().x();
}

// A dialog kept for the whole run (the shared filter) belongs to the window that opens it this time, not
// the one that opened it first: else the window system raises that window with it and hands it the
// focus when the dialog closes, even after the user closed it.
TEST_P(WindowKeeperTest, AReusedDialogBelongsToItsCallerOfNow)
{
    QDialog filter;
    filter.resize(300, 200);
    const struct
    {
        const char *what;
        bool firstCallerStaysOpen;
    } cases[] = { { "first caller closed", false }, { "first caller still open", true } };
    for (const auto &c : cases) {
        QWidget reports;
        reports.resize(400, 300);
        showActive(reports);
        filter.show();
        ASSERT_NE(filter.windowHandle(), nullptr);
        EXPECT_EQ(filter.windowHandle()->transientParent(), reports.windowHandle()) << c.what;
        QTest::qWait(20);
        filter.hide();
        if (!c.firstCallerStaysOpen)
            reports.hide();
        QWidget encyclopaedia;
        encyclopaedia.resize(500, 400);
        encyclopaedia.show();
        // This platform may leave the focus on the dialog just hidden; the window system hands it over.
        QApplication::setActiveWindow(&encyclopaedia);
        filter.show();
        EXPECT_EQ(filter.windowHandle()->transientParent(), encyclopaedia.windowHandle()) << c.what;
        QTest::qWait(20);
        filter.hide();
    }
    // Opened with nobody asking, it belongs to no window.
    QApplication::setActiveWindow(nullptr);
    filter.show();
    QWindow *owner = filter.windowHandle()->transientParent();
    EXPECT_TRUE(owner == nullptr || owner->isVisible());
}

TEST_P(WindowKeeperTest, WindowOpenedFromAModalWindowBelongsToIt)
{
    // Otherwise the modal window blocks it, and it opens wherever the window manager puts new windows.
    QDialog modal;
    modal.setModal(true);
    modal.resize(300, 200);
    showActive(modal);
    QWidget browser;
    browser.resize(500, 400);
    browser.show();
    ASSERT_NE(browser.windowHandle(), nullptr);
    EXPECT_EQ(browser.windowHandle()->transientParent(), modal.windowHandle());
    EXPECT_FALSE(browser.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
}

TEST_P(WindowKeeperTest, MessageBoxStandsAboveTheProgramsStayOnTopWindows)
{
    MainWithLog shown(Qt::Tool);
    QWidget &log = shown.log;
    log.show();
    bool looked = false;
    onNextModal([&](QWidget &box) {
        looked = true;
        EXPECT_TRUE(box.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    });
    windows().messageBox({ DialogKind::Message, "Networking error", "The connection failed.", {} }, DialogButtons::Ok);
    EXPECT_TRUE(looked);
}

// A window that shows while a message box waits (the log popped up by the failure the box tells) is not
// the box's own: it does not go above the box, which comes back in front with the focus.
TEST_P(WindowKeeperTest, AWindowShownWhileAMessageBoxWaitsLeavesTheBoxInReach)
{
    MainWithLog shown(Qt::Window);
    QWidget &log = shown.log;
    bool looked = false;
    onNextModal([&](QWidget &box) {
        looked = true;
        log.show();
        ASSERT_NE(log.windowHandle(), nullptr);
        EXPECT_NE(log.windowHandle()->transientParent(), box.windowHandle());
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
        EXPECT_EQ(QApplication::activeWindow(), &box);
    });
    windows().messageBox({ DialogKind::Message, "Networking error", "The server did not start.", {} }, DialogButtons::Ok);
    EXPECT_TRUE(looked);
}

// The log pops up with the failure's line just before the box tells it, or the stay-on-top Preferences
// open at start as the box of a failed network start comes up; the window system may put that window on
// the screen after the box. The box then comes back above it: a box is never under a window of ours.
TEST_P(WindowKeeperTest, AWindowShownJustBeforeAMessageBoxLeavesTheBoxInReachOnceOnTheScreen)
{
    const struct
    {
        const char *what;
        std::function<void(QWidget &)> prepare;
    } cases[] = {
        { "the log", [](QWidget &) {} },
        { "a modal stay-on-top dialog",
            [](QWidget &window) {
                window.setWindowFlags(Qt::Dialog | Qt::WindowStaysOnTopHint);
                window.setWindowModality(Qt::ApplicationModal);
            } },
    };
    for (const auto &c : cases) {
        MainWithLog shown(Qt::Window);
        QWidget &log = shown.log;
        c.prepare(log);
        log.show();
        ASSERT_FALSE(log.windowHandle()->isExposed()) << c.what;
        // Counts the times the box is raised after the window reached the screen.
        struct RaisesAfterExpose : QObject {
            QWidget *log = nullptr;
            bool logExposed = false;
            int raises = 0;
            bool eventFilter(QObject *watched, QEvent *event) override
            {
                if (event->type() == QEvent::Expose && watched == log->windowHandle())
                    logExposed = true;
                else if (event->type() == QEvent::ZOrderChange && logExposed && qobject_cast<QMessageBox *>(watched))
                    ++raises;
                return false;
            }
        } watch;
        watch.log = &log;
        qApp->installEventFilter(&watch);
        bool looked = false;
        onNextModal([&](QWidget &) {
            looked = true;
            for (int i = 0; i < 3; ++i)
                QCoreApplication::processEvents();
            EXPECT_TRUE(watch.logExposed) << c.what;
            EXPECT_GE(watch.raises, 1) << c.what;
        });
        windows().messageBox(
            { DialogKind::Message, "Networking error", "Connection refused", {} }, DialogButtons::Ok);
        qApp->removeEventFilter(&watch);
        EXPECT_TRUE(looked) << c.what;
    }
}

// A message quotes a name from a file or the keyboard as it stands: markup in it is text, not a heading
// that hides the rest of the sentence.
TEST_P(WindowKeeperTest, AMessageShowsMarkupInANameAsText)
{
    const QString text = QStringLiteral("The package was refused: \"<h1>HUGE</h1>.db\" may hold no such table.");
    bool looked = false;
    onNextModal([&](QWidget &box) {
        looked = true;
        auto *message = qobject_cast<QMessageBox *>(&box);
        ASSERT_NE(message, nullptr);
        EXPECT_EQ(message->textFormat(), Qt::PlainText);
        EXPECT_EQ(message->text(), text);
    });
    windows().messageBox({ DialogKind::Error, "Error", text, {} }, DialogButtons::Ok);
    EXPECT_TRUE(looked);
}

TEST_P(WindowKeeperTest, MessageBoxIsWideEnoughForItsCaption)
{
    bool looked = false;
    onNextModal([&](QWidget &box) {
        looked = true;
        EXPECT_GE(box.width(), WindowKeeper::captionWidth(box));
    });
    windows().messageBox({ DialogKind::Message, "Veldrakon Network Client", "Done.", {} }, DialogButtons::Ok);
    EXPECT_TRUE(looked);
}

TEST_P(WindowKeeperTest, InputBoxIsWideEnoughForItsCaption)
{
    const QString caption = QStringLiteral("Save New Report");
    bool looked = false;
    onNextModal([&](QWidget &box) {
        looked = true;
        EXPECT_GE(box.width(), box.fontMetrics().horizontalAdvance(caption) + 100);
        EXPECT_TRUE(area().contains(box.frameGeometry()));
    });
    windows().inputBox({ DialogKind::InputText, caption, QStringLiteral("Report Name"), {} }, false);
    EXPECT_TRUE(looked);
}

TEST_P(WindowKeeperTest, LongMessageKeepsItsButtonsOnTheScreen)
{
    QStringList lines;
    for (int line = 1; line <= 400; ++line)
        lines << QStringLiteral("Player %1 - Ready").arg(line);
    for (const DialogButtons buttons : { DialogButtons::Ok, DialogButtons::YesNo }) {
        bool looked = false;
        onNextModal([&](QWidget &box) {
            looked = true;
            EXPECT_TRUE(area().contains(box.frameGeometry()));
            const QList<QAbstractButton *> shown = box.findChildren<QAbstractButton *>();
            EXPECT_EQ(shown.size(), buttons == DialogButtons::Ok ? 1 : 2);
            for (const QAbstractButton *button : shown)
                EXPECT_TRUE(box.rect().contains(QRect(button->mapTo(&box, QPoint(0, 0)), button->size())));
        });
        windows().messageBox({ DialogKind::Message, "Command Returned: 7", lines.join('\n'), {} }, buttons);
        EXPECT_TRUE(looked);
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, WindowKeeperTest, ::testing::Values(QRect(0, 0, 1600, 1000), QRect(0, 0, 1280, 800)));

} // namespace
