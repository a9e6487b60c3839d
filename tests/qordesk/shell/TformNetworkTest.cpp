#include "qordesk/shell/TformNetwork.h"

#include "qor/QORnetwork.h"
#include "qor/RemoteCommandTable.h"

#include "qordesk/core/services/ProgramFrame.h"

#include <gtest/gtest.h>

namespace {

TEST(NetworkWindowTest, TheListRequestIsAnsweredAndNothingElseRunsUnlessAllowed)
{
    TformNetwork window;
    EXPECT_EQ(formNetwork, &window);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Network Settings"));
    ASSERT_NE(window.qor, nullptr);
    EXPECT_EQ(window.qor->objectName(), QStringLiteral("qor"));
    RemoteCommandTable &commands = *window.Commands();
    // The list request in any case and with blanks around it is the list request, never a script.
    EXPECT_TRUE(commands.knows(QStringLiteral("  GetCurrentCreatureList ")));
    EXPECT_EQ(commands.answer(QStringLiteral("  GetCurrentCreatureList "), QStringLiteral("Ann")), QString());
    // Any other text reaches the script engine only when the game master allowed it, and then only from a
    // player who joined; without a manager nothing evaluates it.
    EXPECT_FALSE(commands.evaluationAllowed());
    EXPECT_EQ(commands.answer(QStringLiteral("1 + 1"), QStringLiteral("Ann")), RemoteCommandTable::refusal(QStringLiteral("1 + 1")));
    window.SetEvaluationAllowed(true);
    EXPECT_TRUE(commands.evaluationAllowed());
    EXPECT_EQ(commands.answer(QStringLiteral("1 + 1"), QString()), RemoteCommandTable::refusal(QStringLiteral("1 + 1")));
}

// The game master's log window shows what each player asked for, and a refusal once.
TEST(NetworkWindowTest, PlayersCommandsReachTheLogWindow)
{
    struct LoggingFrame : ProgramFrame
    {
        void LogMessage(const QString &text) override { lines.append(text); }
        QStringList lines;
    } frame;
    ProgramFrame *before = ProgramFrame::Install(&frame);
    {
        TformNetwork window;
        RemoteCommandTable &commands = *window.Commands();
        commands.answer(QStringLiteral("GetCurrentCreatureList"), QStringLiteral("Ann"));
        commands.answer(QStringLiteral("1 + 1"), QStringLiteral("Bo"));
    }
    ProgramFrame::Install(before);
    ASSERT_EQ(frame.lines.size(), 2) << frame.lines.join(u'\n').toStdString();
    EXPECT_TRUE(frame.lines[0].contains(QStringLiteral("Ann ran \"GetCurrentCreatureList\"")))
        << frame.lines[0].toStdString();
    EXPECT_TRUE(frame.lines[1].contains(QStringLiteral("Bo"))) << frame.lines[1].toStdString();
}

} // namespace
