#pragma once

#include "platform/PlatformCoreGlobal.h"

#include <QFlags>
#include <QtGlobal>

// The small value types of the data-set layer, shared by data sets, fields, sources and links.

enum class TDataSetState {
    dsInactive,   // closed
    dsBrowse,     // open, reading
    dsEdit,       // the current record is being changed
    dsInsert,     // a new record is being filled
    dsSetKey,     // SetKey/EditKey: field values fill the search key
    dsCalcFields, // OnCalcFields runs: calculated fields can be written
    dsFilter,     // OnFilterRecord runs: fields read the record under test
};

// Data fields are stored; lookup fields are read from another data set; calculated fields are
// written by OnCalcFields.
enum class TFieldKind { fkData, fkLookup, fkCalculated };

// What an OnPostError/OnEditError/OnDeleteError handler decides.
enum class TDataAction {
    daFail,  // the error is raised (the default)
    daAbort, // the operation ends silently (EAbort)
    daRetry, // the operation is tried again
};

enum class TLocateOption { loCaseInsensitive = 0x1, loPartialKey = 0x2 };
Q_DECLARE_FLAGS(TLocateOptions, TLocateOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TLocateOptions)

enum class TFilterOption { foCaseInsensitive = 0x1, foNoPartialCompare = 0x2 };
Q_DECLARE_FLAGS(TFilterOptions, TFilterOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TFilterOptions)

// What a data set tells its data sources (and they their links).
enum class TDataEvent {
    deFieldChange,     // a field of the current record changed (the field is given)
    deRecordChange,    // the current record changed as a whole (edit begun, cancelled, key search)
    deDataSetChange,   // the rows changed (open, refresh, post, delete, range, filter)
    deDataSetScroll,   // the cursor moved to another record
    deLayoutChange,    // fields were added or changed
    deUpdateRecord,    // controls must write their pending values into the fields (before Post)
    deUpdateState,     // the state changed (active, editing)
    deCheckBrowseMode, // an edit is about to be posted or cancelled
};

// A bookmark names one record of a data set; it stays valid while that record exists, across
// refreshes and re-sorting. A default-constructed bookmark names none.
class PLATFORM_CORE_EXPORT TBookmark
{
public:
    TBookmark() = default;
    explicit TBookmark(qint64 recordId)
        : m_recordId(recordId)
        , m_valid(true)
    {
    }
    bool isNull() const { return !m_valid; }
    qint64 recordId() const { return m_recordId; }
    bool operator==(const TBookmark &other) const = default;

private:
    qint64 m_recordId = 0;
    bool m_valid = false;
};
