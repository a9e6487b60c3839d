#pragma once

#include "qordesk/core/CoreGlobal.h"

class TDataSet;
class TDatabase;

// Work of several writes that stands or falls together. The scope starts a transaction on the database
// unless one runs already (then it joins it, and the outer scope decides). Commit ends it; a scope left
// without Commit (an exception on its way) rolls it back, so the database is as it was before.
class QORDESK_CORE_EXPORT DbTransaction
{
public:
    explicit DbTransaction(TDatabase *database);
    // The database the data set works on; none for a data set without one.
    explicit DbTransaction(TDataSet *dataSet);
    ~DbTransaction();
    DbTransaction(const DbTransaction &) = delete;
    DbTransaction &operator=(const DbTransaction &) = delete;

    void Commit();
    // Ends it now without keeping anything (a scope that joined an outer one leaves that to the outer).
    void Rollback();
    // Whether this scope began the transaction (false when it joined an outer one).
    bool Owns() const { return m_owns; }

private:
    TDatabase *m_database = nullptr;
    bool m_owns = false;
};
