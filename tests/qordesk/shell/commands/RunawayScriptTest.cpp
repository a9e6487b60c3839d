// A script that never ends, from each place the program runs scripts from, is stopped by the time limit,
// reported as a script error, and leaves the program working.

#include "StarterProgram.h"
#include "TestFolders.h"
#include "tests/support/PeakResident.h"

#include "platform/db/TField.h"
#include "platform/db/TTable.h"
#include "qor/RemoteCommandTable.h"
#include "qordesk/core/script/DeferredScriptJobs.h"
#include "qordesk/core/services/ProgramFrame.h"
#include "qordesk/core/services/QORmanager.h"
#include "qordesk/shell/TformNetwork.h"

#include "platform/sys/MemoryStatus.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

class RunawayScriptTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        program = std::make_unique<StarterProgram>(TestFolders::sourceFolder(), TestFolders::programFolder());
        ASSERT_TRUE(program->error.isEmpty()) << program->error.toStdString();
        // The program arms both engines; a short limit keeps the test quick.
        for (TDCScripter *engine : { &program->context->Scripts().script, &program->rules() }) {
            EXPECT_EQ(engine->TimeLimit(), ScriptHost::defaultTimeLimitMs);
            engine->SetTimeLimit(200);
        }
    }

    // Runs the work, which must come back within a bounded time with one "Script stopped" error reported.
    void expectStopped(const std::function<void()> &work)
    {
        program->scriptErrors.clear();
        QElapsedTimer timer;
        timer.start();
        work();
        EXPECT_LT(timer.elapsed(), 5000);
        ASSERT_EQ(program->scriptErrors.size(), 1u);
        EXPECT_TRUE(program->scriptErrors[0].message.startsWith("Script stopped"))
            << program->scriptErrors[0].message.toStdString();
    }

    // Sends the command, which must be stopped by the memory limit with the process's peak below
    // `peakGrowth` over what it held before; gives what it held after the stop over what it held before.
    qint64 expectStoppedByMemory(TformNetwork &network, const char *command, quint64 limit, quint64 peakGrowth)
    {
        const quint64 before = MemoryStatus::programResident();
        ResetPeakResident();
        const QString answer = network.Commands()->answer(QString::fromLatin1(command), QStringLiteral("Ann"));
        EXPECT_TRUE(answer.startsWith(QStringLiteral("Script error: Script stopped: the program grew by more than %1 MB")
                                          .arg(limit >> 20)))
            << command << " -> " << answer.toStdString();
        const quint64 peak = PeakResident();
#if !defined(__SANITIZE_ADDRESS__) // the sanitizer keeps freed memory aside and has memory of its own
        // A kernel without the reset leaves the figure of the whole run, which says nothing here.
        if (peak > 0) {
            EXPECT_LT(peak, before + peakGrowth) << command << ": " << ((peak - before) >> 20) << " MB";
        }
        return qint64(MemoryStatus::programResident()) - qint64(before);
#else
        (void)peak;
        (void)peakGrowth;
        return 0;
#endif
    }

    std::unique_ptr<StarterProgram> program;
};

TEST_F(RunawayScriptTest, ALoopInARuleRowIsStoppedAndTheLibraryLoadsAgainWithoutIt)
{
    TTable &scripts = *program->data().tabScripts;
    scripts.Append();
    scripts.FieldByName(QStringLiteral("Name"))->SetAsString(QStringLiteral("Runaway"));
    scripts.FieldByName(QStringLiteral("Expr"))->SetAsString(QStringLiteral("while (true) {}"));
    scripts.FieldByName(QStringLiteral("Include"))->SetAsBoolean(true);
    scripts.Post();
    expectStopped([&] {
        EXPECT_FALSE(ScriptAssembly::Load(
            program->rules(), scripts, program->folder.path()));
    });
    EXPECT_FALSE(ScriptReady);

    ASSERT_TRUE(scripts.Locate(QStringLiteral("Name"), QStringLiteral("Runaway"), {}));
    scripts.Delete();
    program->scriptErrors.clear();
    // The whole library loads within the program's own limit; the test's short one is for the loops.
    program->rules().SetTimeLimit(ScriptHost::defaultTimeLimitMs);
    EXPECT_TRUE(
        ScriptAssembly::Load(program->rules(), scripts, program->folder.path()));
    EXPECT_TRUE(program->scriptErrors.empty());
    program->rules().SetTimeLimit(200);

    // A rule record's own script section runs under the same limit.
    expectStopped([&] {
        manager->RunScriptSection(
            QStringLiteral("OnStart"), QStringLiteral("**FuncStart:OnStart\nfor (;;) {}\n**FuncEnd:OnStart"));
    });
    EXPECT_EQ(manager->EvaluateExpression(QStringLiteral("6 * 7")).toInt(), 42);
}

