#include "platform/db/TTable.h"

#include "platform/db/SqlDialect.h"
#include "platform/db/SqliteStatement.h"
#include "platform/db/TDataLink.h"
#include "platform/db/TDataSource.h"
#include "platform/db/TDatabase.h"

#include <limits>
#include <sqlite3.h>

namespace {

// Cells a view keeps with its rows at open; rows past that are read when the cursor reaches them, so a
// wide table of many rows opens in bounded memory.
constexpr int cellBudget = 262144;

struct OrderKey
{
    int column; // -1: the rowid, which breaks ties
    bool descending = false;
    bool noCase = false;
};

bool isNull(const QVariant &value)
{
    return !value.isValid() || value.isNull();
}

bool sameStored(const QVariant &a, const QVariant &b)
{
    if (isNull(a) || isNull(b))
        return isNull(a) && isNull(b);
    return a == b;
}

// A WHERE condition built together with the values its placeholders bind, in order.
class Condition
{
public:
    void add(const QString &term)
    {
        if (!term.isEmpty())
            m_terms.append(term);
    }
    QString where() const
    {
        return m_terms.isEmpty() ? QString()
                                 : QLatin1String(" WHERE ") + m_terms.join(QLatin1String(" AND "));
    }
    QVariantList values;

private:
    QStringList m_terms;
};

} // namespace

class MasterLink : public TDataLink
{
public:
    explicit MasterLink(TTable *table)
        : m_table(table)
    {
    }
    void ActiveChanged() override { m_table->masterChanged(nullptr); }
    void DataSetChanged() override { m_table->masterChanged(nullptr); }
    void DataSetScrolled(int) override { m_table->masterChanged(nullptr); }
    void RecordChanged(TField *field) override { m_table->masterChanged(field); }
    bool followsWhileControlsDisabled() const override { return true; }

private:
    TTable *m_table;
};

struct TTable::Impl
{
    TDatabase *db = nullptr;
    TableDescription description;
    QString quotedTable;
    QString columnList;
    QList<OrderKey> order; // the current index's fields
    QString orderBy;

    bool linkActive = false;
    QVariantList linkValues;
    bool rangeSet = false;
    QVariantList rangeStart;
    QVariantList rangeEnd;
    // Key buffers: 0 the search key, 1 the range start, 2 the range end.
    QVariantList keyValues[3];
    QList<bool> keyAssigned[3];
    int keyMode = 0;
    quint64 seenChangeCount = 0;
    std::unique_ptr<MasterLink> masterLink;

    QString column(const OrderKey &key) const
    {
        return key.column < 0 ? QStringLiteral("rowid")
                              : SqlDialect::quoteIdentifier(description.Fields[key.column].Name);
    }
    QString collate(const OrderKey &key) const
    {
        return key.noCase ? QStringLiteral(" COLLATE NOCASE") : QString();
    }

    QString equal(const OrderKey &key, const QVariant &value, QVariantList &binds) const
    {
        if (isNull(value))
            return column(key) + QLatin1String(" IS NULL");
        binds.append(value);
        return column(key) + QLatin1String(" = ?") + collate(key);
    }
    // Rows that sort after (later) or before (earlier) the value on this key; nulls sort first.
    QString beyond(const OrderKey &key, const QVariant &value, bool later, QVariantList &binds) const
    {
        const bool upward = later != key.descending;
        if (isNull(value))
            return upward ? column(key) + QLatin1String(" IS NOT NULL") : QStringLiteral("0");
        binds.append(value);
        if (upward)
            return column(key) + QLatin1String(" > ?") + collate(key);
        return QStringLiteral("(%1 < ?%2 OR %1 IS NULL)").arg(column(key), collate(key));
    }
    // The rows after (or before) the key values in index order, including equal keys when inclusive.
    QString sequence(const QList<OrderKey> &keys, const QVariantList &values, bool later, bool inclusive,
        QVariantList &binds) const
    {
        QStringList alternatives;
        for (int k = 0; k < values.size(); ++k) {
            QStringList parts;
            for (int j = 0; j < k; ++j)
                parts.append(equal(keys[j], values[j], binds));
            parts.append(beyond(keys[k], values[k], later, binds));
            alternatives.append(u'(' + parts.join(QLatin1String(" AND ")) + u')');
        }
        if (inclusive) {
            QStringList parts;
            for (int j = 0; j < values.size(); ++j)
                parts.append(equal(keys[j], values[j], binds));
            alternatives.append(
                u'(' + (parts.isEmpty() ? QStringLiteral("1") : parts.join(QLatin1String(" AND "))) + u')');
        }
        return u'(' + alternatives.join(QLatin1String(" OR ")) + u')';
    }
    Condition viewCondition() const
    {
        Condition condition;
        if (linkActive)
            for (int i = 0; i < linkValues.size(); ++i)
                condition.add(equal(order[i], linkValues[i], condition.values));
        if (rangeSet) {
            if (!rangeStart.isEmpty())
                condition.add(sequence(order, rangeStart, true, true, condition.values));
            if (!rangeEnd.isEmpty())
                condition.add(sequence(order, rangeEnd, false, true, condition.values));
        }
        return condition;
    }
    QList<OrderKey> orderWithRowid() const
    {
        QList<OrderKey> keys = order;
        keys.append(OrderKey { -1 });
        return keys;
    }
    // The leading index fields a key buffer assigned, as values.
    QVariantList assignedKey(int which) const
    {
        QVariantList key;
        for (const OrderKey &field : order) {
            if (field.column >= keyAssigned[which].size() || !keyAssigned[which][field.column])
                break;
            key.append(keyValues[which][field.column]);
        }
        return key;
    }
    void noteWrite()
    {
        const QString bare = description.Name;
        const quint64 before = db->changeCount(bare);
        db->noteTableChanged(bare);
        if (seenChangeCount == before)
            seenChangeCount = db->changeCount(bare);
    }
};

