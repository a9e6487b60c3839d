// The script engine against a bare QJSEngine doing the same work, in the same run:
// a host field read in a script loop, a host function call from a script, and a C++ call of a
// script function that evaluates a short expression text.

#include "platform/script/TDCScripter.h"

#include "BenchTimes.h"

#include <QCoreApplication>
#include <QJSEngine>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>

namespace {

// Script-side loops run this many operations per benchmark iteration.
constexpr int opsPerIteration = 1000;
// One id for every field in host.fields. Only a get callback is installed here, so scripts read
// fields but do not write them.
constexpr int hostVarId = 99;

// The same text is loaded into both engines. readLoop reads Hp as a bare name through the engine's
// callbacks, while readPropertyLoop reads host.Hp through the QObject wrapper. plainCallLoop calls
// a script function and serves as the baseline that main subtracts from each host call.
// hostCallLoop is run only on the engine, where Dice is registered, and invokableCallLoop only on
// the bare engine.
const QString loops = QStringLiteral(
    "function readLoop(n) { var s = 0; for (var i = 0; i < n; i++) s += Hp; return s; }\n"
    "function readPropertyLoop(n) { var s = 0; for (var i = 0; i < n; i++) s += host.Hp; return s; }\n"
    "function jsDice(text) { return 1; }\n"
    "function plainCallLoop(n) { var s = 0; for (var i = 0; i < n; i++) s += jsDice('1d6'); return s; }\n"
    "function hostCallLoop(n) { var s = 0; for (var i = 0; i < n; i++) s += Dice('1d6'); return s; }\n"
    "function invokableCallLoop(n) { var s = 0; for (var i = 0; i < n; i++) s += host.Dice('1d6'); return s; "
    "}\n"
    "function evalExp(text) { return eval(text); }\n");
// Evaluates to 19.
const QString expression = QStringLiteral("(2 + 3) * 4 - 1");

// What a bare QJSEngine offers for the same work: a Qt property and an invokable method.
class BareHost : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QVariant Hp READ hp)
public:
    // The same hash the engine's callbacks read, so both engines sum 42 per read.
    QVariant hp() const { return fields.value(QStringLiteral("Hp")); }
    // Returns 1, while the engine's registered Dice returns the argument's length (3 for "1d6").
    // The sums differ, and only the cost of the calls is compared.
    Q_INVOKABLE int Dice(const QString &) const { return 1; }

    QHash<QString, QVariant> fields { { QStringLiteral("Hp"), 42 },
        { QStringLiteral("Name"), QStringLiteral("Ogre") } };
};

// One TDCScripter and one bare QJSEngine, both reading the same host.
struct Engines
{
    Engines()
    {
        engine.SetOnGetUserVarID([this](TDCScripter &, const QString &name, int &id) {
            if (host.fields.contains(name))
                id = hostVarId;
        });
        engine.SetOnGetUserVar([this](TDCScripter &, const QString &name, int, QVariant &value) {
            value = host.fields.value(name);
        });
        // The signature text is passed through as written. The lambda is what hostCallLoop reaches
        // as Dice.
        engine.RegisterFunc(
            "Dice", "Func_i_s", [](const QVariantList &args) { return int(args.at(0).toString().size()); });
        engine.SetScript(loops);
        // The result of Run is not checked here. A failure shows later through engine.Failed in
        // EngineCall.
        engine.Run();

        bare.globalObject().setProperty(QStringLiteral("host"), bare.newQObject(&host));
        // With C++ ownership, the bare engine's garbage collector never deletes host, which is a
        // member of Engines.
        QJSEngine::setObjectOwnership(&host, QJSEngine::CppOwnership);
        bare.evaluate(loops);
    }

    // host is declared first, so it is built before both engines and destroyed after them, while
    // their callbacks and wrapper still refer to it.
    BareHost host;
    TDCScripter engine;
    QJSEngine bare;
};

// Built once on first use and shared by every benchmark of both kinds.
Engines &Shared()
{
    static Engines engines;
    return engines;
}

// One C++ call of a script function per iteration; a loop function does `ops` operations in it.
void EngineCall(benchmark::State &state, const char *function, const QVariant &argument, int ops)
{
    // The ops counter records how many reads or calls one iteration performs: 1000 for the loops
    // and 1 for an evaluation.
    TDCScripter &engine = Shared().engine;
    const QString name = QString::fromLatin1(function);
    for (auto _ : state)
        benchmark::DoNotOptimize(engine.CallFunction(name, { argument }));
    if (engine.Failed())
        state.SkipWithError(engine.LastError().message.toUtf8().constData());
    state.counters["ops"] = ops;
}

