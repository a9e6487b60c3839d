/*
 * A data set over one table. OpenCursor reads the table's description and builds the SQL texts for
 * reads, inserts and deletes. It also orders the view by the chosen field list, named index or
 * primary index, with rowid last. The view can be narrowed by a master link (MasterLink to
 * masterChanged to updateLinkValues) and by a range taken from key buffers, and viewQuery joins
 * these with a seek into one WHERE clause, keeping texts by the shape of their values. LoadRecords
 * packs rows up to a byte budget and leaves the rest to be read by id, through the rest reader and
 * PackRecords. Searches and the placement of posted records run id-only queries and map ids back
 * to view indexes. Writes check master rows and delete restrictions themselves and bump the
 * table's change counter, which views compare to see if they are out of date.
 */
#include "platform/db/TTable.h"

#include "platform/db/PackedRow.h"
#include "platform/db/SqlDialect.h"
#include "platform/db/SqliteStatement.h"
#include "platform/db/TDataLink.h"
#include "platform/db/TDataSource.h"
#include "platform/db/TDatabase.h"

#include <QScopeGuard>
#include <QSet>
#include <cstring>
#include <limits>
#include <optional>
#include <sqlite3.h>
#include <utility>

namespace {

struct OrderKey
{
    int column; // -1: the rowid, which breaks ties
    // From ixDescending; noCase comes from ixCaseInsensitive and adds COLLATE NOCASE to each
    // comparison.
    bool descending = false;
    bool noCase = false;
};

bool isNull(const QVariant &value)
{
    // An invalid QVariant and a null one both count as SQL NULL.
    return !value.isValid() || value.isNull();
}

bool sameStored(const QVariant &a, const QVariant &b)
{
    // Two nulls are the same; a null and a value never are; other values compare with QVariant's
    // ==.
    if (isNull(a) || isNull(b))
        return isNull(a) && isNull(b);
    return a == b;
}

// What a generated query adds to the view's own condition.
enum class Seek { None, Exact, Nearest, After };

// A generated SQL text and its statement while the database keeps it.
struct Prepared
{
    QString sql;
    // Does not keep the statement alive: the database's cache owns it, and this pointer only finds
    // it again while it lives.
    std::weak_ptr<SqliteStatement> statement;
};

} // namespace

