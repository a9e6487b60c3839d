// The data-set layer against raw SQLite statements doing the same work, in the same run: appending
// 10,000 rows in one transaction, scanning 10,000 rows reading five fields, 10,000 key searches on the
// primary index, and walking a master of 1,000 rows reading its 10 detail rows each. Also the heap a
// table of 10,000 wide rows costs when it opens. And scanning 100,000 and 1,000,000 rows of a 20-field table
// reading every field, past the rows the view keeps in memory, with the memory that takes, and the memory a
// large view in another order than by row id costs a row. And how soon a large table's first rows can be
// shown.

#include "platform/db/TDataSource.h"
#include "platform/db/TDatabase.h"
#include "platform/db/TTable.h"

#include "BenchTimes.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <malloc.h>
#include <map>
#include <sqlite3.h>
#include <sys/resource.h>

namespace {

// Used for the bench and filled tables, the key searches and the wide table, so each layer and raw
// pair handles the same 10,000 rows.
constexpr int rowCount = 10000;
// With detailsPerMaster this makes 1,000 × 10 = 10,000 detail rows, so one master-detail walk
// reads as many rows as one scan.
constexpr int masterCount = 1000;
constexpr int detailsPerMaster = 10;

// Both the layer and the raw append build names here, so both write the same text: id 7 gives
// "Creature 7".
QString nameOf(int id)
{
    return QStringLiteral("Creature %1").arg(id);
}

// A database with the benchmark's tables: bench (eight fields, keyed by ID), master and detail.
struct Fixture
{
    // Builds every table the short benchmarks use. bench stays empty as the append target. filled
    // has the same fields and is filled once by the raw path, so the scan and key search never
    // depend on the append benchmarks. master and detail get their rows inside one transaction.
    Fixture()
    {
        database.SetFileName(folder.filePath(QStringLiteral("bench.sqlite")));
        database.Open();
        TableDescription bench;
        bench.Name = QStringLiteral("bench");
        bench.Fields
            = { { "ID", TFieldType::ftInteger, 0, true }, { "Name", TFieldType::ftString, 30, false },
                  { "Level", TFieldType::ftInteger, 0, false }, { "Score", TFieldType::ftFloat, 0, false },
                  { "Active", TFieldType::ftBoolean, 0, false }, { "Race", TFieldType::ftString, 20, false },
                  { "Hp", TFieldType::ftInteger, 0, false }, { "Notes", TFieldType::ftMemo, 10, false } };
        // The primary unique index on ID is what FindKey and the raw WHERE "ID" = ?1 search. It
        // also makes a second append of IDs 1 to 10,000 fail unless the table was emptied first.
        bench.Indexes = { { QString(), "ID", TIndexOption::ixPrimary | TIndexOption::ixUnique } };
        database.CreateTable(bench);
        // The same description under a new name, so filled has the exact fields and index of
        // bench.
        bench.Name = QStringLiteral("filled");
        database.CreateTable(bench);
        TableDescription master { QStringLiteral("master"),
            { { "ID", TFieldType::ftInteger, 0, true }, { "Name", TFieldType::ftString, 30, false } },
            { { QString(), "ID", TIndexOption::ixPrimary } }, {} };
        database.CreateTable(master);
        // Detail rows are keyed by master and line together, and MasterID is the column the detail
        // links on.
        TableDescription detail { QStringLiteral("detail"),
            { { "MasterID", TFieldType::ftInteger, 0, true }, { "Line", TFieldType::ftInteger, 0, true },
                { "Value", TFieldType::ftInteger, 0, false }, { "Text", TFieldType::ftString, 20, false } },
            { { QString(), "MasterID;Line", TIndexOption::ixPrimary } }, {} };
        database.CreateTable(detail);
        // Without one transaction around the fill, SQLite would commit each INSERT on its own, and
        // building the fixture would take far longer.
        exec("BEGIN");
        fillRaw("filled");
        for (int m = 1; m <= masterCount; ++m) {
            // Master m is named after its number: m = 3 gives 'M3'.
            exec(QStringLiteral("INSERT INTO master VALUES (%1, 'M%1')").arg(m));
            for (int line = 1; line <= detailsPerMaster; ++line)
                exec(QStringLiteral("INSERT INTO detail VALUES (%1, %2, %3, 'D%2')")
                         .arg(m)
                         .arg(line)
                         .arg(m * line));
        }
        exec("COMMIT");
    }