namespace {

QVariantList nullList(int count)
{
    QVariantList list;
    for (int i = 0; i < count; ++i)
        list.append(QVariant());
    return list;
}

} // namespace

TTable::TTable(QObject *owner)
    : TDBDataSet(owner)
    , d(std::make_unique<Impl>())
{
    d->masterLink = std::make_unique<MasterLink>(this);
    m_indexDefs.setReader([this] { return connectedDatabase().ReadTableDescription(m_tableName).Indexes; });
    setFieldDefsReader([this] { return connectedDatabase().ReadTableDescription(m_tableName).Fields; });
}

TTable::~TTable()
{
    d->masterLink.reset();
}

QString TTable::displayName() const
{
    return objectName().isEmpty() ? m_tableName : objectName();
}

void TTable::SetTableName(const QString &tableName)
{
    checkInactive();
    m_tableName = tableName;
}

void TTable::SetReadOnly(bool readOnly)
{
    checkInactive();
    m_readOnly = readOnly;
}

bool TTable::CanModify() const
{
    return Active() && !m_readOnly;
}

bool TTable::Exists() const
{
    return connectedDatabase().TableExists(m_tableName);
}

void TTable::CreateTable()
{
    checkInactive();
    TableDescription description;
    description.Name = m_tableName;
    description.Fields = FieldDefs().list();
    description.Indexes = m_indexDefs.list();
    connectedDatabase().CreateTable(description);
}

void TTable::DeleteTable()
{
    checkInactive();
    connectedDatabase().DeleteTable(m_tableName);
}

void TTable::EmptyTable()
{
    if (Active()) {
        CheckBrowseMode();
        d->db->EmptyTable(m_tableName);
        reloadKeepingPosition();
        return;
    }
    connectedDatabase().EmptyTable(m_tableName);
}

// ---- index ----

void TTable::resolveOrder()
{
    const TableDescription &description = d->description;
    auto columnOf = [&](const QString &name) {
        for (int i = 0; i < description.Fields.size(); ++i)
            if (description.Fields[i].Name.compare(name.trimmed(), Qt::CaseInsensitive) == 0)
                return i;
        raiseError(QStringLiteral("Field '%1' not found").arg(name.trimmed()));
    };
    QStringList names;
    TIndexOptions options;
    if (!m_indexFieldNames.trimmed().isEmpty()) {
        names = m_indexFieldNames.split(u';', Qt::SkipEmptyParts);
        TIndexDefs defs;
        defs.assign(description.Indexes);
        if (const TIndexDef *index = defs.GetIndexForFields(m_indexFieldNames))
            options = index->Options;
    } else if (!m_indexName.trimmed().isEmpty()) {
        TIndexDefs defs;
        defs.assign(description.Indexes);
        const TIndexDef *index = defs.Find(m_indexName.trimmed());
        if (!index)
            raiseError(QStringLiteral("Index '%1' not found").arg(m_indexName));
        names = index->fieldList();
        options = index->Options;
    } else if (const TIndexDef *primary = description.primaryIndex()) {
        names = primary->fieldList();
        options = primary->Options;
    }
    QList<OrderKey> order;
    for (const QString &name : names)
        order.append(OrderKey { columnOf(name), options.testFlag(TIndexOption::ixDescending),
            options.testFlag(TIndexOption::ixCaseInsensitive) });
    QStringList terms;
    for (const OrderKey &key : order)
        terms.append(
            d->column(key) + d->collate(key) + (key.descending ? QStringLiteral(" DESC") : QString()));
    terms.append(QStringLiteral("rowid"));
    d->order = order;
    d->orderBy = QLatin1String(" ORDER BY ") + terms.join(QLatin1String(", "));
}