// Reports master moves and structural changes to masterChanged with a null field, and field edits
// with the field, so edits of unlinked fields can be ignored.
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
    // A copy taken at open; field positions in it are the column numbers used in OrderKey and the
    // value lists.
    TableDescription description;
    QString quotedTable;
    QString columnList;
    // Built on the first PackRecords after an open and cleared at each open.
    QString blockReadSql;  // rows by rowid, a block of them at a time
    QString rangeReadSql;  // rows of consecutive rowids
    QList<OrderKey> order; // the current index's fields
    // " ORDER BY ..." ending in rowid, built by resolveOrder and appended to every view query.
    QString orderBy;

    QStringList masterNames; // MasterFields, split and trimmed
    // True only when master fields are named and the master is active; linkValues then holds one
    // stored-form value for each of the leading index fields.
    bool linkActive = false;
    QVariantList linkValues;
    bool linkValuesFresh = false; // just taken from the master for the load that follows
    bool rangeSet = false;
    // Range bounds in index order; each may be shorter than the index, bounding only its leading
    // fields.
    QVariantList rangeStart;
    QVariantList rangeEnd;
    // Key buffers: 0 the search key, 1 the range start, 2 the range end.
    QVariantList keyValues[3];
    // Whether each column was set in that buffer; assignedKey reads these to find how long a key
    // is.
    QList<bool> keyAssigned[3];
    // Which of the three buffers the current dsSetKey edit fills, and where PostKeyBuffer stores
    // it.
    int keyMode = 0;
    // The change count when the view was last loaded; ViewOutdated compares it to the current
    // count.
    quint64 seenChangeCount = 0;
    std::unique_ptr<MasterLink> masterLink;

    QString column(const OrderKey &key) const
    {
        // Column -1 stands for the rowid; every other column is the quoted name from the
        // description.
        return key.column < 0 ? QStringLiteral("rowid")
                              : SqlDialect::quoteIdentifier(description.Fields[key.column].Name);
    }
    QString collate(const OrderKey &key) const
    {
        return key.noCase ? QStringLiteral(" COLLATE NOCASE") : QString();
    }

    // Generated SQL texts by the shape of their values (which are null), so a statement is built
    // once and found again in the database's statement cache. Values bind to numbered slots ?1, ?2...
    QHash<quint64, Prepared> viewQueries;
    Prepared oneOffQuery; // a shape too large to keep
    Prepared insertQuery;
    Prepared readQuery;
    Prepared deleteQuery;
    std::shared_ptr<quint64> tableChanges; // the database's write counter of this table

    // The statement of a generated text, kept between uses; another one while it is in use (a
    // handler re-entering). Not kept alive here: the database owns its statements.
    std::shared_ptr<SqliteStatement> statement(Prepared &prepared)
    {
        std::shared_ptr<SqliteStatement> statement = prepared.statement.lock();
        // When the kept statement is gone or already stepping, a fresh one is fetched, so a
        // re-entered handler does not reset a running query.
        if (!statement || statement->inUse()) {
            statement = db->statement(prepared.sql);
            prepared.statement = statement;
        }
        return statement;
    }
    // The sum changes when the table is written or when the database marks all tables as written.
    quint64 changeCount() const { return db->allTablesChangeCount() + *tableChanges; }

    QString equal(const OrderKey &key, const QVariant &value, int slot) const
    {
        // A null is written as IS NULL, because = NULL matches nothing. Its slot number is still
        // used but never bound, so later slots keep their numbers.
        if (isNull(value))
            return column(key) + QLatin1String(" IS NULL");
        return QStringLiteral("%1 = ?%2%3").arg(column(key)).arg(slot).arg(collate(key));
    }
    // Rows that sort after (later) or before (earlier) the value on this key; nulls sort first.
    QString beyond(const OrderKey &key, const QVariant &value, bool later, int slot) const
    {
        // The direction is flipped for a descending key. Nulls sort first, so every non-null row
        // follows a null and no row comes before one, which is the "0".
        const bool upward = later != key.descending;
        if (isNull(value))
            return upward ? column(key) + QLatin1String(" IS NOT NULL") : QStringLiteral("0");
        if (upward)
            return QStringLiteral("%1 > ?%2%3").arg(column(key)).arg(slot).arg(collate(key));
        // For example, with an ascending key, before the value 5 in slot 2 means "(col < ?2 OR col
        // IS NULL)".
        return QStringLiteral("(%1 < ?%2%3 OR %1 IS NULL)").arg(column(key)).arg(slot).arg(collate(key));
    }
    // The rows after (or before) the key values in index order, including equal keys when inclusive.
    // values[i] binds to slot firstSlot + i.
    QString sequence(const QList<OrderKey> &keys, const QVariantList &values, int firstSlot, bool later,
        bool inclusive) const
    {
        // A bound on the first key alone leads, so SQLite can seek the index instead of testing
        // every row against the alternatives.
        QString lead;
        if (!values.isEmpty()) {
            const OrderKey &first = keys[0];
            const bool upward = later != first.descending;
            const QString col = column(first);
            if (isNull(values[0]))
                lead = upward ? QString() : col + QLatin1String(" IS NULL");
            else if (upward)
                lead = QStringLiteral("%1 >= ?%2%3").arg(col).arg(firstSlot).arg(collate(first));
            else
                lead = QStringLiteral("(%1 IS NULL OR %1 <= ?%2%3)")
                           .arg(col)
                           .arg(firstSlot)
                           .arg(collate(first));
        }
        QStringList alternatives;
        for (int k = 0; k < values.size(); ++k) {
            QStringList parts;
            for (int j = 0; j < k; ++j)
                parts.append(equal(keys[j], values[j], firstSlot + j));
            parts.append(beyond(keys[k], values[k], later, firstSlot + k));
            alternatives.append(u'(' + parts.join(QLatin1String(" AND ")) + u')');
        }
        if (inclusive) {
            QStringList parts;
            for (int j = 0; j < values.size(); ++j)
                parts.append(equal(keys[j], values[j], firstSlot + j));
            alternatives.append(
                u'(' + (parts.isEmpty() ? QStringLiteral("1") : parts.join(QLatin1String(" AND "))) + u')');
        }
        const QString chain = u'(' + alternatives.join(QLatin1String(" OR ")) + u')';
        return lead.isEmpty() ? chain : u'(' + lead + QLatin1String(" AND ") + chain + u')';
    }
    // A query over the view (master link and range) with what the seek adds, ordered by the index:
    // the rows' ids and values (rowsOnly false) or ids alone. values receives what binds to the slots.
    Prepared &viewQuery(bool idsOnly, Seek seek, const QVariantList &seekValues, QVariantList &values)
    {
        values.clear();
        // The bound values line up in slot order: link values, then range start, then range end,
        // then the seek key.
        const int linkCount = linkActive ? int(linkValues.size()) : 0;
        if (linkActive)
            values.append(linkValues);
        const int startCount = rangeSet ? int(rangeStart.size()) : 0;
        const int endCount = rangeSet ? int(rangeEnd.size()) : 0;
        if (rangeSet) {
            values.append(rangeStart);
            values.append(rangeEnd);
        }
        values.append(seekValues);
        // The shape: what is asked and which values are null, packed into one number.
        quint64 shape = (quint64(idsOnly) << 1 | quint64(seek)) << 5;
        shape = ((shape | quint64(linkCount)) << 5 | quint64(startCount)) << 5 | quint64(endCount);
        // Up to 40 values, the text is kept under its shape number; a larger shape uses
        // oneOffQuery and is built anew on each call.
        const bool cacheable = values.size() <= 40;
        for (const QVariant &value : values)
            shape = shape << 1 | quint64(isNull(value));
        shape = shape << 6 | quint64(values.size());
        if (cacheable) {
            const auto cached = viewQueries.find(shape);
            if (cached != viewQueries.end())
                return cached.value();
        }

        QStringList terms;
        for (int i = 0; i < linkCount; ++i)
            terms.append(equal(order[i], values[i], i + 1));
        int slot = linkCount + 1;
        if (startCount)
            terms.append(sequence(order, values.mid(slot - 1, startCount), slot, true, true));
        slot += startCount;
        if (endCount)
            terms.append(sequence(order, values.mid(slot - 1, endCount), slot, false, true));
        slot += endCount;
        // Whatever follows the link and range values is the seek key.
        const QVariantList key = values.mid(slot - 1);
        switch (seek) {
        case Seek::None:
            break;
        case Seek::Exact:
            for (int i = 0; i < key.size(); ++i)
                terms.append(equal(order[i], key[i], slot + i));
            break;
        case Seek::Nearest:
            if (!key.isEmpty())
                terms.append(sequence(order, key, slot, true, true));
            break;
        case Seek::After:
            // After appends the rowid as the last key and excludes equal keys, matching the ORDER
            // BY's rowid tie-break, so the rows come strictly after one exact row.
            terms.append(sequence(orderWithRowid(), key, slot, true, false));
            break;
        }
        QString sql = idsOnly ? QStringLiteral("SELECT rowid FROM ") + quotedTable
                              : QStringLiteral("SELECT rowid, %1 FROM %2").arg(columnList, quotedTable);
        if (!terms.isEmpty())
            sql += QLatin1String(" WHERE ") + terms.join(QLatin1String(" AND "));
        sql += orderBy;
        Prepared &prepared = cacheable ? viewQueries[shape] : oneOffQuery;
        // A new text gets an empty statement pointer, so the next statement call prepares it.
        prepared = Prepared { sql, {} };
        return prepared;
    }
    // Binds the values that are not null (a null is written into the text as IS NULL).
    static void bindSlots(SqliteStatement &statement, const QVariantList &values)
    {
        for (int i = 0; i < values.size(); ++i)
            if (!isNull(values[i]))
                statement.bind(i + 1, values[i]);
    }
    // The first row of a query over the view that the cursor holds, skipping ids it lacks (filtered).
    int firstHeld(TTable *table, Prepared &sql, const QVariantList &values, qint64 skip = 0)
    {
        StatementUse query(statement(sql));
        bindSlots(*query, values);
        while (query->step()) {
            const qint64 id = query->columnInt64(0);
            // skip leaves out the record being placed, so it does not find itself.
            if (id == skip)
                continue;
            const int index = table->indexOfRecord(id);
            if (index >= 0)
                return index;
        }
        return -1;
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
            // Stops at the first index field the buffer left unset. For example, with index (a, b,
            // c) and only a and c set, the key is [a].
            if (field.column >= keyAssigned[which].size() || !keyAssigned[which][field.column])
                break;
            key.append(keyValues[which][field.column]);
        }
        return key;
    }
    // True when a new row surely sorts after the view's last row, so appending in key order needs no
    // query. Only plain numbers and texts are compared here; anything else asks SQLite.
    bool sortsAfterLast(const QVariantList &last, qint64 lastId, qint64 id, const QVariantList &values) const
    {
        if (last.isEmpty())
            return false;
        // The first key that differs decides the order; when all keys are equal, the ids decide,
        // as rowid ends the ORDER BY.
        for (const OrderKey &key : order) {
            const std::optional<int> comparison
                = compareStored(values.value(key.column), last.value(key.column), key.noCase);
            // When the values cannot be compared here the answer is false, and the caller asks
            // SQLite instead.
            if (!comparison)
                return false;
            if (*comparison != 0)
                return key.descending ? *comparison < 0 : *comparison > 0;
        }
        return id > lastId;
    }
    // SQLite's order of two stored values: null first, then numbers, then texts.
    static std::optional<int> compareStored(const QVariant &a, const QVariant &b, bool noCase)
    {
        auto rank = [](const QVariant &v) {
            if (isNull(v))
                return 0;
            switch (v.typeId()) {
            case QMetaType::Int:
            case QMetaType::LongLong:
            case QMetaType::Bool:
            case QMetaType::Double:
                return 1;
            case QMetaType::QString:
                return 2;
            default:
                // Dates, bytes and other kinds have no rank here, and the comparison is left to
                // SQLite.
                return -1;
            }
        };
        const int ra = rank(a);
        const int rb = rank(b);
        if (ra < 0 || rb < 0)
            return std::nullopt;
        // A different rank decides alone: null before numbers, numbers before texts.
        if (ra != rb)
            return ra < rb ? -1 : 1;
        if (ra == 0)
            return 0;
        if (ra == 1 && a.typeId() != QMetaType::Double && b.typeId() != QMetaType::Double) {
            // Read as their own types: a conversion to another type is slow.
            auto integer = [](const QVariant &v) -> qint64 {
                switch (v.typeId()) {
                case QMetaType::Int:
                    return v.toInt();
                case QMetaType::Bool:
                    return v.toBool();
                default:
                    return v.toLongLong();
                }
            };
            const qint64 x = integer(a);
            const qint64 y = integer(b);
            return x < y ? -1 : (x > y ? 1 : 0);
        }
        // When either number is a double, both are compared as doubles.
        if (ra == 1) {
            const double x = a.toDouble();
            const double y = b.toDouble();
            return x < y ? -1 : (x > y ? 1 : 0);
        }
        const QString x = a.toString();
        const QString y = b.toString();
        // SQLite's NOCASE folds only ASCII letters, and UTF-16 order differs from SQLite's UTF-8
        // byte order around surrogates, so such texts are not compared here.
        for (const QString *text : { &x, &y })
            for (QChar c : *text)
                if (c.isSurrogate() || (noCase && c.unicode() > 127))
                    return std::nullopt;
        const int c = noCase ? x.compare(y, Qt::CaseInsensitive) : x.compare(y);
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    // A write of this data set's own keeps its view current when it was current before.
    void noteWrite()
    {
        const quint64 before = changeCount();
        ++*tableChanges;
        // For example, with a count of 10 before the write and a view that saw 10, the view now
        // counts as having seen 11 and stays current. A view that already saw less stays out of
        // date.
        if (seenChangeCount == before)
            seenChangeCount = before + 1;
    }
};

