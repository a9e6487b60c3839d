/*
 * Keeps a side table of attack IDs that are still unfinished, so that such attacks can be cleared
 * away later. Mark creates the table on first use, Clear drops one mark, and RemoveLeftOver
 * deletes each marked attack that still has no weapon and then drops every mark in one
 * transaction.
 */
#include "qordesk/core/records/UnfinishedAttacks.h"

#include "platform/db/SqliteStatement.h"
#include "platform/db/TDatabase.h"
#include "qordesk/core/data/DbTransaction.h"

#include <QVariantList>

namespace {

int run(TDatabase &database, const QString &sql, const QVariantList &values = {})
{
    SqliteStatement statement(database.handle(), sql);
    statement.bindAll(values);
    statement.step();
    // Returns the number of rows the statement changed.
    return statement.changes();
}

} // namespace

const QString &UnfinishedAttacks::TableName()
{
    static const QString name = QStringLiteral("unfinishedAttacks");
    return name;
}

void UnfinishedAttacks::Mark(TDatabase &database, qint64 attackId)
{
    if (!database.TableExists(TableName()))
        database.Execute(
            QStringLiteral("CREATE TABLE IF NOT EXISTS \"%1\" (AttackID INTEGER PRIMARY KEY)").arg(TableName()));
    // The ID is the primary key and the insert ignores conflicts, so marking the same attack twice
    // keeps one row.
    run(database, QStringLiteral("INSERT OR IGNORE INTO \"%1\" (AttackID) VALUES (?1)").arg(TableName()),
        { attackId });
}

void UnfinishedAttacks::Clear(TDatabase &database, qint64 attackId)
{
    if (!database.TableExists(TableName()))
        return;
    run(database, QStringLiteral("DELETE FROM \"%1\" WHERE AttackID = ?1").arg(TableName()), { attackId });
}

int UnfinishedAttacks::RemoveLeftOver(TDatabase &database)
{
    if (!database.TableExists(TableName()))
        return 0;
    DbTransaction transaction(&database);
    // An attack that got a weapon after all is finished: only the mark goes.
    const int removed = run(database,
        QStringLiteral("DELETE FROM \"creat_attacks\" WHERE ID IN (SELECT AttackID FROM \"%1\") AND NOT EXISTS "
                       "(SELECT 1 FROM \"creat_attacks_weap\" w WHERE w.AttackID = \"creat_attacks\".ID "
                       "AND w.BeingID = \"creat_attacks\".IDbeing)")
            .arg(TableName()));
    // The marks go whether or not their attack was deleted, so a finished attack is not checked
    // again.
    run(database, QStringLiteral("DELETE FROM \"%1\"").arg(TableName()));
    transaction.Commit();
    // Only the deleted attack rows are counted, not the marks.
    return removed;
}
