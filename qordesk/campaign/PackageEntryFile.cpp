/*
 * Wraps one SQLite connection to a file holding a single table. The file is either made fresh by
 * create or opened read-only by openChecked, and the table's name and column names are recorded
 * for callers. Each of create, openChecked and fail starts by calling close, so one object can be
 * reused. Every failure goes through fail, which closes the handle and puts the file's name in
 * front of the message. openChecked runs its steps in a fixed order: hardening settings,
 * quick_check, the schema listing, then the column names.
 */
#include "qordesk/campaign/PackageEntryFile.h"

#include "platform/db/ColumnType.h"
#include "platform/db/SqlDialect.h"

#include <QFile>
#include <QFileInfo>
#include <functional>
#include <sqlite3.h>

PackageEntryFile::~PackageEntryFile()
{
    // Closing here releases the connection when the object goes away.
    close();
}

void PackageEntryFile::close()
{
    if (m_handle)
        sqlite3_close(m_handle);
    // Resetting the handle makes a second close harmless.
    m_handle = nullptr;
    m_tableName.clear();
    m_columns.clear();
}

SysResult PackageEntryFile::fail(const QString &message)
{
    close();
    // For example, a path ending in notes.db with "cannot be opened" gives "notes.db: cannot be
    // opened".
    return SysResult::failure(QStringLiteral("%1: %2").arg(QFileInfo(m_path).fileName(), message));
}

SysResult PackageEntryFile::create(const QString &path, const TableDescription &description)
{
    close();
    m_path = path;
    // Removing any earlier file first keeps the new table from joining older contents.
    QFile::remove(path);
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &m_handle,
            SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr)
        != SQLITE_OK)
        return fail(QString::fromUtf8(sqlite3_errmsg(m_handle)));
    QStringList columns;
    for (const TFieldDef &field : description.Fields)
        columns.append(SqlDialect::quoteIdentifier(field.Name) + u' ' + ColumnType::declaredType(field));
    if (const TIndexDef *primary = description.primaryIndex()) {
        QStringList key;
        for (const QString &name : primary->fieldList())
            key.append(SqlDialect::quoteIdentifier(name.trimmed()));
        // The key becomes one table constraint naming every field of the primary index, with their
        // names trimmed and quoted.
        columns.append(QStringLiteral("PRIMARY KEY (%1)").arg(key.join(QLatin1String(", "))));
    }
    // The file is a step towards the package, which only takes its name once complete: no journal.
    const QString sql = QStringLiteral("PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; CREATE TABLE %1 (%2)")
                            .arg(SqlDialect::quoteIdentifier(description.Name), columns.join(QLatin1String(", ")));
    char *error = nullptr;
    if (sqlite3_exec(m_handle, sql.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK) {
        const QString message = QString::fromUtf8(error);
        sqlite3_free(error);
        return fail(message);
    }
    // Name and columns are filled only on success; a failed create leaves them empty through
    // close.
    m_tableName = description.Name;
    for (const TFieldDef &field : description.Fields)
        m_columns.append(field.Name);
    return SysResult::success();
}

SysResult PackageEntryFile::openChecked(const QString &path, const QString &table)
{
    close();
    m_path = path;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &m_handle, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX,
            nullptr)
        != SQLITE_OK)
        return fail(QStringLiteral("cannot be opened"));
    // Set before the schema is first read.
    sqlite3_db_config(m_handle, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(m_handle, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_db_config(m_handle, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
    sqlite3_db_config(m_handle, SQLITE_DBCONFIG_ENABLE_VIEW, 0, nullptr);
    if (sqlite3_exec(m_handle, "PRAGMA trusted_schema=OFF", nullptr, nullptr, nullptr) != SQLITE_OK)
        return fail(QStringLiteral("is not a database file"));

    // Runs one statement and calls row for each result row. It returns true only when stepping
    // ends in SQLITE_DONE, so a prepare failure or a mid-way error gives false.
    auto each = [this](const char *sql, const std::function<void(sqlite3_stmt *)> &row) -> bool {
        sqlite3_stmt *statement = nullptr;
        if (sqlite3_prepare_v2(m_handle, sql, -1, &statement, nullptr) != SQLITE_OK)
            return false;
        int rc;
        while ((rc = sqlite3_step(statement)) == SQLITE_ROW)
            row(statement);
        sqlite3_finalize(statement);
        return rc == SQLITE_DONE;
    };
    auto text = [](sqlite3_stmt *statement, int column) {
        // A NULL column gives a null pointer here, which reads as an empty string.
        return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, column)));
    };

    QStringList problems;
    // A sound file yields the single row "ok"; a damaged one yields one row per problem found.
    bool checked = each("PRAGMA quick_check", [&](sqlite3_stmt *statement) {
        const QString line = text(statement, 0);
        if (line != QLatin1String("ok"))
            problems.append(line);
    });
    if (!checked || !problems.isEmpty())
        return fail(QStringLiteral("the file is damaged or not a database"));

    QStringList tables;
    QStringList others;
    checked = each("SELECT type, name, tbl_name, sql FROM sqlite_master", [&](sqlite3_stmt *statement) {
        const QString type = text(statement, 0);
        const QString name = text(statement, 1);
        if (type == QLatin1String("table"))
            tables.append(name);
        // The engine's own index behind a primary key has no text; any other object is refused.
        else if (!(type == QLatin1String("index") && sqlite3_column_type(statement, 3) == SQLITE_NULL))
            others.append(QStringLiteral("%1 \"%2\"").arg(type, name));
    });
    if (!checked)
        return fail(QStringLiteral("the file is damaged or not a database"));
    if (!others.isEmpty())
        return fail(QStringLiteral("holds more than its table (%1)").arg(others.join(QLatin1String(", "))));
    // The name is compared case-insensitively, so "Notes" in the file is accepted for "notes", and
    // m_tableName keeps "Notes".
    if (tables.size() != 1 || tables.first().compare(table, Qt::CaseInsensitive) != 0)
        return fail(QStringLiteral("must hold the one table \"%1\" and nothing else").arg(table));
    m_tableName = tables.first();

    sqlite3_stmt *statement = nullptr;
    // LIMIT 0 lets the prepared statement report the column names without reading any row.
    const QByteArray select = QStringLiteral("SELECT * FROM %1 LIMIT 0").arg(SqlDialect::quoteIdentifier(m_tableName)).toUtf8();
    if (sqlite3_prepare_v2(m_handle, select.constData(), -1, &statement, nullptr) != SQLITE_OK)
        return fail(QStringLiteral("its table cannot be read"));
    // Columns keep the file's own order and spelling.
    for (int c = 0; c < sqlite3_column_count(statement); ++c)
        m_columns.append(QString::fromUtf8(sqlite3_column_name(statement, c)));
    sqlite3_finalize(statement);
    return SysResult::success();
}