namespace {

QVariantList nullList(int count)
{
    // A negative count gives an empty list.
    return QVariantList(qMax(count, 0));
}

} // namespace

TTable::TTable(QObject *owner)
    : TDBDataSet(owner)
    , d(std::make_unique<Impl>())
{
    d->masterLink = std::make_unique<MasterLink>(this);
    // Both readers look up the table by m_tableName when they run, so they follow a later change
    // of name.
    m_indexDefs.setReader([this] { return connectedDatabase().ReadTableDescription(m_tableName).Indexes; });
    setFieldDefsReader([this] { return connectedDatabase().ReadTableDescription(m_tableName).Fields; });
}

TTable::~TTable()
{
    // The link goes first, so masterChanged is not called during destruction.
    d->masterLink.reset();
}

QString TTable::displayName() const
{
    // Falls back to the table name when the object has no name.
    return objectName().isEmpty() ? m_tableName : objectName();
}

void TTable::SetTableName(const QString &tableName)
{
    // The table changes only while closed.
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
    // The table is created from the field and index definitions set on this object, not from any
    // existing table.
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
        // While open, the table is emptied through the cursor's connection and the view is
        // reloaded; closed, through the connected database.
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
    // The order comes from IndexFieldNames first, then IndexName, then the primary index; with
    // none, the view is in rowid order alone.
    const TableDescription &description = d->description;
    auto columnOf = [&](const QString &name) {
        // Field names match trimmed and without case; an unknown name raises an error.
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
        // Descending and case options come from an index over exactly those fields when one
        // exists; otherwise the order is ascending and case-sensitive.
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
    // The rowid ends every order, so equal keys have a fixed order that After seeks and
    // sortsAfterLast rely on.
    terms.append(QStringLiteral("rowid"));
    // Kept texts embed the old order and are dropped.
    d->viewQueries.clear();
    d->order = order;
    d->orderBy = QLatin1String(" ORDER BY ") + terms.join(QLatin1String(", "));
}

void TTable::SetIndexName(const QString &indexName)
{
    // Even the same name is applied again when field names were set, so choosing a named index
    // clears the field list.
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
    // While closed, the names are only stored and take effect at the next open.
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
    // The order is resolved at open, so a closed table reports no index fields.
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
    // Clearing the source re-runs masterChanged at once, which drops the link filter and reloads
    // the view.
    if (!source)
        masterChanged(nullptr);
}

void TTable::SetMasterFields(const QString &fields)
{
    if (fields == m_masterFields)
        return;
    m_masterFields = fields;
    d->masterNames.clear();
    // Names are split on ';' and trimmed, so "A; B" links the fields A and B.
    for (const QString &name : fields.split(u';', Qt::SkipEmptyParts))
        d->masterNames.append(name.trimmed());
    if (Active()) {
        updateLinkValues();
        reloadAndFirst();
    }
}

void TTable::updateLinkValues()
{
    const QStringList &names = d->masterNames;
    TDataSet *master = d->masterLink->DataSet();
    d->linkActive = false;
    d->linkValues.clear();
    // No master fields or no master means no link filter.
    if (names.isEmpty() || !master)
        return;
    // Master field i pairs with index field i, so the index must have at least as many fields.
    if (names.size() > d->order.size())
        raiseError(
            QStringLiteral("The index has fewer fields than the master fields '%1'").arg(m_masterFields));
    // An inactive master leaves linkActive false, so the view is not filtered by it.
    if (!d->masterLink->Active())
        return;
    for (int i = 0; i < names.size(); ++i) {
        const TField *masterField = master->FieldByName(names[i]);
        QVariant value;
        try {
            // The master's value is converted to the detail field's stored form, so it compares
            // with the stored rows.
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
    const QStringList &names = d->masterNames;
    if (names.isEmpty())
        return;
    if (field) {
        // An edit of a field that is not a master field leaves the view alone.
        const bool linked = std::any_of(names.begin(), names.end(), [field](const QString &name) {
            return name.compare(field->FieldName(), Qt::CaseInsensitive) == 0;
        });
        if (!linked)
            return;
    }
    TDataSet *master = d->masterLink->DataSet();
    // A master editing a search key holds key entries, not a record.
    if (master && master->State() == TDataSetState::dsSetKey)
        return;
    const bool wasActive = d->linkActive;
    const QVariantList wasValues = d->linkValues;
    updateLinkValues();
    // The view reloads only when the link values changed as stored or the table was written since
    // the load.
    bool same = wasActive == d->linkActive && wasValues.size() == d->linkValues.size();
    for (int i = 0; same && i < wasValues.size(); ++i)
        same = sameStored(wasValues[i], d->linkValues[i]);
    if (same && !ViewOutdated())
        return;
    // A master that moves again before the load tells this table again, which takes them anew.
    d->linkValuesFresh = true;
    // The guard clears the flag even when the reload throws, so a later load reads the master
    // again.
    auto used = qScopeGuard([this] { d->linkValuesFresh = false; });
    reloadAndFirst();
}

void TTable::InitNewRecord()
{
    if (!d->linkActive)
        return;
    // A new detail record starts with the link values in the leading index fields, converted back
    // from the stored form.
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
    // Names below come from the description, so quoting uses the table's own spelling of its name.
    d->description = db.description(m_tableName);
    d->quotedTable = SqlDialect::quoteIdentifier(d->description.Name);
    QStringList columns;
    for (const TFieldDef &field : d->description.Fields)
        columns.append(SqlDialect::quoteIdentifier(field.Name));
    d->columnList = columns.join(QLatin1String(", "));
    d->blockReadSql.clear();
    d->rangeReadSql = QStringLiteral("SELECT rowid, %1 FROM %2 WHERE rowid BETWEEN ?1 AND ?2")
                          .arg(d->columnList, d->quotedTable);
    QStringList placeholders;
    for (int c = 1; c <= columns.size(); ++c)
        placeholders.append(QStringLiteral("?%1").arg(c));
    // Texts only; statements are fetched from the database cache on first use.
    d->insertQuery = { QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                           .arg(d->quotedTable, d->columnList, placeholders.join(u',')),
        {} };
    d->readQuery
        = { QStringLiteral("SELECT %1 FROM %2 WHERE rowid = ?1").arg(d->columnList, d->quotedTable), {} };
    d->deleteQuery = { QStringLiteral("DELETE FROM %1 WHERE rowid = ?1").arg(d->quotedTable), {} };
    // The counter is shared with the database, which bumps it for writes from elsewhere.
    d->tableChanges = db.tableChangeCounter(d->description.Name);
    resolveOrder();
    const int count = int(d->description.Fields.size());
    // All three key buffers start as one unassigned null per column, and the range is cleared.
    for (int i = 0; i < 3; ++i) {
        d->keyValues[i] = nullList(count);
        d->keyAssigned[i] = QList<bool>(count, false);
    }
    d->rangeSet = false;
    d->rangeStart.clear();
    d->rangeEnd.clear();
    // The base class's key buffer is reset to the same size.
    keyBuffer() = nullList(count);
    keyAssigned() = QList<bool>(count, false);
    return d->description.Fields;
}

void TTable::CloseCursor()
{
    // rangeStart and rangeEnd are left as they are; OpenCursor clears them at the next open.
    d->linkActive = false;
    d->linkValues.clear();
    d->rangeSet = false;
}

void TTable::LoadRecords(ViewRows &rows, bool needValues)
{
    // Link values just taken by masterChanged are used once; otherwise they are read from the
    // master now.
    if (!std::exchange(d->linkValuesFresh, false))
        updateLinkValues();
    QVariantList values;
    StatementUse query(d->statement(d->viewQuery(false, Seek::None, {}, values)));
    Impl::bindSlots(*query, values);
    const int columns = int(d->description.Fields.size());
    // Past this many bytes of packed rows, rows are read when the cursor reaches them.
    constexpr qsizetype byteBudget = 4 * 1024 * 1024;
    qsizetype packedBytes = 0;
    RowArena &arena = loadingArena();
    while (query->step()) {
        const qint64 id = query->columnInt64(0);
        qsizetype size = 0;
        rows.appendPacked(id, PackedRow::pack(*query, 1, columns, arena, size));
        packedBytes += size;
        // When every value is needed, all rows are read whatever their size.
        if (!needValues && packedBytes >= byteBudget)
            break;
    }
    if (needValues || packedBytes < byteBudget)
        return;
    // The rest of the view by id only, and only once something needs it (the row count, a move past the
    // rows read, a search), so a large table shows its first rows at once: SQLite skips the columns of
    // the rows it leaves out, and the rows are read a window at a time when the cursor gets there. The
    // rest is the rows after the last one read, in view order (which ends in the rowid). When the table
    // was written since, rows may have moved into or out of the rows read: the whole view's ids are read
    // then, less those read already. The key is compared as stored, whatever the field's type.
    const int lastIndex = rows.size() - 1;
    const char *last = rows.packed(lastIndex);
    QVariantList key;
    for (const OrderKey &field : d->order)
        key.append(PackedRow::cell(last, field.column, TFieldType::ftUnknown));
    key.append(rows.idAt(lastIndex));
    QVariantList afterBound;
    // Ids strictly after the last row read, in view order.
    const QString after = d->viewQuery(true, Seek::After, key, afterBound).sql;
    QVariantList allBound;
    const QString all = d->viewQuery(true, Seek::None, {}, allBound).sql;
    // The texts and their bound values are captured by value, because the reader may run long
    // after this call and after the kept queries change.
    rows.setRestReader([this, after, afterBound, all, allBound](
                           const ViewRows &view, bool tableChanged, std::vector<qint64> &rest) {
        QSet<qint64> known;
        // For example, after a write with 1000 rows read, all ids of the view are read and the
        // 1000 known ones dropped, instead of trusting the last row's position.
        if (tableChanged)
            for (int i = 0; i < view.size(); ++i)
                known.insert(view.idAt(i));
        StatementUse ids(d->db->statement(tableChanged ? all : after));
        Impl::bindSlots(*ids, tableChanged ? allBound : afterBound);
        while (ids->step()) {
            const qint64 id = ids->columnInt64(0);
            if (!known.contains(id))
                rest.push_back(id);
        }
    });
}

void TTable::ViewLoaded()
{
    // After a load, the view counts as current until a write changes the count.
    if (d->db && d->tableChanges)
        d->seenChangeCount = d->changeCount();
}

bool TTable::ViewOutdated() const
{
    return d->db && d->tableChanges && d->changeCount() != d->seenChangeCount;
}

bool TTable::ReadRecord(qint64 id, QVariantList &values)
{
    // Values are read with each field's declared type; false when the rowid no longer exists.
    StatementUse query(d->statement(d->readQuery));
    query->bind(1, id);
    if (!query->step())
        return false;
    values.clear();
    values.reserve(d->description.Fields.size());
    for (int c = 0; c < d->description.Fields.size(); ++c)
        values.append(query->column(c, d->description.Fields[c].DataType));
    return true;
}

bool TTable::PackRecords(const std::vector<qint64> &ids, RowArena &arena, std::vector<const char *> &rows)
{
    // A fixed number of ids per statement, so one prepared statement serves every block.
    constexpr int perStatement = 256;
    if (d->blockReadSql.isEmpty()) {
        QStringList placeholders;
        for (int k = 1; k <= perStatement; ++k)
            placeholders.append(QStringLiteral("?%1").arg(k));
        d->blockReadSql = QStringLiteral("SELECT rowid, %1 FROM %2 WHERE rowid IN (%3)")
                              .arg(d->columnList, d->quotedTable, placeholders.join(u','));
    }
    // Each slot starts null; a slot stays null when its row no longer exists.
    rows.assign(ids.size(), nullptr);
    const int columns = int(d->description.Fields.size());
    // Consecutive ids, as a view in id order has, are read as one range instead of one seek an id.
    bool consecutive = !ids.empty();
    for (size_t k = 1; consecutive && k < ids.size(); ++k)
        consecutive = quint64(ids[k]) == quint64(ids[0]) + k;
    if (consecutive) {
        StatementUse query(d->db->statement(d->rangeReadSql));
        sqlite3_bind_int64(query->handle(), 1, ids.front());
        sqlite3_bind_int64(query->handle(), 2, ids.back());
        while (query->step()) {
            qsizetype size = 0;
            // The slot is the row's distance from the first id.
            rows[size_t(query->columnInt64(0) - ids.front())]
                = PackedRow::pack(*query, 1, columns, arena, size);
        }
        return true;
    }
    QHash<qint64, size_t> slotOf;
    for (size_t first = 0; first < ids.size(); first += perStatement) {
        // For example, 600 ids run as blocks of 256, 256 and 88.
        const size_t count = std::min(ids.size() - first, size_t(perStatement));
        slotOf.clear();
        StatementUse query(d->db->statement(d->blockReadSql));
        for (size_t k = 0; k < size_t(perStatement); ++k) {
            if (k < count) {
                sqlite3_bind_int64(query->handle(), int(k + 1), ids[first + k]);
                slotOf.insert(ids[first + k], first + k);
            } else {
                // Unused slots are bound null, which IN never matches.
                sqlite3_bind_null(query->handle(), int(k + 1));
            }
        }
        while (query->step()) {
            const auto slot = slotOf.constFind(query->columnInt64(0));
            if (slot == slotOf.constEnd())
                continue;
            qsizetype size = 0;
            rows[*slot] = PackedRow::pack(*query, 1, columns, arena, size);
        }
    }
    return true;
}

qint64 TTable::WriteNewRecord(QVariantList &values)
{
    const QList<TFieldDef> &fields = d->description.Fields;
    for (int c = 0; c < fields.size(); ++c) {
        // Only an autoincrement field left null gets a value: the largest stored one plus 1, so 42
        // after 41 and 1 on an empty table.
        if (fields[c].DataType != TFieldType::ftAutoInc || !isNull(values[c]))
            continue;
        StatementUse next(
            d->db->statement(QStringLiteral("SELECT coalesce(max(%1), 0) + 1 FROM %2")
                                 .arg(SqlDialect::quoteIdentifier(fields[c].Name), d->quotedTable)));
        next->step();
        values[c] = int(next->columnInt64(0));
    }
    // Runs before the insert, so a missing master row stops it without writing.
    checkMasterStored(values);
    StatementUse insert(d->statement(d->insertQuery));
    insert->bindAll(values);
    stepWrite(*insert, [] { return QString(masterRecordMissing); });
    // The new rowid becomes the record's id.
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
        // Compared as stored, so null to null is no change; only fields that differ are written,
        // each to the next slot.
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
            QStringList terms;
            QVariantList masterValues;
            bool touched = false;
            for (int i = 0; i < detail.size(); ++i) {
                const TFieldDef *def = d->description.findField(detail[i]);
                // The detail field's column number, or -1 when the description lacks it, in which
                // case a null is compared.
                const int c = def ? int(def - fields.constData()) : -1;
                touched = touched || changed.contains(c);
                terms.append(
                    SqlDialect::quoteIdentifier(master.value(i)) + QStringLiteral(" IS ?%1").arg(i + 1));
                masterValues.append(c >= 0 ? values[c] : QVariant());
            }
            // A reference none of whose detail fields changed cannot be the cause.
            if (!touched)
                continue;
            StatementUse exists(d->db->statement(
                QStringLiteral("SELECT 1 FROM %1 WHERE %2")
                    .arg(SqlDialect::quoteIdentifier(SqlDialect::bareTableName(reference.MasterTable)),
                        terms.join(QLatin1String(" AND ")))));
            exists->bindAll(masterValues);
            if (!exists->step())
                return QString(masterRecordMissing);
        }
        // Every changed link has its master row, so the failure is taken to be a changed key that
        // detail rows name.
        return QString(masterHasDetailRecords);
    });
    // No changed row means the rowid no longer exists.
    if (update->changes() == 0)
        raiseError(QStringLiteral("Record/key deleted."));
    d->noteWrite();
}