void TTable::SetIndexName(const QString &indexName)
{
    if (indexName != m_indexName || !m_indexFieldNames.isEmpty())
        changeIndex(indexName, QString());
}

void TTable::SetIndexFieldNames(const QString &fieldNames)
{
    if (fieldNames != m_indexFieldNames)
        changeIndex(QString(), fieldNames);
}

void TTable::changeIndex(const QString &indexName, const QString &fieldNames)
{
    const QString oldName = m_indexName;
    const QString oldFields = m_indexFieldNames;
    m_indexName = indexName;
    m_indexFieldNames = fieldNames;
    if (!Active())
        return;
    try {
        CheckBrowseMode();
        resolveOrder();
        updateLinkValues();
    } catch (...) {
        m_indexName = oldName;
        m_indexFieldNames = oldFields;
        resolveOrder();
        updateLinkValues();
        throw;
    }
    reloadKeepingPosition();
}

void TTable::GetIndexNames(QStringList &list)
{
    m_indexDefs.Update();
    list.clear();
    for (const TIndexDef &index : m_indexDefs.list())
        if (!index.Name.isEmpty())
            list.append(index.Name);
}

int TTable::IndexFieldCount() const
{
    return Active() ? int(d->order.size()) : 0;
}

TField *TTable::IndexFields(int index) const
{
    if (index < 0 || index >= IndexFieldCount())
        raiseError(QStringLiteral("Index field %1 out of range").arg(index));
    return dataField(d->order[index].column);
}

// ---- master link ----

TDataSource *TTable::MasterSource() const
{
    return d->masterLink->DataSource();
}

void TTable::SetMasterSource(TDataSource *source)
{
    if (source && source->DataSet() == this)
        raiseError(QStringLiteral("Circular datalinks are not allowed"));
    d->masterLink->SetDataSource(source);
    if (!source)
        masterChanged(nullptr);
}

void TTable::SetMasterFields(const QString &fields)
{
    if (fields == m_masterFields)
        return;
    m_masterFields = fields;
    if (Active()) {
        updateLinkValues();
        reloadAndFirst();
    }
}

void TTable::updateLinkValues()
{
    const QStringList names = m_masterFields.split(u';', Qt::SkipEmptyParts);
    TDataSet *master = d->masterLink->DataSet();
    d->linkActive = false;
    d->linkValues.clear();
    if (names.isEmpty() || !master)
        return;
    if (names.size() > d->order.size())
        raiseError(
            QStringLiteral("The index has fewer fields than the master fields '%1'").arg(m_masterFields));
    if (!d->masterLink->Active())
        return;
    for (int i = 0; i < names.size(); ++i) {
        const TField *masterField = master->FieldByName(names[i].trimmed());
        QVariant value;
        try {
            value = dataField(d->order[i].column)->convertForStorage(masterField->Value());
        } catch (const EDatabaseError &) {
            value = QVariant(); // a master value of another kind matches no detail row
        }
        d->linkValues.append(value);
    }
    d->linkActive = true;
}

void TTable::masterChanged(TField *field)
{
    if (!Active())
        return;
    const QStringList names = m_masterFields.split(u';', Qt::SkipEmptyParts);
    if (names.isEmpty())
        return;
    if (field) {
        const bool linked = std::any_of(names.begin(), names.end(), [field](const QString &name) {
            return name.trimmed().compare(field->FieldName(), Qt::CaseInsensitive) == 0;
        });
        if (!linked)
            return;
    }
    TDataSet *master = d->masterLink->DataSet();
    if (master && master->State() == TDataSetState::dsSetKey)
        return;
    const bool wasActive = d->linkActive;
    const QVariantList wasValues = d->linkValues;
    updateLinkValues();
    bool same = wasActive == d->linkActive && wasValues.size() == d->linkValues.size();
    for (int i = 0; same && i < wasValues.size(); ++i)
        same = sameStored(wasValues[i], d->linkValues[i]);
    if (same && !ViewOutdated())
        return;
    reloadAndFirst();
}

