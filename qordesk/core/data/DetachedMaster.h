#pragma once

#include "qordesk/core/CoreGlobal.h"

#include <QPointer>

class TDataSource;
class TTable;

// A detail table covering the rows of every master for a while: its master source is taken away and put
// back however the work in between ends.
class QORDESK_CORE_EXPORT DetachedMaster
{
public:
    explicit DetachedMaster(TTable *table);
    ~DetachedMaster();
    DetachedMaster(const DetachedMaster &) = delete;
    DetachedMaster &operator=(const DetachedMaster &) = delete;

private:
    QPointer<TTable> m_table;
    TDataSource *m_master;
};
