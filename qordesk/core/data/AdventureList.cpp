/*
 * Keeps a table of its own over the adventure table, in name order, with a data source bound to
 * it; both are owned by this object. Refresh re-reads the table when it is open, or opens it once
 * its database is connected.
 */
#include "qordesk/core/data/AdventureList.h"

#include "platform/db/TDataSource.h"
#include "qordesk/core/data/TdmDb.h"
#include "qorparts/data/QorTable.h"

AdventureList::AdventureList(TdmDb *db, QObject *owner)
    : QObject(owner)
{
    m_table = new QorTable(this);
    m_table->setObjectName(QStringLiteral("tabAdventures"));
    m_table->SetTableName(QStringLiteral("adventure"));
    m_table->SetIndexFieldNames(QStringLiteral("Name"));
    // Without a data module the table has no database, so Refresh leaves it closed.
    if (db)
        m_table->SetDatabase(db->db);
    m_source = new TDataSource(this);
    m_source->SetDataSet(m_table);
    Refresh();
}

AdventureList::~AdventureList() = default;

void AdventureList::Refresh()
{
    // On a first start the database opens after the windows are made.
    if (m_table->Active())
        m_table->Refresh();
    else if (m_table->Database() && m_table->Database()->Connected())
        m_table->Open();
}
