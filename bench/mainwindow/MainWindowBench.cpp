// One tick of the main window's 400 ms timer with no refresh pending: the target is under 1 millisecond,
// so the timer never delays the user. Printed as the time of a tick and its share of the target.

#include "qordesk/core/services/QORmanager.h"
#include "qordesk/shell/TformMain.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>

namespace {

constexpr double targetSeconds = 0.001;

void BM_TimerTickNothingPending(benchmark::State &state)
{
    QTemporaryDir folder;
    const QString oldFolder = QDir::currentPath();
    QDir::setCurrent(folder.path());
    QORmanager owner;
    TformMain window;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        window.timerTimer();
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    QDir::setCurrent(oldFolder);
    const double tickSeconds = elapsed.count() / double(state.iterations());
    state.counters["tick_microseconds"] = tickSeconds * 1e6;
    state.counters["tick_vs_1ms_target"] = tickSeconds / targetSeconds;
}
BENCHMARK(BM_TimerTickNothingPending);

} // namespace