TEST_F(RunawayScriptTest, ALoopSentByAPlayerIsStoppedAndAnsweredWithItsError)
{
    TformNetwork network;
    network.SetEvaluationAllowed(true);
    RemoteCommandTable &commands = *network.Commands();
    program->scriptErrors.clear();
    QElapsedTimer timer;
    timer.start();
    const QString stopped = commands.answer(QStringLiteral("(function () { for (;;) {} })()"), QStringLiteral("Ann"));
    EXPECT_LT(timer.elapsed(), 5000);
    EXPECT_TRUE(stopped.startsWith(QStringLiteral("Script error: Script stopped"))) << stopped.toStdString();
    EXPECT_EQ(commands.answer(QStringLiteral("1 + 1"), QStringLiteral("Ann")), QStringLiteral("2"));
    // The player's error went back to the player: no error window waited for the game master.
    EXPECT_TRUE(program->scriptErrors.empty());
}

TEST_F(RunawayScriptTest, AFailingPlayerCommandIsAnsweredAtOnceWithoutAnErrorWindow)
{
    TformNetwork network;
    network.SetEvaluationAllowed(true);
    QStringList logged;
    QObject::connect(network.Commands(), &RemoteCommandTable::logLine, [&](const QString &line) { logged << line; });
    program->scriptErrors.clear();
    const QString answer = network.Commands()->answer(QStringLiteral("nosuchfunction()"), QStringLiteral("Ann"));
    EXPECT_TRUE(answer.startsWith(QStringLiteral("Script error: ")) && answer.contains(QStringLiteral("nosuchfunction")))
        << answer.toStdString();
    EXPECT_TRUE(program->scriptErrors.empty());
    ASSERT_FALSE(logged.isEmpty());
    EXPECT_TRUE(logged.last().contains(QStringLiteral("from Ann failed: Script error"))) << logged.last().toStdString();
    // The game master's own scripts still show their errors.
    manager->EvaluateExpression(QStringLiteral("nosuchfunction()"));
    EXPECT_EQ(program->scriptErrors.size(), 1u);
}

TEST_F(RunawayScriptTest, APlayersDialogIsAnsweredWithAnErrorAtOnceAndLogged)
{
    TformNetwork network;
    network.SetEvaluationAllowed(true);
    RemoteCommandTable &commands = *network.Commands();
    // The game master's log window.
    struct LogFrame : ProgramFrame
    {
        void LogMessage(const QString &line) override { logged << line; }
        QStringList logged;
    } frame;
    ProgramFrame *const before = ProgramFrame::Install(&frame);
    QStringList &logged = frame.logged;
    const struct
    {
        const char *command;
        const char *function;
    } cases[] = {
        { "Message('hi')", "Message" },
        { "while (true) Message('spam')", "Message" },
        { "Confirm('Delete everything?')", "Confirm" },
        { "InputInteger('How many?', 3)", "InputInteger" },
        { "Choose('Pick one', 'a:b', 0)", "Choose" },
        { "ChooseCreature()", "Message" },
    };
    for (const auto &c : cases) {
        logged.clear();
        const QString answer = commands.answer(QString::fromLatin1(c.command), QStringLiteral("Ann"));
        EXPECT_TRUE(answer.startsWith(
            QStringLiteral("Script error: Error: %1: a player's command may not open a window").arg(QLatin1String(c.function))))
            << c.command << " -> " << answer.toStdString();
        EXPECT_TRUE(std::any_of(logged.begin(), logged.end(), [&](const QString &line) {
            return line.startsWith(QStringLiteral("Network: Ann's command \"%1\" tried to open a window").arg(QLatin1String(c.command)));
        })) << c.command << ": " << logged.join(u'|').toStdString();
        // Another player is answered as ever.
        EXPECT_EQ(commands.answer(QStringLiteral("1 + 1"), QStringLiteral("Bob")), QStringLiteral("2"));
    }
    // Nothing reached the game master's windows.
    EXPECT_TRUE(program->messages.isEmpty()) << program->messages.join(u'|').toStdString();
    EXPECT_TRUE(program->scriptErrors.empty());

    // A loop that swallows the errors is stopped by the time limit, and the log counts its tries once.
    logged.clear();
    const QString stopped = commands.answer(
        QStringLiteral("for (;;) { try { Message('spam') } catch (e) {} }"), QStringLiteral("Ann"));
    EXPECT_TRUE(stopped.startsWith(QStringLiteral("Script error: Script stopped: it ran longer"))) << stopped.toStdString();
    EXPECT_EQ(std::count_if(logged.begin(), logged.end(),
                  [](const QString &line) { return line.contains(QLatin1String("tried to open a window")); }),
        1)
        << logged.join(u'|').toStdString();
    EXPECT_TRUE(program->messages.isEmpty());
    ProgramFrame::Install(before);
    // The game master's own scripts still ask.
    manager->EvaluateExpression(QStringLiteral("Message('for the game master')"));
    EXPECT_EQ(program->messages, QStringList { QStringLiteral("for the game master") });
}

