#pragma once

#include "platform/PlatformCoreGlobal.h"

#include <QObject>
#include <QPointer>

class TDataSet;
class TTable;

enum class TBatchMode {
    batAppend,       // every source row appended
    batUpdate,       // rows whose primary key exists in the destination overwritten, others skipped
    batAppendUpdate, // rows whose primary key exists overwritten, others appended
    batDelete,       // destination rows whose primary key the source has deleted
    batCopy,         // the destination replaced by a table with the source's fields and primary index
};

// Moves the rows of a data set into a table, possibly of another database file, in one transaction of
// the destination: all rows arrive or none. Fields are matched by name.
class PLATFORM_CORE_EXPORT TBatchMove : public QObject
{
    Q_OBJECT
public:
    explicit TBatchMove(QObject *owner = nullptr);

    TDataSet *Source() const { return m_source; }
    void SetSource(TDataSet *source) { m_source = source; }
    TTable *Destination() const { return m_destination; }
    void SetDestination(TTable *destination) { m_destination = destination; }
    TBatchMode Mode() const { return m_mode; }
    void SetMode(TBatchMode mode) { m_mode = mode; }

    void Execute();
    int MovedCount() const { return m_movedCount; }

private:
    QPointer<TDataSet> m_source;
    QPointer<TTable> m_destination;
    TBatchMode m_mode = TBatchMode::batAppend;
    int m_movedCount = 0;
};
