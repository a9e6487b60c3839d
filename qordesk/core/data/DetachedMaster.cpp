/*
 * Clears a table's master source for the guard's lifetime and restores it at the end; a null
 * table, or one without a master, is left untouched.
 */
#include "qordesk/core/data/DetachedMaster.h"

#include "platform/db/TTable.h"

DetachedMaster::DetachedMaster(TTable *table)
    : m_table(table)
    , m_master(table ? table->MasterSource() : nullptr)
{
    if (m_table && m_master)
        m_table->SetMasterSource(nullptr);
}

DetachedMaster::~DetachedMaster()
{
    if (m_table && m_master)
        m_table->SetMasterSource(m_master);
}
