// Refreshing the action window's view from the fighter's longsword attack (goal under 2 ms), making
// another creature current until its action shows (goal under 50 ms), and the window's timer tick when
// nothing changed (goal under 50 microseconds), on the starter campaign with the shipped rule library.

#include "BenchTimes.h"
#include "StarterProgram.h"

#include "qordesk/encounters/ActionChoice.h"
#include "qordesk/encounters/ActionSession.h"
#include "qordesk/encounters/ActionTargetList.h"
#include "qordesk/encounters/screens/TformActionExecute.h"
#include "platform/sys/DialogHook.h"

#include <QApplication>
#include <cstdio>

namespace {

StarterProgram *program = nullptr;

// The creature's chosen attack (its first one) aimed at the first wolf.
bool prepareAttack(int creature, int attack)
{
    if (!program->makeCurrent(creature))
        return false;
    ActionChoice::Apply(program->data(), { ActionChoice::Source::Attack, attack, QStringLiteral("Attack") });
    ActionTargetList::Row wolf;
    wolf.id = 2101;
    wolf.name = QStringLiteral("Wolf 1");
    ActionTargetList::Store({ wolf });
    return true;
}

void BM_RefreshFromAction(benchmark::State &state)
{
    ActionSession session;
    if (!prepareAttack(2001, 20080)) {
        state.SkipWithError("the fighter cannot be made current");
        return;
    }
    session.StartStored();
    if (!session.View().present) {
        state.SkipWithError("the fighter has no action");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(session.Refresh().result);
}
BENCHMARK(BM_RefreshFromAction)->Unit(benchmark::kMicrosecond);

void BM_ChangeCreatureUntilItsActionShows(benchmark::State &state)
{
    ActionSession session;
    if (!prepareAttack(2001, 20080) || !prepareAttack(2003, 20084)) {
        state.SkipWithError("the party cannot be made current");
        return;
    }
    int next = 2001;
    ActionSession::ShownActionCreatureID = -1;
    for (auto _ : state) {
        program->makeCurrent(next);
        session.Sync(false);
        next = next == 2001 ? 2003 : 2001;
    }
    if (!session.View().present)
        state.SkipWithError("the action did not show");
}
BENCHMARK(BM_ChangeCreatureUntilItsActionShows)->Unit(benchmark::kMillisecond);

void BM_IdleTimerTick(benchmark::State &state)
{
    if (!prepareAttack(2001, 20080)) {
        state.SkipWithError("the fighter cannot be made current");
        return;
    }
    // Without the program's other screens the window cannot dock the game log; it says so, unanswered here.
    const DialogHook::FailureHandler before = DialogHook::setFailureHandler([](const QString &) {});
    {
        DialogHook hook;
        TformActionExecute window;
        // The first tick takes in the list and the current creature's targets; the ones measured find
        // nothing new.
        window.timerTimer();
        for (auto _ : state)
            window.timerTimer();
    }
    DialogHook::setFailureHandler(before);
}
BENCHMARK(BM_IdleTimerTick)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    StarterProgram starter(QStringLiteral(VELDRAKON_SOURCE_FOLDER), QStringLiteral(VELDRAKON_PROGRAM_FOLDER));
    if (!starter.error.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(starter.error));
        return 1;
    }
    program = &starter;
    BenchTimes times;
    benchmark::RunSpecifiedBenchmarks(&times);
    const double refresh = times.seconds("BM_RefreshFromAction") * 1e3;
    const double change = times.seconds("BM_ChangeCreatureUntilItsActionShows") * 1e3;
    const double tick = times.seconds("BM_IdleTimerTick") * 1e6;
    std::printf("\n");
    if (refresh > 0)
        std::printf("Action view refreshed from the action: %.3f ms (goal under 2 ms: %s)\n", refresh,
            refresh < 2 ? "met" : "missed");
    if (change > 0)
        std::printf("Another creature current until its action shows: %.1f ms (goal under 50 ms: %s)\n", change,
            change < 50 ? "met" : "missed");
    if (tick > 0)
        std::printf("The action window's timer tick with nothing new: %.2f us (goal under 50 us: %s)\n", tick,
            tick < 50 ? "met" : "missed");
    program = nullptr;
    benchmark::Shutdown();
    return 0;
}
