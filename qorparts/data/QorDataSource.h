#pragma once

#include "platform/db/TDataSource.h"
#include "qorparts/data/QorPartsDataGlobal.h"

#include <QList>
#include <QPointer>

// Every data source of the program. All live ones are listed, so that a change written to a table
// can be shown by every view of that table (updateForTable).
class QORPARTS_DATA_EXPORT QorDataSource : public TDataSource
{
    Q_OBJECT
public:
    explicit QorDataSource(QObject *owner = nullptr);
    ~QorDataSource() override;

    static QList<QorDataSource *> dataSourceList;

    // Refreshes every open table shown through a QorDataSource whose table name, upper-cased and cut
    // before its first ".", is the given bare name (compared upper-cased). Closed tables are skipped.
    static void updateForTable(const QString &tableName);

    // True keeps the current data set aside (still bound); false binds the one kept aside.
    bool ClearDataSet() const { return m_clearDataSet; }
    void SetClearDataSet(bool clear);

private:
    QPointer<TDataSet> m_savedDataSet;
    bool m_clearDataSet = false;
};
