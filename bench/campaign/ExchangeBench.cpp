// Data exchange: exporting the sample adventure must take under 2 s, a creature list of 2,000 creatures
// under 10 s, importing that package into a fresh database (one transaction) under 10 s, and the text
// import of 1,000 monster records under 5 s.

#include "qordesk/campaign/ConvRecord.h"
#include "qordesk/campaign/ExportSelections.h"
#include "qordesk/campaign/PackageMerge.h"
#include "qordesk/campaign/PackageReader.h"
#include "qordesk/campaign/PackageTables.h"
#include "qordesk/campaign/PackageWriter.h"
#include "qordesk/campaign/RuleImportKinds.h"
#include "qordesk/campaign/RuleRecordWriter.h"
#include "qordesk/campaign/WholeTableView.h"

#include "platform/db/SqlDialect.h"
#include "platform/db/SqliteStatement.h"
#include "platform/db/TDatabase.h"
#include "platform/sys/TextFile.h"
#include "qordesk/core/data/DbTransaction.h"
#include "qordesk/core/data/NewDatabase.h"
#include "qordesk/core/data/SchemaFile.h"
#include "qordesk/core/data/TdbCreature.h"
#include "qordesk/core/data/TdmDb.h"
#include "qordesk/core/script/ScriptHost.h"
#include "qordesk/core/services/QORmanager.h"
#include "qorparts/data/QorTable.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

// Times three data-exchange paths: writing the sample adventure as a package, writing a
// 2,000-creature package and merging it into a freshly created database, and the text import of
// 1,000 monster records. ExchangeCampaign builds the shipped game database in a temporary folder
// and, when asked for more creatures, multiplies them by copying the rows of every creature-owned
// table under shifted IDs; the first two benchmarks read and write through it. Each benchmark
// times only its own work with a QElapsedTimer and reports x_target as the goal in seconds divided
// by the mean seconds per iteration, so a value of at least 1 meets the goal.
constexpr int listSize = 2000;
constexpr int monsterRecords = 1000;

QString schemaFolder()
{
    return QDir(QStringLiteral(VELDRAKON_SOURCE_FOLDER)).filePath(QStringLiteral("content/schema"));
}

// The shipped starter campaign, its creatures copied until the creature table holds `creatures` rows.
class ExchangeCampaign
{
public:
    // ok turns false only when ensureShipped refuses; then the database is never opened, and the
    // benchmarks using this campaign skip.
    explicit ExchangeCampaign(int creatures = 0)
    {
        ok = NewDatabase::ensureShipped(folder.filePath(QStringLiteral("game.db")), schemaFolder()).outcome
            != NewDatabase::Outcome::Refused;
        if (!ok)
            return;
        database.SetFileName(folder.filePath(QStringLiteral("game.db")));
        database.Open();
        if (creatures > 0)
            grow(creatures);
    }

    // Picks the adventure that owns the most creatures, counting only rows with a positive
    // Id_adventure; with no such row the result is an invalid QVariant, which makes the export
    // benchmark skip.
    QVariant adventure()
    {
        SqliteStatement statement(database.handle(),
            QStringLiteral("SELECT Id_adventure FROM being WHERE Id_adventure > 0 GROUP BY Id_adventure "
                           "ORDER BY count(*) DESC LIMIT 1"));
        return statement.step() ? QVariant(statement.columnInt64(0)) : QVariant();
    }

    QVariantList creatureIds()
    {
        return PackageWriter::columnValues(database, { QStringLiteral("being"), {}, {} }, QStringLiteral("ID"));
    }

