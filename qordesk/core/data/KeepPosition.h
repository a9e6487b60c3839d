#pragma once

#include "qordesk/core/CoreGlobal.h"

#include "platform/db/TDataSet.h"

// Keeps a data set's current record across a walk through its rows, so a window showing the set stays
// on the record it showed. Controls are told of the walk once, at its end.
class QORDESK_CORE_EXPORT KeepPosition
{
public:
    explicit KeepPosition(TDataSet &dataSet);
    ~KeepPosition();
    KeepPosition(const KeepPosition &) = delete;
    KeepPosition &operator=(const KeepPosition &) = delete;

private:
    TDataSet &m_dataSet;
    TBookmark m_bookmark;
};
