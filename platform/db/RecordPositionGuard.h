#pragma once

#include "platform/db/TDataSet.h"

// Brings a data set back to the record it was on when a walk over its records ends, however it ends, so
// that a walk made for an export or a report leaves the record the user is working on current.
class RecordPositionGuard
{
public:
    explicit RecordPositionGuard(TDataSet &dataSet)
        : m_dataSet(dataSet)
        , m_bookmark(dataSet.GetBookmark())
    {
    }
    ~RecordPositionGuard()
    {
        try {
            if (m_dataSet.BookmarkValid(m_bookmark) && m_dataSet.GetBookmark() != m_bookmark)
                m_dataSet.GotoBookmark(m_bookmark);
        } catch (const std::exception &) {
            // A record that cannot be gone back to leaves the data set where the walk ended.
        }
    }
    RecordPositionGuard(const RecordPositionGuard &) = delete;
    RecordPositionGuard &operator=(const RecordPositionGuard &) = delete;

private:
    TDataSet &m_dataSet;
    TBookmark m_bookmark;
};
