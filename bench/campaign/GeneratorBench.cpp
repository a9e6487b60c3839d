// Expanding a text generator 10,000 times must take under a second. The shipped treasure table for the
// highest challenge ratings is the heaviest: each roll follows references into three other generators.

#include "qordesk/campaign/TGenMgr.h"

#include <QDir>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <benchmark/benchmark.h>

namespace {

constexpr int expansions = 10000;

void BM_ExpandGenerator10000Times(benchmark::State &state)
{
    QRandomGenerator random(11);
    TGenMgr manager(QDir(QStringLiteral(VELDRAKON_SOURCE_FOLDER)).filePath(QStringLiteral("content/tables")),
        [&random](int n) { return int(random.bounded(n)); });
    if (manager.Generate(QStringLiteral("Treasure"), QStringLiteral("CR17to20")).isEmpty()) {
        state.SkipWithError("the shipped treasure tables are missing");
        return;
    }
    double seconds = 0;
    qsizetype characters = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < expansions; ++i)
            characters += manager.Generate(QStringLiteral("Treasure"), QStringLiteral("CR17to20")).size();
        seconds += timer.nsecsElapsed() / 1e9;
    }
    benchmark::DoNotOptimize(characters);
    state.counters["x_target"] = 1.0 / (seconds / state.iterations()); // at least 1: under a second
}

} // namespace

BENCHMARK(BM_ExpandGenerator10000Times)->Unit(benchmark::kMillisecond);
