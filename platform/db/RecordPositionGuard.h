#pragma once

#include "platform/db/TDataSet.h"
#include "platform/db/TField.h"

// Brings a data set back to the record it was on when a walk over its records ends, however it ends, so
// that a walk made for an export or a report leaves the record the user is working on current.
//
// With key fields given, the record is also known by their values: a walk that reads the rows again (a
// query's refresh) leaves bookmarks that no longer hold, or that now name another row, and the record is
// then found by its key.
class RecordPositionGuard
{
public:
    explicit RecordPositionGuard(TDataSet &dataSet, const QString &keyFields = QString())
        : m_dataSet(dataSet)
        , m_bookmark(dataSet.GetBookmark())
    {
        if (m_bookmark.isNull() || keyFields.isEmpty())
            return;
        try {
            for (const QString &name : keyFields.split(u';', Qt::SkipEmptyParts))
                m_keyValues.append(dataSet.FieldByName(name.trimmed())->Value());
            m_keyFields = keyFields;
        } catch (const std::exception &) {
            m_keyValues.clear(); // no such field: the bookmark alone
        }
    }
    ~RecordPositionGuard()
    {
        try {
            if (m_dataSet.BookmarkValid(m_bookmark) && m_dataSet.GetBookmark() != m_bookmark)
                m_dataSet.GotoBookmark(m_bookmark);
            if (!m_keyFields.isEmpty() && m_dataSet.Active() && !onKey())
                m_dataSet.Locate(
                    m_keyFields, m_keyValues.size() == 1 ? m_keyValues.first() : QVariant(m_keyValues));
        } catch (const std::exception &) {
            // A record that cannot be gone back to leaves the data set where the walk ended.
        }
    }
    RecordPositionGuard(const RecordPositionGuard &) = delete;
    RecordPositionGuard &operator=(const RecordPositionGuard &) = delete;

private:
    bool onKey() const
    {
        if (m_dataSet.IsEmpty())
            return false;
        const QStringList names = m_keyFields.split(u';', Qt::SkipEmptyParts);
        for (int i = 0; i < names.size(); ++i)
            if (m_dataSet.FieldByName(names[i].trimmed())->Value() != m_keyValues.value(i))
                return false;
        return true;
    }

    TDataSet &m_dataSet;
    TBookmark m_bookmark;
    QString m_keyFields;
    QVariantList m_keyValues;
};
