/*
 * Rebuilds a stored table under new field definitions inside one transaction. The old table is
 * renamed aside and its named indexes and triggers are dropped. The target table is then created
 * under the old name, the rows are copied across column by column, and the aside table is dropped.
 * RebuildSettings switches foreign keys and the legacy rename behaviour off around that work and
 * is destroyed only after the commit or rollback; the database is then told that its schema and
 * the table changed.
 */
#include "platform/db/TableRestructure.h"

#include "platform/db/EDatabaseError.h"
#include "platform/db/SqlDialect.h"
#include "platform/db/SqliteStatement.h"
#include "platform/db/TDatabase.h"

namespace {

QStringList namesOf(TDatabase &database, const QString &sql, const QString &argument = QString())
{
    StatementUse query(database.statement(sql));
    if (query->parameterCount() > 0)
        query->bind(1, argument);
    QStringList names;
    while (query->step())
        names << query->column(0, TFieldType::ftString).toString();
    return names;
}

// The value a copied row takes for a field: a text that became shorter is cut to its new size.
QString copiedValue(const TFieldDef &before, const TFieldDef &after)
{
    const QString column = SqlDialect::quoteIdentifier(before.Name);
    // Cut when the new field is a sized text and the old one is not text, has no size, or is
    // longer: text 40 to text 20 gives substr over the quoted name with 1 and 20, while text 20 to
    // text 40 copies the column as it is.
    const bool shorter = after.DataType == TFieldType::ftString && after.Size > 0
        && (before.DataType != TFieldType::ftString || before.Size == 0 || before.Size > after.Size);
    return shorter ? QStringLiteral("substr(%1, 1, %2)").arg(column).arg(after.Size) : column;
}

// While a table is rebuilt: foreign keys off, and renaming a table leaves the references of other
// tables alone, so details keep pointing at the table's name. Put back as they were afterwards.
class RebuildSettings
{
public:
    explicit RebuildSettings(TDatabase &database)
        : m_database(database)
        , m_foreignKeys(namesOf(database, QStringLiteral("PRAGMA foreign_keys")).value(0) == u"1")
    {
        m_database.Execute(QStringLiteral("PRAGMA foreign_keys = OFF"));
        m_database.Execute(QStringLiteral("PRAGMA legacy_alter_table = ON"));
    }
    ~RebuildSettings()
    {
        try {
            m_database.Execute(QStringLiteral("PRAGMA legacy_alter_table = OFF"));
            if (m_foreignKeys)
                m_database.Execute(QStringLiteral("PRAGMA foreign_keys = ON"));
        } catch (const std::exception &) {
            // The connection is gone; nothing left to restore.
        }
    }
    RebuildSettings(const RebuildSettings &) = delete;
    RebuildSettings &operator=(const RebuildSettings &) = delete;

private:
    TDatabase &m_database;
    bool m_foreignKeys;
};

} // namespace

void TableRestructure::rebuild(TDatabase &database, const TableDescription &current,
    const TableDescription &target, const std::function<void()> &alsoInTransaction)
{
    if (database.InTransaction())
        throw EDatabaseError(
            QStringLiteral("Table '%1' cannot be restructured inside a transaction").arg(current.Name));
    const QString table = SqlDialect::quoteIdentifier(current.Name);
    QString asideName = current.Name + QStringLiteral("_restructure");
    // Underscores are added until the name is free, e.g. Being_restructure, then
    // Being_restructure_.
    while (database.TableExists(asideName))
        asideName += u'_';
    const QString aside = SqlDialect::quoteIdentifier(asideName);

    QStringList columns, values;
    for (const TFieldDef &before : current.Fields) {
        columns << SqlDialect::quoteIdentifier(before.Name);
        values << copiedValue(before, *target.findField(before.Name));
    }

    // Built before the transaction starts, since SQLite ignores a change of the foreign-key
    // setting inside one; it is destroyed after the commit or rollback below.
    RebuildSettings settings(database);
    database.StartTransaction();
    try {
        // The rename carries the rows, indexes and triggers to the aside name; indexes SQLite made
        // itself for constraints have no SQL text, so the drop below leaves them, and they go with
        // the aside table.
        database.Execute(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(table, aside));
        // The moved table's indexes and triggers would clash by name with the new table's.
        for (const QString &index : namesOf(database,
                 QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL AND "
                                "tbl_name = ?1"),
                 asideName))
            database.Execute(QStringLiteral("DROP INDEX %1").arg(SqlDialect::quoteIdentifier(index)));
        for (const QString &trigger : namesOf(database,
                 QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'trigger' AND tbl_name = ?1"),
                 asideName))
            database.Execute(QStringLiteral("DROP TRIGGER %1").arg(SqlDialect::quoteIdentifier(trigger)));
        database.CreateTable(target);
        database.Execute(QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %4")
                             .arg(table, columns.join(u", "), values.join(u", "), aside));
        database.Execute(QStringLiteral("DROP TABLE %1").arg(aside));
        if (alsoInTransaction)
            alsoInTransaction();
        database.Commit();
    } catch (...) {
        // The rollback undoes the rename, the new table and the copy together; the schema is still
        // noted as changed before the error passes on.
        database.Rollback();
        database.noteSchemaChanged();
        throw;
    }
    database.noteSchemaChanged();
    database.noteTableChanged(SqlDialect::bareTableName(current.Name));
}
