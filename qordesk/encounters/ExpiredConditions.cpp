/*
 * Lists the timed creature conditions whose expiry time the game clock has reached, deletes the
 * ones left ticked, and turns a time span into rounds. List and Process each run on a query of
 * their own. Both return an empty result at once when the database connection is not open. Process
 * takes the entries List gave back, so each one names its row by rowid. Times are counted in days,
 * the unit that the one-millisecond slack in List is measured against.
 */
#include "qordesk/encounters/ExpiredConditions.h"

#include "platform/db/TField.h"
#include "platform/db/TQuery.h"
#include "qordesk/core/data/DbTransaction.h"
#include "qordesk/core/data/TdmDb.h"
#include "qordesk/core/records/CreatureRecords.h"
#include "qordesk/core/records/RecalcMarks.h"
#include "qordesk/core/records/RecalcQueue.h"

#include <cmath>
#include <memory>

namespace {

// A query of its own, so that no data set the windows show moves.
std::unique_ptr<TQuery> workQuery(TdmDb &db)
{
    auto query = std::make_unique<TQuery>();
    query->SetDatabase(db.db);
    return query;
}

// Conditions whose Duration holds this text never come up as expired; the text is bound as a
// parameter rather than written into the SQL.
const QString exempt = QStringLiteral("N/A");

} // namespace

QList<ExpiredCondition> ExpiredConditions::List(TdmDb &db, double now)
{
    QList<ExpiredCondition> list;
    if (!db.db)
        return list;
    const auto query = workQuery(db);
    // A thousandth of a second of slack: a condition that ends exactly now is listed.
    TdmDb::SetQuery(query.get(),
        QStringLiteral("Select c.rowid As RowNo, c.BeingID, c.Name, b.Name As Creature From beingConditions c "
                       "Left Join being b On b.ID = c.BeingID "
                       "Where c.ExpireTime <= :now And (c.Duration Is Null Or c.Duration <> :exempt) "
                       "Order By c.BeingID, c.Src, c.SrcID, c.Expiry, c.rowid"),
        { { QStringLiteral("now"), now + 1.0 / 86400000 }, { QStringLiteral("exempt"), exempt } });
    query->Open();
    // The fields are looked up once, before the loop. The left join leaves Creature null for a
    // condition whose creature row is gone.
    const TField *row = query->FieldByName(QStringLiteral("RowNo"));
    const TField *creature = query->FieldByName(QStringLiteral("BeingID"));
    const TField *name = query->FieldByName(QStringLiteral("Name"));
    const TField *creatureName = query->FieldByName(QStringLiteral("Creature"));
    for (query->First(); !query->Eof(); query->Next())
        list.append({ row->Value().toLongLong(), creature->AsInteger(), creatureName->AsString(), name->AsString() });
    query->Close();
    return list;
}

ExpiredConditions::Outcome ExpiredConditions::Process(TdmDb &db, const QList<ExpiredCondition> &conditions)
{
    Outcome outcome;
    if (!db.db)
        return outcome;
    {
        const auto query = workQuery(db);
        DbTransaction transaction(db.db);
        for (const ExpiredCondition &condition : conditions) {
            if (!condition.remove)
                continue;
            TdmDb::SetQuery(query.get(), QStringLiteral("Delete From beingConditions Where rowid = :row"),
                { { QStringLiteral("row"), condition.row } });
            query->ExecSQL();
            // A rowid that deletes nothing was removed after List ran. It counts as skipped, and
            // its creature is not recalculated for it.
            if (query->RowsAffected() == 0) {
                ++outcome.skipped;
                continue;
            }
            ++outcome.removed;
            // contains keeps each creature once, in the order it was first met.
            if (!outcome.recalculated.contains(condition.creatureId))
                outcome.recalculated.append(condition.creatureId);
        }
        // Marked with the deletion: a run that ends before the recalculation leaves the marks to the next
        // start, never a creature with the figures of conditions it no longer has.
        for (int creature : std::as_const(outcome.recalculated))
            RecalcMarks::Mark(*db.db, creature, CreatModFlags::mfConditions);
        transaction.Commit();
    }
    // This runs after the transaction block has closed, so the open conditions table shows the
    // committed deletions.
    if (db.tabBeingCond->Active())
        db.tabBeingCond->Refresh();
    // Finish runs only when at least one creature was marked.
    if (outcome.recalculated.isEmpty())
        return outcome;
    RecalcMarks::Finish(db);
    return outcome;
}

double ExpiredConditions::RoundsSince(double expiry, double now)
{
    // Days become seconds (86400), then 6-second rounds, then hundredths. For example, 0.001 days
    // is 86.4 s, which is 14.4 rounds, 1440 hundredths, and gives 14.4. trunc cuts toward zero, so
    // -0.0001 days gives -1.44 rounds and -1.44. The work is done in long double so the scaling
    // loses less precision before the cut.
    const long double rounds = (static_cast<long double>(now) - expiry) * 24 * 60 * 60 / 6 * 100;
    return static_cast<double>(std::trunc(rounds)) * 0.01;
}