TEST_F(RunawayScriptTest, APlayersCommandThatAllocatesWithoutEndIsStoppedByTheMemoryLimit)
{
    TformNetwork network;
    network.SetEvaluationAllowed(true);
    EXPECT_EQ(program->rules().MemoryLimit(), ScriptHost::defaultMemoryLimitBytes);
    // A low limit keeps the test small; a long time limit leaves the stop to the memory.
    program->rules().SetMemoryLimit(24 * 1024 * 1024);
    program->rules().SetTimeLimit(60000);
    const QString answer = network.Commands()->answer(
        QStringLiteral("(function () { var kept = []; for (;;) kept.push(new ArrayBuffer(1 << 20)); })()"),
        QStringLiteral("Ann"));
    EXPECT_TRUE(answer.startsWith(
        QStringLiteral("Script error: Script stopped: the program grew by more than 24 MB while it ran")))
        << answer.toStdString();
    EXPECT_EQ(network.Commands()->answer(QStringLiteral("1 + 1"), QStringLiteral("Ann")), QStringLiteral("2"));
}

// A loop at a command's top level fills a global, which outlives the stop: the program held many times the
// limit while it looked through what the command left, and every later command looked through it again.
TEST_F(RunawayScriptTest, APlayersTopLevelLoopIsStoppedAndWhatItFilledIsNotKept)
{
    TformNetwork network;
    network.SetEvaluationAllowed(true);
    constexpr quint64 limit = 24 * 1024 * 1024;
    program->rules().SetMemoryLimit(limit);
    program->rules().SetTimeLimit(60000);
    const char *commands[] = {
        "var filled = []; while (true) filled.push(filled.length)",
        "filled = []; while (true) filled.push('item ' + filled.length)",
        "var table = {}; for (var i = 0; ; ++i) table['k' + i] = i",
        "before = 2; var doubled = 'x'; for (;;) doubled = doubled + doubled",
    };
    EXPECT_EQ(network.Commands()->answer(QStringLiteral("var before = 1; before"), QStringLiteral("Ann")), QStringLiteral("1"));
    for (const char *command : commands) {
        expectStoppedByMemory(network, command, limit, 4 * limit);
        // Nothing the stopped command set is kept for every later command to carry.
        EXPECT_EQ(network.Commands()->answer(QStringLiteral("typeof filled + typeof table + typeof doubled + before"),
                      QStringLiteral("Ann")),
            QStringLiteral("undefinedundefinedundefined1"))
            << command;
    }
    EXPECT_EQ(network.Commands()->answer(QStringLiteral("1 + 1"), QStringLiteral("Ann")), QStringLiteral("2"));
}

