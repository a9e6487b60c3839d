#include "qordesk/campaign/PackageMerge.h"

#include "qordesk/campaign/PackageEntryFile.h"
#include "qordesk/campaign/PackageReader.h"

#include "qordesk/core/data/DbTransaction.h"

#include "platform/db/SqlDialect.h"
#include "platform/db/SqliteStatement.h"
#include "platform/db/TDatabase.h"
#include "platform/db/TField.h"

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

    // The package's columns in the program's field order; a field it lacks reads as empty. Values are read as
    // stored and converted to the program's field types, so one that does not convert stops the import.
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
    QStringList assignments;
    for (int c = 0; c < int(columns.size()); ++c) {
        marks.append(QStringLiteral("?%1").arg(c + 1));
        assignments.append(QStringLiteral("%1 = ?%2").arg(columns[c]).arg(c + 1));
    }
    QStringList keyMatch;
    for (int position : keyPositions)
        keyMatch.append(QStringLiteral("%1 = ?%2").arg(columns[position]).arg(position + 1));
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
        }
        bool written = false;
        if (update) {
            update->bindAll(values);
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

} // namespace

SysResult PackageMerge::merge(TDatabase &database, const PackageReader &package)
{
    if (package.entries().isEmpty())
        return SysResult::failure(QStringLiteral("No package is open."));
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
        transaction.Commit();
    } catch (const std::exception &e) {
        database.noteAllTablesChanged();
        return SysResult::failure(QString::fromUtf8(e.what()));
    }
    return SysResult::success();
}
