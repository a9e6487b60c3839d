#include "ScriptFixture.h"

#include "platform/sys/MemoryStatus.h"
#include "tests/support/PeakResident.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <thread>

namespace {

class ScriptErrorsTest : public ScriptFixture
{
};

const QString rules = "// rules\n"
                      "function attack(target) {\n"
                      "    var bonus = 2;\n"
                      "    return target.armour.value + bonus;\n"
                      "}\n"
                      "function ok() { return 1; }\n";

TEST_F(ScriptErrorsTest, ARunTimeErrorNamesItsLineAndTheTextAroundIt)
{
    Load(rules);
    EXPECT_FALSE(engine.CallFunction("attack", { QVariantMap {} }).isValid());
    EXPECT_TRUE(engine.Failed());
    ASSERT_EQ(errors.size(), 1u);
    const TScriptError &error = errors[0];
    EXPECT_TRUE(error.message.startsWith("TypeError")) << error.message.toStdString();
    EXPECT_EQ(error.line, 4);
    EXPECT_FALSE(error.stopped);
    EXPECT_EQ(error.fileName, TDCScripter::ScriptFileName);
    EXPECT_EQ(error.sourceLine, "    return target.armour.value + bonus;");
    EXPECT_EQ(error.contextFirstLine, 1);
    EXPECT_EQ(error.context.size(), 7);
    EXPECT_EQ(engine.LastError().line, 4);

    EXPECT_EQ(engine.CallFunction("ok"), QVariant(1));
    EXPECT_FALSE(engine.Failed());
}

// The error window waits in an event loop, where timers run other scripts; the failed run is still failed
// for its caller when the window closes.
TEST_F(ScriptErrorsTest, ARunStaysFailedWhenScriptsRunWhileItsErrorIsShown)
{
    Load(rules);
    engine.SetOnError([this](TDCScripter &, const TScriptError &error) {
        errors.push_back(error);
        EXPECT_EQ(engine.CallFunction("ok"), QVariant(1));
    });
    EXPECT_FALSE(engine.CallFunction("attack", { QVariantMap {} }).isValid());
    EXPECT_TRUE(engine.Failed());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(errors[0].message.startsWith("TypeError")) << errors[0].message.toStdString();
}

TEST_F(ScriptErrorsTest, ASyntaxErrorHasLineAndColumnAndFailsTheRun)
{
    engine.SetScript("function a() {}\r\nfunction b() {}\r\nvar x = 1 +* 2;\r\n");
    EXPECT_FALSE(engine.Run());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(errors[0].message.startsWith("SyntaxError"));
    EXPECT_EQ(errors[0].line, 3);
    EXPECT_GT(errors[0].column, 0);
    EXPECT_EQ(errors[0].sourceLine, "var x = 1 +* 2;");
}

TEST_F(ScriptErrorsTest, TheContextIsTheLinesAroundAFarLine)
{
    QStringList lines;
    for (int i = 1; i <= 100; ++i)
        lines.append(i == 50 ? "null.x;" : QString("var v%1 = %1;").arg(i));
    engine.SetScript(lines.join("\n"));
    EXPECT_FALSE(engine.Run());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].line, 50);
    EXPECT_EQ(errors[0].contextFirstLine, 41);
    EXPECT_EQ(errors[0].context.size(), 20);
    EXPECT_EQ(errors[0].context.last(), "var v60 = 60;");
}

TEST_F(ScriptErrorsTest, AnEvaluatedTextCountsItsOwnLines)
{
    Load(rules);
    Eval("var a = 1;\nattack(null);");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].line, 4);
    EXPECT_EQ(errors[0].fileName, TDCScripter::ScriptFileName);

    Eval("var a = 1;\nvar b = a.c.d;");
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[1].line, 2);
    EXPECT_EQ(errors[1].fileName, TDCScripter::EvaluateFileName);
    EXPECT_EQ(errors[1].sourceLine, "var b = a.c.d;");
}

