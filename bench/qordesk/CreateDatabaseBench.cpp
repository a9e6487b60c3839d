// Creating the game database on a first start: the schema, the starter rows and the starter rules, in one
// transaction. The target is under 1 s.

#include "qordesk/core/data/NewDatabase.h"
#include "qordesk/core/data/SchemaFile.h"
#include "qordesk/core/data/StarterData.h"
#include "qordesk/core/data/StarterRules.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

// The report divides by this: a first creation of 420 ms prints 0.42.
constexpr double targetMs = 1000.0;

QString shippedSchema()
{
    // The build supplies the content folder as a string literal, and "/schema" is joined to it at
    // compile time.
    return QStringLiteral(VELDRAKON_CONTENT_FOLDER "/schema");
}

void removeDatabase(const QString &file)
{
    // Removes the database together with its write-ahead log and shared-memory companions, so the
    // next iteration starts without a database file.
    for (const char *suffix : { "", "-wal", "-shm" })
        QFile::remove(file + QLatin1String(suffix));
}

// Reading the files and creating the database, as the first start does.
void BM_CreateDatabaseWithRules(benchmark::State &state)
{
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("game.db"));
    for (auto _ : state) {
        const NewDatabase::Result result = NewDatabase::ensureShipped(file, shippedSchema());
        // Any outcome but Created marks the benchmark with the message from the result.
        if (result.outcome != NewDatabase::Outcome::Created)
            state.SkipWithError(result.message.toUtf8().constData());
        // Removal is paused out of the timing, so only the creation is measured.
        state.PauseTiming();
        removeDatabase(file);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CreateDatabaseWithRules)->Unit(benchmark::kMillisecond);

// Only reading and merging the rules files.
void BM_ReadRulesFiles(benchmark::State &state)
{
    const QDir schema(shippedSchema());
    for (auto _ : state) {
        StarterData starter;
        starter.load(schema.filePath(QStringLiteral("starter.json")));
        // Merges the rules folder beside the schema into the starter data; a non-empty problem
        // fails the run.
        const QString problem = StarterRules::addTo(starter, StarterRules::folderBeside(schema.path()));
        if (!problem.isEmpty())
            state.SkipWithError(problem.toUtf8().constData());
        benchmark::DoNotOptimize(starter.tables().size());
    }
}
BENCHMARK(BM_ReadRulesFiles)->Unit(benchmark::kMillisecond);

// One creation in a fresh folder, timed with its own clock and printed together with its share of
// the target.
void reportFirstCreation()
{
    QTemporaryDir folder;
    QElapsedTimer timer;
    timer.start();
    const NewDatabase::Result result
        = NewDatabase::ensureShipped(folder.filePath("game.db"), shippedSchema());
    const double ms = timer.nsecsElapsed() / 1e6;
    std::printf(
        "Game database with the starter rules, first creation: %s in %.1f ms (target %.0f ms, %.2f of it)\n",
        result.outcome == NewDatabase::Outcome::Created ? "created" : "REFUSED", ms, targetMs, ms / targetMs);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Runs before the benchmark arguments are read, so the line is printed whatever filter is
    // given.
    reportFirstCreation();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Returns 0 even when a benchmark was marked with an error.
    return 0;
}