    // Runs SQL straight on the SQLite handle, beside the layer. With no callback, any rows a
    // statement returns are dropped.
    void exec(const QString &sql)
    {
        sqlite3_exec(database.handle(), sql.toUtf8().constData(), nullptr, nullptr, nullptr);
    }

    // The raw way to append the rows: one prepared INSERT bound per row from Qt values.
    void fillRaw(const char *table)
    {
        // Prepared once and reused for every row through bind, step and reset, which is the
        // cheapest raw way to append.
        sqlite3_stmt *insert = nullptr;
        sqlite3_prepare_v2(database.handle(),
            QStringLiteral(
                "INSERT INTO \"%1\" (\"ID\", \"Name\", \"Level\", \"Score\", \"Active\", \"Race\", "
                "\"Hp\", \"Notes\") VALUES (?1,?2,?3,?4,?5,?6,?7,?8)")
                .arg(QString::fromLatin1(table))
                .toUtf8()
                .constData(),
            -1, &insert, nullptr);
        // race and notes are converted to UTF-8 inside the loop, so the raw side pays for text
        // conversion on every row, just as it does for the name.
        const QString race = QStringLiteral("Orc");
        const QString notes = QStringLiteral("Notes of a creature");
        for (int id = 1; id <= rowCount; ++id) {
            const QByteArray name = nameOf(id).toUtf8();
            const QByteArray raceText = race.toUtf8();
            const QByteArray notesText = notes.toUtf8();
            sqlite3_bind_int(insert, 1, id);
            // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because each
            // QByteArray is freed at the end of its loop turn, before the next step.
            sqlite3_bind_text(insert, 2, name.constData(), int(name.size()), SQLITE_TRANSIENT);
            // Derived columns for id 45: Level 5, Score 22.5, Active 1, Hp 10 + 45 % 50 = 55.
            sqlite3_bind_int(insert, 3, id % 20);
            sqlite3_bind_double(insert, 4, id * 0.5);
            sqlite3_bind_int(insert, 5, id % 2);
            sqlite3_bind_text(insert, 6, raceText.constData(), int(raceText.size()), SQLITE_TRANSIENT);
            sqlite3_bind_int(insert, 7, 10 + id % 50);
            sqlite3_bind_text(insert, 8, notesText.constData(), int(notesText.size()), SQLITE_TRANSIENT);
            sqlite3_step(insert);
            // Reset lets the same statement run again with the next row's bindings. Every
            // parameter is bound again each turn, so no value carries over.
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
    }

    // Points a table object at one of this database's tables, not yet opened.
    void attach(TTable &table, const QString &name)
    {
        // Only sets the database and the table name; each caller opens the table itself.
        table.SetDatabase(&database);
        table.SetTableName(name);
    }

    QTemporaryDir folder;
    TDatabase database;
};

Fixture &Shared()
{
    // Built on the first call and shared by every benchmark. main calls this first, so no
    // benchmark's time includes the fill.
    static Fixture fixture;
    return fixture;
}

void LayerAppend(benchmark::State &state)
{
    Fixture &f = Shared();
    // Opened once, outside the timed loop, so only the appends are measured.
    TTable table;
    f.attach(table, QStringLiteral("bench"));
    table.Open();
    TField *fields[8];
    // The fields are taken by position so the loop does no name lookups. Index 0 to 7 must follow
    // the order of the bench description.
    for (int i = 0; i < 8; ++i)
        fields[i] = table.Fields()[i];
    const QString race = QStringLiteral("Orc");
    const QString notes = QStringLiteral("Notes of a creature");
    for (auto _ : state) {
        // One transaction per 10,000 appends, matching the raw side's BEGIN and COMMIT.
        f.database.StartTransaction();
        for (int id = 1; id <= rowCount; ++id) {
            table.Append();
            fields[0]->SetAsInteger(id);
            fields[1]->SetAsString(nameOf(id));
            fields[2]->SetAsInteger(id % 20);
            fields[3]->SetAsFloat(id * 0.5);
            fields[4]->SetAsBoolean(id % 2);
            fields[5]->SetAsString(race);
            fields[6]->SetAsInteger(10 + id % 50);
            fields[7]->SetAsString(notes);
            table.Post();
        }
        f.database.Commit();
        // Emptying is left out of the time. Without it, the next round's IDs 1 to 10,000 would
        // collide with the unique primary key.
        state.PauseTiming();
        table.EmptyTable();
        state.ResumeTiming();
    }
}

void RawAppend(benchmark::State &state)
{
    Fixture &f = Shared();
    for (auto _ : state) {
        f.exec("BEGIN");
        f.fillRaw("bench");
        f.exec("COMMIT");
        state.PauseTiming();
        // Same untimed clean-up as the layer side, so both start each round from an empty bench.
        f.exec("DELETE FROM bench");
        state.ResumeTiming();
    }
}

void LayerScan(benchmark::State &state)
{
    Fixture &f = Shared();
    TTable table;
    f.attach(table, QStringLiteral("filled"));
    for (auto _ : state) {
        // Opening counts in the time of every round. The fields are looked up again after each
        // Open, also inside the timed part.
        table.Open();
        TField *name = table.FieldByName(QStringLiteral("Name"));
        TField *level = table.FieldByName(QStringLiteral("Level"));
        TField *score = table.FieldByName(QStringLiteral("Score"));
        TField *active = table.FieldByName(QStringLiteral("Active"));
        TField *hp = table.FieldByName(QStringLiteral("Hp"));
        qint64 sum = 0;
        for (table.First(); !table.Eof(); table.Next()) {
            // The sum goes to DoNotOptimize, so no field read can be dropped. The logical field
            // adds 0 or 1.
            sum += name->AsString().size() + level->AsInteger() + qint64(score->AsFloat())
                + active->AsBoolean() + hp->AsInteger();
        }
        benchmark::DoNotOptimize(sum);
        table.Close();
    }
}

void RawScan(benchmark::State &state)
{
    Fixture &f = Shared();
    for (auto _ : state) {
        sqlite3_stmt *select = nullptr;
        // Ordered by the primary key. The statement is prepared and finalized each round, as the
        // layer opens and closes each round.
        sqlite3_prepare_v2(
            f.database.handle(), "SELECT * FROM \"filled\" ORDER BY \"ID\"", -1, &select, nullptr);
        qint64 sum = 0;
        while (sqlite3_step(select) == SQLITE_ROW) {
            // Columns are read by position in the description's order (ID is 0), so 1, 2, 3, 4 and
            // 6 are Name, Level, Score, Active and Hp.
            const QString name
                = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(select, 1)),
                    sqlite3_column_bytes(select, 1));
            sum += name.size() + sqlite3_column_int(select, 2) + qint64(sqlite3_column_double(select, 3))
                + (sqlite3_column_int(select, 4) != 0) + sqlite3_column_int(select, 6);
        }
        sqlite3_finalize(select);
        benchmark::DoNotOptimize(sum);
    }
}

