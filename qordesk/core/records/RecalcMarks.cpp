/*
 * Keeps a database table of creatures to recalculate, with the steps each needs, and replays it
 * through the program's recalculation queue. Mark adds steps, Clear removes a creature's row and
 * Pending reads every row. Finish recalculates each pending creature, then clears it.
 */
#include "qordesk/core/records/RecalcMarks.h"

#include "platform/db/SqliteStatement.h"
#include "platform/db/TDatabase.h"
#include "qordesk/core/data/TdmDb.h"
#include "qordesk/core/records/CreatureRecords.h"
#include "qordesk/core/records/RecalcQueue.h"

#include <algorithm>

namespace {

void ensureTable(TDatabase &database)
{
    if (!database.TableExists(RecalcMarks::TableName()))
        database.Execute(QStringLiteral("CREATE TABLE IF NOT EXISTS \"%1\" (BeingID INTEGER PRIMARY KEY, "
                                        "Steps INTEGER NOT NULL)")
                             .arg(RecalcMarks::TableName()));
}

void run(TDatabase &database, const QString &sql, const QVariantList &values)
{
    SqliteStatement statement(database.handle(), sql);
    statement.bindAll(values);
    statement.step();
}

} // namespace

const QString &RecalcMarks::TableName()
{
    static const QString name = QStringLiteral("recalcMarks");
    return name;
}

void RecalcMarks::Mark(TDatabase &database, int creatureId, quint32 steps)
{
    ensureTable(database);
    // Marking again ORs the new steps into the stored ones, so a mark of 5 marked with 2 becomes
    // 7.
    run(database,
        QStringLiteral("INSERT INTO \"%1\" (BeingID, Steps) VALUES (?1, ?2) "
                       "ON CONFLICT (BeingID) DO UPDATE SET Steps = Steps | excluded.Steps")
            .arg(TableName()),
        { creatureId, qint64(steps) });
}

void RecalcMarks::Clear(TDatabase &database, int creatureId)
{
    // Without the table there is nothing to clear, and the table is not created.
    if (!database.TableExists(TableName()))
        return;
    run(database, QStringLiteral("DELETE FROM \"%1\" WHERE BeingID = ?1").arg(TableName()), { creatureId });
}

QHash<int, quint32> RecalcMarks::Pending(TDatabase &database)
{
    QHash<int, quint32> pending;
    if (!database.TableExists(TableName()))
        return pending;
    SqliteStatement statement(
        database.handle(), QStringLiteral("SELECT BeingID, Steps FROM \"%1\"").arg(TableName()));
    while (statement.step())
        pending.insert(int(statement.columnInt64(0)), quint32(statement.columnInt64(1)));
    return pending;
}

int RecalcMarks::Finish(TdmDb &db)
{
    // Without a connected database nothing is read and 0 is returned.
    if (!db.db || !db.db->Connected())
        return 0;
    const QHash<int, quint32> pending = Pending(*db.db);
    if (pending.isEmpty())
        return 0;
    QList<int> ids = pending.keys();
    // Creatures are recalculated in ascending ID order.
    std::sort(ids.begin(), ids.end());
    const int current = db.Creatures().CurrentCreatureId();
    RecalcQueue &queue = RecalcQueue::Program();
    int recalculated = 0;
    for (const int id : std::as_const(ids)) {
        // A creature deleted meanwhile has nothing left to recalculate.
        if (db.SetCurrentCreature(id)) {
            // The marked steps are set on the queue before recalculating. The mark is cleared even
            // when the creature could not be made current.
            queue.SetFlags(id, pending.value(id), true);
            queue.Recalculate(id);
            ++recalculated;
        }
        Clear(*db.db, id);
    }
    // Making each creature current moves the record, so the creature current beforehand is
    // restored when there was one.
    if (current > 0)
        db.SetCurrentCreature(current);
    return recalculated;
}