void TTable::InitNewRecord()
{
    if (!d->linkActive)
        return;
    for (int i = 0; i < d->linkValues.size(); ++i) {
        TField *field = dataField(d->order[i].column);
        field->SetValue(field->presentStored(d->linkValues[i]));
    }
}

// ---- cursor ----

QList<TFieldDef> TTable::OpenCursor()
{
    if (m_tableName.trimmed().isEmpty())
        raiseError(QStringLiteral("No table name given"));
    TDatabase &db = connectedDatabase();
    d->db = &db;
    d->description = db.description(m_tableName);
    d->quotedTable = SqlDialect::quoteIdentifier(d->description.Name);
    QStringList columns;
    for (const TFieldDef &field : d->description.Fields)
        columns.append(SqlDialect::quoteIdentifier(field.Name));
    d->columnList = columns.join(QLatin1String(", "));
    resolveOrder();
    const int count = int(d->description.Fields.size());
    for (int i = 0; i < 3; ++i) {
        d->keyValues[i] = nullList(count);
        d->keyAssigned[i] = QList<bool>(count, false);
    }
    d->rangeSet = false;
    d->rangeStart.clear();
    d->rangeEnd.clear();
    keyBuffer() = nullList(count);
    keyAssigned() = QList<bool>(count, false);
    return d->description.Fields;
}

void TTable::CloseCursor()
{
    d->linkActive = false;
    d->linkValues.clear();
    d->rangeSet = false;
}

void TTable::LoadRecords(std::vector<Record> &records, bool needValues)
{
    updateLinkValues();
    const Condition condition = d->viewCondition();
    StatementUse query(
        d->db->statement(QStringLiteral("SELECT rowid, %1 FROM %2%3%4")
                             .arg(d->columnList, d->quotedTable, condition.where(), d->orderBy)));
    query->bindAll(condition.values);
    const int columns = int(d->description.Fields.size());
    QList<TFieldType> types;
    for (const TFieldDef &field : d->description.Fields)
        types.append(field.DataType);
    const size_t keptRows
        = needValues ? std::numeric_limits<size_t>::max() : size_t(qMax(256, cellBudget / qMax(1, columns)));
    while (query->step()) {
        Record record;
        record.id = query->columnInt64(0);
        if (records.size() < keptRows) {
            record.values.reserve(columns);
            for (int c = 0; c < columns; ++c)
                record.values.append(query->column(c + 1, types[c]));
        }
        records.push_back(std::move(record));
    }
}

void TTable::ViewLoaded()
{
    if (d->db)
        d->seenChangeCount = d->db->changeCount(d->description.Name);
}

bool TTable::ViewOutdated() const
{
    return d->db && d->db->changeCount(d->description.Name) != d->seenChangeCount;
}

bool TTable::ReadRecord(qint64 id, QVariantList &values)
{
    StatementUse query(d->db->statement(
        QStringLiteral("SELECT %1 FROM %2 WHERE rowid = ?1").arg(d->columnList, d->quotedTable)));
    query->bind(1, id);
    if (!query->step())
        return false;
    values.clear();
    values.reserve(d->description.Fields.size());
    for (int c = 0; c < d->description.Fields.size(); ++c)
        values.append(query->column(c, d->description.Fields[c].DataType));
    return true;
}

qint64 TTable::WriteNewRecord(QVariantList &values)
{
    const QList<TFieldDef> &fields = d->description.Fields;
    for (int c = 0; c < fields.size(); ++c) {
        if (fields[c].DataType != TFieldType::ftAutoInc || !isNull(values[c]))
            continue;
        StatementUse next(
            d->db->statement(QStringLiteral("SELECT coalesce(max(%1), 0) + 1 FROM %2")
                                 .arg(SqlDialect::quoteIdentifier(fields[c].Name), d->quotedTable)));
        next->step();
        values[c] = int(next->columnInt64(0));
    }
    QStringList placeholders;
    for (int c = 1; c <= fields.size(); ++c)
        placeholders.append(QStringLiteral("?%1").arg(c));
    StatementUse insert(d->db->statement(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                             .arg(d->quotedTable, d->columnList, placeholders.join(u','))));
    insert->bindAll(values);
    stepWrite(*insert, [] { return QString(masterRecordMissing); });
    const qint64 id = sqlite3_last_insert_rowid(d->db->handle());
    d->noteWrite();
    return id;
}