void LayerFindKey(benchmark::State &state)
{
    Fixture &f = Shared();
    TTable table;
    f.attach(table, QStringLiteral("filled"));
    table.Open();
    TField *name = table.FieldByName(QStringLiteral("Name"));
    for (auto _ : state) {
        qint64 sum = 0;
        for (int i = 0; i < rowCount; ++i) {
            // 7919 shares no factor with 10,000, so i from 0 to 9,999 reaches every ID exactly
            // once, in scattered order: i = 1 gives 7,920 and i = 2 gives 15,838 % 10,000 + 1 =
            // 5,839.
            const int id = 1 + (i * 7919) % rowCount;
            // When the key is found, the table stands on that row, so name reads the row just
            // found.
            if (table.FindKey({ id }))
                sum += name->AsString().size();
        }
        benchmark::DoNotOptimize(sum);
    }
}

void RawFindKey(benchmark::State &state)
{
    Fixture &f = Shared();
    // Prepared once outside the rounds; each search only binds, steps and resets.
    sqlite3_stmt *select = nullptr;
    sqlite3_prepare_v2(
        f.database.handle(), "SELECT * FROM \"filled\" WHERE \"ID\" = ?1", -1, &select, nullptr);
    for (auto _ : state) {
        qint64 sum = 0;
        for (int i = 0; i < rowCount; ++i) {
            // The same key order as the layer, so both sides touch the same rows in the same
            // sequence.
            sqlite3_bind_int(select, 1, 1 + (i * 7919) % rowCount);
            if (sqlite3_step(select) == SQLITE_ROW)
                sum += QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(select, 1)),
                    sqlite3_column_bytes(select, 1))
                           .size();
            // ID is the primary key, so at most one row comes back. Reset readies the statement
            // for the next key.
            sqlite3_reset(select);
        }
        benchmark::DoNotOptimize(sum);
    }
    sqlite3_finalize(select);
}

