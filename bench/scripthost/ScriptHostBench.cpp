// A rule-script call from C++ and back through the manager's runner, against the engine underneath
// it doing the least it can: a short expression that reads two creature fields through the variable
// callbacks (with the rule scripts' g_getUserVariable asked first for each field, as in play), the
// same expression on plain script values, and a bare QJSEngine evaluating it.

#include "platform/db/TDatabase.h"
#include "platform/db/TField.h"
#include "platform/db/TTable.h"
#include "qordesk/core/data/NewDatabase.h"
#include "qordesk/core/script/ScriptAssembly.h"
#include "qordesk/core/script/ScriptFlags.h"
#include "qordesk/core/script/ScriptHost.h"

#include "BenchApplication.h"
#include "BenchTimes.h"

#include <QCoreApplication>
#include <QDir>
#include <QJSEngine>
#include <QTemporaryDir>
#include <cstdio>

namespace {

// The goal for one RunScript call that reads two fields, in microseconds.
constexpr double targetMicroseconds = 30;
// With Hp 30 and Str 18 this is 30 + 18 × 2 = 66, the value BM_RunScriptReadingTwoFields checks.
const QString expression = QStringLiteral("Hp + Str * 2");

// The program's folder: where the benchmark runs (make bench), else beside the benchmark's folder.
QString ProgramFolder()
{
    // The rule library is looked for in the current directory first, then in ../bin beside the
    // executable.
    if (QFile::exists(QDir::current().filePath(ScriptAssembly::libraryFileName)))
        return QDir::currentPath();
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../bin"));
}

// A game database in a temporary folder, with one being row made visible to scripts through the
// variable search stack, and the rule scripts loaded into the host.
struct Game
{
    Game()
    {
        const QString program = ProgramFolder();
        const QString file = folder.filePath(QStringLiteral("game.db"));
        const auto created
            = NewDatabase::ensureShipped(file, QDir(program).filePath(QStringLiteral("schema")));
        // The folder is new each run, so anything other than a newly created database ends the
        // benchmark.
        if (created.outcome != NewDatabase::Outcome::Created)
            qFatal("No game database: %s", qPrintable(created.message));
        database.SetFileName(file);
        database.Open();
        // The three tables are opened on the same database, by table name.
        for (auto [table, name] :
            { std::pair { &being, "being" }, { &conditions, "beingConditions" }, { &scripts, "scripts" } }) {
            table->SetDatabase(&database);
            table->SetTableName(QLatin1String(name));
            table->Open();
        }
        // One row with ID 1, Hp 30 and Str 18: the two fields the expression reads.
        being.Append();
        being.FieldByName(QStringLiteral("ID"))->SetAsInteger(1);
        being.FieldByName(QStringLiteral("Hp"))->SetAsInteger(30);
        being.FieldByName(QStringLiteral("Str"))->SetAsInteger(18);
        being.Post();
        // Both tables are added to one search set pushed on the stack, so a name is looked for in
        // being and in beingConditions.
        VarSearchStack &stack = host.Variables().SearchStack();
        stack.PushVarSearch();
        stack.AddVarSearchSet(&being);
        stack.AddVarSearchSet(&conditions);
        if (!ScriptAssembly::Load(host.script2, scripts, program))
            qFatal("The rule scripts did not load");
    }

    // Declared first, so the folder is removed only after the database and its tables have been
    // destroyed.
    QTemporaryDir folder;
    TDatabase database;
    TTable being, conditions, scripts;
    ScriptHost host;
};

// Built on first use and shared by both RunScript benchmarks.
Game &game()
{
    static Game instance;
    return instance;
}

void BM_RunScriptReadingTwoFields(benchmark::State &state)
{
    ScriptRunner &runner = game().host.Runner();
    QVariant result;
    for (auto _ : state) {
        runner.RunScript(expression, &result);
        benchmark::DoNotOptimize(result);
    }
    // Only the last iteration's result is checked, against 30 + 18 × 2.
    if (result.toInt() != 66)
        state.SkipWithError("wrong result");
}
BENCHMARK(BM_RunScriptReadingTwoFields)->Unit(benchmark::kMicrosecond);

void BM_RunScriptOnScriptValues(benchmark::State &state)
{
    ScriptRunner &runner = game().host.Runner();
    // The script values are set once before timing, so the loop runs the same arithmetic without
    // reading any creature field.
    runner.RunScript(QStringLiteral("hpValue = 30; strValue = 18;"));
    QVariant result;
    for (auto _ : state) {
        runner.RunScript(QStringLiteral("hpValue + strValue * 2"), &result);
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(BM_RunScriptOnScriptValues)->Unit(benchmark::kMicrosecond);

void BM_BareEngineEvaluate(benchmark::State &state)
{
    // Each run has its own engine. The text goes through eval inside a script function, as in the
    // engine's own path.
    QJSEngine engine;
    engine.evaluate(QStringLiteral("var Hp = 30, Str = 18; function evalExp(t) { return eval(t); }"));
    QJSValue evalExp = engine.globalObject().property(QStringLiteral("evalExp"));
    QVariant result;
    for (auto _ : state) {
        result = evalExp.call({ QJSValue(expression) }).toVariant();
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(BM_BareEngineEvaluate)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char *argv[])
{
    BenchTimes times;
    // The lambda reads the times the reporter kept and prints the comparison.
    return runBenchmarksInApplication(argc, argv, &times, [&] {
        const double fields = times.seconds("BM_RunScriptReadingTwoFields") * 1e6;
        const double bare = times.seconds("BM_BareEngineEvaluate") * 1e6;
        // Printed only when both benchmarks produced a time. The second figure is how many times
        // the bare evaluation it takes.
        if (fields > 0 && bare > 0)
            std::printf("RunScript reading two creature fields: %.2f us (target under %.0f us: %s); "
                        "%.1f times a bare QJSEngine evaluating the same text\n",
                fields, targetMicroseconds, fields < targetMicroseconds ? "met" : "MISSED", fields / bare);
    });
}
