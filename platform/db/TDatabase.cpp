#include "platform/db/TDatabase.h"

#include "platform/db/ColumnType.h"
#include "platform/db/EDatabaseError.h"
#include "platform/db/SqlDialect.h"
#include "platform/db/SqliteStatement.h"
#include "platform/db/TDBDataSet.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QScopeGuard>
#include <sqlite3.h>

namespace {

// A function-local static, so it exists before the first constructor appends to it. Entries keep
// construction order, which decides which of two databases with the same alias FindDatabase
// returns.
QList<TDatabase *> &liveDatabases()
{
    static QList<TDatabase *> list;
    return list;
}

// Secondary index names are per table in the original; SQLite's are per database.
const QLatin1String indexSeparator("$");

// Trims and quotes each name, then joins them with ", ", as the column lists of a FOREIGN KEY
// clause need. For example, { "A ", "b" } becomes the two quoted identifiers separated by a comma.
QString quoteList(const QStringList &names)
{
    QStringList quoted;
    for (const QString &name : names)
        quoted.append(SqlDialect::quoteIdentifier(name.trimmed()));
    return quoted.join(QLatin1String(", "));
}

// Whether the statement starting at text only reads and writes rows, which leaves every table's columns and
// every prepared statement as they were. Anything else (CREATE, DROP, ALTER, PRAGMA, ATTACH, a transaction's
// own statements) may change what they rest on.
bool onlyReadsAndWritesRows(const char *text, const char *end)
{
    const char *word = text;
    while (text != end && ((*text >= 'A' && *text <= 'Z') || (*text >= 'a' && *text <= 'z')))
        ++text;
    const QLatin1StringView keyword(word, text - word);
    for (const char *rows : { "SELECT", "INSERT", "UPDATE", "DELETE", "REPLACE", "VALUES", "WITH" })
        if (keyword.compare(QLatin1StringView(rows), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

} // namespace

TDatabase::TDatabase(QObject *owner)
    : QObject(owner)
{
    liveDatabases().append(this);
}

// The database leaves the registry first, so FindDatabase cannot return it while it is being
// destroyed. disconnect is called directly, so no disconnect handlers run and data sets are not
// closed, only unregistered. Errors are swallowed because a throwing destructor would end the
// program.
TDatabase::~TDatabase()
{
    liveDatabases().removeAll(this);
    if (Connected()) {
        try {
            disconnect();
        } catch (...) {
        }
    }
    // A const copy: handlers may change the list, and iterating it does not detach it.
    const QList<TDBDataSet *> dataSetsNow = m_dataSets;
    for (TDBDataSet *dataSet : dataSetsNow)
        unregisterDataSet(dataSet);
}

void TDatabase::SetDatabaseName(const QString &name)
{
    m_databaseName = name;
}

// The alias is compared case-insensitively and the first registered match wins. An empty name
// never matches, not even a database whose alias is empty.
TDatabase *TDatabase::FindDatabase(const QString &databaseName)
{
    for (TDatabase *database : liveDatabases())
        if (!databaseName.isEmpty()
            && database->m_databaseName.compare(databaseName, Qt::CaseInsensitive) == 0)
            return database;
    return nullptr;
}

// The file belongs to the open handle, so it can change only while disconnected.
void TDatabase::SetFileName(const QString &fileName)
{
    if (Connected())
        throw EDatabaseError(QStringLiteral("Cannot change the file of a connected database"));
    m_fileName = fileName;
}

// Nothing happens when the database is already in the requested state, so the handlers fire only
// on a real change. If connect throws, BeforeConnect has run but AfterConnect does not. On
// disconnect, data sets close while the connection still works.
void TDatabase::SetConnected(bool connected)
{
    if (connected == Connected())
        return;
    if (connected) {
        if (m_beforeConnect)
            m_beforeConnect(this);
        connect();
        if (m_afterConnect)
            m_afterConnect(this);
    } else {
        if (m_beforeDisconnect)
            m_beforeDisconnect(this);
        CloseDataSets();
        disconnect();
        if (m_afterDisconnect)
            m_afterDisconnect(this);
    }
}

void TDatabase::connect()
{
    if (m_fileName.isEmpty())
        throw EDatabaseError(QStringLiteral("No database file is given"));
    // Checked first so that SQLITE_OPEN_CREATE is added only for a missing file.
    const bool exists = QFileInfo::exists(m_fileName);
    // Every data set works on the UI thread, so the connection needs no locking of its own.
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | (exists ? 0 : SQLITE_OPEN_CREATE);
    sqlite3 *db = nullptr;
    // sqlite3_open_v2 may set db even when it fails. The error text then comes from db when there
    // is one, and db is closed either way; sqlite3_close accepts null.
    const int rc = sqlite3_open_v2(QFile::encodeName(m_fileName).constData(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        const QString message
            = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
        sqlite3_close(db);
        throw EDBEngineError(QStringLiteral("Cannot open database '%1': %2").arg(m_fileName, message), rc);
    }
    // Turns on extended result codes. The check below masks them with 0xff, because the low byte
    // of an extended code is its primary code, such as SQLITE_NOTADB.
    sqlite3_extended_result_codes(db, 1);
    // A statement waits up to 5000 ms on a locked file before it reports busy.
    sqlite3_busy_timeout(db, 5000);
    // Read before anything is written, so a file that is not a database stays as it was.
    const int check = sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    if (check != SQLITE_OK) {
        const int code = sqlite3_extended_errcode(db);
        const QString message = QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_close(db);
        if ((code & 0xff) == SQLITE_NOTADB)
            throw EDBEngineError(QStringLiteral("'%1' is not a database file").arg(m_fileName), code);
        throw EDBEngineError(QStringLiteral("Cannot open database '%1': %2").arg(m_fileName, message), code);
    }
    m_handle = db;
    try {
        // The program is the database's only user: holding the file exclusively keeps the log's index
        // in memory and spares every statement the file locking of a shared database.
        run(QStringLiteral("PRAGMA locking_mode=EXCLUSIVE"));
        run(QStringLiteral("PRAGMA journal_mode=WAL"));
        run(QStringLiteral("PRAGMA synchronous=FULL"));
        run(QStringLiteral("PRAGMA foreign_keys=ON"));
    } catch (...) {
        sqlite3_close(m_handle);
        m_handle = nullptr;
        throw;
    }
    m_inTransaction = false;
    // Drops any statements and descriptions left from an earlier connection and bumps the shared
    // counter, so data sets read their rows again.
    noteSchemaChanged();
}

bool TDatabase::IsReadOnly() const
{
    checkConnected();
    // sqlite3_db_readonly returns 1 when read-only, 0 when writable and -1 when "main" names no
    // database; only 1 counts as read-only.
    return sqlite3_db_readonly(m_handle, "main") == 1;
}

int TDatabase::UserVersion() const
{
    checkConnected();
    SqliteStatement statement(m_handle, QStringLiteral("PRAGMA user_version"));
    return statement.step() ? int(statement.columnInt64(0)) : 0;
}

void TDatabase::SetUserVersion(int version)
{
    // A number the program computes, never outside text.
    run(QStringLiteral("PRAGMA user_version = %1").arg(version));
}

// Pooled statements are released before the close, since sqlite3_close does not close a handle
// with statements still unfinalized.
void TDatabase::disconnect()
{
    m_statements.clear();
    // An explicit transaction still open is rolled back before the close, and the result of that
    // rollback is ignored.
    if (m_inTransaction)
        sqlite3_exec(m_handle, "ROLLBACK", nullptr, nullptr, nullptr);
    m_inTransaction = false;
    sqlite3_close(m_handle);
    m_handle = nullptr;
    // Clears the caches and bumps the counter, so nothing read through the closed connection is
    // taken as current.
    noteSchemaChanged();
}

void TDatabase::checkConnected() const
{
    // The message names the alias, or the file when there is no alias.
    if (!m_handle)
        throw EDatabaseError(QStringLiteral("Database '%1' is not connected")
                                 .arg(m_databaseName.isEmpty() ? m_fileName : m_databaseName));
}

// Prepares a fresh statement each time and steps past any rows until none are left, discarding
// them.
void TDatabase::run(const QString &sql) const
{
    checkConnected();
    SqliteStatement statement(m_handle, sql);
    while (statement.step()) { }
}

namespace {

// BEGIN and COMMIT frame every group of writes: kept prepared rather than parsed each time.
void runKept(const TDatabase &database, const QString &sql)
{
    // Takes the pooled statement for the text, so repeated BEGIN and COMMIT reuse one prepared
    // statement until the next schema change.
    StatementUse statement(database.statement(sql));
    while (statement->step()) { }
}

} // namespace

void TDatabase::Execute(const QString &sql)
{
    checkConnected();
    // SQLite parses UTF-8 byte ranges, so the text is converted once and next walks through it by
    // pointer. end marks the byte length, so the text needs no terminator.
    const QByteArray text = sql.toUtf8();
    const char *const end = text.constData() + text.size();
    // With blanks and comments skipped, text holding nothing else runs no statement.
    const char *next = skipBlanksAndComments(text.constData(), end);
    // Rows written through here may be any table's; the kept statements and descriptions go only when the
    // schema may have changed, as preparing them again is most of the cost of the next reads and writes.
    bool rowsOnly = true;
    // The guard fires on every exit, including the early returns and any throw, so data sets read
    // again even after a failed or partial script. By then rowsOnly has been checked against each
    // statement prepared so far.
    auto noteChange = qScopeGuard([&] {
        if (rowsOnly)
            noteAllTablesChanged();
        else
            noteSchemaChanged();
    });
    using Statement = std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt *)>;
    // Each statement is classified before it is prepared, so a DDL statement that fails to prepare
    // still counts as a schema change. The unique_ptr finalizes the statement on every path,
    // including the raises. tail points just past the part that SQLite consumed.
    const auto prepareNext = [&] {
        rowsOnly = rowsOnly && onlyReadsAndWritesRows(next, end);
        sqlite3_stmt *prepared = nullptr;
        const char *tail = nullptr;
        const int rc = sqlite3_prepare_v2(m_handle, next, int(end - next), &prepared, &tail);
        Statement statement(prepared, sqlite3_finalize);
        if (rc != SQLITE_OK)
            raiseSqliteError(m_handle, rc);
        if (!statement)
            raiseTextAfterStatement(next, end); // a NUL byte, which SQLite reads as the end of the text
        next = skipBlanksAndComments(tail, end);
        return statement;
    };
    // Steps until the statement is done, discarding rows; any result other than SQLITE_DONE is
    // raised with the handle's error.
    const auto runStatement = [&](sqlite3_stmt *statement) {
        int rc = SQLITE_ROW;
        while ((rc = sqlite3_step(statement)) == SQLITE_ROW) { }
        if (rc != SQLITE_DONE)
            raiseSqliteError(m_handle, rc);
    };
    if (next == end)
        return;
    // For "CREATE TABLE a(x); INSERT INTO a VALUES(1)", this prepares only the CREATE and leaves
    // next at the INSERT, so the savepoint path is taken. The INSERT is prepared only after the
    // CREATE has run, since table a does not exist before that.
    Statement first = prepareNext();
    if (next == end) {
        runStatement(first.get()); // alone, as written: a PRAGMA that a transaction would ignore, a BEGIN
        return;
    }
    // A script of statements runs whole or not at all. Each is prepared once the one before it ran, as
    // it may use what that one created.
    run(QStringLiteral("SAVEPOINT execute_script"));
    try {
        runStatement(first.get());
        first.reset();
        while (next != end)
            runStatement(prepareNext().get());
    } catch (...) {
        // ROLLBACK TO undoes the script's work but leaves the savepoint open, so RELEASE is needed
        // to end it. Errors from this cleanup are ignored, so the first error is the one rethrown.
        sqlite3_exec(
            m_handle, "ROLLBACK TO execute_script; RELEASE execute_script", nullptr, nullptr, nullptr);
        throw;
    }
    run(QStringLiteral("RELEASE execute_script"));
}

void TDatabase::StartTransaction()
{
    checkConnected();
    // Transactions have one level only: a second start raises instead of nesting.
    if (m_inTransaction)
        throw EDatabaseError(QStringLiteral("A transaction is already active"));
    runKept(*this, QStringLiteral("BEGIN"));
    // The flag is set only after BEGIN has succeeded.
    m_inTransaction = true;
}

void TDatabase::Commit()
{
    checkConnected();
    if (!m_inTransaction)
        throw EDatabaseError(QStringLiteral("No transaction is active"));
    runKept(*this, QStringLiteral("COMMIT"));
    // The flag is cleared only after COMMIT succeeds, so a failed commit leaves InTransaction true
    // and Rollback still allowed.
    m_inTransaction = false;
}

void TDatabase::Rollback()
{
    checkConnected();
    if (!m_inTransaction)
        throw EDatabaseError(QStringLiteral("No transaction is active"));
    // The flag and caches are reset before the ROLLBACK runs, so they are reset even if it throws.
    m_inTransaction = false;
    noteSchemaChanged(); // a rolled-back table or write must not linger in descriptions or views
    // sqlite3_get_autocommit returns 0 only while a transaction is open. SQLite may already have
    // rolled back on its own after some errors, and a second ROLLBACK would then fail.
    if (sqlite3_get_autocommit(m_handle) == 0)
        run(QStringLiteral("ROLLBACK"));
}

// The pool key is the exact SQL text, and a pooled statement is handed out only while it is not in
// use. Up to four statements per text are kept; a fifth, needed while the other four are all in
// use, is not kept and lives only as long as its holders. For example, a handler that re-enters
// while statements 1 and 2 of a text are stepping gets a third, which joins the pool.
std::shared_ptr<SqliteStatement> TDatabase::statement(const QString &sql) const
{
    checkConnected();
    QList<std::shared_ptr<SqliteStatement>> &list = m_statements[sql];
    for (const std::shared_ptr<SqliteStatement> &statement : list)
        if (!statement->inUse())
            return statement;
    auto statement = std::make_shared<SqliteStatement>(m_handle, sql);
    if (list.size() < 4)
        list.append(statement);
    return statement;
}

quint64 TDatabase::changeCount(const QString &bareTableName) const
{
    // The result is the shared counter plus the table's own, and a table never written adds 0. For
    // example, after two bumps of the shared counter and three noteTableChanged("T") calls,
    // changeCount("t") is 5.
    const auto counter = m_changeCounts.constFind(bareTableName.toLower());
    return m_allTablesChangeCount + (counter != m_changeCounts.constEnd() ? *counter.value() : 0);
}

void TDatabase::noteTableChanged(const QString &bareTableName)
{
    // Creates the counter at 0 on first use, then increments it.
    ++*tableChangeCounter(bareTableName);
}

// The counter sits behind a shared_ptr, so a data set can keep it across rehashes of the map.
// Nothing in this class removes entries from the map.
std::shared_ptr<quint64> TDatabase::tableChangeCounter(const QString &bareTableName)
{
    std::shared_ptr<quint64> &counter = m_changeCounts[bareTableName.toLower()];
    if (!counter)
        counter = std::make_shared<quint64>(0);
    return counter;
}

void TDatabase::noteSchemaChanged()
{
    m_descriptions.clear();
    // A kept statement describes the columns its table had when it was prepared: a table made again with
    // other columns would be read with the old ones.
    m_statements.clear();
    // Bumping the shared counter raises every table's changeCount at once.
    ++m_allTablesChangeCount;
}

void TDatabase::registerDataSet(TDBDataSet *dataSet)
{
    // Registering the same data set twice does nothing.
    if (!m_dataSets.contains(dataSet))
        m_dataSets.append(dataSet);
}

void TDatabase::unregisterDataSet(TDBDataSet *dataSet)
{
    m_dataSets.removeAll(dataSet);
}

void TDatabase::CloseDataSets()
{
    // A const copy: handlers may change the list, and iterating it does not detach it.
    const QList<TDBDataSet *> dataSetsNow = m_dataSets;
    for (TDBDataSet *dataSet : dataSetsNow)
        if (m_dataSets.contains(dataSet))
            dataSet->Close();
}

// ---- tables ----

QStringList TDatabase::TableNames() const
{
    // Leaves out SQLite's own tables, whose names start with sqlite_. The underscore is escaped
    // because a bare _ in LIKE matches any one character.
    StatementUse query(statement(QStringLiteral(
        "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' "
        "ORDER BY name COLLATE NOCASE")));
    QStringList names;
    while (query->step())
        names.append(query->column(0, TFieldType::ftString).toString());
    return names;
}

bool TDatabase::TableExists(const QString &tableName) const
{
    StatementUse query(statement(
        QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?1 COLLATE NOCASE")));
    // The name goes through SqlDialect::bareTableName and then matches sqlite_master
    // case-insensitively.
    query->bind(1, SqlDialect::bareTableName(tableName));
    return query->step();
}

QHash<QString, QHash<QString, TFieldDef>> TDatabase::TableColumns() const
{
    QHash<QString, QHash<QString, TFieldDef>> columns;
    StatementUse query(statement(QStringLiteral("SELECT m.name, p.name, p.type FROM sqlite_master m, "
                                                "pragma_table_info(m.name) p WHERE m.type = 'table'")));
    while (query->step()) {
        TFieldDef field;
        field.Name = query->column(1, TFieldType::ftString).toString();
        ColumnType::parse(query->column(2, TFieldType::ftString).toString(), field.DataType, field.Size);
        columns[query->column(0, TFieldType::ftString).toString().toLower()].insert(
            field.Name.toLower(), field);
    }
    return columns;
}

void TDatabase::CreateTable(const TableDescription &description)
{
    checkConnected();
    QString table = description.Name.trimmed();
    // A trailing ".db" in any case is cut off, so "Being.DB" creates table Being.
    if (table.endsWith(QLatin1String(".db"), Qt::CaseInsensitive))
        table.chop(3);
    if (table.isEmpty())
        throw EDatabaseError(QStringLiteral("A table needs a name"));
    if (description.Fields.isEmpty())
        throw EDatabaseError(QStringLiteral("Table '%1' needs at least one field").arg(table));
    if (TableExists(table))
        throw EDatabaseError(QStringLiteral("Table '%1' already exists").arg(table));
    QStringList seen;
    QStringList columns;
    for (const TFieldDef &field : description.Fields) {
        // Names compare case-insensitively, as SQLite column names do, so "Id" and "ID" clash.
        if (field.Name.trimmed().isEmpty() || seen.contains(field.Name, Qt::CaseInsensitive))
            throw EDatabaseError(
                QStringLiteral("Invalid or duplicate field name '%1' in table '%2'").arg(field.Name, table));
        seen.append(field.Name);
        QString column = SqlDialect::quoteIdentifier(field.Name) + u' ' + ColumnType::declaredType(field);
        if (field.Required)
            column += QLatin1String(" NOT NULL");
        columns.append(column);
    }
    // Builds one index's column list and checks that each field exists in the description. The
    // case-insensitive and descending options apply to every column of the index.
    auto indexColumns = [&](const TIndexDef &index) {
        QStringList parts;
        for (const QString &name : index.fieldList()) {
            if (!description.findField(name.trimmed()))
                throw EDatabaseError(QStringLiteral("Field '%1' not found").arg(name.trimmed()));
            QString part = SqlDialect::quoteIdentifier(name.trimmed());
            if (index.Options.testFlag(TIndexOption::ixCaseInsensitive))
                part += QLatin1String(" COLLATE NOCASE");
            if (index.Options.testFlag(TIndexOption::ixDescending))
                part += QLatin1String(" DESC");
            parts.append(part);
        }
        if (parts.isEmpty())
            throw EDatabaseError(
                QStringLiteral("Index '%1' of table '%2' has no fields").arg(index.Name, table));
        return parts.join(QLatin1String(", "));
    };
    // The primary index becomes a table constraint rather than a separate CREATE INDEX.
    if (const TIndexDef *primary = description.primaryIndex())
        columns.append(QStringLiteral("PRIMARY KEY (%1)").arg(indexColumns(*primary)));
    for (const TReferentialIntegrity &reference : description.References) {
        // Field lists are separated by ';' and pair up by position: detail "A;B" against master
        // "X;Y" gives FOREIGN KEY (A, B) REFERENCES the master (X, Y).
        const QStringList detail = reference.DetailFields.split(u';', Qt::SkipEmptyParts);
        const QStringList master = reference.MasterFields.split(u';', Qt::SkipEmptyParts);
        if (detail.isEmpty() || detail.size() != master.size())
            throw EDatabaseError(
                QStringLiteral("Referential integrity '%1' of table '%2' does not match its master")
                    .arg(reference.Name, table));
        columns.append(QStringLiteral("CONSTRAINT %1 FOREIGN KEY (%2) REFERENCES %3 (%4)")
                           .arg(SqlDialect::quoteIdentifier(reference.Name), quoteList(detail),
                               SqlDialect::quoteIdentifier(SqlDialect::bareTableName(reference.MasterTable)),
                               quoteList(master)));
    }
    QStringList statements;
    statements.append(QStringLiteral("CREATE TABLE %1 (%2)")
                          .arg(SqlDialect::quoteIdentifier(table), columns.join(QLatin1String(", "))));
    for (const TIndexDef &index : description.Indexes) {
        // The primary index is already part of the table. Each secondary name is prefixed with the
        // table name and "$", so index ByName of Being is stored as Being$ByName and
        // ReadTableDescription strips the prefix.
        if (index.Options.testFlag(TIndexOption::ixPrimary))
            continue;
        if (index.Name.trimmed().isEmpty())
            throw EDatabaseError(QStringLiteral("A secondary index of table '%1' has no name").arg(table));
        statements.append(
            QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
                .arg(index.Options.testFlag(TIndexOption::ixUnique) ? QStringLiteral("UNIQUE ") : QString(),
                    SqlDialect::quoteIdentifier(table + indexSeparator + index.Name),
                    SqlDialect::quoteIdentifier(table), indexColumns(index)));
    }
    // All statements run under one savepoint, so a failing index leaves no half-made table.
    run(QStringLiteral("SAVEPOINT create_table"));
    try {
        for (const QString &sql : statements)
            run(sql);
        run(QStringLiteral("RELEASE create_table"));
    } catch (...) {
        sqlite3_exec(m_handle, "ROLLBACK TO create_table; RELEASE create_table", nullptr, nullptr, nullptr);
        // Caches are dropped on failure too, since statements that ran before the rollback may
        // have touched the schema.
        noteSchemaChanged();
        throw;
    }
    noteSchemaChanged();
}

TableDescription TDatabase::description(const QString &tableName) const
{
    // Descriptions are cached under the lower-cased bare name. A missing table throws from
    // ReadTableDescription before anything is inserted, so nothing is cached for it.
    const QString key = SqlDialect::bareTableName(tableName).toLower();
    auto it = m_descriptions.find(key);
    if (it == m_descriptions.end())
        it = m_descriptions.insert(key, ReadTableDescription(tableName));
    return it.value();
}

TableDescription TDatabase::ReadTableDescription(const QString &tableName) const
{
    checkConnected();
    const QString bare = SqlDialect::bareTableName(tableName);
    QString storedName;
    QString createSql;
    {
        StatementUse query(statement(QStringLiteral(
            "SELECT name, sql FROM sqlite_master WHERE type = 'table' AND name = ?1 COLLATE NOCASE")));
        query->bind(1, bare);
        if (!query->step())
            throw EDatabaseError(QStringLiteral("Table does not exist: %1").arg(tableName));
        storedName = query->column(0, TFieldType::ftString).toString();
        createSql = query->column(1, TFieldType::ftString).toString();
    }
    TableDescription description;
    description.Name = storedName;
    QList<QPair<int, QString>> keyColumns;
    {
        StatementUse query(
            statement(QStringLiteral("SELECT name, type, \"notnull\", pk FROM pragma_table_info(?1)")));
        query->bind(1, storedName);
        while (query->step()) {
            TFieldDef field;
            field.Name = query->column(0, TFieldType::ftString).toString();
            ColumnType::parse(
                query->column(1, TFieldType::ftString).toString(), field.DataType, field.Size, &field.Precision);
            field.Required = query->columnInt64(2) != 0;
            description.Fields.append(field);
            // pk is the column's 1-based position in the primary key, or 0 when it is not part of
            // it.
            if (query->columnInt64(3) > 0)
                keyColumns.append({ int(query->columnInt64(3)), field.Name });
        }
    }
    struct IndexEntry
    {
        QString name;
        bool unique;
        QString origin;
    };
    QList<IndexEntry> entries;
    {
        StatementUse query(statement(
            QStringLiteral("SELECT name, \"unique\", origin FROM pragma_index_list(?1) ORDER BY seq DESC")));
        query->bind(1, storedName);
        while (query->step())
            entries.append({ query->column(0, TFieldType::ftString).toString(), query->columnInt64(1) != 0,
                query->column(2, TFieldType::ftString).toString() });
    }
    auto readIndex = [&](const IndexEntry &entry) {
        TIndexDef index;
        QStringList fields;
        StatementUse query(statement(QStringLiteral("SELECT name, \"desc\", coll FROM pragma_index_xinfo(?1) "
                                                    "WHERE key = 1 ORDER BY seqno")));
        query->bind(1, entry.name);
        while (query->step()) {
            fields.append(query->column(0, TFieldType::ftString).toString());
            if (query->columnInt64(1) != 0)
                index.Options |= TIndexOption::ixDescending;
            if (query->column(2, TFieldType::ftString)
                    .toString()
                    .compare(QLatin1String("NOCASE"), Qt::CaseInsensitive)
                == 0)
                index.Options |= TIndexOption::ixCaseInsensitive;
        }
        index.Fields = fields.join(u';');
        if (entry.unique)
            index.Options |= TIndexOption::ixUnique;
        return index;
    };
    bool hasPrimary = false;
    for (const IndexEntry &entry : entries) {
        // SQLite marks an index made by a PRIMARY KEY clause with origin "pk".
        if (entry.origin == QLatin1String("pk")) {
            TIndexDef primary = readIndex(entry);
            primary.Options |= TIndexOption::ixPrimary;
            description.Indexes.prepend(primary);
            hasPrimary = true;
        }
    }
    // An INTEGER PRIMARY KEY aliases the rowid and has no index, so the key is rebuilt from the pk
    // positions. For example, pk 2 for B and pk 1 for A sort to "A;B".
    if (!hasPrimary && !keyColumns.isEmpty()) {
        std::sort(keyColumns.begin(), keyColumns.end());
        QStringList fields;
        for (const auto &column : keyColumns)
            fields.append(column.second);
        description.Indexes.prepend(
            TIndexDef { QString(), fields.join(u';'), TIndexOption::ixPrimary | TIndexOption::ixUnique });
    }
    const QString prefix = storedName + indexSeparator;
    for (const IndexEntry &entry : entries) {
        // Only indexes from CREATE INDEX (origin "c") are read; those made by UNIQUE constraints
        // are left out.
        if (entry.origin != QLatin1String("c"))
            continue;
        TIndexDef index = readIndex(entry);
        index.Name
            = entry.name.startsWith(prefix, Qt::CaseInsensitive) ? entry.name.mid(prefix.size()) : entry.name;
        description.Indexes.append(index);
    }
    // Referential integrity: the constraint names come from the table's own text.
    QHash<QString, QString> namesByColumns;
    // Matches a quoted constraint name followed by FOREIGN KEY and its column list. Doubled quotes
    // inside the name are undone below.
    static const QRegularExpression constraintPattern(
        QStringLiteral("CONSTRAINT\\s+\"((?:[^\"]|\"\")*)\"\\s+FOREIGN\\s+KEY\\s*\\(([^)]*)\\)"),
        QRegularExpression::CaseInsensitiveOption);
    for (auto it = constraintPattern.globalMatch(createSql); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        // The columns lose their quotes and spaces and are lower-cased to form the key: ("A", "B")
        // gives a,b.
        QString columns = match.captured(2);
        columns.remove(u'"');
        columns.remove(u' ');
        namesByColumns.insert(
            columns.toLower(), match.captured(1).replace(QLatin1String("\"\""), QLatin1String("\"")));
    }
    {
        StatementUse query(statement(
            QStringLiteral("SELECT id, \"table\", \"from\", \"to\" FROM pragma_foreign_key_list(?1) "
                           "ORDER BY id DESC, seq")));
        query->bind(1, storedName);
        qint64 currentId = -1;
        while (query->step()) {
            const qint64 id = query->columnInt64(0);
            // All rows of one foreign key share an id and come in seq order, so a change of id
            // starts a new reference.
            if (id != currentId) {
                currentId = id;
                TReferentialIntegrity reference;
                reference.MasterTable = query->column(1, TFieldType::ftString).toString();
                description.References.append(reference);
            }
            TReferentialIntegrity &reference = description.References.last();
            auto appendName = [](QString &list, const QString &name) {
                list += (list.isEmpty() ? QString() : QStringLiteral(";")) + name;
            };
            appendName(reference.DetailFields, query->column(2, TFieldType::ftString).toString());
            appendName(reference.MasterFields, query->column(3, TFieldType::ftString).toString());
        }
        for (TReferentialIntegrity &reference : description.References) {
            // Detail fields joined by ';' are switched to ',' to match the regex keys, so "A;B"
            // looks up "a,b". A reference with no named constraint gets an empty name.
            QString key = reference.DetailFields;
            key.replace(u';', u',');
            reference.Name = namesByColumns.value(key.toLower());
        }
    }
    return description;
}

void TDatabase::DeleteTable(const QString &tableName)
{
    // Reading the description first raises for a missing table and gives the stored spelling of
    // the name to drop.
    const TableDescription description = ReadTableDescription(tableName);
    run(QStringLiteral("DROP TABLE %1").arg(SqlDialect::quoteIdentifier(description.Name)));
    noteSchemaChanged();
}

void TDatabase::EmptyTable(const QString &tableName)
{
    const TableDescription table = description(tableName);
    // The cached description supplies the stored name. A fresh statement is prepared because the
    // text differs for each table.
    SqliteStatement statement(
        m_handle, QStringLiteral("DELETE FROM %1").arg(SqlDialect::quoteIdentifier(table.Name)));
    // stepWrite receives a function that yields masterHasDetailRecords as a QString.
    stepWrite(statement, [] { return QString(masterHasDetailRecords); });
    // Only this table's counter rises, so pooled statements and descriptions stay valid.
    noteTableChanged(SqlDialect::bareTableName(table.Name));
}

void TDatabase::PackTable(const QString &tableName)
{
    const TableDescription table = description(tableName);
    // No counter is bumped, as no rows change.
    run(QStringLiteral("REINDEX %1").arg(SqlDialect::quoteIdentifier(table.Name)));
}

void TDatabase::SaveChanges()
{
    checkConnected();
    // A passive checkpoint copies what it can from the log into the database file without waiting
    // on other readers or writers; its result is ignored.
    sqlite3_wal_checkpoint_v2(m_handle, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
}