void BareCall(benchmark::State &state, const char *function, const QVariant &argument, int ops)
{
    QJSEngine &bare = Shared().bare;
    // The function is looked up once, and the argument converted once, outside the loop. Each
    // iteration times only the call and the conversion of its result.
    QJSValue callee = bare.globalObject().property(QString::fromLatin1(function));
    const QJSValue scriptArgument = bare.toScriptValue(argument);
    for (auto _ : state)
        benchmark::DoNotOptimize(callee.call({ scriptArgument }).toVariant());
    state.counters["ops"] = ops;
}

// The capture arguments are the script function, its argument and the ops count. For loops, the
// argument is n = 1000. For evalExp, it is the expression text with 1 op.
BENCHMARK_CAPTURE(EngineCall, FieldRead, "readLoop", opsPerIteration, opsPerIteration);
BENCHMARK_CAPTURE(BareCall, FieldRead, "readPropertyLoop", opsPerIteration, opsPerIteration);
BENCHMARK_CAPTURE(EngineCall, HostCall, "hostCallLoop", opsPerIteration, opsPerIteration);
BENCHMARK_CAPTURE(EngineCall, PlainScriptCall, "plainCallLoop", opsPerIteration, opsPerIteration);
BENCHMARK_CAPTURE(BareCall, HostCall, "invokableCallLoop", opsPerIteration, opsPerIteration);
BENCHMARK_CAPTURE(BareCall, PlainScriptCall, "plainCallLoop", opsPerIteration, opsPerIteration);
// The engine and the bare engine evaluate the same text through the same evalExp.
BENCHMARK_CAPTURE(EngineCall, EvaluateExpression, "evalExp", expression, 1);
BENCHMARK_CAPTURE(BareCall, EvaluateExpression, "evalExp", expression, 1);

} // namespace

// Prints a summary only when all eight benchmarks produced a time.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    BenchTimes times;
    benchmark::RunSpecifiedBenchmarks(&times);
    // Nanoseconds a read, a call or an evaluation, by what was measured and on which engine.
    const auto ns = [&](const char *what, bool bare) {
        // Names follow BENCHMARK_CAPTURE's "function/label" form, such as "EngineCall/FieldRead".
        return times.seconds(std::string(bare ? "BareCall/" : "EngineCall/") + what) * 1e9;
    };
    bool allRan = true;
    for (const char *what : { "FieldRead", "HostCall", "PlainScriptCall", "EvaluateExpression" })
        allRan = allRan && ns(what, false) > 0 && ns(what, true) > 0;
    if (allRan) {
        // The host call's own cost is the loop time less that of the plain script call. For
        // example, 400 ns less 100 ns gives 300 ns.
        const double overhead = ns("HostCall", false) - ns("PlainScriptCall", false);
        const double bareOverhead = ns("HostCall", true) - ns("PlainScriptCall", true);
        std::printf("\nField read through the variable callbacks: %.0f ns a read (goal under 1000 ns); "
                    "bare QJSEngine Qt property: %.0f ns; ratio %.2f\n",
            ns("FieldRead", false), ns("FieldRead", true), ns("FieldRead", false) / ns("FieldRead", true));
        std::printf("Host function call: %.0f ns over a plain script call of %.0f ns (goal under 1000 ns); "
                    "bare QJSEngine invokable: %.0f ns over %.0f ns; ratio %.2f\n",
            overhead, ns("PlainScriptCall", false), bareOverhead, ns("PlainScriptCall", true),
            overhead / bareOverhead);
        // The expression's time is shown in microseconds, hence the division by 1000.
        std::printf(
            "C++ call evaluating \"%s\": %.2f us (goal under 20 us); bare QJSEngine: %.2f us; ratio %.2f\n",
            qPrintable(expression), ns("EvaluateExpression", false) / 1000,
            ns("EvaluateExpression", true) / 1000,
            ns("EvaluateExpression", false) / ns("EvaluateExpression", true));
    }
    // Google Benchmark is shut down before the application goes out of scope.
    benchmark::Shutdown();
    return 0;
}

#include "ScriptEngineBench.moc"