// A promise's reaction would run after the command was answered, outside the refusal of windows and the
// time limit: it is never run.
TEST_F(RunawayScriptTest, APlayersDeferredWorkIsNotRunAfterTheAnswer)
{
    TformNetwork network;
    network.SetEvaluationAllowed(true);
    const int droppedBefore = DeferredScriptJobs::Dropped();
    const struct
    {
        const char *command;
        const char *answer;
    } cases[] = {
        { "Promise.resolve().then(function () { Message('later'); }), 'queued'", "queued" },
        { "new Promise(function (resolve) { resolve(1); }).then(function () { for (;;) {} }), 'queued'", "queued" },
    };
    for (const auto &c : cases)
        EXPECT_EQ(network.Commands()->answer(QString::fromLatin1(c.command), QStringLiteral("Ann")),
            QString::fromLatin1(c.answer));
    for (int round = 0; round < 5; ++round)
        QCoreApplication::processEvents();
    EXPECT_TRUE(program->messages.isEmpty()) << program->messages.join(u'|').toStdString();
    EXPECT_GE(DeferredScriptJobs::Dropped(), droppedBefore + 2);
}

// One operation of the engine cannot be stopped half-way: a command that doubles a string was stopped only
// after its next doubling, at twice and more the limit. It is stopped near the limit, and what it held is
// given back.
TEST_F(RunawayScriptTest, APlayersCommandThatDoublesAStringIsStoppedNearTheMemoryLimit)
{
    TformNetwork network;
    network.SetEvaluationAllowed(true);
    constexpr quint64 limit = 64 * 1024 * 1024;
    program->rules().SetMemoryLimit(limit);
    program->rules().SetTimeLimit(60000);
    const char *commands[] = {
        "(function () { var s = 'x'; for (;;) s += s; })()",
        "(function () { var s = 'x'; for (;;) { s = s + s; s.charCodeAt(s.length - 1); } })()",
        "(function () { var s = 'x'; for (;;) { s = s + s; s = s.slice(0); } })()",
        "(function () { var s = 'x'; for (;;) s = s.repeat(2); })()",
    };
    for (const char *command : commands)
        EXPECT_LT(expectStoppedByMemory(network, command, limit, 2 * limit), qint64(limit / 2)) << command;
    EXPECT_EQ(network.Commands()->answer(QStringLiteral("1 + 1"), QStringLiteral("Ann")), QStringLiteral("2"));
}

// Each command stays within its own bound, yet what they keep adds up: past a bound, the command that would
// pass it keeps nothing, and the game master is told.
TEST_F(RunawayScriptTest, WhatPlayersCommandsKeepTogetherIsBounded)
{
#if !defined(__SANITIZE_ADDRESS__) // the sanitizer keeps freed memory aside
    TformNetwork network;
    network.SetEvaluationAllowed(true);
    QStringList logged;
    QObject::connect(network.Commands(), &RemoteCommandTable::logLine, [&](const QString &line) { logged << line; });
    program->rules().SetTimeLimit(60000);
    RemoteCommandTable &commands = *network.Commands();
    // 100 MB each.
    EXPECT_EQ(commands.answer(QStringLiteral("var k1 = 'x'.repeat(5e7); k1.length"), QStringLiteral("Ann")),
        QStringLiteral("50000000"));
    EXPECT_EQ(commands.answer(QStringLiteral("var k2 = 'x'.repeat(5e7); k2.length"), QStringLiteral("Ann")),
        QStringLiteral("50000000"));
    const QString refused
        = commands.answer(QStringLiteral("var seen = 1; var k3 = 'x'.repeat(5e7); k3.length"), QStringLiteral("Ann"));
    EXPECT_TRUE(refused.startsWith(QStringLiteral("Script error: players' commands together may keep at most 256 MB")))
        << refused.toStdString();
    EXPECT_EQ(manager->EvaluateExpression(QStringLiteral("typeof k3 + typeof seen")).toString(),
        QStringLiteral("undefinedundefined"));
    EXPECT_EQ(manager->EvaluateExpression(QStringLiteral("k1.length + k2.length")).toInt(), 100000000);
    EXPECT_TRUE(std::any_of(logged.begin(), logged.end(), [](const QString &line) {
        return line.contains(QStringLiteral("\"var seen = 1;")) && line.contains(QStringLiteral("from Ann failed"))
            && line.contains(QStringLiteral("256 MB"));
    })) << logged.join(u'|').toStdString();
    // What was kept, let go, makes room again.
    EXPECT_EQ(commands.answer(QStringLiteral("k1 = null; k2 = null; 1"), QStringLiteral("Ann")), QStringLiteral("1"));
    EXPECT_EQ(commands.answer(QStringLiteral("var k4 = 'x'.repeat(5e7); k4.length"), QStringLiteral("Ann")),
        QStringLiteral("50000000"));
#endif
}

} // namespace
