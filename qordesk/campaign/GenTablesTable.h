#pragma once

#include "qordesk/campaign/GenTableRows.h"

#include <QPointer>

class TTable;

// Generator tables read from the table gen_tables (fields Table, Name and Data) through an open table
// component. Looking a row up moves that table to it.
class QORDESK_CAMPAIGN_EXPORT GenTablesTable : public GenTableRows
{
public:
    explicit GenTablesTable(TTable *table);

    std::optional<QString> Data(const QString &type, const QString &name) override;

private:
    QPointer<TTable> m_table;
};
