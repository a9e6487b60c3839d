/*
 * Unpacks an exchange package into the export folder and admits it only if every file in it
 * passes. Each file must be a regular file named after an allowed table, appear once, open as that
 * table, have sound map pictures and hold the fields its merge needs. Accepted entries are kept in
 * m_entries in allow-list order, each with its row count and how many existing records merging it
 * would overwrite. Any refusal goes through refuse, which empties both m_entries and the folder.
 * recount must run after m_entries is filled, because owner counts look up the package's creature
 * entry.
 */
#include "qordesk/campaign/PackageReader.h"

#include "qordesk/campaign/MapPicture.h"
#include "qordesk/campaign/PackageEntryFile.h"
#include "qordesk/campaign/PackageTables.h"
#include "qordesk/campaign/PackageWriter.h"

#include "platform/db/SqlDialect.h"
#include "platform/db/SqliteStatement.h"
#include "platform/db/TDatabase.h"
#include "platform/sys/OneLineText.h"

#include <QDir>
#include <QRegularExpression>
#include <QSet>
#include <sqlite3.h>

namespace {

// The values of one column of an entry, each once.
QVariantList entryColumnValues(const PackageEntry &entry, const QString &column)
{
    // An entry that no longer opens as its table yields no values rather than an error.
    PackageEntryFile file;
    if (!file.openChecked(entry.path, entry.table))
        return {};
    QVariantList values;
    QSet<qint64> seen;
    SqliteStatement statement(file.handle(),
        QStringLiteral("SELECT %1 FROM %2")
            .arg(SqlDialect::quoteIdentifier(column), SqlDialect::quoteIdentifier(file.tableName())));
    // Null cells are skipped and each value is read as a 64-bit integer, kept in first-seen order:
    // values 7, 3, 7 and null give [7, 3].
    while (statement.step()) {
        if (statement.columnIsNull(0))
            continue;
        const qint64 value = statement.columnInt64(0);
        if (!seen.contains(value)) {
            seen.insert(value);
            values.append(value);
        }
    }
    return values;
}

// The first map picture of a maps entry that the maps window would refuse: one that does not decode or
// is too large. Empty when every picture would be taken.
QString mapPictureRefusal(PackageEntryFile &file)
{
    const QString pictureField = QStringLiteral("Bitmap");
    const QString nameField = QStringLiteral("map");
    // A maps table without the picture column has nothing to check.
    if (!file.columns().contains(pictureField, Qt::CaseInsensitive))
        return {};
    const bool named = file.columns().contains(nameField, Qt::CaseInsensitive);
    // When the name column is absent, NULL is selected in its place, so column 1 always exists and
    // the message names an empty map.
    SqliteStatement statement(file.handle(),
        QStringLiteral("SELECT %1, %2 FROM %3")
            .arg(SqlDialect::quoteIdentifier(pictureField),
                named ? SqlDialect::quoteIdentifier(nameField) : QStringLiteral("NULL"),
                SqlDialect::quoteIdentifier(file.tableName())));
    while (statement.step()) {
        const QByteArray bytes = statement.column(0, TFieldType::ftBlob).toByteArray();
        // Rows without a picture are allowed; only a non-empty picture must decode within
        // MapPicture's limits, and the map name in the message is cut to 50 characters.
        if (bytes.isEmpty())
            continue;
        const QString map = statement.column(1, TFieldType::ftString).toString();
        const MapPicture picture
            = MapPicture::FromBytes(bytes, QStringLiteral("The picture of the map \"%1\"").arg(map.left(50)));
        if (!picture.ok())
            return picture.error();
    }
    return {};
}

} // namespace

ZipArchive::Limits PackageReader::limits()
{
    // Only the entry count is limited here; the other limits keep the values Limits is constructed
    // with.
    ZipArchive::Limits limits;
    // A package holds one file per table it may hold.
    limits.maxEntries = 64;
    return limits;
}

SysResult PackageReader::refuse(const QString &exportFolder, const QString &reason)
{
    // Both the entries and the unpacked files are dropped, so a refused package leaves nothing to
    // merge.
    m_entries.clear();
    PackageWriter::clearFolder(exportFolder);
    return SysResult::failure(QStringLiteral("The package was refused: %1").arg(reason));
}

SysResult PackageReader::open(const QString &archivePath, const QString &exportFolder, TDatabase &database)
{
    m_entries.clear();
    // Emptying first keeps files from an earlier package from being inspected as part of this one.
    if (!PackageWriter::clearFolder(exportFolder))
        return SysResult::failure(QStringLiteral("The export folder \"%1\" cannot be emptied.").arg(exportFolder));
    if (SysResult unpacked = ZipArchive::unpack(archivePath, exportFolder, limits()); !unpacked)
        return refuse(exportFolder, unpacked.message);
    return inspect(exportFolder, database);
}

