#include "qorparts/data/QorDataSource.h"

#include "platform/db/TTable.h"

QList<QorDataSource *> QorDataSource::dataSourceList;

QorDataSource::QorDataSource(QObject *owner)
    : TDataSource(owner)
{
    dataSourceList.append(this);
}

QorDataSource::~QorDataSource()
{
    dataSourceList.removeOne(this);
}

void QorDataSource::updateForTable(const QString &tableName)
{
    const QString wanted = tableName.toUpper();
    // A refresh runs the tables' handlers, which may create or free data sources: walk a copy and
    // skip the ones that are gone by the time they come up.
    QList<QPointer<QorDataSource>> sources;
    for (QorDataSource *source : std::as_const(dataSourceList))
        sources.append(source);
    for (const QPointer<QorDataSource> &source : std::as_const(sources)) {
        if (!source)
            continue;
        auto *table = qobject_cast<TTable *>(source->DataSet());
        if (!table || !table->Active())
            continue;
        const QString name = table->TableName().toUpper();
        if (name.section(u'.', 0, 0) == wanted)
            table->Refresh();
    }
}

void QorDataSource::SetClearDataSet(bool clear)
{
    if (clear == m_clearDataSet)
        return;
    m_clearDataSet = clear;
    if (clear)
        m_savedDataSet = DataSet();
    else
        SetDataSet(m_savedDataSet);
}