void TTable::WriteChangedRecord(qint64 id, QVariantList &values, const QVariantList &oldValues)
{
    const QList<TFieldDef> &fields = d->description.Fields;
    QStringList assignments;
    QVariantList binds;
    QList<int> changed;
    for (int c = 0; c < fields.size(); ++c) {
        if (sameStored(values[c], oldValues.value(c)))
            continue;
        binds.append(values[c]);
        assignments.append(
            QStringLiteral("%1 = ?%2").arg(SqlDialect::quoteIdentifier(fields[c].Name)).arg(binds.size()));
        changed.append(c);
    }
    if (assignments.isEmpty())
        return;
    binds.append(id);
    StatementUse update(d->db->statement(QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?%3")
                                             .arg(d->quotedTable, assignments.join(QLatin1String(", ")))
                                             .arg(binds.size())));
    update->bindAll(binds);
    stepWrite(*update, [&] {
        // A changed link field whose master does not exist, else a changed key that details name.
        for (const TReferentialIntegrity &reference : d->description.References) {
            const QStringList detail = reference.DetailFields.split(u';', Qt::SkipEmptyParts);
            const QStringList master = reference.MasterFields.split(u';', Qt::SkipEmptyParts);
            Condition condition;
            bool touched = false;
            for (int i = 0; i < detail.size(); ++i) {
                const TFieldDef *def = d->description.findField(detail[i]);
                const int c = def ? int(def - fields.constData()) : -1;
                touched = touched || changed.contains(c);
                condition.add(SqlDialect::quoteIdentifier(master.value(i)) + QLatin1String(" IS ?"));
                condition.values.append(c >= 0 ? values[c] : QVariant());
            }
            if (!touched)
                continue;
            StatementUse exists(d->db->statement(
                QStringLiteral("SELECT 1 FROM %1%2")
                    .arg(SqlDialect::quoteIdentifier(SqlDialect::bareTableName(reference.MasterTable)),
                        condition.where())));
            exists->bindAll(condition.values);
            if (!exists->step())
                return QString(masterRecordMissing);
        }
        return QString(masterHasDetailRecords);
    });
    if (update->changes() == 0)
        raiseError(QStringLiteral("Record/key deleted."));
    d->noteWrite();
}

void TTable::RemoveRecord(qint64 id)
{
    StatementUse remove(
        d->db->statement(QStringLiteral("DELETE FROM %1 WHERE rowid = ?1").arg(d->quotedTable)));
    remove->bind(1, id);
    stepWrite(*remove, [] { return QString(masterHasDetailRecords); });
    d->noteWrite();
}

int TTable::PlaceForPostedRecord(qint64 id, const QVariantList &values, int suggested)
{
    if (State() == TDataSetState::dsEdit && suggested >= 0 && suggested < int(records().size())) {
        const QVariantList &old = records()[size_t(suggested)].values;
        const bool keyKept = std::all_of(d->order.begin(), d->order.end(),
            [&](const OrderKey &key) { return sameStored(old.value(key.column), values.value(key.column)); });
        if (keyKept)
            return suggested;
    }
    Condition condition = d->viewCondition();
    QVariantList key;
    for (const OrderKey &field : d->order)
        key.append(values.value(field.column));
    key.append(id);
    condition.add(d->sequence(d->orderWithRowid(), key, true, false, condition.values));
    StatementUse query(d->db->statement(
        QStringLiteral("SELECT rowid FROM %1%2%3").arg(d->quotedTable, condition.where(), d->orderBy)));
    query->bindAll(condition.values);
    while (query->step()) {
        const qint64 next = query->columnInt64(0);
        if (next == id)
            continue;
        const int index = indexOfRecord(next);
        if (index >= 0)
            return index;
    }
    return int(records().size());
}

// ---- keys and ranges ----

void TTable::beginKeyMode(int which, bool keep)
{
    checkActive();
    CheckBrowseMode();
    d->keyMode = which;
    const int count = dataFieldCount();
    if (!keep || d->keyValues[which].size() != count) {
        d->keyValues[which] = nullList(count);
        d->keyAssigned[which] = QList<bool>(count, false);
    }
    keyBuffer() = d->keyValues[which];
    keyAssigned() = d->keyAssigned[which];
    setState(TDataSetState::dsSetKey);
    dataEvent(TDataEvent::deRecordChange);
}

