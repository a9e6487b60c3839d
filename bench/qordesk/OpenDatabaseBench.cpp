// Opening the whole game database: connecting (with the check of the schema) and opening every data set
// of both data modules on a database made from the starter rows. The target is under 150 ms.

#include "platform/db/TDatabase.h"
#include "qordesk/core/data/TdbCreature.h"
#include "qordesk/core/data/TdmDb.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

constexpr double targetMs = 150.0;

// A program folder with the shipped schema and a database already made from it.
struct ProgramFolder
{
    ProgramFolder()
    {
        const QDir shipped(QStringLiteral(VELDRAKON_CONTENT_FOLDER "/schema"));
        QDir(folder.path()).mkdir(QStringLiteral("schema"));
        for (const QString &file : shipped.entryList(QDir::Files))
            QFile::copy(shipped.filePath(file), folder.filePath(QStringLiteral("schema/") + file));
        TdmDb gameData(folder.path());
        gameData.db->Open();
    }
    QTemporaryDir folder;
};

void openWholeDatabase(TdmDb &gameData, TdbCreature &creatureData)
{
    gameData.db->Open();
    QStringList names;
    gameData.OpenDatasets(gameData, false, names);
    gameData.OpenDatasets(creatureData, false, names);
}

void BM_OpenWholeDatabase(benchmark::State &state)
{
    ProgramFolder program;
    TdmDb gameData(program.folder.path());
    TdbCreature creatureData(gameData);
    int dataSets = 0;
    for (auto _ : state) {
        openWholeDatabase(gameData, creatureData);
        state.PauseTiming();
        dataSets = 0;
        for (DataSetModule *module :
            { static_cast<DataSetModule *>(&gameData), static_cast<DataSetModule *>(&creatureData) })
            for (TDBDataSet *dataSet : module->DataSets())
                dataSets += dataSet->Active() ? 1 : 0;
        gameData.db->Close();
        state.ResumeTiming();
    }
    state.counters["open data sets"] = dataSets;
}
BENCHMARK(BM_OpenWholeDatabase)->Unit(benchmark::kMillisecond);

// The first opening of a run, with the modules made as at start-up, against the target.
void reportFirstOpening()
{
    ProgramFolder program;
    QElapsedTimer timer;
    timer.start();
    TdmDb gameData(program.folder.path());
    TdbCreature creatureData(gameData);
    const double madeMs = timer.nsecsElapsed() / 1e6;
    openWholeDatabase(gameData, creatureData);
    const double openedMs = timer.nsecsElapsed() / 1e6;
    std::printf(
        "Whole game database, first opening: modules made in %.1f ms, connected and opened in %.1f ms "
        "(target %.0f ms, %.2f of it)\n",
        madeMs, openedMs - madeMs, targetMs, (openedMs - madeMs) / targetMs);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    reportFirstOpening();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
