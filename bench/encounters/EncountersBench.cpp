// "First Round" for 40 listed creatures until the creature list shows the order (goal under 1.5 s), and
// listing the ended conditions over 1,000 condition rows (goal under 50 ms), on the starter campaign with
// the shipped rule library.

#include "BenchTimes.h"
#include "StarterProgram.h"

#include "platform/db/TQuery.h"
#include "qordesk/core/script/HostFunctions.h"
#include "qordesk/core/services/GameClock.h"
#include "qordesk/core/services/MainOperations.h"
#include "qordesk/encounters/ExpiredConditions.h"
#include "qordesk/encounters/RoundSteps.h"

#include <QCoreApplication>
#include <cstdio>

namespace {

StarterProgram *program = nullptr;

// 40 creatures on the current map: the party and copies of the encounter's monsters.
bool listFortyCreatures()
{
    TDatabase &db = *program->data().db;
    const int listed = HostFunctions::ListedCreatureIds().split(u',', Qt::SkipEmptyParts).size();
    for (int id = 0; id < 40 - listed; ++id)
        db.Execute(QStringLiteral("create temp table copy as select * from being where ID = %1;"
                                  "update copy set ID = %2, Name = 'Bench %3', Id_map = 1;"
                                  "insert into being select * from copy; drop table copy")
                       .arg(2101 + id % 10)
                       .arg(70000 + id)
                       .arg(id));
    MainOperations::ReopenCreatureList();
    return HostFunctions::ListedCreatureIds().split(u',', Qt::SkipEmptyParts).size() == 40;
}

void BM_FirstRoundOfFortyCreatures(benchmark::State &state)
{
    if (!listFortyCreatures()) {
        state.SkipWithError("the creature list does not show 40 creatures");
        return;
    }
    TurnOptions options;
    for (auto _ : state)
        RoundSteps::FirstRound(program->data(), options);
    if (!program->scriptErrors.empty())
        state.SkipWithError(program->scriptErrors.front().message.toStdString().c_str());
}
BENCHMARK(BM_FirstRoundOfFortyCreatures)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ListEndedConditionsOfThousandRows(benchmark::State &state)
{
    TDatabase &db = *program->data().db;
    db.Execute(QStringLiteral("delete from beingConditions"));
    const double now = GameClock::Time();
    for (int row = 0; row < 1000; ++row)
        db.Execute(QStringLiteral("insert into beingConditions (BeingID, Src, SrcID, Name, Duration, Active, "
                                  "Expiry, ExpireTime) values (%1, 'Condition', %2, 'Shaken', '%3', 1, %4, %5)")
                       .arg(2001 + row % 60)
                       .arg(row)
                       .arg(row % 7 == 0 ? QStringLiteral("N/A") : QStringLiteral("3"))
                       .arg(now, 0, 'f', 9)
                       .arg(now + (row % 2 ? -1 : 1) * (row + 1) / 86400.0, 0, 'f', 9));
    qsizetype listed = 0;
    for (auto _ : state)
        listed = ExpiredConditions::List(program->data(), now).size();
    state.counters["listed"] = double(listed);
}
BENCHMARK(BM_ListEndedConditionsOfThousandRows)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    StarterProgram starter(QStringLiteral(VELDRAKON_SOURCE_FOLDER), QStringLiteral(VELDRAKON_PROGRAM_FOLDER));
    if (!starter.error.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(starter.error));
        return 1;
    }
    program = &starter;
    BenchTimes times;
    benchmark::RunSpecifiedBenchmarks(&times);
    const double firstRound = times.seconds("BM_FirstRoundOfFortyCreatures") * 1e3;
    const double listing = times.seconds("BM_ListEndedConditionsOfThousandRows") * 1e3;
    std::printf("\n");
    if (firstRound > 0)
        std::printf("First Round over 40 listed creatures: %.0f ms (goal under 1500 ms: %s)\n", firstRound,
            firstRound < 1500 ? "met" : "missed");
    if (listing > 0)
        std::printf("Ended conditions listed over 1,000 rows: %.1f ms (goal under 50 ms: %s)\n", listing,
            listing < 50 ? "met" : "missed");
    program = nullptr;
    benchmark::Shutdown();
    return 0;
}
