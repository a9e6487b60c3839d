/*
 * Starts a transaction only on a connected database that has none running, and records in m_owns
 * that this scope began it. Commit and Rollback clear m_owns before they act, so the destructor's
 * Rollback does nothing after either of them. A scope that joined an outer transaction never
 * commits or rolls back.
 */
#include "qordesk/core/data/DbTransaction.h"

#include "platform/db/EDatabaseError.h"
#include "platform/db/TDBDataSet.h"
#include "platform/db/TDatabase.h"

namespace {

// Only a TDBDataSet has a database; any other data set, or null, gives null, and the scope then
// owns nothing.
TDatabase *databaseOf(TDataSet *dataSet)
{
    auto *dbDataSet = qobject_cast<TDBDataSet *>(dataSet);
    return dbDataSet ? dbDataSet->Database() : nullptr;
}

} // namespace

DbTransaction::DbTransaction(TDatabase *database)
    : m_database(database)
{
    if (m_database && m_database->Connected() && !m_database->InTransaction()) {
        m_database->StartTransaction();
        m_owns = true;
    }
}

DbTransaction::DbTransaction(TDataSet *dataSet)
    : DbTransaction(databaseOf(dataSet))
{
}

DbTransaction::~DbTransaction()
{
    Rollback();
}

void DbTransaction::Rollback()
{
    if (!m_owns)
        return;
    m_owns = false;
    // Nothing may escape while an exception is on its way; a failed rollback leaves SQLite's own undo.
    try {
        m_database->Rollback();
    } catch (const EDatabaseError &) {
    }
}

void DbTransaction::Commit()
{
    if (!m_owns)
        return;
    m_owns = false;
    m_database->Commit();
}
