#include "qordesk/shell/TformROdazi.h"
#include "qordesk/shell/TformResourceMon.h"

#include "platform/sys/MemoryStatus.h"
#include "qorparts/QORtoolbar.h"

#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSqlDatabase>
#include <QTabWidget>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

TEST(ResourceMonitorTest, SizesAreShownInTheLargestUnitTheyExceed)
{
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
    monitor.timer->stop();
    monitor.ShowFigures(machineWith(2000000), 4096 * 1024);
    EXPECT_TRUE(monitor.memoMess->toPlainText().contains("Total Utilization : 50% "));
    EXPECT_TRUE(monitor.memoMess->toPlainText().contains("This Program: 4.0Mb"));
    EXPECT_TRUE(monitor.isHidden());

    monitor.ShowFigures(machineWith(1000), 0);
    EXPECT_TRUE(monitor.isVisible());
    EXPECT_EQ(monitor.page->currentWidget(), monitor.tabWarning);
    EXPECT_TRUE(monitor.memoWarn->toPlainText().startsWith("Warning! You are low on available memory."));
    EXPECT_TRUE(monitor.panel->autoFillBackground());

    // The same warning again does not bring back a monitor the user hid.
    monitor.hide();
    monitor.ShowFigures(machineWith(1000), 0);
    EXPECT_TRUE(monitor.isHidden());

    monitor.ShowFigures(machineWith(2000000), 0);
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
    EXPECT_TRUE(monitor.timer->isActive());
}

TEST(OutsideDataSourceTest, TableNamesAreQuotedWhateverTheyHold)
{
    EXPECT_EQ(TformROdazi::TableQuery("Monster List"), "select * from \"Monster List\"");
    EXPECT_EQ(TformROdazi::TableQuery("odd\"name"), "select * from \"odd\"\"name\"");
}

TEST(OutsideDataSourceTest, WithoutTheOdbcDriverTheWindowSaysSoAndStaysInactive)
{
    if (QSqlDatabase::isDriverAvailable("QODBC"))
        GTEST_SKIP() << "this machine has the ODBC driver";
    TformROdazi window;
    window.chkActive->setChecked(true);
    window.chkActiveClick();
    EXPECT_FALSE(window.chkActive->isChecked());
    EXPECT_TRUE(window.lblStatus->text().contains("ODBC driver"));
}

} // namespace
