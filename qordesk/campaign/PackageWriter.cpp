/*
 * Builds exchange packages. write empties the export folder, writes one entry file per usable
 * selection through writeEntry, then packs those files into the archive. Every read of selected
 * rows goes through forEachRow, so writeEntry, columnValues and rowValues see the same rows.
 * columnValues supplies the distinct keys a later selection filters on.
 */
#include "qordesk/campaign/PackageWriter.h"

#include "qordesk/campaign/PackageEntryFile.h"
#include "qordesk/campaign/PackageTables.h"

#include "platform/db/EDatabaseError.h"
#include "platform/db/SqlDialect.h"
#include "platform/db/SqliteStatement.h"
#include "platform/db/TDatabase.h"
#include "platform/sys/ZipArchive.h"

#include <QDir>
#include <QSet>
#include <sqlite3.h>

namespace {

// Bound values per statement: well below the engine's limit.
constexpr int valuesPerStatement = 500;

// Runs `select` over the selection's rows, a slice of its values at a time, and hands each row on.
void forEachRow(TDatabase &database, const PackageSelection &selection, const QString &columns,
    const std::function<void(sqlite3_stmt *)> &row)
{
    const QString table = SqlDialect::quoteIdentifier(SqlDialect::bareTableName(selection.table));
    const QString base = QStringLiteral("SELECT %1 FROM %2").arg(columns, table);
    auto run = [&](const QString &sql, const QVariantList &values) {
        SqliteStatement statement(database.handle(), sql);
        statement.bindAll(values);
        while (statement.step())
            row(statement.handle());
    };
    if (selection.field.isEmpty()) {
        run(base, {});
        return;
    }
    const QString field = SqlDialect::quoteIdentifier(selection.field);
    // With a field but no values the loop never runs, so nothing is selected. Values go 500 at a
    // time: 1200 values run queries over 500, 500 and 200 placeholders.
    for (qsizetype first = 0; first < selection.values.size(); first += valuesPerStatement) {
        const QVariantList slice = selection.values.mid(first, valuesPerStatement);
        QStringList marks(slice.size(), QStringLiteral("?"));
        run(QStringLiteral("%1 WHERE %2 IN (%3)").arg(base, field, marks.join(u',')), slice);
    }
}

} // namespace

QList<QVariantList> PackageWriter::rowValues(
    TDatabase &database, const PackageSelection &selection, const QStringList &columns)
{
    QStringList quoted;
    for (const QString &column : columns)
        quoted.append(SqlDialect::quoteIdentifier(column));
    QList<QVariantList> rows;
    forEachRow(database, selection, quoted.join(u','), [&](sqlite3_stmt *row) {
        QVariantList values;
        for (int c = 0; c < int(columns.size()); ++c) {
            // Each cell is mapped by its stored type; anything but null, integer or real, blobs
            // included, is read as UTF-8 text of its byte length.
            switch (sqlite3_column_type(row, c)) {
            case SQLITE_NULL:
                values.append(QVariant());
                break;
            case SQLITE_INTEGER:
                values.append(qint64(sqlite3_column_int64(row, c)));
                break;
            case SQLITE_FLOAT:
                values.append(sqlite3_column_double(row, c));
                break;
            default:
                values.append(QString::fromUtf8(
                    reinterpret_cast<const char *>(sqlite3_column_text(row, c)), sqlite3_column_bytes(row, c)));
                break;
            }
        }
        rows.append(values);
    });
    return rows;
}

bool PackageWriter::clearFolder(const QString &folder)
{
    QDir dir(folder);
    // A missing folder is created; failing to create it is the only early false.
    if (!dir.exists() && !QDir().mkpath(folder))
        return false;
    bool ok = true;
    for (const QFileInfo &entry : dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)) {
        // A directory is removed with its contents, but a link to a directory is removed as a
        // link, so nothing outside the folder is followed.
        if (entry.isDir() && !entry.isSymLink())
            ok = QDir(entry.filePath()).removeRecursively() && ok;
        else
            ok = dir.remove(entry.fileName()) && ok;
    }
    return ok;
}