    QTemporaryDir folder;
    TDatabase database;
    bool ok = false;

private:
    // Copies of every creature with its details, each copy under IDs moved by a step of its own.
    void grow(int creatures)
    {
        // shipped being 0 stops the loop at once, so an empty creature table cannot loop forever.
        // Copy k shifts IDs by k million, and copies go on while shipped times copy stays below
        // creatures: with 150 shipped creatures and 2,000 wanted, copies 1 to 13 run (1,950 <
        // 2,000, 2,100 is not), leaving 2,100 rows.
        const qint64 shipped = creatureIds().size();
        database.StartTransaction();
        for (qint64 copy = 1; shipped > 0 && shipped * copy < creatures; ++copy) {
            const qint64 step = copy * 1000000;
            for (const PackageTables::CreatureTable &owned : PackageTables::creatureTables()) {
                // Tables whose creatureField is an empty string are skipped.
                if (!*owned.creatureField)
                    continue;
                const QString table = SqlDialect::quoteIdentifier(QLatin1String(owned.table));
                // The creature column and every primary-key column are shifted together, each
                // named once whatever its case, so a copy's keys never collide with the original
                // rows.
                QStringList moved { SqlDialect::quoteIdentifier(QLatin1String(owned.creatureField)) };
                if (const TIndexDef *primary = database.description(QLatin1String(owned.table)).primaryIndex())
                    for (const QString &field : primary->fieldList())
                        if (!moved.contains(SqlDialect::quoteIdentifier(field.trimmed()), Qt::CaseInsensitive))
                            moved.append(SqlDialect::quoteIdentifier(field.trimmed()));
                QStringList sets;
                for (const QString &field : moved)
                    sets.append(QStringLiteral("%1 = %1 + %2").arg(field).arg(step));
                // The filter below one million takes only the original rows, so later copies do
                // not copy earlier ones; ID 2101 becomes 1002101 in copy 1 and 2002101 in copy 2.
                database.Execute(QStringLiteral("CREATE TEMP TABLE copy AS SELECT * FROM %1 WHERE %2 < 1000000")
                                     .arg(table, moved.first()));
                database.Execute(QStringLiteral("UPDATE copy SET %1").arg(sets.join(QLatin1String(", "))));
                database.Execute(QStringLiteral("INSERT INTO %1 SELECT * FROM copy").arg(table));
                database.Execute(QStringLiteral("DROP TABLE copy"));
            }
        }
        database.Commit();
    }
};

void BM_ExportCurrentAdventure(benchmark::State &state)
{
    ExchangeCampaign campaign;
    // The campaign is built before the timed loop, so creating the database is not counted.
    const QVariant adventure = campaign.ok ? campaign.adventure() : QVariant();
    if (!adventure.isValid()) {
        state.SkipWithError("the starter campaign has no adventure with creatures");
        return;
    }
    const QString archive = campaign.folder.filePath(QStringLiteral("adventure.zip"));
    double seconds = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        const SysResult written = PackageWriter::write(campaign.database,
            ExportSelections::adventure(campaign.database, adventure), campaign.folder.filePath(QStringLiteral("export")),
            archive);
        // Only the package write is timed; SkipWithError marks the run but the loop goes on until
        // its three iterations end.
        seconds += timer.nsecsElapsed() / 1e9;
        if (!written.ok)
            state.SkipWithError(qPrintable(written.message));
    }
    // A mean of 0.5 s per export gives x_target 4.
    state.counters["x_target"] = 2.0 / (seconds / state.iterations()); // at least 1: under 2 s
}

void BM_ExportAndImport2000Creatures(benchmark::State &state)
{
    ExchangeCampaign campaign(listSize);
    // The first 2,000 IDs of the grown table; fewer means growing failed.
    const QVariantList ids = campaign.ok ? campaign.creatureIds().mid(0, listSize) : QVariantList();
    if (ids.size() < listSize) {
        state.SkipWithError("the creature list could not be made");
        return;
    }
    const QString archive = campaign.folder.filePath(QStringLiteral("list.zip"));
    double exportSeconds = 0, importSeconds = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        const SysResult written = PackageWriter::write(campaign.database, ExportSelections::creatures(campaign.database, ids),
            campaign.folder.filePath(QStringLiteral("export")), archive);
        exportSeconds += timer.nsecsElapsed() / 1e9;
        if (!written.ok) {
            state.SkipWithError(qPrintable(written.message));
            return;
        }

        // A new empty database with every schema table is made for each iteration, outside the
        // timing, so each import merges into tables with no earlier rows.
        state.PauseTiming();
        QTemporaryDir fresh;
        TDatabase target;
        SchemaFile schema;
        schema.load(QDir(schemaFolder()).filePath(QStringLiteral("schema.json")));
        target.SetFileName(fresh.filePath(QStringLiteral("fresh.db")));
        target.Open();
        for (const TableDescription &table : schema.tables())
            target.CreateTable(table);
        state.ResumeTiming();

        timer.restart();
        PackageReader package;
        // The merge runs only after the package opened; opening and merging both count as import
        // time.
        SysResult merged = package.open(archive, fresh.filePath(QStringLiteral("export")), target);
        if (merged.ok)
            merged = PackageMerge::merge(target, package);
        importSeconds += timer.nsecsElapsed() / 1e9;
        if (!merged.ok) {
            state.SkipWithError(qPrintable(merged.message));
            return;
        }
        // The imported being table must hold exactly as many rows as IDs were exported.
        SqliteStatement count(target.handle(), QStringLiteral("SELECT count(*) FROM being"));
        if (!count.step() || count.columnInt64(0) != ids.size())
            state.SkipWithError("the import lost creatures");
    }
    state.counters["creatures"] = double(ids.size());
    state.counters["x_target_export"] = 10.0 / (exportSeconds / state.iterations()); // under 10 s
    state.counters["x_target_import"] = 10.0 / (importSeconds / state.iterations()); // under 10 s
}

