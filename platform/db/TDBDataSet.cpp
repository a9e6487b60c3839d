/*
 * Chooses the TDatabase a data set uses: the one set directly, else the one found by alias on each
 * call. It keeps the data set registered with the database it last connected through, and
 * unregisters it when that changes or the data set is destroyed.
 */
#include "platform/db/TDBDataSet.h"

#include "platform/db/TDatabase.h"

TDBDataSet::TDBDataSet(QObject *owner)
    : TDataSet(owner)
{
}

TDBDataSet::~TDBDataSet()
{
    if (m_registeredWith)
        m_registeredWith->unregisterDataSet(this);
}

void TDBDataSet::SetDatabaseName(const QString &name)
{
    checkInactive();
    m_databaseName = name;
}

TDatabase *TDBDataSet::Database() const
{
    if (m_database)
        return m_database;
    return TDatabase::FindDatabase(m_databaseName);
}

void TDBDataSet::SetDatabase(TDatabase *database)
{
    checkInactive();
    m_database = database;
}

void TDBDataSet::attach(TDatabase *database)
{
    // Registering only on a change keeps repeated connectedDatabase calls from registering twice.
    if (m_registeredWith == database)
        return;
    if (m_registeredWith)
        m_registeredWith->unregisterDataSet(this);
    m_registeredWith = database;
    if (database)
        database->registerDataSet(this);
}

TDatabase &TDBDataSet::connectedDatabase() const
{
    TDatabase *database = Database();
    if (!database)
        raiseError(QStringLiteral("Database '%1' not found").arg(m_databaseName));
    if (!database->Connected())
        database->Open();
    // The const_cast changes only which database the data set is registered with.
    const_cast<TDBDataSet *>(this)->attach(database);
    return *database;
}