void TTable::checkMasterStored(const QVariantList &values)
{
    const TTable *master = qobject_cast<const TTable *>(d->masterLink->DataSet());
    const QStringList &names = d->masterNames;
    // Only a TTable master that is open, with an active link, is checked.
    if (!master || !master->Active() || !d->linkActive || names.size() > d->order.size())
        return;
    // Only a link on the master's key says the row belongs to one master row; other links (a
    // configuration field, a lookup) only choose what the detail shows.
    const TIndexDef *primary = master->d->description.primaryIndex();
    if (!primary)
        return;
    // Every field of the master's primary index must be among the master fields, or the check is
    // skipped.
    for (const QString &key : primary->fieldList()) {
        const bool linked = std::any_of(names.begin(), names.end(),
            [&key](const QString &name) { return name.compare(key.trimmed(), Qt::CaseInsensitive) == 0; });
        if (!linked)
            return;
    }
    QStringList terms;
    QVariantList linkValues;
    for (int i = 0; i < names.size(); ++i) {
        const TField *masterField = master->FieldByName(names[i]);
        terms.append(
            SqlDialect::quoteIdentifier(masterField->FieldName()) + QStringLiteral(" IS ?%1").arg(i + 1));
        // The record's own values in the leading index fields, which carry the link.
        linkValues.append(values.value(d->order[i].column));
    }
    // A row under an empty master names none (a map while no adventure is chosen): it stands on its own.
    if (std::all_of(linkValues.begin(), linkValues.end(), [](const QVariant &value) { return isNull(value); }))
        return;
    // IS lets null key parts match null in the master.
    StatementUse exists(d->db->statement(QStringLiteral("SELECT 1 FROM %1 WHERE %2 LIMIT 1")
                                             .arg(master->d->quotedTable, terms.join(QLatin1String(" AND ")))));
    exists->bindAll(linkValues);
    if (!exists->step())
        throw EDatabaseError(QString::fromLatin1(masterRecordMissing));
}

