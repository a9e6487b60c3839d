#pragma once

#include "qordesk/campaign/CampaignGlobal.h"

#include "qordesk/core/data/DetachedMaster.h"

#include <QPointer>
#include <QString>

class TDataSet;
class TTable;

// A rule table showing all its records for a while, in the order of an index when one is named: the
// detail link or filter of the window it serves (the items of one type) would hide a record of the same
// name, which an import would then add a second time. Link, filter and index are put back however the
// work in between ends.
class QORDESK_CAMPAIGN_EXPORT WholeTableView
{
public:
    explicit WholeTableView(TDataSet &table, const QString &indexName = {});
    ~WholeTableView();
    WholeTableView(const WholeTableView &) = delete;
    WholeTableView &operator=(const WholeTableView &) = delete;

private:
    QPointer<TDataSet> m_table;
    QPointer<TTable> m_indexed;
    DetachedMaster m_master;
    QString m_indexName;
    QString m_indexFieldNames;
    bool m_filtered = false;
    bool m_reindexed = false;
};
