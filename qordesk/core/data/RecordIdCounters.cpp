/*
 * Hands out record IDs from a cache of name/text pairs, backed by integer fields of the
 * configuration record. next prefers the cached value and falls back to the stored field. It steps
 * the value, wraps it into the ID window and writes it through a separate table over the same
 * record, then updates the cache. set and takePosted overwrite cached values, forget drops them,
 * and writeBack copies them all into the configuration data set in one write.
 */
#include "qordesk/core/data/RecordIdCounters.h"

#include "platform/db/EDatabaseError.h"
#include "platform/db/TField.h"
#include "platform/db/TTable.h"
#include "qordesk/core/data/WriteRecord.h"
#include "qordesk/core/script/LeadingInteger.h"

RecordIdCounters::RecordIdCounters(TTable *config)
    : m_config(config)
{
}

RecordIdCounters::~RecordIdCounters() = default;

int RecordIdCounters::cacheIndex(const QString &counterName) const
{
    // A linear search that ignores case, so "idBeing" and "IDBEING" share one entry.
    for (int i = 0; i < m_cache.size(); ++i)
        if (m_cache[i].first.compare(counterName, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int RecordIdCounters::next(const QString &counterName)
{
    if (!m_config->Active())
        return 0;
    // Checked on the module's data set, so an unknown counter fails as any unknown field does.
    const QString field = m_config->FieldByName(counterName)->FieldName();
    int index = cacheIndex(counterName);
    // A cached value that gives 0 or less is treated like a missing one, and the stored field is
    // read instead.
    qint64 next = index < 0 ? 0 : leadingInteger(m_cache[index].second);
    if (next <= 0) {
        TTable &config = store();
        config.First();
        next = config.FieldByName(field)->AsInteger();
    }
    ++next;
    // With base 100000, a stored 150000 steps to 150001, which lies beyond base plus 50000 and
    // wraps to 100000. A stored 0 steps to 1, which is below the base, and also becomes 100000.
    // The sum is taken in 64 bits so it cannot overflow.
    if (next < m_idBase || next > qint64(m_idBase) + windowSize)
        next = m_idBase;
    // Written before the cache changes, so a failed write throws and leaves the cache as it was.
    writeThrough(field, int(next));
    if (index < 0) {
        m_cache.append({ counterName, QString() });
        index = int(m_cache.size()) - 1;
    }
    m_cache[index].second = QString::number(next);
    return int(next);
}

void RecordIdCounters::set(const QString &counterName, const QVariant &value)
{
    const QString text = value.toString();
    const int id = leadingInteger(text);
    // Only a positive ID is written to the record. The cache takes the text as given in every
    // case, so next counts on from it when it gives a positive number.
    if (id > 0 && m_config->Active())
        writeThrough(m_config->FieldByName(counterName)->FieldName(), id);
    const int index = cacheIndex(counterName);
    if (index < 0)
        m_cache.append({ counterName, text });
    else
        m_cache[index].second = text;
}

void RecordIdCounters::forget(const QString &counterName)
{
    const int index = cacheIndex(counterName);
    if (index >= 0)
        m_cache.removeAt(index);
}

void RecordIdCounters::writeBack()
{
    if (!m_config->Active())
        return;
    // Unlike the write-through, this edits the module's configuration data set itself.
    WriteRecord(*m_config, [this] {
        for (const auto &[name, value] : std::as_const(m_cache))
            m_config->FieldByName(name)->SetAsInteger(leadingInteger(value.left(1000)));
    });
}

void RecordIdCounters::takePosted()
{
    // Outside an edit there are no old values to compare with.
    if (m_config->State() != TDataSetState::dsEdit)
        return;
    for (auto &[name, value] : m_cache) {
        const TField *field = m_config->FindField(name);
        if (!field)
            continue;
        const QVariant old = field->OldValue();
        // A field whose null state and integer both equal its old value was not changed, and keeps
        // its cached text.
        if (field->IsNull() == old.isNull() && field->AsInteger() == old.toInt())
            continue;
        value = QString::number(field->AsInteger());
    }
}

QStringList RecordIdCounters::cacheLines() const
{
    QStringList lines;
    for (const auto &[name, value] : m_cache)
        lines.append(name + u'=' + value);
    return lines;
}

TTable &RecordIdCounters::store()
{
    // Created on first use and reopened whenever it is closed, on the same database and table as
    // the configuration data set.
    if (!m_store) {
        m_store = std::make_unique<TTable>();
        m_store->setObjectName(QStringLiteral("counterStore"));
    }
    if (!m_store->Active()) {
        m_store->SetDatabase(m_config->Database());
        m_store->SetTableName(m_config->TableName());
        m_store->Open();
    }
    return *m_store;
}

void RecordIdCounters::writeThrough(const QString &counterName, int value)
{
    TTable &config = store();
    config.First();
    // The record written is always the first row of the table.
    if (config.IsEmpty())
        throw EDatabaseError(
            QStringLiteral("The configuration record is missing; the counter %1 cannot be kept.")
                .arg(counterName));
    config.Edit();
    // Cancelled on failure so that the store table is not left in edit state for the next call.
    try {
        config.FieldByName(counterName)->SetAsInteger(value);
        config.Post();
    } catch (...) {
        config.Cancel();
        throw;
    }
}