void TTable::checkNoRestrictedDetails(qint64 id)
{
    // Each restriction whose master table is this table is checked against the row being removed.
    for (const TDeleteRestriction &restriction : d->db->DeleteRestrictions()) {
        if (SqlDialect::bareTableName(restriction.MasterTable).compare(d->description.Name, Qt::CaseInsensitive)
            != 0)
            continue;
        const QStringList masterFields = restriction.MasterFields.split(u';', Qt::SkipEmptyParts);
        const QStringList detailFields = restriction.DetailFields.split(u';', Qt::SkipEmptyParts);
        QStringList terms;
        // Fields pair by position, up to the shorter list; a restriction without pairs is skipped.
        for (int i = 0; i < detailFields.size() && i < masterFields.size(); ++i)
            terms.append(QStringLiteral("detail.%1 = master.%2")
                             .arg(SqlDialect::quoteIdentifier(detailFields[i].trimmed()),
                                 SqlDialect::quoteIdentifier(masterFields[i].trimmed())));
        if (terms.isEmpty())
            continue;
        // Joins the row, found by its rowid, to any detail row with matching fields; one match
        // stops the delete.
        StatementUse named(d->db->statement(
            QStringLiteral("SELECT 1 FROM %1 AS master, %2 AS detail WHERE master.rowid = ?1 AND %3 LIMIT 1")
                .arg(d->quotedTable,
                    SqlDialect::quoteIdentifier(SqlDialect::bareTableName(restriction.DetailTable)),
                    terms.join(QLatin1String(" AND ")))));
        named->bind(1, id);
        if (named->step())
            throw EDatabaseError(QString::fromLatin1(masterHasDetailRecords));
    }
}