// A text that a call hands to a script function which runs it through eval: while the call names it, an
// error in it shows the text's own failing line and the lines around it; nested, the innermost counts.
TEST_F(ScriptErrorsTest, ATextRunThroughTheScriptsOwnEvalCountsItsLinesWhileTheCallNamesIt)
{
    Load("function run(text) {\n    return eval(text);\n}\n"
         "function bad() {\n    return null.x;\n}\n");
    const QString failing = "var a = 1;\nvar b = a.c.d;\nvar c = 3;";
    engine.CallFunction("run", { failing });
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].fileName, TDCScripter::EvalCodeFileName);
    EXPECT_EQ(errors[0].line, 2);
    EXPECT_TRUE(errors[0].sourceLine.isEmpty()) << "no text named: the engine holds none to show";

    {
        const TDCScripter::EvalSource source(engine, failing);
        engine.CallFunction("run", { failing });
    }
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[1].line, 2);
    EXPECT_EQ(errors[1].sourceLine, "var b = a.c.d;");
    EXPECT_EQ(errors[1].contextFirstLine, 1);
    EXPECT_EQ(errors[1].context, QStringList({ "var a = 1;", "var b = a.c.d;", "var c = 3;" }));

    // A syntax error is reported at its line as well.
    {
        const QString broken = "var x = 1;\nvar y = x +* 2;";
        const TDCScripter::EvalSource source(engine, broken);
        engine.CallFunction("run", { broken });
    }
    ASSERT_EQ(errors.size(), 3u);
    EXPECT_TRUE(errors[2].message.startsWith("SyntaxError")) << errors[2].message.toStdString();
    EXPECT_EQ(errors[2].sourceLine, "var y = x +* 2;");

    // Nested: the inner text is named while it runs, the outer one again once it has left.
    {
        const QString outer = "1;\n2;\nnull.outer;";
        const TDCScripter::EvalSource outerSource(engine, outer);
        engine.CallFunction("run", { outer });
        {
            const QString inner = "null.inner;";
            const TDCScripter::EvalSource innerSource(engine, inner);
            engine.CallFunction("run", { inner });
        }
        engine.CallFunction("run", { outer });
    }
    ASSERT_EQ(errors.size(), 6u);
    EXPECT_EQ(errors[3].sourceLine, "null.outer;");
    EXPECT_EQ(errors[4].sourceLine, "null.inner;");
    EXPECT_EQ(errors[5].sourceLine, "null.outer;");
    // An error in a function of the script that the text calls still counts in the script.
    {
        const TDCScripter::EvalSource source(engine, "1;\nbad();");
        engine.CallFunction("run", { "1;\nbad();" });
    }
    ASSERT_EQ(errors.size(), 7u);
    EXPECT_EQ(errors[6].fileName, TDCScripter::ScriptFileName);
    EXPECT_EQ(errors[6].line, 5);
    EXPECT_EQ(errors[6].sourceLine, "    return null.x;");
}

TEST_F(ScriptErrorsTest, AnyThrownValueIsAnErrorNotAResult)
{
    Load("function fail() { throw 'out of arrows'; }\nfunction missing() { return undefined; }");
    EXPECT_FALSE(engine.CallFunction("fail").isValid());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].message, "out of arrows");
    EXPECT_EQ(errors[0].line, 0);

    engine.CallFunction("missing");
    EXPECT_FALSE(engine.Failed());
    engine.CallFunction("noSuchFunction");
    EXPECT_TRUE(engine.Failed());
    EXPECT_EQ(errors.size(), 2u);
}

TEST_F(ScriptErrorsTest, ARunawayLoopIsStoppedByTheTimeLimit)
{
    Load("function spin() { for (;;) {} }\n"
         "function stubborn() { for (;;) { try { for (;;) {} } catch (e) {} } }");
    engine.SetTimeLimit(100);
    for (const char *function : { "spin", "stubborn" }) {
        SCOPED_TRACE(function);
        errors.clear();
        QElapsedTimer timer;
        timer.start();
        EXPECT_FALSE(engine.CallFunction(function).isValid());
        EXPECT_LT(timer.elapsed(), 5000);
        EXPECT_TRUE(engine.Failed());
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_TRUE(errors[0].message.startsWith("Script stopped")) << errors[0].message.toStdString();
        EXPECT_TRUE(errors[0].stopped);
    }
    // The engine works again after a stop.
    EXPECT_EQ(Eval("6 * 7"), QVariant(42));
    EXPECT_FALSE(engine.Failed());
}

TEST_F(ScriptErrorsTest, AWaitInAnEventLoopIsNotARunawayButALoopAfterItIs)
{
    // A host function that waits for the user, as a question window does, in an event loop of its own.
    ASSERT_TRUE(engine.RegisterFunc("ask", "Func_i_i", [](const QVariantList &) {
        QEventLoop loop;
        QTimer::singleShot(400, &loop, &QEventLoop::quit);
        loop.exec();
        return QVariant(1);
    }));
    Load("function waits() { return ask(0) + ask(0); }\n"
         "function spinsAfter() { ask(0); for (;;) {} }");
    engine.SetTimeLimit(100);
    EXPECT_EQ(engine.CallFunction("waits"), QVariant(2));
    EXPECT_TRUE(errors.empty());
    QElapsedTimer timer;
    timer.start();
    EXPECT_FALSE(engine.CallFunction("spinsAfter").isValid());
    EXPECT_LT(timer.elapsed(), 5000);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(errors[0].message.startsWith("Script stopped"));
}

