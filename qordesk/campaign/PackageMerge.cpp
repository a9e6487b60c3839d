#include "qordesk/campaign/PackageMerge.h"

#include "qordesk/campaign/PackageEntryFile.h"
#include "qordesk/campaign/PackageReader.h"

#include "qordesk/core/data/CampaignMaintenance.h"
#include "qordesk/core/data/DbTransaction.h"
#include "qordesk/core/data/RecordIdCounters.h"

#include "platform/db/SqlDialect.h"
#include "platform/db/SqliteStatement.h"
#include "platform/db/TDatabase.h"
#include "platform/db/TField.h"
#include "platform/db/TTable.h"
#include "platform/sys/OneLineText.h"

#include <limits>
#include <memory>
#include <vector>

namespace {

void mergeEntry(TDatabase &database, const PackageReader &package, const PackageEntry &entry)
{
    PackageEntryFile file;
    if (SysResult checked = file.openChecked(entry.path, entry.table); !checked)
        throw std::runtime_error(checked.message.toStdString());
    const TableDescription description = database.description(entry.table);
    const QString table = SqlDialect::quoteIdentifier(entry.table);

    // The package's columns in the program's field order; a field it lacks reads as empty in a new record and
    // is left alone in a replaced one. Values are read as stored and converted to the program's field types,
    // so one that does not convert stops the import.
    QStringList sourceColumns;
    QStringList columns;
    std::vector<std::unique_ptr<TField>> probes;
    std::vector<int> sourceIndex;
    for (const TFieldDef &field : description.Fields) {
        columns.append(SqlDialect::quoteIdentifier(field.Name));
        probes.push_back(std::make_unique<TField>(nullptr, field.Name, field.DataType, field.Size, TFieldKind::fkData));
        qsizetype found = -1;
        for (qsizetype c = 0; c < file.columns().size(); ++c)
            if (file.columns().at(c).compare(field.Name, Qt::CaseInsensitive) == 0)
                found = c;
        sourceIndex.push_back(found < 0 ? -1 : int(sourceColumns.size()));
        if (found >= 0)
            sourceColumns.append(SqlDialect::quoteIdentifier(file.columns().at(found)));
    }
    if (sourceColumns.isEmpty())
        return;

    QStringList keyFields;
    if (const TIndexDef *primary = description.primaryIndex())
        keyFields = primary->fieldList();
    std::vector<int> keyPositions;
    for (const QString &name : keyFields)
        for (int c = 0; c < int(description.Fields.size()); ++c)
            if (description.Fields[c].Name.compare(name.trimmed(), Qt::CaseInsensitive) == 0)
                keyPositions.push_back(c);

    if (!entry.ownerField.isEmpty()) {
        const QVariantList owners = package.owners(entry);
        for (qsizetype first = 0; first < owners.size(); first += 500) {
            const QVariantList slice = owners.mid(first, 500);
            SqliteStatement remove(database.handle(),
                QStringLiteral("DELETE FROM %1 WHERE %2 IN (%3)")
                    .arg(table, SqlDialect::quoteIdentifier(entry.ownerField),
                        QStringList(slice.size(), QStringLiteral("?")).join(u',')));
            remove.bindAll(slice);
            stepWrite(remove, [] { return QString(masterHasDetailRecords); });
        }
    }

    QStringList marks;
    for (int c = 0; c < int(columns.size()); ++c)
        marks.append(QStringLiteral("?%1").arg(c + 1));
    // The update sets only the fields the package carries: a replaced record keeps what it holds in the
    // others (an older package's table without a field added since). Its parameters are numbered in this
    // order, so every one of them is used.
    std::vector<int> updateOrder;
    QStringList assignments;
    for (int c = 0; c < int(columns.size()); ++c) {
        if (sourceIndex[size_t(c)] < 0)
            continue;
        updateOrder.push_back(c);
        assignments.append(QStringLiteral("%1 = ?%2").arg(columns[c]).arg(updateOrder.size()));
    }
    QStringList keyMatch;
    for (int position : keyPositions) {
        updateOrder.push_back(position);
        keyMatch.append(QStringLiteral("%1 = ?%2").arg(columns[position]).arg(updateOrder.size()));
    }
    SqliteStatement insert(database.handle(),
        QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, columns.join(QLatin1String(", ")), marks.join(u',')));
    std::unique_ptr<SqliteStatement> update;
    if (!keyMatch.isEmpty())
        update = std::make_unique<SqliteStatement>(database.handle(),
            QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                .arg(table, assignments.join(QLatin1String(", ")), keyMatch.join(QLatin1String(" AND "))));

