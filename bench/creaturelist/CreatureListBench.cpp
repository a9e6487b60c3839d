// The creature list window over 2,000 creatures: its query opened under the shown list and the list
// scrolled to its last row, painted, has to stay under 100 ms and at most 3 times a plain grid over the
// bare creature-list data set (the same statement, without the list's thirteen columns, lookups and
// pictures, and without the current creature following the row). Printed: both times and their ratio.

#include "qordesk/creatures/screens/TformCreatureList.h"
#include "qordesk/creatures/screens/TformCreatureListOptions.h"

#include "platform/db/TDataSource.h"
#include "platform/db/TDatabase.h"
#include "platform/db/TQuery.h"
#include "platform/ui/TtsDBGrid.h"
#include "qordesk/core/data/TdbCreature.h"
#include "qordesk/core/data/TdmAccessDb.h"
#include "qordesk/core/data/TdmDb.h"
#include "qordesk/core/records/CreatureRecords.h"
#include "qordesk/core/services/ProgramContext.h"
#include "qordesk/shell/ScreenService.h"
#include "qorparts/QorDBgrid.h"
#include "qorparts/data/QorQuery.h"

#include "BenchApplication.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

namespace {

constexpr int creatureCount = 2000;
constexpr double targetSeconds = 0.100;
constexpr double targetRatio = 3.0;

// The program's data modules over a game database of 2,000 creatures, and the creature list on the view
// "All".
struct Program
{
    Program()
    {
        const QDir shipped(QStringLiteral(VELDRAKON_CONTENT_FOLDER "/schema"));
        QDir(folder.path()).mkdir(QStringLiteral("schema"));
        for (const QString &file : shipped.entryList(QDir::Files))
            QFile::copy(shipped.filePath(file), folder.filePath(QStringLiteral("schema/") + file));
        context = std::make_unique<ProgramContext>(folder.path());
        TdmDb &data = context->GameData();
        data.db->Open();
        data.db->Execute(QStringLiteral("delete from being"));
        data.db->Execute(
            QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                           "INSERT INTO being (ID, Name, Init_Order, Activ, Hp, AC, Init_Roll, Init_Result, "
                           "InEncounter, PlayerEncounter, CondSummary) SELECT i, 'Creature ' || i, i, i % 2, "
                           "i % 50, 10 + i % 8, i % 20, i % 23, i % 4, 10 + i % 2, 'Blessed, Hasted' FROM n")
                .arg(creatureCount));
        QStringList names;
        data.OpenDatasets(data, false, names);
        data.OpenDatasets(context->CreatureData(), false, names);
        context->SharedSources().EnableDataSources(true);
        ScreenService::OfferClass<TformCreatureList>();
        ScreenService::OfferClass<TformCreatureListOptions>();
        list = std::make_unique<TformCreatureList>();
        data.Creatures().CreatureListView = 5;
        data.UpdateCreatureList();
        list->resize(800, 600);
        list->show();
        QApplication::processEvents();
    }
    ~Program()
    {
        list.reset();
        context.reset();
    }

    QTemporaryDir folder;
    std::unique_ptr<ProgramContext> context;
    std::unique_ptr<TformCreatureList> list;
};

// Made on first use, freed while the application still lives: its windows cannot outlive it.
std::unique_ptr<Program> &programHolder()
{
    static std::unique_ptr<Program> made;
    return made;
}

Program &program()
{
    if (!programHolder())
        programHolder() = std::make_unique<Program>();
    return *programHolder();
}

// Opens the data set under the shown grid, paints, goes to the last row and paints again.
template<typename Grid> bool openAndScrollToEnd(TDataSet &rows, Grid &grid)
{
    rows.Close();
    rows.Open();
    grid.viewport()->repaint();
    rows.Last();
    grid.viewport()->repaint();
    return grid.CurrentDataRow() == creatureCount && grid.TopRow() + grid.VisibleRows() >= creatureCount;
}

double secondsPer(benchmark::State &state, std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count()
        / double(std::max<benchmark::IterationCount>(state.iterations(), 1));
}

// A plain grid over the bare statement of the list, on a query of its own.
struct BareGrid
{
    BareGrid()
    {
        query.SetDatabase(dmDb->db);
        query.SetSQL(dmDb->qryBeingsView->SQL().join(u'\n'));
        source.SetDataSet(&query);
        grid.resize(800, 600);
        grid.SetDataSource(&source);
        query.Open();
        grid.show();
        QApplication::processEvents();
    }
    TQuery query;
    TDataSource source;
    TtsDBGrid grid;
};

double bareSeconds(int repeats)
{
    BareGrid bare;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < repeats; ++i)
        openAndScrollToEnd(bare.query, bare.grid);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / repeats;
}

void BM_CreatureListOpenAndScrollToEnd(benchmark::State &state)
{
    Program &p = program();
    QorDBgrid &grid = *p.list->grdAction;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        if (!openAndScrollToEnd(*dmDb->qryBeingsView, grid)) {
            state.SkipWithError("the list did not follow the cursor to the last creature");
            break;
        }
    }
    const double seconds = secondsPer(state, start);
    const double bare = bareSeconds(10);
    state.counters["list_ms"] = seconds * 1000;
    state.counters["bare_grid_ms"] = bare * 1000;
    state.counters["x_bare_grid"] = seconds / bare;
    state.counters["x_target"] = seconds / targetSeconds;
    state.counters["x_ratio_target"] = seconds / bare / targetRatio;
}
BENCHMARK(BM_CreatureListOpenAndScrollToEnd)->Unit(benchmark::kMillisecond);

void BM_BareGridOpenAndScrollToEnd(benchmark::State &state)
{
    program();
    BareGrid bare;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        openAndScrollToEnd(bare.query, bare.grid);
    state.counters["ms"] = secondsPer(state, start) * 1000;
}
BENCHMARK(BM_BareGridOpenAndScrollToEnd)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char *argv[])
{
    return runBenchmarksInApplication(argc, argv, nullptr, [] { programHolder().reset(); });
}