void TTable::RemoveRecord(qint64 id)
{
    // Restrictions are checked before the delete, so a refused delete writes nothing.
    checkNoRestrictedDetails(id);
    StatementUse remove(d->statement(d->deleteQuery));
    remove->bind(1, id);
    stepWrite(*remove, [] { return QString(masterHasDetailRecords); });
    d->noteWrite();
}

int TTable::PlaceForPostedRecord(qint64 id, const QVariantList &values, int suggested)
{
    const ViewRows &rows = viewRows();
    // An edit that keeps every index value stays where it was.
    if (State() == TDataSetState::dsEdit && suggested >= 0 && suggested < rows.size()) {
        const QVariantList old = valuesAt(suggested);
        const bool keyKept = std::all_of(d->order.begin(), d->order.end(),
            [&](const OrderKey &key) { return sameStored(old.value(key.column), values.value(key.column)); });
        if (keyKept)
            return suggested;
    }
    // An insert into an empty view, or one that sorts after the last row, is appended without a
    // query.
    if (State() == TDataSetState::dsInsert
        && (rows.isEmpty()
            || d->sortsAfterLast(valuesAt(rows.size() - 1), rows.idAt(rows.size() - 1), id, values)))
        return rows.size();
    QVariantList key;
    for (const OrderKey &field : d->order)
        key.append(values.value(field.column));
    key.append(id);
    QVariantList bound;
    // Otherwise the record goes before the first held row that sorts after its key and id, or at
    // the end when there is none.
    const int index = d->firstHeld(this, d->viewQuery(true, Seek::After, key, bound), bound, id);
    if (index >= 0)
        return index;
    return rows.size();
}

