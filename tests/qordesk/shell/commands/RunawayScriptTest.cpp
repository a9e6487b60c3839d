// A script that never ends, from each place the program runs scripts from, is stopped by the time limit,
// reported as a script error, and leaves the program working.

#include "StarterProgram.h"
#include "TestFolders.h"

#include "platform/db/TField.h"
#include "platform/db/TTable.h"
#include "qor/RemoteCommandTable.h"
#include "qordesk/core/services/QORmanager.h"
#include "qordesk/shell/TformNetwork.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>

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

    std::unique_ptr<StarterProgram> program;
};

TEST_F(RunawayScriptTest, ALoopInARuleRowIsStoppedAndTheLibraryLoadsAgainWithoutIt)
{
    TTable &scripts = *program->data().tabScripts;
    scripts.Append();
    scripts.FieldByName(QStringLiteral("Name"))->SetAsString(QStringLiteral("Runaway"));
    scripts.FieldByName(QStringLiteral("Expr"))->SetAsString(QStringLiteral("while (true) {}"));
    scripts.Post();
    expectStopped([&] {
        EXPECT_FALSE(ScriptAssembly::Load(
            program->rules(), scripts, ScriptAssembly::Rows::All, program->folder.path()));
    });
    EXPECT_FALSE(ScriptReady);

    ASSERT_TRUE(scripts.Locate(QStringLiteral("Name"), QStringLiteral("Runaway"), {}));
    scripts.Delete();
    program->scriptErrors.clear();
    // The whole library loads within the program's own limit; the test's short one is for the loops.
    program->rules().SetTimeLimit(ScriptHost::defaultTimeLimitMs);
    EXPECT_TRUE(
        ScriptAssembly::Load(program->rules(), scripts, ScriptAssembly::Rows::All, program->folder.path()));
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

} // namespace