void LayerMasterDetail(benchmark::State &state)
{
    Fixture &f = Shared();
    TTable master;
    f.attach(master, QStringLiteral("master"));
    TDataSource source;
    source.SetDataSet(&master);
    TTable detail;
    f.attach(detail, QStringLiteral("detail"));
    // The detail is tied to the master through the data source on the master's ID, so moving the
    // master changes which detail rows the inner loop walks.
    detail.SetMasterSource(&source);
    detail.SetMasterFields(QStringLiteral("ID"));
    master.Open();
    detail.Open();
    TField *value = detail.FieldByName(QStringLiteral("Value"));
    TField *text = detail.FieldByName(QStringLiteral("Text"));
    for (auto _ : state) {
        qint64 sum = 0;
        // 1,000 masters with 10 details each means 10,000 detail reads per round.
        for (master.First(); !master.Eof(); master.Next())
            for (detail.First(); !detail.Eof(); detail.Next())
                sum += value->AsInteger() + text->AsString().size();
        benchmark::DoNotOptimize(sum);
    }
}

void RawMasterDetail(benchmark::State &state)
{
    Fixture &f = Shared();
    sqlite3_stmt *masters = nullptr;
    sqlite3_stmt *details = nullptr;
    sqlite3_prepare_v2(
        f.database.handle(), "SELECT * FROM \"master\" ORDER BY \"ID\"", -1, &masters, nullptr);
    sqlite3_prepare_v2(f.database.handle(),
        "SELECT * FROM \"detail\" WHERE \"MasterID\" = ?1 ORDER BY \"Line\"", -1, &details, nullptr);
    for (auto _ : state) {
        qint64 sum = 0;
        while (sqlite3_step(masters) == SQLITE_ROW) {
            // The current master's ID is bound before stepping, so the inner loop sees only that
            // master's lines.
            sqlite3_bind_int(details, 1, sqlite3_column_int(masters, 0));
            while (sqlite3_step(details) == SQLITE_ROW)
                sum += sqlite3_column_int(details, 2)
                    + QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(details, 3)),
                        sqlite3_column_bytes(details, 3))
                          .size();
            // Reset so the detail statement can run again for the next master.
            sqlite3_reset(details);
        }
        // The masters statement has reached its end. Resetting it makes the next round start again
        // from master 1.
        sqlite3_reset(masters);
        benchmark::DoNotOptimize(sum);
    }
    sqlite3_finalize(masters);
    sqlite3_finalize(details);
}