    SqliteStatement rows(file.handle(),
        QStringLiteral("SELECT %1 FROM %2")
            .arg(sourceColumns.join(QLatin1String(", ")), SqlDialect::quoteIdentifier(file.tableName())));
    QVariantList values(columns.size());
    while (rows.step()) {
        for (int c = 0; c < int(columns.size()); ++c) {
            const int source = sourceIndex[size_t(c)];
            values[c] = source < 0 ? QVariant()
                                   : probes[size_t(c)]->convertForStorage(rows.column(source, TFieldType::ftUnknown));
            // A one-line field takes no control or direction characters: they would hide part of a name.
            if (description.Fields[size_t(c)].DataType == TFieldType::ftString && values[c].typeId() == QMetaType::QString)
                values[c] = OneLineText::Cleaned(values[c].toString());
        }
        // A record without its key could be neither found again nor replaced: each import would add it anew.
        for (int position : keyPositions)
            if (values[position].isNull())
                throw std::runtime_error(QStringLiteral("A record has no value in its key field \"%1\".")
                                             .arg(description.Fields[size_t(position)].Name)
                                             .toStdString());
        bool written = false;
        if (update) {
            QVariantList updateValues;
            for (int c : updateOrder)
                updateValues.append(values[c]);
            update->bindAll(updateValues);
            stepWrite(*update, [] { return QString(masterRecordMissing); });
            written = update->changes() > 0;
            update->release();
        }
        if (!written) {
            insert.bindAll(values);
            stepWrite(insert, [] { return QString(masterRecordMissing); });
            insert.release();
        }
    }
    database.noteTableChanged(SqlDialect::bareTableName(entry.table));
}

// The stored name of a field of the table, empty when it has none.
QString storedField(const TableDescription &table, const QString &name)
{
    const TFieldDef *field = table.findField(name.trimmed());
    return field ? field->Name : QString();
}

// Raises each record-ID counter that fills a merged table to the highest ID of that table in the user's
// window, so that the next record made by hand does not take an imported record's ID. The counter map is
// the configuration record's own; names in it that the database lacks are passed over. Returns the
// counters raised.
QStringList advanceCounters(TDatabase &database, const PackageReader &package, const RecordIdCounters *counters)
{
    if (!database.TableExists(QStringLiteral("config")))
        return {};
    const TableDescription config = database.description(QStringLiteral("config"));
    if (storedField(config, QStringLiteral("IDmaps")).isEmpty())
        return {};
    SqliteStatement read(database.handle(), QStringLiteral("SELECT \"IDmaps\" FROM config LIMIT 1"));
    if (!read.step())
        return {};
    const qint64 low = counters ? counters->IdBase() : 1;
    const qint64 high = counters ? low + RecordIdCounters::windowSize : std::numeric_limits<int>::max();
    QStringList raised;
    for (const CampaignMaintenance::CounterMap &map :
        CampaignMaintenance::ParseCounterMaps(read.column(0, TFieldType::ftMemo).toString())) {
        const QString counter = storedField(config, map.counter);
        if (counter.isEmpty())
            continue;
        qint64 highest = 0;
        for (const CampaignMaintenance::CounterMap::Reference &reference : map.references) {
            if (!package.entry(reference.table) || !database.TableExists(reference.table))
                continue;
            const TableDescription table = database.description(reference.table);
            const QString field = storedField(table, reference.field);
            if (field.isEmpty())
                continue;
            SqliteStatement top(database.handle(),
                QStringLiteral("SELECT max(%1) FROM %2 WHERE %1 BETWEEN ?1 AND ?2")
                    .arg(SqlDialect::quoteIdentifier(field), SqlDialect::quoteIdentifier(table.Name)));
            top.bind(1, low);
            top.bind(2, high);
            if (top.step() && !top.columnIsNull(0))
                highest = qMax(highest, top.columnInt64(0));
        }
        if (highest <= 0)
            continue;
        SqliteStatement raise(database.handle(),
            QStringLiteral("UPDATE config SET %1 = ?1 WHERE coalesce(%1, 0) < ?1").arg(SqlDialect::quoteIdentifier(counter)));
        raise.bind(1, highest);
        stepWrite(raise, [] { return QString(); });
        if (raise.changes() > 0)
            raised.append(counter);
    }
    if (!raised.isEmpty())
        database.noteTableChanged(QStringLiteral("config"));
    return raised;
}

} // namespace

SysResult PackageMerge::merge(TDatabase &database, const PackageReader &package, RecordIdCounters *counters)
{
    if (package.entries().isEmpty())
        return SysResult::failure(QStringLiteral("No package is open."));
    QStringList raised;
    try {
        DbTransaction transaction(&database);
        for (const PackageEntry &entry : package.entries()) {
            try {
                mergeEntry(database, package, entry);
            } catch (const std::exception &e) {
                throw std::runtime_error(
                    QStringLiteral("Couldn't import table: %1\n%2").arg(entry.table, QString::fromUtf8(e.what())).toStdString());
            }
        }
        raised = advanceCounters(database, package, counters);
        transaction.Commit();
    } catch (const std::exception &e) {
        database.noteAllTablesChanged();
        return SysResult::failure(QString::fromUtf8(e.what()));
    }
    // The run's cached counters would hand out the imported IDs; they count on from the record.
    if (counters)
        for (const QString &counter : std::as_const(raised))
            counters->forget(counter);
    // The open tables over what was merged show it now, not only after the next start.
    for (TDBDataSet *dataSet : database.DataSets())
        if (auto *table = qobject_cast<TTable *>(dataSet); table && table->State() == TDataSetState::dsBrowse)
            table->RefreshIfOutdated();
    return SysResult::success();
}