TEST_F(ScriptErrorsTest, WithWaitsTimedTheLimitCountsTheWholeRun)
{
    ASSERT_TRUE(engine.RegisterFunc("ask", "Func_i_i", [](const QVariantList &) {
        QEventLoop loop;
        QTimer::singleShot(60, &loop, &QEventLoop::quit);
        loop.exec();
        return QVariant(1);
    }));
    // Each wait is shorter than the limit, all of them together are not.
    Load("function asksOften() { var n = 0; for (var i = 0; i < 6; i++) n += ask(0); return n; }");
    engine.SetTimeLimit(150);
    engine.SetTimesWaits(true);
    EXPECT_FALSE(engine.CallFunction("asksOften").isValid());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(errors[0].message.startsWith("Script stopped: it ran longer than 150 ms"))
        << errors[0].message.toStdString();
    errors.clear();
    engine.SetTimesWaits(false);
    EXPECT_EQ(engine.CallFunction("asksOften"), QVariant(6));
    EXPECT_TRUE(errors.empty());
}

TEST_F(ScriptErrorsTest, ARunThatGrowsPastTheMemoryLimitIsStoppedWithItsOwnMessage)
{
    Load("function hoard() { var kept = []; for (;;) kept.push(new ArrayBuffer(1 << 20)); }\n"
         "function small() { var kept = []; for (var i = 0; i < 100; i++) kept.push([i]); return kept.length; }");
    engine.SetMemoryLimit(24 * 1024 * 1024);
    // No time limit: the memory alone stops it.
    EXPECT_FALSE(engine.CallFunction("hoard").isValid());
    EXPECT_TRUE(engine.Failed());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].message, "Script stopped: the program grew by more than 24 MB while it ran");
    errors.clear();
    EXPECT_EQ(engine.CallFunction("small"), QVariant(100));
    EXPECT_TRUE(errors.empty());
}

// One step of the engine (a string doubled) cannot be stopped half-way: the run is stopped before the step
// that would take it past the limit, not after it. A run that takes a fair part of the limit in one step
// and then stays is not stopped.
TEST_F(ScriptErrorsTest, ARunThatDoublesWhatItHoldsIsStoppedBeforeItPassesTheMemoryLimit)
{
    Load("function grow(kind) {\n"
         "    var s = 'x'.repeat(1 << 14);\n"
         "    for (;;) {\n"
         "        if (kind === 0) { s = s + s; s.charCodeAt(s.length - 1); }\n"
         "        else if (kind === 1) { s += s; s.charCodeAt(s.length - 1); }\n"
         "        else if (kind === 2) { s = s.concat(s); s.charCodeAt(s.length - 1); }\n"
         "        else { s = [s, s].join(''); }\n"
         "    }\n"
         "}\n"
         "function takeOnce() { var s = 'x'.repeat(5 << 20); return s.length + s.concat(s).length; }");
    constexpr quint64 limit = 256ull * 1024 * 1024;
    engine.SetMemoryLimit(limit);
    for (int kind = 0; kind < 4; ++kind) {
        const quint64 before = MemoryStatus::programResident();
        const bool measured = ResetPeakResident();
        EXPECT_FALSE(engine.CallFunction("grow", { kind }).isValid()) << kind;
        ASSERT_EQ(errors.size(), 1u) << kind;
        EXPECT_EQ(errors[0].message, "Script stopped: the program grew by more than 256 MB while it ran") << kind;
        errors.clear();
#if !defined(__SANITIZE_ADDRESS__) // the sanitizer keeps freed memory aside and has memory of its own
        if (measured && before > 0) {
            const quint64 peak = PeakResident();
            EXPECT_LT(peak, before + limit + limit / 8) << kind << ": " << ((peak - before) >> 20) << " MB";
        }
#endif
    }
    EXPECT_EQ(engine.CallFunction("takeOnce"), QVariant(15 << 20));
    EXPECT_TRUE(errors.empty());
}