// A table of 20 fields (ID, 6 texts, 7 integers, 4 floats, 2 logicals) of the given number of rows,
// filled once.
const QString &largeTable(int rows)
{
    // A cache keyed by row count. made[rows] adds an empty name on first request, and an empty
    // name means that table is not built yet, so later calls return at once.
    static std::map<int, QString> made;
    QString &name = made[rows];
    if (!name.isEmpty())
        return name;
    Fixture &f = Shared();
    // For example, 100,000 rows gives the table "large100000".
    name = QStringLiteral("large%1").arg(rows);
    TableDescription large;
    large.Name = name;
    large.Fields.append({ "ID", TFieldType::ftInteger, 0, true });
    for (int c = 1; c < 20; ++c) {
        // Columns 1–6 are text, 7–13 integers, 14–17 floats and 18–19 logicals. That is 19
        // columns, plus ID, for 20.
        const TFieldType type = c <= 6 ? TFieldType::ftString
            : c <= 13                  ? TFieldType::ftInteger
            : c <= 17                  ? TFieldType::ftFloat
                                       : TFieldType::ftBoolean;
        large.Fields.append({ QStringLiteral("F%1").arg(c), type, 30, false });
    }
    large.Indexes = { { QString(), "ID", TIndexOption::ixPrimary } };
    f.database.CreateTable(large);
    QStringList placeholders;
    // Builds ?1 to ?20, one for each column in table order.
    for (int c = 1; c <= 20; ++c)
        placeholders.append(QStringLiteral("?%1").arg(c));
    sqlite3_stmt *insert = nullptr;
    sqlite3_prepare_v2(f.database.handle(),
        QStringLiteral("INSERT INTO \"%1\" VALUES (%2)")
            .arg(name, placeholders.join(u','))
            .toUtf8()
            .constData(),
        -1, &insert, nullptr);
    // The whole fill, up to 1,000,000 rows, is one transaction.
    f.exec("BEGIN");
    for (int id = 1; id <= rows; ++id) {
        sqlite3_bind_int(insert, 1, id);
        for (int c = 1; c < 20; ++c) {
            if (c <= 6) {
                // Column c is bound at c + 1 because ID takes parameter 1. Row 5, column 2 holds
                // "Text 2 of row 5".
                const QByteArray text = QStringLiteral("Text %1 of row %2").arg(c).arg(id).toUtf8();
                sqlite3_bind_text(insert, c + 1, text.constData(), int(text.size()), SQLITE_TRANSIENT);
            } else if (c <= 13) {
                // Row 500, column 7 gives 3,500 % 1,000 = 500.
                sqlite3_bind_int(insert, c + 1, id * c % 1000);
            } else if (c <= 17) {
                // Row 4, column 14 gives 4 × 0.25 + 14 = 15.0.
                sqlite3_bind_double(insert, c + 1, id * 0.25 + c);
            } else {
                // Alternates between 0 and 1 as row and column change.
                sqlite3_bind_int(insert, c + 1, (id + c) % 2);
            }
        }
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    f.exec("COMMIT");
    sqlite3_finalize(insert);
    return name;
}

// Declared here because LayerLargeScan uses it, while its definition comes after the benchmark
// registrations.
std::size_t heapInUse();

double peakRssMegabytes()
{
    // ru_maxrss is the process's highest resident size so far, in kilobytes on Linux, so dividing
    // by 1,024 gives MB. It is never lowered, so each figure includes every earlier benchmark.
    struct rusage usage = {};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

// Written by LayerLargeScan and read by main. Each round overwrites its entry, so the last round's
// figures are the ones printed.
std::map<int, std::pair<double, double>> largeScanMemory; // rows -> (heap growth at the end, peak RSS) in MB

void LayerLargeScan(benchmark::State &state)
{
    // The row count is the Arg the benchmark was registered with.
    const int rows = int(state.range(0));
    const QString &name = largeTable(rows);
    Fixture &f = Shared();
    TTable table;
    f.attach(table, name);
    for (auto _ : state) {
        // Freed memory is handed back before the baseline, so the growth measured is closer to
        // what the open table holds.
        malloc_trim(0);
        const std::size_t before = heapInUse();
        table.Open();
        const QList<TField *> &fields = table.Fields();
        qint64 sum = 0;
        for (table.First(); !table.Eof(); table.Next()) {
            for (int c = 0; c < 20; ++c) {
                const TField *field = fields[c];
                // The default case covers the integer fields, ID and F7–F13.
                switch (field->DataType()) {
                case TFieldType::ftString:
                    sum += field->AsString().size();
                    break;
                case TFieldType::ftFloat:
                    sum += qint64(field->AsFloat());
                    break;
                case TFieldType::ftBoolean:
                    sum += field->AsBoolean();
                    break;
                default:
                    sum += field->AsInteger();
                }
            }
        }
        benchmark::DoNotOptimize(sum);
        // Measured after the last row and before Close, so the growth counts what the open table
        // still holds at the end.
        largeScanMemory[rows]
            = { (double(heapInUse()) - double(before)) / (1024.0 * 1024.0), peakRssMegabytes() };
        table.Close();
    }
}

// Opening a large table until a grid's first screen of rows (30) can be shown (goal: under 50 ms
// whatever the table's size).
void LayerFirstRows(benchmark::State &state)
{
    const QString &name = largeTable(int(state.range(0)));
    Fixture &f = Shared();
    TTable table;
    f.attach(table, name);
    for (auto _ : state) {
        table.Open();
        const QList<TField *> &fields = table.Fields();
        qint64 sum = 0;
        // Stops after 30 rows, or earlier at the end of the table. Every field is read as text,
        // including the numbers.
        for (int row = 0; row < 30 && !table.Eof(); ++row, table.Next())
            for (const TField *field : fields)
                sum += field->AsString().size();
        benchmark::DoNotOptimize(sum);
        table.Close();
    }
}

void RawLargeScan(benchmark::State &state)
{
    const QString &name = largeTable(int(state.range(0)));
    Fixture &f = Shared();
    for (auto _ : state) {
        sqlite3_stmt *select = nullptr;
        // Ordered by ID, like the other raw scans, and prepared anew each round.
        sqlite3_prepare_v2(f.database.handle(),
            QStringLiteral("SELECT * FROM \"%1\" ORDER BY \"ID\"").arg(name).toUtf8().constData(), -1,
            &select, nullptr);
        qint64 sum = 0;
        while (sqlite3_step(select) == SQLITE_ROW) {
            sum += sqlite3_column_int(select, 0);
            for (int c = 1; c < 20; ++c) {
                // The branch limits match largeTable's column types, so each column is read as the
                // type it was written as.
                if (c <= 6)
                    sum += QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(select, c)),
                        sqlite3_column_bytes(select, c))
                               .size();
                else if (c <= 13)
                    sum += sqlite3_column_int(select, c);
                else if (c <= 17)
                    sum += qint64(sqlite3_column_double(select, c));
                else
                    sum += sqlite3_column_int(select, c) != 0;
            }
        }
        sqlite3_finalize(select);
        benchmark::DoNotOptimize(sum);
    }
}