// ---- keys and ranges ----

void TTable::beginKeyMode(int which, bool keep)
{
    checkActive();
    CheckBrowseMode();
    d->keyMode = which;
    const int count = dataFieldCount();
    // Edit variants keep the buffer's values when its size still matches the fields; the others
    // start empty.
    if (!keep || d->keyValues[which].size() != count) {
        d->keyValues[which] = nullList(count);
        d->keyAssigned[which] = QList<bool>(count, false);
    }
    // The chosen buffer is copied into the base class's key buffer, which the fields edit while in
    // dsSetKey.
    keyBuffer() = d->keyValues[which];
    keyAssigned() = d->keyAssigned[which];
    setState(TDataSetState::dsSetKey);
    dataEvent(TDataEvent::deRecordChange);
}

void TTable::PostKeyBuffer(bool commit)
{
    // Only a committed edit is stored back into the buffer being edited.
    if (commit) {
        d->keyValues[d->keyMode] = keyBuffer();
        d->keyAssigned[d->keyMode] = keyAssigned();
    }
    TDBDataSet::PostKeyBuffer(commit);
}

void TTable::SetKey()
{
    // SetKey and the SetRange methods start from an empty buffer; the Edit methods keep what the
    // buffer held.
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
    // An exact search with no leading field assigned finds nothing; a nearest search with an empty
    // key finds the view's first row.
    if (exact && key.isEmpty())
        return -1;
    QVariantList bound;
    return d->firstHeld(this, d->viewQuery(true, exact ? Seek::Exact : Seek::Nearest, key, bound), bound);
}

bool TTable::GotoKey()
{
    checkActive();
    CheckBrowseMode();
    DoBeforeScroll();
    // The view is refreshed first when the table was written, so the row found is one the cursor
    // holds.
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
        positionAt(viewRows().size() - 1, true);
    DoAfterScroll();
}

void TTable::setSearchKey(const QVariantList &keyValues)
{
    SetKey();
    try {
        // More values than index fields is an error; any failure while filling the key cancels key
        // mode before rethrowing.
        if (keyValues.size() > IndexFieldCount())
            raiseError(QStringLiteral("Too many key values for the current index"));
        for (int i = 0; i < keyValues.size(); ++i)
            IndexFields(i)->SetValue(keyValues[i]);
    } catch (...) {
        Cancel();
        throw;
    }
}

bool TTable::FindKey(const QVariantList &keyValues)
{
    setSearchKey(keyValues);
    return GotoKey();
}

void TTable::FindNearest(const QVariantList &keyValues)
{
    setSearchKey(keyValues);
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
    // Only the leading fields each buffer assigned form the bounds.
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