void BM_TextImport1000Monsters(benchmark::State &state)
{
    QTemporaryDir folder;
    QDir(folder.path()).mkdir(QStringLiteral("schema"));
    const QDir shipped(schemaFolder());
    for (const QString &file : shipped.entryList(QDir::Files))
        QFile::copy(shipped.filePath(file), folder.filePath(QStringLiteral("schema/") + file));
    TdmDb gameData(folder.path());
    ScriptHost scripts;
    gameData.AttachScriptHost(scripts);
    QORmanager programManager;
    TdbCreature creatureData(gameData);
    gameData.db->Open();
    QStringList names;
    gameData.OpenDatasets(gameData, false, names);
    gameData.OpenDatasets(creatureData, false, names);
    // generateID is a global hook; the scope guard puts the saved one back on every return,
    // including the early ones below.
    const auto savedHook = QorTable::generateID;
    QorTable::generateID = [&gameData](const QString &counter) { return gameData.NextID(counter); };
    const auto restoreHook = qScopeGuard([&savedHook] { QorTable::generateID = savedHook; });

    // A file of 1,000 records made from the shipped monsters, each under a name of its own.
    QString sample;
    TextFile::read(QDir(QStringLiteral(VELDRAKON_SOURCE_FOLDER)).filePath(QStringLiteral("content/import/monsters.conv")),
        sample);
    const QList<QStringList> shippedRecords = ConvRecord::records(ConvRecord::splitLines(sample));
    QStringList lines { QStringLiteral("Generated monsters") };
    // Shipped records are reused in turn, each with its index added to its first line, so record
    // 45 of 40 shipped ones repeats record 5 under the suffix 45. Each gets a separator of 38
    // asterisks before it and loses its last line, which is a separator or the one appended just
    // above. An empty shipped list leaves only the title line, and the count check at the end then
    // fails.
    for (int i = 0; i < monsterRecords && !shippedRecords.isEmpty(); ++i) {
        QStringList record = shippedRecords[i % shippedRecords.size()];
        if (!ConvRecord::isSeparator(record.last()))
            record.append(QString(38, u'*'));
        record[0] += QStringLiteral(" %1").arg(i);
        lines.append(QString(38, u'*'));
        lines.append(record.mid(0, record.size() - 1));
    }
    const QString path = folder.filePath(QStringLiteral("monsters.conv"));
    TextFile::write(path, lines.join(u'\n'));
    // The first import kind is the one the monster records are parsed with.
    const RuleImportKind &monsters = RuleImportKind::all().first();

    const auto nextId = [&gameData](const QString &counter) { return gameData.NextID(counter); };
    double seconds = 0;
    int written = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        QList<QStringList> records;
        // Loading and parsing the file are inside the timing.
        if (!ConvRecord::load(path, records).ok) {
            state.SkipWithError("the generated file did not load");
            break;
        }
        // As the import window writes the records once every one is accepted: the whole table in name order,
        // as one piece of work, each new monster with its gear and attacks.
        const WholeTableView whole(*gameData.tabRace, QStringLiteral("o_name"));
        DbTransaction batch(gameData.tabRace);
        for (const QStringList &record : records) {
            const SysResult done
                = RuleRecordWriter::write(*gameData.tabRace, ConvRecord::parse(record, monsters), nullptr, nextId);
            if (!done) {
                state.SkipWithError(done.message.toUtf8().constData());
                return;
            }
            ++written;
        }
        batch.Commit();
        seconds += timer.nsecsElapsed() / 1e9;
    }
    // written adds up over all iterations, so every iteration must have written all 1,000 records.
    if (written != monsterRecords * int(state.iterations())) {
        state.SkipWithError("the import lost records");
        return;
    }
    state.counters["records"] = double(written) / double(state.iterations());
    state.counters["x_target"] = 5.0 / (seconds / state.iterations()); // at least 1: under 5 s
}

} // namespace

// Fixed iteration counts keep these multi-second runs from being repeated until the library's
// minimum time is reached.
BENCHMARK(BM_ExportCurrentAdventure)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ExportAndImport2000Creatures)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_TextImport1000Monsters)->Unit(benchmark::kMillisecond)->Iterations(1);