void TTable::PostKeyBuffer(bool commit)
{
    if (commit) {
        d->keyValues[d->keyMode] = keyBuffer();
        d->keyAssigned[d->keyMode] = keyAssigned();
    }
    TDBDataSet::PostKeyBuffer(commit);
}

void TTable::SetKey()
{
    beginKeyMode(0, false);
}

void TTable::EditKey()
{
    beginKeyMode(0, true);
}

void TTable::SetRangeStart()
{
    beginKeyMode(1, false);
}

void TTable::SetRangeEnd()
{
    beginKeyMode(2, false);
}

void TTable::EditRangeStart()
{
    beginKeyMode(1, true);
}

void TTable::EditRangeEnd()
{
    beginKeyMode(2, true);
}

int TTable::seekKey(bool exact)
{
    const QVariantList key = d->assignedKey(0);
    Condition condition = d->viewCondition();
    if (exact) {
        if (key.isEmpty())
            return -1;
        for (int i = 0; i < key.size(); ++i)
            condition.add(d->equal(d->order[i], key[i], condition.values));
    } else if (!key.isEmpty()) {
        condition.add(d->sequence(d->order, key, true, true, condition.values));
    }
    StatementUse query(d->db->statement(
        QStringLiteral("SELECT rowid FROM %1%2%3").arg(d->quotedTable, condition.where(), d->orderBy)));
    query->bindAll(condition.values);
    while (query->step()) {
        const int index = indexOfRecord(query->columnInt64(0));
        if (index >= 0)
            return index;
    }
    return -1;
}

bool TTable::GotoKey()
{
    checkActive();
    CheckBrowseMode();
    DoBeforeScroll();
    refreshIfOutdated();
    const int index = seekKey(true);
    if (index < 0)
        return false;
    positionAt(index);
    DoAfterScroll();
    return true;
}

void TTable::GotoNearest()
{
    checkActive();
    CheckBrowseMode();
    DoBeforeScroll();
    refreshIfOutdated();
    const int index = seekKey(false);
    if (index >= 0)
        positionAt(index);
    else
        positionAt(int(records().size()) - 1, true);
    DoAfterScroll();
}

bool TTable::FindKey(const QVariantList &keyValues)
{
    SetKey();
    if (keyValues.size() > IndexFieldCount()) {
        Cancel();
        raiseError(QStringLiteral("Too many key values for the current index"));
    }
    try {
        for (int i = 0; i < keyValues.size(); ++i)
            IndexFields(i)->SetValue(keyValues[i]);
    } catch (...) {
        Cancel();
        throw;
    }
    return GotoKey();
}

void TTable::FindNearest(const QVariantList &keyValues)
{
    SetKey();
    if (keyValues.size() > IndexFieldCount()) {
        Cancel();
        raiseError(QStringLiteral("Too many key values for the current index"));
    }
    try {
        for (int i = 0; i < keyValues.size(); ++i)
            IndexFields(i)->SetValue(keyValues[i]);
    } catch (...) {
        Cancel();
        throw;
    }
    GotoNearest();
}

void TTable::SetRange(const QVariantList &startValues, const QVariantList &endValues)
{
    checkActive();
    CheckBrowseMode();
    if (startValues.size() > IndexFieldCount() || endValues.size() > IndexFieldCount())
        raiseError(QStringLiteral("Too many range values for the current index"));
    auto convert = [this](const QVariantList &given) {
        QVariantList converted;
        for (int i = 0; i < given.size(); ++i)
            converted.append(IndexFields(i)->convertForStorage(given[i]));
        return converted;
    };
    d->rangeStart = convert(startValues);
    d->rangeEnd = convert(endValues);
    d->rangeSet = true;
    reloadAndFirst();
}

void TTable::ApplyRange()
{
    checkActive();
    CheckBrowseMode();
    d->rangeStart = d->assignedKey(1);
    d->rangeEnd = d->assignedKey(2);
    d->rangeSet = true;
    reloadAndFirst();
}

void TTable::CancelRange()
{
    checkActive();
    CheckBrowseMode();
    d->rangeSet = false;
    d->rangeStart.clear();
    d->rangeEnd.clear();
    reloadAndFirst();
}
