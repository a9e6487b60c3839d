/*
 * Lifts a data set's filter and switches its index in the constructor, then puts both back in the
 * destructor, so the table shows all its records for exactly the object's lifetime. The master
 * link is held by the DetachedMaster member.
 */
#include "qordesk/campaign/WholeTableView.h"

#include "platform/db/TTable.h"

WholeTableView::WholeTableView(TDataSet &table, const QString &indexName)
    : m_table(&table)
    , m_indexed(qobject_cast<TTable *>(&table))
    , m_master(m_indexed)
    , m_filtered(table.Filtered())
{
    if (m_filtered)
        table.SetFiltered(false);
    // The index is switched only on a TTable, only when an index is named, and only when it
    // differs from the current one; otherwise the destructor leaves the index alone.
    if (m_indexed && !indexName.isEmpty() && m_indexed->IndexName() != indexName) {
        m_indexName = m_indexed->IndexName();
        m_indexFieldNames = m_indexed->IndexFieldNames();
        m_reindexed = true;
        m_indexed->SetIndexName(indexName);
    }
}

WholeTableView::~WholeTableView()
{
    if (m_indexed && m_reindexed) {
        // An index that was set by field names is put back by those names, otherwise by its index
        // name.
        if (m_indexFieldNames.isEmpty())
            m_indexed->SetIndexName(m_indexName);
        else
            m_indexed->SetIndexFieldNames(m_indexFieldNames);
    }
    // The QPointer is null once the data set is deleted, so a table gone in the meantime is not
    // touched.
    if (m_table && m_filtered)
        m_table->SetFiltered(true);
}