// One call that would take more than the limit at once cannot be stopped half-way by the watchdog: it is
// refused before it is made, and smaller ones of the same kinds still work.
TEST_F(ScriptErrorsTest, OneAllocationLargerThanTheMemoryLimitIsRefusedBeforeItIsMade)
{
    Load("function take(text) { try { eval(text); return 'made'; } catch (e) { return String(e); } }");
    engine.SetMemoryLimit(24 * 1024 * 1024);
    const struct
    {
        const char *call;
        bool refused;
    } cases[] = {
        { "new ArrayBuffer(1500000000)", true },
        { "new Uint8Array(1500000000)", true },
        { "new Float64Array(4000000)", true }, // 32 MB
        { "'x'.repeat(1073741823)", true },
        { "'ab'.repeat(8000000)", true }, // 32 MB of text
        { "''.padStart(20000000, 'x')", true },
        { "''.padEnd(20000000, 'x')", true },
        { "new Array(1e9).join('x')", true },
        { "Array(5e8).fill('ab').join('')", true },
        // 32 MB from a separator of 4 MB: small enough not to have the watchdog stop the run first.
        { "Array(9).fill('a').join('z'.repeat(1 << 21))", true },
        { "new ArrayBuffer(1024)", false },
        { "new Int32Array([1, 2, 3])", false },
        { "new Uint8Array(new ArrayBuffer(8))", false },
        { "'ab'.repeat(3)", false },
        { "'7'.padStart(3, '0')", false },
        { "new Array(1000).join('x')", false },
        { "new Array(1000).fill('ab').join('')", false },
        { "[1, 2, 3].join()", false },
    };
    for (const auto &c : cases) {
        const QString answer = engine.CallFunction("take", { QString::fromLatin1(c.call) }).toString();
        if (c.refused)
            EXPECT_TRUE(answer.startsWith("RangeError: This would take")) << c.call << " -> " << answer.toStdString();
        else
            EXPECT_EQ(answer, "made") << c.call;
    }
    EXPECT_EQ(engine.Evaluate("'7'.padStart(3, '0') + 'ab'.repeat(2) + new Uint16Array(2).length"), QVariant("007abab2"));
    EXPECT_EQ(engine.Evaluate("[1, 'b', null].join() + Array(3).join('-') + [0, 0, 0, 0].fill(7, 1, 3).join('')"),
        QVariant("1,b,--0770"));
    EXPECT_TRUE(engine.Evaluate("new Uint8Array(2) instanceof Uint8Array && new ArrayBuffer(2) instanceof ArrayBuffer").toBool());
    EXPECT_TRUE(errors.empty());
}

TEST_F(ScriptErrorsTest, ManyShortTimedRunsAreNotStopped)
{
    Load("function step(n) { return n + 1; }");
    engine.SetTimeLimit(50);
    int total = 0;
    QElapsedTimer timer;
    timer.start();
    // Runs that end in time, for longer than the limit in all: the limit is per run.
    while (timer.elapsed() < 300)
        total = engine.CallFunction("step", { total }).toInt();
    EXPECT_TRUE(errors.empty());
    EXPECT_GT(total, 0);
}

TEST_F(ScriptErrorsTest, StopFromAnotherThreadEndsARunningScript)
{
    Load("function spin() { var n = 0; while (true) { n++; } }");
    std::thread stopper([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        engine.Stop();
    });
    EXPECT_FALSE(engine.CallFunction("spin").isValid());
    stopper.join();
    EXPECT_TRUE(engine.Failed());
    // A stop someone asked for is no error to report.
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(Eval("1 + 1"), QVariant(2));
}

TEST_F(ScriptErrorsTest, AReloadFromAHostFunctionStopsTheOldScriptAndRunsTheNewOne)
{
    bool reloaded = false;
    engine.RegisterFunc("Reload", "Func_i", [&](const QVariantList &) {
        engine.Stop();
        engine.SetScript("function fresh() { return 'new'; }");
        reloaded = engine.Run();
        return 0;
    });
    Load("var after = 'not yet';\nfunction reload() { Reload(); after = 'old code went on'; }");
    EXPECT_FALSE(engine.CallFunction("reload").isValid());
    EXPECT_TRUE(engine.Failed());
    EXPECT_TRUE(reloaded);
    EXPECT_EQ(engine.CallFunction("fresh"), QVariant("new"));
    EXPECT_EQ(Eval("typeof after"), QVariant("undefined"));
    EXPECT_TRUE(errors.empty());
}

TEST_F(ScriptErrorsTest, TwoEnginesRunSideBySide)
{
    TDCScripter console;
    console.SetOnGetUserVarID([](TDCScripter &, const QString &name, int &id) {
        if (name == "who")
            id = 99;
    });
    console.SetOnGetUserVar([](TDCScripter &, const QString &, int, QVariant &value) { value = "console"; });
    console.RegisterFunc(
        "twice", "Func_i_i", [](const QVariantList &args) { return args.at(0).toInt() * 2; });
    console.SetScript("var name = 'console'; function hello() { return name + ':' + who; }");
    ASSERT_TRUE(console.Run());
    Load("var name = 'rules'; function hello() { return name; }");

    EXPECT_EQ(console.CallFunction("hello"), QVariant("console:console"));
    EXPECT_EQ(engine.CallFunction("hello"), QVariant("rules"));
    EXPECT_EQ(console.Evaluate("twice(4)"), QVariant(8));
    EXPECT_EQ(Eval("typeof twice"), QVariant("undefined"));
    Eval("who");
    EXPECT_EQ(errors.size(), 1u);
}

} // namespace
