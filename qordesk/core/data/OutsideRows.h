#pragma once

#include "qordesk/core/CoreGlobal.h"

#include "platform/db/TDatabase.h"
#include "qorparts/data/QorQuery.h"

#include <QList>
#include <QStringList>
#include <QVariantList>

// The rows an outside data source answered, kept in a table of a side database of their own, so that
// the program's data sets read them like any other table: a grid shows them, and the rule scripts find
// the query under its description.
class QORDESK_CORE_EXPORT OutsideRows
{
public:
    // The name is the table's and the query's description.
    explicit OutsideRows(const QString &name);
    ~OutsideRows();
    OutsideRows(const OutsideRows &) = delete;
    OutsideRows &operator=(const OutsideRows &) = delete;

    // Replaces the rows: the columns' names, each row's values in column order. A column takes the
    // type its values share (whole numbers, numbers, true/false, bytes), text otherwise; a name that is
    // empty or given twice is numbered.
    void Replace(const QStringList &columns, const QList<QVariantList> &rows);
    // No rows and no columns.
    void Clear();
    QorQuery &Query() { return m_query; }

private:
    const QString m_name;
    TDatabase m_database;
    QorQuery m_query;
};
