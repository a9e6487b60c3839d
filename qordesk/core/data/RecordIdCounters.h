#pragma once

#include "qordesk/core/CoreGlobal.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>
#include <memory>

class TTable;

// The named record-ID counters ("idBeing", "idRace", ...): integer fields of the configuration record,
// counted in a cache for the run. Each ID handed out lies in the user's window, from the ID base to the
// base plus 50000, and is written through to the configuration record at once, so that IDs handed out
// before a crash are not handed out again after the next start.
class QORDESK_CORE_EXPORT RecordIdCounters
{
public:
    static constexpr int windowSize = 50000;

    // `config` is the module's configuration data set; counting needs it open.
    explicit RecordIdCounters(TTable *config);
    ~RecordIdCounters();

    int IdBase() const { return m_idBase; }
    void SetIdBase(int idBase) { m_idBase = idBase; }

    // The next ID of the counter (names ignore case); 0 while the configuration data set is closed.
    // A counter the configuration record does not have raises "Field '%s' not found".
    int next(const QString &counterName);
    // The last ID handed out of a counter, as the table class reports it after skipping taken IDs.
    void set(const QString &counterName, const QVariant &value);
    // Drops a counter from the cache, so that it counts on from the configuration record again (after the
    // record was repaired) and is not written back over it.
    void forget(const QString &counterName);
    // Writes every cached counter into the configuration record through its data set.
    void writeBack();
    // Called as an edit of the configuration data set is posted: a counter changed in it (the user's
    // own figure) replaces the cached value, so neither the next ID nor the write-back undoes it.
    void takePosted();

    // name=value lines, one per counter used in this run.
    QStringList cacheLines() const;

private:
    int cacheIndex(const QString &counterName) const;
    void writeThrough(const QString &counterName, int value);
    TTable &store();

    TTable *m_config;
    // A plain table over the configuration record that the write-through uses, so that no handler
    // of the module's configuration data set runs for a counter.
    std::unique_ptr<TTable> m_store;
    QList<QPair<QString, QString>> m_cache;
    int m_idBase = 0;
};