// The benchmarks run in the order they are registered here.
BENCHMARK(LayerAppend)->Unit(benchmark::kMillisecond);
BENCHMARK(RawAppend)->Unit(benchmark::kMillisecond);
BENCHMARK(LayerScan)->Unit(benchmark::kMillisecond);
BENCHMARK(RawScan)->Unit(benchmark::kMillisecond);
BENCHMARK(LayerFindKey)->Unit(benchmark::kMillisecond);
BENCHMARK(RawFindKey)->Unit(benchmark::kMillisecond);
BENCHMARK(LayerMasterDetail)->Unit(benchmark::kMillisecond);
BENCHMARK(RawMasterDetail)->Unit(benchmark::kMillisecond);
// Raw first at each size, so the layer's peak RSS is not the raw scan's.
BENCHMARK(RawLargeScan)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(LayerLargeScan)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(RawLargeScan)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(LayerLargeScan)->Arg(1000000)->Unit(benchmark::kMillisecond);
// Two args register "LayerFirstRows/100000" and "LayerFirstRows/1000000", the names main looks up.
BENCHMARK(LayerFirstRows)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

std::size_t heapInUse()
{
    // uordblks counts allocated bytes in the heap arenas, and hblkhd the bytes in blocks mapped on
    // their own. Together they are the bytes in use, large allocations included.
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// Heap taken by opening a table of 10,000 rows of 144 fields, the width of the creature table.
double wideTableOpenMegabytes()
{
    // Built on the first call, after the benchmarks have run, so it never affects their times.
    Fixture &f = Shared();
    TableDescription wide;
    wide.Name = QStringLiteral("wide");
    wide.Fields.append({ "ID", TFieldType::ftInteger, 0, true });
    // A column is an integer unless c is a multiple of 3: 96 integers, 47 texts and ID make 144
    // columns.
    for (int c = 1; c < 144; ++c)
        wide.Fields.append({ QStringLiteral("F%1").arg(c),
            c % 3 ? TFieldType::ftInteger : TFieldType::ftString, 20, false });
    wide.Indexes = { { QString(), "ID", TIndexOption::ixPrimary } };
    f.database.CreateTable(wide);
    f.exec("BEGIN");
    for (int id = 1; id <= rowCount; ++id) {
        QStringList values { QString::number(id) };
        for (int c = 1; c < 144; ++c)
            values.append(c % 3 ? QString::number(c * id) : QStringLiteral("'text %1'").arg(c));
        // Each row is its own literal INSERT, all inside the one transaction.
        f.exec(QStringLiteral("INSERT INTO wide VALUES (%1)").arg(values.join(u',')));
    }
    f.exec("COMMIT");
    malloc_trim(0);
    const std::size_t before = heapInUse();
    TTable table;
    f.attach(table, QStringLiteral("wide"));
    table.Open();
    // Going to the last row means the view has passed every row, so the growth counts rows that
    // were reached as well as the open table.
    table.Last();
    const std::size_t after = heapInUse();
    return (double(after) - double(before)) / (1024.0 * 1024.0);
}

// Heap a row of a view ordered by a field that is not in row id order, standing on its last row, and then
// with the index of row ids that a bookmark search builds: the heap of such views of 100,000 and 1,000,000
// rows, the difference divided by the difference of rows.
std::pair<double, double> otherOrderBytesPerRow()
{
    // Measures one view ordered by F7, once after Last and once after going back to the first
    // row's bookmark and to the end again.
    auto heapOf = [](int rows) {
        Fixture &f = Shared();
        malloc_trim(0);
        const std::size_t before = heapInUse();
        TTable table;
        f.attach(table, largeTable(rows));
        // F7 holds id × 7 % 1,000, which is not ID order: IDs 142 and 143 give 994 and 1.
        table.SetIndexFieldNames(QStringLiteral("F7"));
        table.Open();
        // The bookmark is taken on the first row before Last, so GotoBookmark has to search back
        // across the whole view.
        const TBookmark first = table.GetBookmark();
        table.Last();
        const double opened = double(heapInUse()) - double(before);
        table.GotoBookmark(first);
        table.Last();
        return std::make_pair(opened, double(heapInUse()) - double(before));
    };
    const auto small = heapOf(100000);
    const auto large = heapOf(1000000);
    // Subtracting the 100,000-row figures from the 1,000,000-row figures cancels the view's fixed
    // cost, leaving 900,000 rows. A gap of 90,000,000 bytes would give 100 bytes a row.
    return { (large.first - small.first) / 900000, (large.second - small.second) / 900000 };
}

} // namespace

