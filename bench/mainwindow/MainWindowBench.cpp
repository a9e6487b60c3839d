// One tick of the main window's 400 ms timer with no refresh pending: the target is under 1 millisecond,
// so the timer never delays the user. Printed as the time of a tick and its share of the target.

#include "qordesk/core/QORmanager.h"
#include "qordesk/shell/TformMain.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr double targetSeconds = 0.001;

void BM_TimerTickNothingPending(benchmark::State &state)
{
    QTemporaryDir folder;
    const QString oldFolder = QDir::currentPath();
    QDir::setCurrent(folder.path());
    QORmanager owner;
    TformMain window;
    for (auto _ : state)
        window.timerTimer();
    QDir::setCurrent(oldFolder);
    state.counters["tick_us"] = benchmark::Counter(
        double(state.iterations()) * 1e-6, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["share_of_1ms"] = benchmark::Counter(double(state.iterations()) * targetSeconds,
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_TimerTickNothingPending);

} // namespace
