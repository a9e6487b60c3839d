// New records through a QorTable that numbers them from a counter, checking each id against a
// composite primary key, against the same records through a plain TTable that is given its ids.

#include "platform/db/TDatabase.h"
#include "platform/db/TField.h"
#include "platform/db/TTable.h"
#include "qorparts/data/QorTable.h"

#include "BenchTimes.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <memory>

namespace {

constexpr int recordCount = 10000;
constexpr int creatureCount = 100;

// A fresh database with a detail table keyed by (creature, line).
struct LinesDatabase
{
    LinesDatabase()
    {
        database.SetFileName(folder.filePath(QStringLiteral("bench.db")));
        database.Open();
        TableDescription lines;
        lines.Name = QStringLiteral("creat_lines");
        lines.Fields = { { "CreatureID", TFieldType::ftInteger }, { "LineID", TFieldType::ftInteger },
            { "Text", TFieldType::ftString, 40 } };
        lines.Indexes = { { QString(), QStringLiteral("CreatureID;LineID"), TIndexOption::ixPrimary } };
        database.CreateTable(lines);
    }
    QTemporaryDir folder;
    TDatabase database;
};

// Inserts recordCount lines spread over the creatures in one transaction. The creature is filled in
// when the record is new, as a master link would; numberLine gives the line id where the table does not.
void insertLines(TDatabase &database, TTable &table, const std::function<void(TTable &, int)> &numberLine)
{
    int creature = 0;
    table.SetDatabase(&database);
    table.SetTableName(QStringLiteral("creat_lines"));
    table.SetOnNewRecord(
        [&creature](TDataSet *set) { set->FieldByName("CreatureID")->SetAsInteger(creature); });
    table.Open();
    TField *text = table.FieldByName("Text");
    database.StartTransaction();
    for (int i = 0; i < recordCount; ++i) {
        creature = i % creatureCount + 1;
        table.Insert();
        numberLine(table, i + 1);
        text->SetAsString(QStringLiteral("line"));
        table.Post();
    }
    database.Commit();
}

void BM_PlainTableInserts(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        LinesDatabase db;
        TTable table;
        state.ResumeTiming();
        insertLines(db.database, table,
            [](TTable &lines, int lineId) { lines.FieldByName("LineID")->SetAsInteger(lineId); });
    }
}

void BM_QorTableInsertsWithNewIds(benchmark::State &state)
{
    int counter = 0;
    QorTable::generateID = [&counter](const QString &) { return ++counter; };
    for (auto _ : state) {
        state.PauseTiming();
        counter = 0;
        LinesDatabase db;
        QorTable table;
        table.SetFieldID(QStringLiteral("LineID"));
        table.SetFieldIDGenerator(QStringLiteral("idLine"));
        state.ResumeTiming();
        insertLines(db.database, table, [](TTable &, int) {});
    }
    QorTable::generateID = {};
}

BENCHMARK(BM_PlainTableInserts)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_QorTableInsertsWithNewIds)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    BenchTimes times;
    benchmark::RunSpecifiedBenchmarks(&times);
    const double plain = times.seconds("BM_PlainTableInserts");
    const double numbered = times.seconds("BM_QorTableInsertsWithNewIds");
    if (plain > 0 && numbered > 0)
        std::printf("%d inserts with new ids through QorTable / through TTable: %.2f (goal: at most 2)\n",
            recordCount, numbered / plain);
    benchmark::Shutdown();
    return 0;
}