int main(int argc, char **argv)
{
    // Created before the fixture, because the data-set layer runs on Qt types from the start.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    Shared(); // the tables are filled before any benchmark runs, outside every measured function
    BenchTimes times;
    benchmark::RunSpecifiedBenchmarks(&times);
    std::printf("\nData-set layer against raw SQLite statements (goal: each ratio at most 2.0)\n");
    // Converts a benchmark's time to milliseconds by name.
    auto time = [&](const std::string &name) { return times.seconds(name) * 1e3; };
    for (const char *work :
        { "Append", "Scan", "FindKey", "MasterDetail", "LargeScan/100000", "LargeScan/1000000" }) {
        // Builds the pair of names, such as "LayerLargeScan/100000" and "RawLargeScan/100000".
        const double layer = time(std::string("Layer") + work);
        const double raw = time(std::string("Raw") + work);
        // Printed only when both times are above zero. 30 ms against 20 ms gives a ratio of 1.50.
        if (layer > 0 && raw > 0)
            std::printf("  %-18s layer %8.2f ms  raw %8.2f ms  ratio %.2f\n", work, layer, raw, layer / raw);
    }
    // Each size gets its own line, and only when its time is above zero.
    for (const int rows : { 100000, 1000000 })
        if (const double first = time("LayerFirstRows/" + std::to_string(rows)); first > 0)
            std::printf("  First rows of a table of %d rows: %.2f ms (goal under 50 ms)\n", rows, first);
    // Only sizes whose LayerLargeScan ran have an entry.
    for (const auto &[rows, memory] : largeScanMemory)
        std::printf("Scanning %d rows of 20 fields: heap %.1f MB more at the last row, peak RSS %.0f MB\n",
            rows, memory.first, memory.second);
    std::printf("Opening a table of 10,000 rows of 144 fields: %.1f MB of heap (goal under 20 MB)\n",
        wideTableOpenMegabytes());
    // First the bytes a row after opening and going to the end, then after the bookmark search.
    const auto [opened, searched] = otherOrderBytesPerRow();
    std::printf("A view in another order than by row id: %.1f bytes of heap a row, %.1f after a bookmark "
                "search\n",
        opened, searched);
    benchmark::Shutdown();
    return 0;
}
