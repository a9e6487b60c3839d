#pragma once

#include "qordesk/core/CoreGlobal.h"

#include <QString>

class TDatabase;

// An attack that "Add New Attack" has written is unfinished until a weapon is chosen for it. The mark is
// kept in the database with the row, so that an attack whose weapon choice a crash or a kill cut off is
// removed at the next start instead of staying as an empty "AttackN". The marks live in a table of the
// program's own, made when first needed.
class QORDESK_CORE_EXPORT UnfinishedAttacks
{
public:
    // Joins the caller's transaction.
    static void Mark(TDatabase &database, qint64 attackId);
    static void Clear(TDatabase &database, qint64 attackId);
    // Deletes every marked attack that has no weapon row, and every mark; how many attacks went.
    static int RemoveLeftOver(TDatabase &database);

    static const QString &TableName();
};
