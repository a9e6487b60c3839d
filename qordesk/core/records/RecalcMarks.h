#pragma once

#include "qordesk/core/CoreGlobal.h"

#include <QHash>

class TDatabase;
class TdmDb;

// Creatures whose figures are to be worked out again, kept in the database: work that changes what a
// creature's figures stand on marks the creature in its own transaction, and the mark goes only once the
// creature was recalculated. A run that ends in between (a crash, a kill) leaves the mark, and the next
// start finishes it. The marks live in a table of the program's own, made when first needed.
class QORDESK_CORE_EXPORT RecalcMarks
{
public:
    // Marks the creature's steps (added to any it has); joins the caller's transaction.
    static void Mark(TDatabase &database, int creatureId, quint32 steps);
    static void Clear(TDatabase &database, int creatureId);
    // Every marked creature with its steps.
    static QHash<int, quint32> Pending(TDatabase &database);

    // Recalculates each marked creature through the program's queue and clears its mark; the current
    // creature gets its place back. Returns how many were recalculated.
    static int Finish(TdmDb &db);

    static const QString &TableName();
};
