// The data-aware grid on a table of 10,000 creatures: opening the table under a shown grid and scrolling
// to its last row, painted, has to stay under 100 ms. Printed: the time, the time against the target, and
// the time against opening the same table and moving to its end with no grid (the data set's own cost).

#include "platform/db/TDataSource.h"
#include "platform/db/TDatabase.h"
#include "platform/db/TTable.h"
#include "platform/ui/TtsDBGrid.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <chrono>

namespace {

constexpr int rowCount = 10000;
constexpr double targetSeconds = 0.100;

// One database for the whole run, with the rows written once.
TDatabase &creatureDatabase()
{
    static QTemporaryDir folder;
    static TDatabase database;
    if (!database.Connected()) {
        database.SetFileName(folder.filePath("grid.db"));
        database.Open();
        TableDescription beings;
        beings.Name = "beings";
        beings.Fields = { { "ID", TFieldType::ftInteger, 0, true },
            { "Name", TFieldType::ftString, 40, true }, { "Active", TFieldType::ftBoolean, 0, false },
            { "HP", TFieldType::ftInteger, 0, false }, { "Conditions", TFieldType::ftString, 200, false } };
        beings.Indexes = { { QString(), "ID", TIndexOption::ixPrimary } };
        database.CreateTable(beings);
        database.Execute(
            QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                           "INSERT INTO beings (ID, Name, Active, HP, Conditions) "
                           "SELECT i, 'Creature ' || i, i % 2, i % 97, 'Blessed, Hasted' FROM n")
                .arg(rowCount));
    }
    return database;
}

double secondsToOpenTableAndGoToEnd(int repeats)
{
    TTable table;
    table.SetDatabase(&creatureDatabase());
    table.SetTableName("beings");
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < repeats; ++i) {
        table.Open();
        table.Last();
        benchmark::DoNotOptimize(table.FieldByName("Name")->AsString());
        table.Close();
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / repeats;
}

// A shown grid over the creature table, as a screen holds one.
struct ShownGrid
{
    ShownGrid()
    {
        table.SetDatabase(&creatureDatabase());
        table.SetTableName("beings");
        source.SetDataSet(&table);
        grid.resize(800, 600);
        grid.SetDataSource(&source);
        grid.show();
        QApplication::processEvents();
    }
    TTable table;
    TDataSource source;
    TtsDBGrid grid;
};

void BM_OpenGridAndScrollToEnd(benchmark::State &state)
{
    ShownGrid shown;
    TTable &table = shown.table;
    TtsDBGrid &grid = shown.grid;

    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        table.Open();
        grid.viewport()->repaint();
        table.Last();
        grid.viewport()->repaint();
        if (grid.CurrentDataRow() != rowCount || grid.TopRow() + grid.VisibleRows() < rowCount) {
            state.SkipWithError("the grid did not follow the cursor to the last row");
            break;
        }
        table.Close();
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count()
        / std::max<benchmark::IterationCount>(state.iterations(), 1);
    state.counters["ms"] = seconds * 1000;
    state.counters["x_target"] = seconds / targetSeconds;
    state.counters["x_table_alone"] = seconds / secondsToOpenTableAndGoToEnd(5);
}
BENCHMARK(BM_OpenGridAndScrollToEnd)->Unit(benchmark::kMillisecond);

void BM_ScrollGridPageByPage(benchmark::State &state)
{
    ShownGrid shown;
    TtsDBGrid &grid = shown.grid;
    shown.table.Open();
    QApplication::processEvents();
    int pages = 0;
    for (auto _ : state) {
        for (int top = 1; top <= rowCount; top += grid.VisibleRows()) {
            grid.SetTopRow(top);
            grid.viewport()->repaint();
            ++pages;
        }
    }
    state.counters["pages_per_s"] = benchmark::Counter(pages, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ScrollGridPageByPage)->Unit(benchmark::kMillisecond);

} // namespace