SysResult PackageReader::inspect(const QString &exportFolder, TDatabase &database)
{
    m_entries.clear();
    static const QRegularExpression entryName(
        QStringLiteral("^([a-z0-9_]+)\\.db$"), QRegularExpression::CaseInsensitiveOption);
    const QStringList allowed = PackageTables::allowList(database);
    const QDir folder(exportFolder);
    QHash<QString, PackageEntry> found;
    for (const QFileInfo &info :
        folder.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)) {
        // Directories, links and special files refuse the package instead of being skipped, so the
        // folder must hold only entry files.
        if (!info.isFile() || info.isSymLink())
            return refuse(exportFolder, QStringLiteral("\"%1\" is not a table file.").arg(info.fileName()));
        const QRegularExpressionMatch match = entryName.match(info.fileName());
        // The captured stem has only letters, digits and underscores, so it serves as a pattern as
        // it stands; it must equal an allowed name ignoring case, and the allowed spelling becomes
        // the table, e.g. "MAPS.db" gives "maps".
        const qsizetype position = match.hasMatch()
            ? allowed.indexOf(QRegularExpression(QStringLiteral("^%1$").arg(match.captured(1)),
                QRegularExpression::CaseInsensitiveOption))
            : -1;
        if (position < 0)
            return refuse(exportFolder,
                QStringLiteral("\"%1\" is not a table a package may hold.").arg(info.fileName()));
        const QString table = allowed.at(position);
        // Duplicates are found by lower-cased name, so "Maps.db" beside "maps.db" on a
        // case-sensitive file system refuses the package.
        if (found.contains(table.toLower()))
            return refuse(exportFolder, QStringLiteral("\"%1\" is in the package twice.").arg(table));
        PackageEntryFile file;
        if (SysResult checked = file.openChecked(info.filePath(), table); !checked)
            return refuse(exportFolder, checked.message);
        // Map pictures are checked as the maps window checks a picture it takes.
        if (table.compare(QStringLiteral("maps"), Qt::CaseInsensitive) == 0)
            if (const QString refusal = mapPictureRefusal(file); !refusal.isEmpty())
                return refuse(exportFolder, refusal);
        PackageEntry entry { table, info.filePath(), PackageTables::ownerField(database, table) };
        const TableDescription description = database.description(table);
        // The fields checked are the program's primary key fields when the table has one,
        // otherwise the owner field of a keyless creature table, otherwise none.
        QStringList needed = entry.ownerField.isEmpty() ? QStringList() : QStringList { entry.ownerField };
        if (const TIndexDef *primary = description.primaryIndex())
            needed = primary->fieldList();
        for (const QString &field : needed)
            if (!file.columns().contains(field.trimmed(), Qt::CaseInsensitive))
                return refuse(exportFolder,
                    QStringLiteral("%1: the field \"%2\" is missing.").arg(info.fileName(), field.trimmed()));
        SqliteStatement count(file.handle(),
            QStringLiteral("SELECT count(*) FROM %1").arg(SqlDialect::quoteIdentifier(file.tableName())));
        entry.rows = count.step() ? count.columnInt64(0) : 0;
        found.insert(table.toLower(), entry);
    }
    // Walking the allow list rather than the folder puts the entries in merge order, whatever
    // order the files were listed in.
    for (const QString &table : allowed)
        if (found.contains(table.toLower()))
            m_entries.append(found.value(table.toLower()));
    // Rows replaced by owner need the creature table's entry, known only now.
    recount(database);
    // Emptiness is checked only after the loop, so a folder with no files at all is refused here.
    if (m_entries.isEmpty())
        return refuse(exportFolder, QStringLiteral("it holds no table."));
    return SysResult::success();
}

void PackageReader::recount(TDatabase &database)
{
    // replaces is overwritten, not added to, so each call gives a fresh count.
    for (PackageEntry &entry : m_entries)
        entry.replaces = entry.ownerField.isEmpty() ? replacedByKey(entry, database) : replacedByOwner(entry, database);
}

