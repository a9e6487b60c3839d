/*
 * Exercises several small shell windows through their public widgets and handlers: the resource
 * monitor's size text, low-memory warning and toolbar; the outside data source window's query
 * quoting, hint and behaviour without the ODBC driver; the stay-on-top boxes of four windows; and
 * floating a tab page into its own window and back. Memory figures come from a built meminfo text,
 * so results do not depend on the machine running the tests. Tests that read geometry let events
 * run first, and the floating-page test flushes deferred deletions so that a closed window's
 * QPointer reads null.
 */
#include "qordesk/shell/TformDataInspector.h"
#include "qordesk/shell/TformDbDef.h"
#include "qordesk/shell/TformDockExternal.h"
#include "qordesk/shell/TformMsg.h"
#include "qordesk/shell/TformROdazi.h"
#include "qordesk/shell/TformResourceMon.h"

#include "platform/sys/MemoryStatus.h"
#include "platform/ui/WindowKeeper.h"
#include "qorparts/QORtoolbar.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSqlDatabase>
#include <QTabWidget>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

TEST(ResourceMonitorTest, SizesAreShownInTheLargestUnitTheyExceed)
{
    // The unit changes only when a size is strictly above it. 512 bytes is 512/1024 = 0.5K.
    // 1048576 bytes is exactly 1024 K, so it stays "1024.0K". One more byte moves it to "1.0Mb".
    const std::pair<double, const char *> cases[] = {
        { 512.0, "0.5K" },
        { 1048576.0, "1024.0K" },
        { 1048577.0, "1.0Mb" },
        { 1073741824.0, "1024.0Mb" },
        { 3.0 * 1073741824.0, "3.0Gb" },
    };
    for (const auto &[bytes, shown] : cases)
        EXPECT_EQ(TformResourceMon::SizeText(bytes), shown) << bytes;
}

// Total is fixed at 4000000 kB with no swap, so only the available amount varies. With 2000000 kB
// available the expected text shows 50% used, 4000000/1048576 ≈ 3.8Gb total and ≈ 1.9Gb available,
// and virtual figures equal to the physical ones.
MemoryStatus machineWith(quint64 availableKb)
{
    return MemoryStatus::fromMeminfo(
        QStringLiteral("MemTotal: 4000000 kB\nMemAvailable: %1 kB\nSwapTotal: 0 kB\n"
                       "SwapFree: 0 kB\n")
            .arg(availableKb)
            .toLatin1());
}

TEST(ResourceMonitorTest, ALowMemoryWarningPopsTheMonitorUpOnceAndEndsQuietly)
{
    TformResourceMon monitor;
    // The timer is stopped so that nothing but the ShowFigures calls below changes the shown text.
    monitor.timer->stop();
    monitor.ShowFigures(machineWith(2000000));
    EXPECT_EQ(monitor.memoMess->toPlainText(),
        "Memory Use:\n  Total Utilization : 50% \n  Physical Memory: 3.8Gb \n  Available Physical Memory: "
        "1.9Gb \n  Virtual Memory: 3.8Gb \n  Available Virtual Memory: 1.9Gb \n");
    EXPECT_TRUE(monitor.isHidden());

    // 1000 kB free of 4000000 is low. The monitor shows itself, switches to the warning tab and
    // fills its toolbar's background.
    monitor.ShowFigures(machineWith(1000));
    EXPECT_TRUE(monitor.isVisible());
    EXPECT_EQ(monitor.page->currentWidget(), monitor.tabWarning);
    EXPECT_TRUE(monitor.memoWarn->toPlainText().startsWith("Warning! You are low on available memory."));
    EXPECT_TRUE(monitor.panel->autoFillBackground());

    // The same warning again does not bring back a monitor the user hid.
    monitor.hide();
    monitor.ShowFigures(machineWith(1000));
    EXPECT_TRUE(monitor.isHidden());

    // Once memory is plentiful again, the warning text and the toolbar fill are cleared, but the
    // page stays on the warning tab.
    monitor.ShowFigures(machineWith(2000000));
    EXPECT_TRUE(monitor.memoWarn->toPlainText().isEmpty());
    EXPECT_EQ(monitor.page->currentWidget(), monitor.tabWarning);
    EXPECT_FALSE(monitor.panel->autoFillBackground());
}

TEST(ResourceMonitorTest, ClosingOnlyHidesTheMonitor)
{
    TformResourceMon monitor;
    monitor.show();
    monitor.ToolButton25Click();
    EXPECT_TRUE(monitor.isHidden());
    // Hiding leaves the timer running, so figures keep being taken while the monitor is out of
    // sight.
    EXPECT_TRUE(monitor.timer->isActive());
}

TEST(ResourceMonitorTest, ItsToolbarStaysInReachAndOffersTheDockButton)
{
    TformResourceMon monitor;
    monitor.timer->stop();
    // The small size tests that the toolbar keeps the check box within its width rather than
    // overflowing it. Events are processed so the layout is done before geometry is read.
    monitor.resize(320, 249);
    monitor.show();
    QCoreApplication::processEvents();
    // The check box is on the toolbar itself, not in its overflow menu.
    EXPECT_TRUE(monitor.chkWarn->isVisible());
    EXPECT_LE(monitor.chkWarn->geometry().right(), monitor.panel->width());
    QStringList captions;
    for (const QAction *action : monitor.panel->actions())
        captions << action->text();
    EXPECT_TRUE(captions.contains("Dock")) << captions.join(u',').toStdString();
}

TEST(OutsideDataSourceTest, TableNamesAreQuotedWhateverTheyHold)
{
    // The name is wrapped in double quotes and each quote inside it is doubled, so odd"name
    // becomes "odd""name". Spaces and quotes therefore cannot end the identifier early.
    EXPECT_EQ(TformROdazi::TableQuery("Monster List"), "select * from \"Monster List\"");
    EXPECT_EQ(TformROdazi::TableQuery("odd\"name"), "select * from \"odd\"\"name\"");
}

