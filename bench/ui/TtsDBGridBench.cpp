// The data-aware grid on a table of 10,000 creatures: opening the table under a shown grid and scrolling
// to its last row, painted, has to stay under 100 ms. Printed: the time, the time against the target, and
// the time against opening the same table and moving to its end with no grid (the data set's own cost).
// And how soon a shown grid over 1,000,000 creatures shows its first rows, painted (goal under 50 ms).

#include "platform/db/TDataSource.h"
#include "platform/db/TDatabase.h"
#include "platform/db/TTable.h"
#include "platform/ui/TtsDBGrid.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>

namespace {

constexpr int rowCount = 10000;
constexpr double targetSeconds = 0.100;

void fillCreatures(TDatabase &database, const QString &name, int count)
{
    TableDescription beings;
    beings.Name = name;
    beings.Fields = { { "ID", TFieldType::ftInteger, 0, true }, { "Name", TFieldType::ftString, 40, true },
        { "Active", TFieldType::ftBoolean, 0, false }, { "HP", TFieldType::ftInteger, 0, false },
        { "Conditions", TFieldType::ftString, 200, false } };
    beings.Indexes = { { QString(), "ID", TIndexOption::ixPrimary } };
    database.CreateTable(beings);
    database.Execute(
        QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                       "INSERT INTO %2 (ID, Name, Active, HP, Conditions) "
                       "SELECT i, 'Creature ' || i, i % 2, i % 97, 'Blessed, Hasted' FROM n")
            .arg(count)
            .arg(name));
}

// One database for the whole run, with the rows written once.
TDatabase &creatureDatabase()
{
    static QTemporaryDir folder;
    static TDatabase database;
    if (!database.Connected()) {
        database.SetFileName(folder.filePath("grid.db"));
        database.Open();
        fillCreatures(database, QStringLiteral("beings"), rowCount);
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

// The creatures again, as many as asked, in a table of their own.
QString manyCreatures(int count)
{
    const QString name = QStringLiteral("beings_%1").arg(count);
    TDatabase &database = creatureDatabase();
    if (!database.TableExists(name))
        fillCreatures(database, name, count);
    return name;
}

// A shown grid over the creature table, as a screen holds one.
struct ShownGrid
{
    explicit ShownGrid(const QString &tableName = QStringLiteral("beings"))
    {
        table.SetDatabase(&creatureDatabase());
        table.SetTableName(tableName);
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

// Opens the shown grid's table again and again, painted, then does what more makes of each opening: the
// time an opening takes goes out as counters, in milliseconds and against the target. more returns an
// error when the grid went wrong.
double timeOpenings(benchmark::State &state, ShownGrid &shown, double target,
    const std::function<const char *()> &more)
{
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        shown.table.Open();
        shown.grid.viewport()->repaint();
        if (const char *error = more()) {
            state.SkipWithError(error);
            break;
        }
        shown.table.Close();
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count()
        / std::max<benchmark::IterationCount>(state.iterations(), 1);
    state.counters["ms"] = seconds * 1000;
    state.counters["x_target"] = seconds / target;
    return seconds;
}

void BM_OpenGridAndScrollToEnd(benchmark::State &state)
{
    ShownGrid shown;
    TtsDBGrid &grid = shown.grid;
    const double seconds = timeOpenings(state, shown, targetSeconds, [&]() -> const char * {
        shown.table.Last();
        grid.viewport()->repaint();
        if (grid.CurrentDataRow() != rowCount || grid.TopRow() + grid.VisibleRows() < rowCount)
            return "the grid did not follow the cursor to the last row";
        return nullptr;
    });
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

void BM_FirstRowsInGrid(benchmark::State &state)
{
    ShownGrid shown(manyCreatures(int(state.range(0))));
    timeOpenings(state, shown, 0.050, [&]() -> const char * {
        if (shown.grid.Rows() == 0
            || shown.grid.model()->index(0, 1).data().toString() != QLatin1String("Creature 1"))
            return "the grid did not show the first row";
        return nullptr;
    });
}
BENCHMARK(BM_FirstRowsInGrid)->Arg(1000000)->Unit(benchmark::kMillisecond);

} // namespace
