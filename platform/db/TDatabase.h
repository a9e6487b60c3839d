#pragma once

#include "platform/PlatformCoreGlobal.h"

#include "platform/db/TableDescription.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <functional>
#include <memory>

struct sqlite3;
struct sqlite3_stmt;
class TDBDataSet;
class SqliteStatement;

// One SQLite database file: the connection every data set of the program works through.
//
// - Opening creates the file when it does not exist; a file that is not a database is refused with
//   "'%s' is not a database file" and left untouched. The database runs in WAL mode with full
//   synchronous commits; foreign keys (the declared referential integrity) are enforced. The file is
//   held exclusively while connected: no other program or connection can use it meanwhile.
// - Data sets name their database by DatabaseName (the alias, as "db") or are given it directly.
//   Disconnecting closes every data set of the database first (after BeforeDisconnect).
// - Without StartTransaction every write commits at once. StartTransaction/Commit/Rollback group
//   writes; a rollback makes every data set re-read its rows at its next refresh or move to the first
//   row.
// - Table names may carry an extension and any case ("being", "being.DB", "Being.db" are one table).
class PLATFORM_CORE_EXPORT TDatabase : public QObject
{
    Q_OBJECT
public:
    using TDatabaseEvent = std::function<void(TDatabase *database)>;

    explicit TDatabase(QObject *owner = nullptr);
    ~TDatabase() override;

    // The alias under which data sets find this database (TDBDataSet::SetDatabaseName).
    const QString &DatabaseName() const { return m_databaseName; }
    void SetDatabaseName(const QString &name);
    static TDatabase *FindDatabase(const QString &databaseName);
    // The SQLite file.
    const QString &FileName() const { return m_fileName; }
    void SetFileName(const QString &fileName);
    // Connection parameters kept as given (name=value lines).
    const QStringList &Params() const { return m_params; }
    void SetParams(const QStringList &params) { m_params = params; }

    bool Connected() const { return m_handle != nullptr; }
    void SetConnected(bool connected);
    void Open() { SetConnected(true); }
    void Close() { SetConnected(false); }

    void StartTransaction(); // raises when one is already active
    void Commit();
    void Rollback();
    bool InTransaction() const { return m_inTransaction; }

    // Bare table names, sorted case-insensitively.
    QStringList TableNames() const;
    void GetTableNames(QStringList &list) const { list = TableNames(); }
    bool TableExists(const QString &tableName) const;
    // Every table's fields as declared (type and size), keyed by table and field names in lower case,
    // read by one statement.
    QHash<QString, QHash<QString, TFieldDef>> TableColumns() const;
    // Runs statements of the program's own text (DDL); values never go in here. Several statements (a
    // script) run in one transaction: when one fails, none has taken effect. A single statement runs as
    // written, outside any transaction of its own. Afterwards every data set reads its rows again; the
    // prepared statements and table descriptions are dropped unless each statement only read or wrote rows.
    void Execute(const QString &sql);
    // Creates a table with its primary index, secondary indexes and referential integrity; raises when
    // it exists.
    void CreateTable(const TableDescription &description);
    // The description read back from the database; raises "Table does not exist" when there is none.
    TableDescription ReadTableDescription(const QString &tableName) const;
    void DeleteTable(const QString &tableName);
    void EmptyTable(const QString &tableName);
    // Rebuilds the table's indexes and gives free pages back.
    void PackTable(const QString &tableName);
    // Stand-in for saving pending changes: posted rows are durable already, this checkpoints the log.
    void SaveChanges();
    // Whether the file could only be opened for reading (write-protected or immutable): every write fails.
    bool IsReadOnly() const;
    // The number the database file keeps for its program in its header; 0 in a new file.
    int UserVersion() const;
    void SetUserVersion(int version);

    const QList<TDBDataSet *> &DataSets() const { return m_dataSets; }
    void CloseDataSets();

    // Links whose master rows a table's Delete keeps while details name them.
    const QList<TDeleteRestriction> &DeleteRestrictions() const { return m_deleteRestrictions; }
    void SetDeleteRestrictions(const QList<TDeleteRestriction> &restrictions)
    {
        m_deleteRestrictions = restrictions;
    }

    const TDatabaseEvent &BeforeConnect() const { return m_beforeConnect; }
    void SetBeforeConnect(TDatabaseEvent handler) { m_beforeConnect = std::move(handler); }
    const TDatabaseEvent &AfterConnect() const { return m_afterConnect; }
    void SetAfterConnect(TDatabaseEvent handler) { m_afterConnect = std::move(handler); }
    const TDatabaseEvent &BeforeDisconnect() const { return m_beforeDisconnect; }
    void SetBeforeDisconnect(TDatabaseEvent handler) { m_beforeDisconnect = std::move(handler); }
    const TDatabaseEvent &AfterDisconnect() const { return m_afterDisconnect; }
    void SetAfterDisconnect(TDatabaseEvent handler) { m_afterDisconnect = std::move(handler); }

    // For the layer itself.
    sqlite3 *handle() const { return m_handle; }
    void checkConnected() const;
    // A prepared statement for this SQL text, reused across calls; a statement still in use (a handler
    // re-entering while it steps) gets a fresh one.
    std::shared_ptr<SqliteStatement> statement(const QString &sql) const;
    // The stored description, cached until the schema changes. Raises when the table does not exist.
    TableDescription description(const QString &tableName) const;
    // Counts writes per table, so a data set knows when others changed its rows.
    quint64 changeCount(const QString &bareTableName) const;
    void noteTableChanged(const QString &bareTableName);
    // One table's own counter, for a data set that checks it often without looking the name up:
    // changeCount is allTablesChangeCount() plus the counter.
    std::shared_ptr<quint64> tableChangeCounter(const QString &bareTableName);
    quint64 allTablesChangeCount() const { return m_allTablesChangeCount; }
    void noteSchemaChanged();
    void noteAllTablesChanged() { ++m_allTablesChangeCount; }
    void registerDataSet(TDBDataSet *dataSet);
    void unregisterDataSet(TDBDataSet *dataSet);

private:
    void connect();
    void disconnect();
    void run(const QString &sql) const;

    QString m_databaseName;
    QString m_fileName;
    QStringList m_params;
    sqlite3 *m_handle = nullptr;
    bool m_inTransaction = false;
    QList<TDBDataSet *> m_dataSets;
    QList<TDeleteRestriction> m_deleteRestrictions;
    mutable QHash<QString, QList<std::shared_ptr<SqliteStatement>>> m_statements;
    mutable QHash<QString, TableDescription> m_descriptions; // by lower-cased bare name
    QHash<QString, std::shared_ptr<quint64>> m_changeCounts; // by lower-cased bare name
    quint64 m_allTablesChangeCount = 0;
    TDatabaseEvent m_beforeConnect, m_afterConnect, m_beforeDisconnect, m_afterDisconnect;
};