TEST(OutsideDataSourceTest, TheTablesPageSaysHowToPickATable)
{
    TformROdazi window;
    const QWidget *tables = window.PageControl1->widget(0);
    EXPECT_EQ(window.PageControl1->tabText(0), "Tables");
    // The hint is found by object name on the Tables page itself; the list's tool tip must stay
    // empty.
    const auto *hint = tables->findChild<QLabel *>("lblTablesHint");
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(hint->text().trimmed(), "Click to select");
    EXPECT_TRUE(window.lstTables->toolTip().isEmpty());
}

// The data source's name is shown, not asked for: the connection does not read the box.
TEST(OutsideDataSourceTest, TheDataSourceNameIsShownReadOnly)
{
    TformROdazi window;
    EXPECT_EQ(window.edODBCdsn->text(), "ROdazi");
    EXPECT_TRUE(window.edODBCdsn->isReadOnly());
}

TEST(OutsideDataSourceTest, WithoutTheOdbcDriverTheWindowSaysSoAndStaysInactive)
{
    // The check relies on the driver being absent, so the test does not run where it is present.
    if (QSqlDatabase::isDriverAvailable("QODBC"))
        GTEST_SKIP() << "this machine has the ODBC driver";
    TformROdazi window;
    window.chkActive->setChecked(true);
    // The handler is called directly after setting the box, as a click would. A failed activation
    // unchecks the box and names the driver in the status line.
    window.chkActiveClick();
    EXPECT_FALSE(window.chkActive->isChecked());
    EXPECT_TRUE(window.lblStatus->text().contains("ODBC driver"));
}

} // namespace

namespace {

// A window's own "Stay On Top" box switches the state and shows it also when the state was lent (the
// window opened from a stay-on-top one) or given back.
TEST(StayOnTopBoxTest, EachWindowsOwnBoxShowsTheStateTheWindowIsIn)
{
    QTabWidget pages;
    auto *sheet = new QWidget;
    pages.addTab(sheet, "Creatures");
    TformMsg log;
    TformDataInspector inspector;
    TformDbDef definitions;
    // The sheet moves out of the tab widget into a new floating window. A QPointer is used so a
    // deleted window would read as null.
    QPointer<TformDockExternal> floating = UndockTabSheet(&pages, sheet, "Creatures");
    ASSERT_TRUE(floating);
    const struct
    {
        const char *what;
        QWidget *window;
        QCheckBox *box;
    } cases[] = {
        { "Log", &log, log.chkStayOnTop },
        { "Data Inspector", &inspector, inspector.chkStayOnTop },
        { "Database Definitions", &definitions, definitions.chkOnTop },
        { "floating page", floating, floating->chkStayOnTop },
    };
    const auto onTop = [](const QWidget &window) { return window.windowFlags().testFlag(Qt::WindowStaysOnTopHint); };
    // Each window is checked in four steps. First the box must match the window's flag. The box is
    // then unchecked so the click always turns the state on. WindowKeeper next changes the flag
    // from outside, and the box must follow both ways. A last click clears the flag.
    for (const auto &c : cases) {
        EXPECT_EQ(onTop(*c.window), c.box->isChecked()) << c.what;
        c.box->setChecked(false);
        c.box->click();
        EXPECT_TRUE(c.box->isChecked()) << c.what;
        EXPECT_TRUE(onTop(*c.window)) << c.what;
        WindowKeeper::setStaysOnTop(*c.window, false);
        EXPECT_FALSE(c.box->isChecked()) << c.what;
        WindowKeeper::setStaysOnTop(*c.window, true);
        EXPECT_TRUE(c.box->isChecked()) << c.what;
        c.box->click();
        EXPECT_FALSE(onTop(*c.window)) << c.what;
    }
    // Closing the floating window hands the sheet back to the tab widget before both go out of
    // scope.
    floating->butCloseClick();
}

TEST(FloatingPageTest, ClosingTheFloatingWindowGivesThePageBackWithItsTabHidden)
{
    QTabWidget pages;
    auto *list = new QWidget;
    auto *sheet = new QWidget;
    pages.addTab(list, "Creature List");
    pages.addTab(sheet, "Creatures");
    // A null sheet yields no window.
    EXPECT_EQ(UndockTabSheet(&pages, nullptr, "none"), nullptr);

    QPointer<TformDockExternal> window = UndockTabSheet(&pages, sheet, "Creatures");
    ASSERT_TRUE(window);
    EXPECT_EQ(window->windowTitle(), "Creatures");
    EXPECT_EQ(pages.indexOf(sheet), -1);
    EXPECT_EQ(window->pan->indexOf(sheet), 0);
    window->butCloseClick();
    // Flushing deferred deletions completes the closed window's deletion, after which the QPointer
    // must be null. The sheet is back in the tabs, but hidden.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
    const int back = pages.indexOf(sheet);
    ASSERT_GE(back, 0);
    EXPECT_FALSE(pages.isTabVisible(back));
    // Hidden, it is not floated again.
    EXPECT_EQ(UndockTabSheet(&pages, sheet, "Creatures"), nullptr);
    EXPECT_EQ(pages.indexOf(sheet), back);

    window = UndockTabSheet(&pages, list, "Creature List");
    // Unlike closing, this hands the page back with its tab visible and made current.
    window->butUndockClick();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_GE(pages.indexOf(list), 0);
    EXPECT_TRUE(pages.isTabVisible(pages.indexOf(list)));
    EXPECT_EQ(pages.currentWidget(), list);
}

} // namespace
