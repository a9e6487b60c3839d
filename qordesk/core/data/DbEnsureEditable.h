#pragma once

#include "qordesk/core/CoreGlobal.h"

#include <QPointer>

class TDataSet;

// Writes into a record that may or may not be in edit state already: the guard puts a browsing data
// set into edit state for its scope and posts it at the end. An edit or insert it did not begin is
// left alone. When the scope ends by an exception, the edit it began is cancelled, so a record half
// written before the failure is never stored.
class QORDESK_CORE_EXPORT DbEnsureEditable
{
public:
    explicit DbEnsureEditable(TDataSet *dataSet);
    // Posting may raise the data set's error; it is only posted when no exception is on its way.
    ~DbEnsureEditable() noexcept(false);
    DbEnsureEditable(const DbEnsureEditable &) = delete;
    DbEnsureEditable &operator=(const DbEnsureEditable &) = delete;

    bool BeganEdit() const { return m_beganEdit; }

private:
    QPointer<TDataSet> m_dataSet;
    bool m_beganEdit = false;
    int m_exceptionsAtStart = 0;
};