QVariantList PackageWriter::columnValues(TDatabase &database, const PackageSelection &selection, const QString &column)
{
    QVariantList values;
    QSet<qint64> seen;
    forEachRow(database, selection, SqlDialect::quoteIdentifier(column), [&](sqlite3_stmt *row) {
        // Null cells are skipped; the rest are taken as 64-bit integers, each once, in first-seen
        // order.
        if (sqlite3_column_type(row, 0) == SQLITE_NULL)
            return;
        const qint64 value = sqlite3_column_int64(row, 0);
        if (!seen.contains(value)) {
            seen.insert(value);
            values.append(value);
        }
    });
    return values;
}

SysResult PackageWriter::writeEntry(
    TDatabase &database, const PackageSelection &selection, const QString &entryPath, qint64 *rows)
{
    TableDescription description = database.description(selection.table);
    // The entry's table takes the bare name and no references, so it is created from the field
    // list alone.
    description.Name = SqlDialect::bareTableName(selection.table);
    description.References.clear();
    PackageEntryFile entry;
    if (SysResult made = entry.create(entryPath, description); !made)
        return made;
    QStringList columns;
    for (const TFieldDef &field : description.Fields)
        columns.append(SqlDialect::quoteIdentifier(field.Name));
    QStringList marks(columns.size(), QStringLiteral("?"));
    const QByteArray insertSql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                     .arg(SqlDialect::quoteIdentifier(description.Name),
                                         columns.join(QLatin1String(", ")), marks.join(u','))
                                     .toUtf8();
    sqlite3 *target = entry.handle();
    sqlite3_stmt *insert = nullptr;
    if (sqlite3_prepare_v2(target, insertSql.constData(), -1, &insert, nullptr) != SQLITE_OK)
        return SysResult::failure(QString::fromUtf8(sqlite3_errmsg(target)));
    qint64 count = 0;
    QString failure;
    // All inserts share one transaction on the entry file, committed only when no row failed.
    sqlite3_exec(target, "BEGIN", nullptr, nullptr, nullptr);
    try {
        forEachRow(database, selection, columns.join(QLatin1String(", ")), [&](sqlite3_stmt *row) {
            // After the first failing insert the remaining rows are passed over and its error
            // message is kept.
            if (!failure.isEmpty())
                return;
            for (int c = 0; c < int(columns.size()); ++c)
                sqlite3_bind_value(insert, c + 1, sqlite3_column_value(row, c));
            if (sqlite3_step(insert) != SQLITE_DONE)
                failure = QString::fromUtf8(sqlite3_errmsg(target));
            sqlite3_reset(insert);
            ++count;
        });
    } catch (const std::exception &e) {
        // Errors thrown while reading the source become the failure instead of escaping.
        failure = QString::fromUtf8(e.what());
    }
    sqlite3_finalize(insert);
    if (failure.isEmpty() && sqlite3_exec(target, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
        failure = QString::fromUtf8(sqlite3_errmsg(target));
    // On failure the table name prefixes the message and `rows` is left untouched.
    if (!failure.isEmpty())
        return SysResult::failure(QStringLiteral("%1: %2").arg(description.Name, failure));
    if (rows)
        *rows = count;
    return SysResult::success();
}

SysResult PackageWriter::write(TDatabase &database, const QList<PackageSelection> &selections,
    const QString &exportFolder, const QString &archivePath)
{
    if (!clearFolder(exportFolder))
        return SysResult::failure(QStringLiteral("The export folder \"%1\" cannot be emptied.").arg(exportFolder));
    QStringList files;
    for (const PackageSelection &selection : selections) {
        // Forbidden or missing tables are skipped without failing the package.
        if (PackageTables::isForbidden(selection.table) || !database.TableExists(selection.table))
            continue;
        const QString path = QDir(exportFolder).filePath(PackageTables::entryFileName(
            SqlDialect::bareTableName(selection.table)));
        // Selections that map to the same entry file, such as "Being" and "being", are written
        // only once, by the first.
        if (files.contains(path))
            continue;
        SysResult written;
        try {
            written = writeEntry(database, selection, path);
        } catch (const std::exception &e) {
            written = SysResult::failure(QString::fromUtf8(e.what()));
        }
        // The first failing entry stops the package before anything is packed.
        if (!written)
            return SysResult::failure(QStringLiteral("The package was not written: %1").arg(written.message));
        files.append(path);
    }
    if (SysResult packed = ZipArchive::create(archivePath, files); !packed)
        return SysResult::failure(QStringLiteral("The package was not written: %1").arg(packed.message));
    return SysResult::success();
}
