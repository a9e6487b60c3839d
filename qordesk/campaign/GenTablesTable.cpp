/*
 * Serves generator memos from an open table component by locating the row whose Table and Name
 * fields match exactly; a component that is gone or closed gives no data.
 */
#include "qordesk/campaign/GenTablesTable.h"

#include "platform/db/TField.h"
#include "platform/db/TTable.h"

GenTableRows::~GenTableRows() = default;

GenTablesTable::GenTablesTable(TTable *table)
    : m_table(table)
{
}

std::optional<QString> GenTablesTable::Data(const QString &type, const QString &name)
{
    if (!m_table || !m_table->Active())
        return std::nullopt;
    // Values are compared by the data-set layer, never placed into SQL.
    if (!m_table->Locate(QStringLiteral("Table;Name"), QVariantList { type, name }))
        return std::nullopt;
    return m_table->FieldByName(QStringLiteral("Data"))->AsString();
}
