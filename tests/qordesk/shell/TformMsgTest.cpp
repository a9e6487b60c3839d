#include "qordesk/shell/TformMsg.h"

#include "platform/ui/WidgetDialogs.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class TformMsgTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        delete formMsg;
        formMsg = nullptr;
    }
};

TEST_F(TformMsgTest, KeepsTheNewestLinesWithinTheLimit)
{
    for (int i = 1; i <= 150; ++i)
        LogToWindow(QStringLiteral("line %1").arg(i));
    ASSERT_TRUE(formMsg);
    // Trimmed to the limit before each new line joins: one more than the limit.
    const QStringList lines = formMsg->Lines();
    EXPECT_EQ(lines.size(), 101);
    EXPECT_EQ(lines.first(), QStringLiteral("line 50"));
    EXPECT_EQ(lines.last(), QStringLiteral("line 150"));
    EXPECT_TRUE(formMsg->isVisible());
}

// A failure logged as the program starts pops the log up (it stays on top); the window the program opens
// next (the Guide) is not taken for one opened from the log, so it does not come above it.
TEST_F(TformMsgTest, AWindowOpenedAfterALinePoppedTheLogUpStaysBelowIt)
{
    WidgetDialogs::install();
    QWidget main;
    main.resize(300, 200);
    main.show();
    main.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    LogToWindow(QStringLiteral("Network: couldn't start as a server"));
    ASSERT_TRUE(formMsg && formMsg->isVisible());
    ASSERT_TRUE(formMsg->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // The window system the program runs on leaves the log inactive; this platform activates it.
    formMsg->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(formMsg));
    QWidget guide(nullptr, Qt::Window);
    guide.resize(400, 300);
    guide.show();
    EXPECT_FALSE(guide.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
}

TEST_F(TformMsgTest, LimitIsAtLeastTwenty)
{
    LogToWindow(QStringLiteral("first"));
    const struct
    {
        const char *typed;
        int limit;
    } cases[] = { { "5", 20 }, { "abc", 20 }, { "", 20 }, { "30", 30 } };
    for (const auto &c : cases) {
        formMsg->edMaxLines->setText(QString::fromLatin1(c.typed));
        EXPECT_EQ(formMsg->MaxLines(), c.limit) << c.typed;
    }
    formMsg->edMaxLines->setText(QStringLiteral("5"));
    for (int i = 0; i < 40; ++i)
        LogToWindow(QStringLiteral("more"));
    EXPECT_EQ(formMsg->Lines().size(), 21);
}

TEST_F(TformMsgTest, TheMessageTakesTheWholeWidthOfTheWindowAsFirstShownAndWhenResized)
{
    LogToWindow(QStringLiteral("a message long enough to need more than a narrow column to be read at all"));
    ASSERT_TRUE(formMsg);
    QCoreApplication::processEvents();
    const auto widthShown = [] { return formMsg->grid->columnWidth(1); };
    EXPECT_GE(widthShown(), formMsg->grid->viewport()->width() - 2);
    EXPECT_GT(widthShown(), formMsg->width() / 2);
    formMsg->resize(900, 200);
    QCoreApplication::processEvents();
    EXPECT_GE(widthShown(), formMsg->grid->viewport()->width() - 2);
    EXPECT_GT(widthShown(), 600);
}

TEST_F(TformMsgTest, ClearingThenLoggingGivesOneLine)
{
    LogToWindow(QStringLiteral("a"));
    LogToWindow(QStringLiteral("b"));
    formMsg->tbClearLog->trigger();
    EXPECT_EQ(formMsg->grid->rowCount(), 0);
    LogToWindow(QStringLiteral("c"));
    EXPECT_EQ(formMsg->Lines(), QStringList { QStringLiteral("c") });
}

TEST_F(TformMsgTest, ClosingFreesTheLogAndTheNextLineStartsAnew)
{
    LogToWindow(QStringLiteral("old"));
    QPointer<TformMsg> first = formMsg;
    first->close();
    EXPECT_EQ(formMsg, nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());

    LogToWindow(QStringLiteral("new"));
    ASSERT_TRUE(formMsg);
    EXPECT_EQ(formMsg->Lines(), QStringList { QStringLiteral("new") });
}

} // namespace
