/*
 * Tests the table that answers players' remote commands. Named commands are answered whatever
 * their letter case or surrounding blanks. Anything else is refused unless evaluation is allowed
 * and the sender is known. Failing expressions are answered with their error, and repeated
 * refusals are logged once per player and window. A last test attaches the table to a server and
 * checks the answers a player gets back, with ids in order.
 */
#include "NetworkTestSupport.h"

#include "qor/QORnetwork.h"
#include "qor/RemoteCommandTable.h"
#include "tests/support/FreePort.h"

#include <gtest/gtest.h>

using namespace NetworkTest;

namespace {

// The fixture keeps ordinary log lines apart from problem lines, which are the lines meant for the
// game master. It registers one named command that echoes its sender. It also installs a stub
// evaluator that records each expression and sets an error for anything starting with
// "nosuchfunction".
struct Table
{
    RemoteCommandTable table;
    QStringList log;
    QStringList problems;
    QStringList evaluated;
    Table()
    {
        QObject::connect(
            &table, &RemoteCommandTable::logLine, [this](const QString &line) { log.append(line); });
        QObject::connect(
            &table, &RemoteCommandTable::problemLine, [this](const QString &line) { problems.append(line); });
        table.registerCommand(QStringLiteral("GetCurrentCreatureList"),
            [](const QString &, const QString &sender) { return QStringLiteral("creatures for ") + sender; });
        table.setEvaluator([this](const QString &expression, const QString &, QString &error) {
            evaluated.append(expression);
            if (expression.startsWith(QLatin1String("nosuchfunction")))
                error = QStringLiteral("Script error: nosuchfunction is not defined");
            return QStringLiteral("value");
        });
    }
};

// Matching ignores letter case and trims the spaces and newline around the name. A named command
// writes one log line, no problem line, and never reaches the evaluator.
TEST(RemoteCommandTable, AnswersNamedCommandsWhateverTheirCaseAndBlanks)
{
    Table t;
    EXPECT_EQ(t.table.answer(QStringLiteral("  getCURRENTcreaturelist \n"), QStringLiteral("Aria")),
        QStringLiteral("creatures for Aria"));
    ASSERT_EQ(t.log.size(), 1);
    EXPECT_TRUE(t.log[0].contains(QLatin1String("Aria ran")));
    EXPECT_TRUE(t.problems.isEmpty()) << "a command run is no news for the game master";
    EXPECT_TRUE(t.evaluated.isEmpty());
}

// A refusal is written both to the log and as a problem line. Once evaluation is allowed, the text
// is trimmed before it reaches the evaluator, as " 1 + 1 " becomes "1 + 1".
TEST(RemoteCommandTable, RefusesAnythingElseUnlessEvaluationIsAllowed)
{
    Table t;
    EXPECT_FALSE(t.table.evaluationAllowed());
    // Said as a refusal: an empty answer would look like an empty result.
    EXPECT_EQ(t.table.answer(QStringLiteral("exeCommand('MiscExit')"), QStringLiteral("Aria")),
        QStringLiteral("Refused: \"exeCommand('MiscExit')\" is not a command the game master's program answers."));
    EXPECT_TRUE(t.evaluated.isEmpty());
    EXPECT_TRUE(t.log.last().contains(QLatin1String("refused")));
    EXPECT_EQ(t.problems, QStringList { t.log.last() }) << "the game master's log has the refusal";

    t.table.setEvaluationAllowed(true);
    EXPECT_EQ(t.table.answer(QStringLiteral(" 1 + 1 "), QStringLiteral("Aria")), QStringLiteral("value"));
    EXPECT_EQ(t.evaluated, QStringList { QStringLiteral("1 + 1") });
    EXPECT_TRUE(t.log.last().contains(QLatin1String("Aria evaluated \"1 + 1\"")));
    // Without a proven sender nothing is evaluated.
    EXPECT_EQ(t.table.answer(QStringLiteral("2 + 2"), QString()), RemoteCommandTable::refusal(QStringLiteral("2 + 2")));
    // With an empty sender, the expression "2 + 2" is refused and never evaluated, so the count
    // stays at 1.
    EXPECT_EQ(t.evaluated.size(), 1);
}

// When the evaluator sets an error, the answer is that error and not the returned "value". The
// failure is logged as a problem.
TEST(RemoteCommandTable, AFailingExpressionIsAnsweredWithItsErrorAndLogged)
{
    Table t;
    t.table.setEvaluationAllowed(true);
    EXPECT_EQ(t.table.answer(QStringLiteral("nosuchfunction()"), QStringLiteral("Aria")),
        QStringLiteral("Script error: nosuchfunction is not defined"));
    EXPECT_TRUE(t.log.last().contains(QLatin1String("\"nosuchfunction()\" from Aria failed: Script error")))
        << t.log.last().toStdString();
    EXPECT_EQ(t.problems, QStringList { t.log.last() });
}

// Here 10000 refusals produce only 2 lines at first: the first refusal from each player.
TEST(RemoteCommandTable, RefusalsAreLoggedOncePerPlayerAndWindowWithTheirCount)
{
    Table t;
    t.table.setRefusalLogWindow(200);
    for (int i = 0; i < 5000; ++i) {
        t.table.answer(QStringLiteral("refused %1").arg(i), QStringLiteral("Aria"));
        t.table.answer(QStringLiteral("refused %1").arg(i), QStringLiteral("Brom"));
    }
    ASSERT_EQ(t.log.size(), 2);
    EXPECT_TRUE(t.log[0].contains(QLatin1String("\"refused 0\" from Aria refused")));
    EXPECT_TRUE(t.log[1].contains(QLatin1String("\"refused 0\" from Brom refused")));
    // When the window ends each player's count is written in one line.
    ASSERT_TRUE(waitUntil([&] { return t.log.size() == 4; }));
    EXPECT_TRUE(t.log.filter(QStringLiteral("Network: 4999 more refusals for Aria")).size() == 1) << t.log.join('\n').toStdString();
    EXPECT_TRUE(t.log.filter(QStringLiteral("Network: 4999 more refusals for Brom")).size() == 1);
    // A new window starts with a line of its own.
    t.table.answer(QStringLiteral("again"), QStringLiteral("Aria"));
    ASSERT_EQ(t.log.size(), 5);
    EXPECT_TRUE(t.log[4].contains(QLatin1String("\"again\" from Aria refused")));
}

// The table is attached to a component server, so players' commands are answered through it. Brom
// joins before any command is sent, so the player list is "Aria\nBrom", the two names in order of
// joining. The refused "formMain.close()" still gets an answer, in its place among the three.
TEST(RemoteCommandTable, AnswersAServersCommandsWithTheirIds)
{
    QORnetwork server;
    server.engine()->setPassphrase(QStringLiteral("moonstone"), fewIterations);
    server.SetQORport(FreeTcpPort());
    server.SetQORisServer(true);
    server.SetQORconnected(true);
    Table t;
    t.table.attach(&server);
    const auto aria = startPlayer(*server.engine(), QStringLiteral("Aria"));
    Recorder atAria(*aria);
    const auto brom = startPlayer(*server.engine(), QStringLiteral("Brom"));
    aria->sendCommand(QStringLiteral("GetCurrentCreatureList"));
    aria->sendCommand(QStringLiteral("formMain.close()"));
    // The first command of the players' command window names who is on-line.
    aria->sendCommand(QStringLiteral("GetPlayerList"));
    ASSERT_TRUE(waitUntil([&] { return atAria.answers.size() == 3; }));
    EXPECT_EQ(atAria.answers[0].result, QStringLiteral("creatures for Aria"));
    EXPECT_EQ(atAria.answers[1].result, RemoteCommandTable::refusal(QStringLiteral("formMain.close()")));
    EXPECT_EQ(atAria.answers[2].result, QStringLiteral("Aria\nBrom"));
    EXPECT_TRUE(t.evaluated.isEmpty());
}

} // namespace