qint64 PackageReader::replacedByKey(const PackageEntry &entry, TDatabase &database)
{
    // Returns 0 when the file no longer opens as its table or the program's table has no primary
    // key.
    PackageEntryFile file;
    if (!file.openChecked(entry.path, entry.table))
        return 0;
    QStringList keyFields;
    if (const TIndexDef *primary = database.description(entry.table).primaryIndex())
        keyFields = primary->fieldList();
    if (keyFields.isEmpty())
        return 0;
    QStringList keyMatch;
    QStringList keyColumns;
    for (const QString &field : keyFields) {
        keyMatch.append(SqlDialect::quoteIdentifier(field.trimmed()) + QStringLiteral(" = ?"));
        keyColumns.append(SqlDialect::quoteIdentifier(field.trimmed()));
    }
    // keys reads the package's key tuples; exists looks each one up in the database, with one
    // placeholder per key field in the same order.
    SqliteStatement keys(file.handle(),
        QStringLiteral("SELECT %1 FROM %2")
            .arg(keyColumns.join(QLatin1String(", ")), SqlDialect::quoteIdentifier(file.tableName())));
    SqliteStatement exists(database.handle(),
        QStringLiteral("SELECT 1 FROM %1 WHERE %2")
            .arg(SqlDialect::quoteIdentifier(entry.table), keyMatch.join(QLatin1String(" AND "))));
    qint64 replaces = 0;
    while (keys.step()) {
        // Each key value is bound as the package stores it, keeping its type; parameter positions
        // are 1-based, hence c + 1.
        for (int c = 0; c < int(keyFields.size()); ++c)
            sqlite3_bind_value(exists.handle(), c + 1, sqlite3_column_value(keys.handle(), c));
        if (sqlite3_step(exists.handle()) == SQLITE_ROW)
            ++replaces;
        // Resetting lets the next tuple be bound to the same prepared lookup.
        sqlite3_reset(exists.handle());
    }
    return replaces;
}

qint64 PackageReader::replacedByOwner(const PackageEntry &entry, TDatabase &database) const
{
    const QVariantList ids = owners(entry);
    qint64 replaces = 0;
    // Owners go in 500 at a time: 1200 IDs run counts over 500, 500 and 200 placeholders, and the
    // sums are added. Every existing row of those owners counts, not one per key.
    for (qsizetype first = 0; first < ids.size(); first += 500) {
        const QVariantList slice = ids.mid(first, 500);
        SqliteStatement count(database.handle(),
            QStringLiteral("SELECT count(*) FROM %1 WHERE %2 IN (%3)")
                .arg(SqlDialect::quoteIdentifier(entry.table), SqlDialect::quoteIdentifier(entry.ownerField),
                    QStringList(slice.size(), QStringLiteral("?")).join(u',')));
        count.bindAll(slice);
        if (count.step())
            replaces += count.columnInt64(0);
    }
    return replaces;
}

const PackageEntry *PackageReader::entry(const QString &table) const
{
    // Matching ignores case; the pointer refers into m_entries and holds only until the next open,
    // inspect or refusal clears it.
    for (const PackageEntry &entry : m_entries)
        if (entry.table.compare(table, Qt::CaseInsensitive) == 0)
            return &entry;
    return nullptr;
}

QVariantList PackageReader::owners(const PackageEntry &entry) const
{
    QVariantList ids;
    // IDs of the package's "being" entry come first, then IDs named only by this entry; duplicates
    // are dropped by integer value, so being 1, 2 and owners 2, 5 give [1, 2, 5].
    if (const PackageEntry *creatures = this->entry(QStringLiteral("being")))
        ids = entryColumnValues(*creatures, QStringLiteral("ID"));
    QSet<qint64> seen;
    for (const QVariant &id : ids)
        seen.insert(id.toLongLong());
    for (const QVariant &id : entryColumnValues(entry, entry.ownerField))
        if (!seen.contains(id.toLongLong())) {
            seen.insert(id.toLongLong());
            ids.append(id);
        }
    return ids;
}

QStringList PackageReader::summary() const
{
    QStringList lines;
    for (const PackageEntry &entry : m_entries)
        lines.append(QStringLiteral("%1: %2 records, replacing %3")
                         .arg(entry.table)
                         .arg(entry.rows)
                         .arg(entry.replaces));
    return lines;
}

QList<QStringList> PackageReader::preview(const PackageEntry &entry, const QStringList &columns, int limit)
{
    PackageEntryFile file;
    if (!file.openChecked(entry.path, entry.table))
        return {};
    QStringList present;
    // A requested column the entry lacks is selected as NULL, so every row has one cell per
    // requested column, in the requested order.
    for (const QString &column : columns)
        present.append(file.columns().contains(column, Qt::CaseInsensitive) ? SqlDialect::quoteIdentifier(column)
                                                                            : QStringLiteral("NULL"));
    QList<QStringList> rows;
    SqliteStatement statement(file.handle(),
        QStringLiteral("SELECT %1 FROM %2 LIMIT ?1")
            .arg(present.join(QLatin1String(", ")), SqlDialect::quoteIdentifier(file.tableName())));
    // The row cap is bound as a parameter, not spliced into the text.
    statement.bind(1, limit);
    while (statement.step()) {
        QStringList row;
        // A cell shows a one-line value as the merge will store it.
        for (int c = 0; c < statement.columnCount(); ++c)
            row.append(OneLineText::Cleaned(statement.column(c, TFieldType::ftUnknown).toString()));
        rows.append(row);
    }
    return rows;
}
