/*
 * The cursor of a data set over a view of rows. It opens through OpenCursor and LoadRecords, keeps
 * rows in m_rows either packed or as value lists, and reads a window of rows on demand through
 * PackRecords. It moves a current index with BOF and EOF flags, and runs edits through an edit
 * buffer that Post writes with WriteNewRecord or WriteChangedRecord and then places back into the
 * view. Field reads go through currentValues, which picks by state the key buffer, the edit
 * buffer, a record under filter or calculation, or the current row. Every change is announced to
 * attached data sources through dataEvent, between the Before and After handlers.
 */
#include "platform/db/TDataSet.h"

#include "platform/db/EAbort.h"
#include "platform/db/TDataSource.h"

#include "platform/db/FilterExpression.h"
#include "platform/db/PackedRow.h"
#include "platform/db/SqliteStatement.h"

#include <QScopeGuard>

namespace {

// Rows read on demand beyond what a view keeps; older ones give their values back.
constexpr size_t maxFetchedRecords = 4096;

// Both an invalid variant and a null one count as null.
bool isNull(const QVariant &value)
{
    return !value.isValid() || value.isNull();
}

// A negative count gives an empty list.
QVariantList nulls(int count)
{
    return QVariantList(qMax(count, 0));
}

// A stored value as a hash key: its type and its text.
void appendKeyPart(QString &key, const QVariant &value)
{
    // Each part ends with the separator character, so ("a", "bc") and ("ab", "c") give different
    // keys. A null is its tag alone.
    if (isNull(value)) {
        key += QLatin1String("N\x1f");
        return;
    }
    switch (value.typeId()) {
    // Int and LongLong share the tag, so an int 5 and a qint64 5 both give "I5".
    case QMetaType::Int:
    case QMetaType::LongLong:
        // The common key: written straight, without the variant's string conversion.
        key += u'I';
        key += QString::number(value.toLongLong());
        break;
    case QMetaType::Double:
        // Seventeen significant digits are enough to keep distinct doubles apart as text.
        key += u'D' + QString::number(value.toDouble(), 'g', 17);
        break;
    case QMetaType::Bool:
        key += value.toBool() ? QLatin1String("B1") : QLatin1String("B0");
        break;
    case QMetaType::QByteArray:
        key += u'X' + QString::fromLatin1(value.toByteArray().toHex());
        break;
    case QMetaType::QString:
        key += u'S' + value.toString();
        break;
    default:
        // Other types fall back to their text under the integer tag.
        key += u'I' + value.toString();
        break;
    }
    key += u'\x1f';
}

// Two nulls are equal, and a null never equals a value. When either side is a double the
// comparison is numeric, so an integer 2 matches 2.0.
bool valuesEqual(const QVariant &a, const QVariant &b)
{
    if (isNull(a) || isNull(b))
        return isNull(a) && isNull(b);
    if (a.typeId() == QMetaType::Double || b.typeId() == QMetaType::Double)
        return a.toDouble() == b.toDouble();
    return a == b;
}

} // namespace

TDataSet::TDataSet(QObject *owner)
    : QObject(owner)
{
}

// Every attached source is told before the fields it may point at are deleted.
TDataSet::~TDataSet()
{
    // A const copy: handlers may change the list, and iterating it does not detach it.
    const QList<TDataSource *> dataSourcesNow = m_dataSources;
    for (TDataSource *source : dataSourcesNow)
        source->dataSetDestroyed();
    // The data set owns its field objects.
    qDeleteAll(m_fields);
}

QString TDataSet::displayName() const
{
    return objectName();
}

// Always throws; the object name, when set, is put first, as in "Orders: message".
void TDataSet::raiseError(const QString &message) const
{
    const QString name = displayName();
    throw EDatabaseError(name.isEmpty() ? message : name + QLatin1String(": ") + message);
}

void TDataSet::checkActive() const
{
    if (!Active())
        raiseError(QStringLiteral("Cannot perform this operation on a closed dataset"));
}

void TDataSet::checkInactive() const
{
    if (Active())
        raiseError(QStringLiteral("Cannot perform this operation on an open dataset"));
}

// ---- hooks ----

void TDataSet::DoAfterCancel()
{
    callHandler(m_afterCancel);
}
void TDataSet::DoAfterClose()
{
    callHandler(m_afterClose);
}
void TDataSet::DoAfterDelete()
{
    callHandler(m_afterDelete);
}
void TDataSet::DoAfterEdit()
{
    callHandler(m_afterEdit);
}
void TDataSet::DoAfterInsert()
{
    callHandler(m_afterInsert);
}
void TDataSet::DoAfterOpen()
{
    callHandler(m_afterOpen);
}
void TDataSet::DoAfterPost()
{
    callHandler(m_afterPost);
}
void TDataSet::DoAfterRefresh()
{
    callHandler(m_afterRefresh);
}
void TDataSet::DoAfterScroll()
{
    callHandler(m_afterScroll);
}
void TDataSet::DoBeforeCancel()
{
    callHandler(m_beforeCancel);
}
void TDataSet::DoBeforeClose()
{
    callHandler(m_beforeClose);
}
void TDataSet::DoBeforeDelete()
{
    callHandler(m_beforeDelete);
}
void TDataSet::DoBeforeEdit()
{
    callHandler(m_beforeEdit);
}
void TDataSet::DoBeforeInsert()
{
    callHandler(m_beforeInsert);
}
void TDataSet::DoBeforeOpen()
{
    callHandler(m_beforeOpen);
}
void TDataSet::DoBeforePost()
{
    callHandler(m_beforePost);
}
void TDataSet::DoBeforeRefresh()
{
    callHandler(m_beforeRefresh);
}
void TDataSet::DoBeforeScroll()
{
    callHandler(m_beforeScroll);
}
void TDataSet::DoOnCalcFields()
{
    callHandler(m_onCalcFields);
}
void TDataSet::DoOnNewRecord()
{
    callHandler(m_onNewRecord);
}

// ---- default cursor behaviour ----

bool TDataSet::ReadRecord(qint64 id, QVariantList &values)
{
    const int index = indexOfId(id);
    if (index < 0)
        return false;
    const char *packed = m_rows.packed(index);
    values = packed ? PackedRow::unpack(packed, m_dataTypes) : m_rows.values(index);
    return true;
}

// The defaults refuse every write, and CanModify here returns false, so callers stop before they
// get this far.
qint64 TDataSet::WriteNewRecord(QVariantList &)
{
    raiseError(QStringLiteral("Cannot modify a read-only dataset"));
}

void TDataSet::WriteChangedRecord(qint64, QVariantList &, const QVariantList &)
{
    raiseError(QStringLiteral("Cannot modify a read-only dataset"));
}

void TDataSet::RemoveRecord(qint64)
{
    raiseError(QStringLiteral("Cannot modify a read-only dataset"));
}

// By default a posted row stays where it was edited or inserted.
int TDataSet::PlaceForPostedRecord(qint64, const QVariantList &, int suggested)
{
    return suggested;
}

bool TDataSet::CanModify() const
{
    return false;
}

// ---- open and close ----

void TDataSet::SetActive(bool active)
{
    if (active == Active())
        return;
    if (active)
        openDataSet();
    else
        closeDataSet();
}

void TDataSet::openDataSet()
{
    DoBeforeOpen();
    try {
        const QList<TFieldDef> defs = OpenCursor();
        // Field objects survive Close/Open while the column stays the same, so handlers and pointers
        // held by controls stay good.
        QList<TField *> dataFields;
        // Only the first m_dataFieldCount fields are data fields; the lookup and calculated fields
        // added behind them are kept unchanged.
        QList<TField *> oldData = m_fields.mid(0, m_dataFieldCount);
        for (const TFieldDef &def : defs) {
            TField *reuse = nullptr;
            for (TField *old : oldData) {
                // A field is reused only when its name (ignoring case), type and size all match;
                // it then takes the new spelling of the name.
                if (old->FieldName().compare(def.Name, Qt::CaseInsensitive) == 0
                    && old->DataType() == def.DataType && old->Size() == def.Size) {
                    reuse = old;
                    break;
                }
            }
            if (reuse) {
                // Removed from the candidates, so one old field is never reused for two columns.
                oldData.removeOne(reuse);
                reuse->m_fieldName = def.Name;
            } else {
                reuse = new TField(this, def.Name, def.DataType, def.Size, TFieldKind::fkData);
                // Required is taken from the definition only for new fields; a reused field keeps
                // its setting.
                reuse->SetRequired(def.Required);
            }
            dataFields.append(reuse);
        }
        // Data fields whose column is gone are deleted.
        qDeleteAll(oldData);
        const QList<TField *> extra = m_fields.mid(m_dataFieldCount);
        m_fields = dataFields + extra;
        // The name hash is rebuilt by FindField on its next call.
        m_fieldIndex.clear();
        m_dataFieldCount = int(dataFields.size());
        m_dataTypes.clear();
        for (const TField *field : dataFields)
            m_dataTypes.append(field->DataType());
        // Indexes are numbered again, because the calculated and lookup fields now follow a data
        // part that may have grown or shrunk.
        for (int i = 0; i < m_fields.size(); ++i)
            m_fields[i]->m_index = i;
        m_fieldDefs.assign(defs);
        m_filterExpression.reset();
        if (m_filtered && !m_filterText.trimmed().isEmpty())
            m_filterExpression = parseFilter(m_filterText, m_filterOptions);
        m_state = TDataSetState::dsBrowse; // the view's filter reads fields while it loads
        loadView();
    } catch (...) {
        // A failed open leaves the set closed with no rows and its cursor closed.
        m_state = TDataSetState::dsInactive;
        m_rows.clear();
        CloseCursor();
        throw;
    }
    // Set back to inactive so that setState below sees a real change and sends the state event;
    // setState does nothing when the state is unchanged.
    m_state = TDataSetState::dsInactive;
    m_current = m_rows.isEmpty() ? -1 : 0;
    m_bof = true;
    m_eof = m_rows.isEmpty();
    m_modified = false;
    m_calcValid = false;
    setState(TDataSetState::dsBrowse);
    recalculate();
    DoAfterOpen();
    if (!IsEmpty())
        DoAfterScroll();
}

void TDataSet::closeDataSet()
{
    DoBeforeClose();
    m_modified = false;
    // Controls hear the set go inactive before its cursor and rows are released.
    setState(TDataSetState::dsInactive);
    CloseCursor();
    m_rows = ViewRows();
    m_spareRows = ViewRows();
    m_arena.clear();
    m_windowArena.clear();
    m_windowFirst = -1;
    m_fetchedIds.clear();
    m_lookupIndexes.clear();
    m_editBuffer.clear();
    m_calcValues.clear();
    m_calcValid = false;
    m_current = -1;
    m_bof = m_eof = true;
    // The version bump makes any lookup index built on the old rows stale.
    ++m_viewVersion;
    DoAfterClose();
}

// ---- the view ----

void TDataSet::loadView()
{
    // The row list of the view before last is reused, so a detail reloading on every move of its
    // master does not grow a new one each time.
    m_spareRows.clear();
    // Rows are filtered only when filtering is on and there is either a parsed expression or an
    // OnFilterRecord handler.
    const bool filtering = m_filtered && (m_filterExpression || m_onFilterRecord);
    m_arena.beginLoad();
    // The flag tells LoadRecords that a filter will follow.
    LoadRecords(m_spareRows, filtering);
    if (filtering)
        applyFilterTo(m_spareRows);
    // The new rows become the view, and the old list is kept as the spare for the next load.
    m_rows.swap(m_spareRows);
    m_spareRows.clear(); // with the window: the rows it was read for are gone
    m_arena.finishLoad();
    m_windowArena.clear();
    m_windowFirst = -1;
    m_fetchedIds.clear();
    m_calcValid = false;
    ++m_viewVersion;
    ViewLoaded();
}

void TDataSet::applyFilterTo(ViewRows &rows)
{
    // A row kept as read stays packed: the filter reads its values unpacked for the test only.
    ViewRows kept;
    QVariantList values;
    for (int i = 0; i < rows.size(); ++i) {
        const qint64 id = rows.idAt(i);
        const char *packed = rows.packed(i);
        // A row's values come from its packed form, from values it already holds, from nothing
        // when there are no data fields, or from a read by id. A row that cannot be read is
        // dropped.
        if (packed)
            values = PackedRow::unpack(packed, m_dataTypes);
        else if (rows.hasValues(i))
            values = rows.values(i);
        else if (m_dataFieldCount == 0)
            values.clear();
        else if (!ReadRecord(id, values))
            continue;
        // Rows kept stay in the form they were read, so packed rows are not expanded into values.
        if (!acceptsRecord(values))
            continue;
        if (packed)
            kept.appendPacked(id, packed);
        else
            kept.appendValues(id, values);
    }
    rows.swap(kept);
}

// Runs in filter state on the given values, so Value() inside the expression and the handler reads
// this record. The handler runs only when the expression accepted, and it may set accept either
// way.
bool TDataSet::acceptsRecord(const QVariantList &values)
{
    QVariantList calcValues = nulls(int(m_fields.size()) - m_dataFieldCount);
    bool accept = true;
    runOnRecord(TDataSetState::dsFilter, values, calcValues, [&] {
        if (m_filterExpression) {
            accept = m_filterExpression->matches([&](const QString &name) -> QVariant {
                const TField *field = FindField(name);
                return field ? field->Value() : QVariant();
            });
        }
        if (accept && m_onFilterRecord)
            m_onFilterRecord(this, accept);
    });
    return accept;
}

std::shared_ptr<FilterExpression> TDataSet::parseFilter(const QString &text, TFilterOptions options) const
{
    auto expression = std::make_shared<FilterExpression>(
        FilterExpression::parse(text, options.testFlag(TFilterOption::foCaseInsensitive),
            options.testFlag(TFilterOption::foNoPartialCompare)));
    // Every field the text names must exist, so a misspelt name raises at once rather than
    // matching nothing.
    for (const QString &name : expression->fieldNames())
        if (!FindField(name))
            raiseError(QStringLiteral("Field '%1' not found").arg(name));
    // An expression with nothing to test gives null, which the callers treat as no filter.
    if (expression->isEmpty())
        return {};
    return expression;
}

// Makes sure the row holds values. A window read comes first; a packed row is unpacked and counted
// as fetched; otherwise the row is read by id. A failed read marks the row missing, with
// m_dataFieldCount null values. The reference points into m_rows and holds only until the rows
// change.
const QVariantList &TDataSet::recordValues(int index)
{
    fetchWindowAt(index);
    if (const char *packed = m_rows.packed(index)) {
        m_rows.setValues(index, PackedRow::unpack(packed, m_dataTypes));
        noteFetched(index);
    }
    QVariantList read;
    if (!m_rows.hasValues(index) && m_dataFieldCount > 0) {
        if (m_rows.missing(index) || !ReadRecord(m_rows.idAt(index), read)) {
            m_rows.setMissing(index, m_dataFieldCount);
        } else {
            m_rows.setValues(index, std::move(read));
            noteFetched(index);
        }
    }
    return m_rows.values(index);
}

// A packed row gives one cell without being unpacked as a whole.
QVariant TDataSet::storedCellAt(int index, int column)
{
    fetchWindowAt(index);
    if (const char *packed = m_rows.packed(index))
        return PackedRow::cell(packed, column, m_dataTypes[column]);
    return recordValues(index).value(column);
}

// Rows given values are queued in order. Past 4096 the oldest gives its values back, unless it is
// the current row: the 4097th fetch drops the first row's values.
void TDataSet::noteFetched(int index)
{
    // A row of the in-memory part keeps its values: they take the place of its cells as read.
    if (m_rows.inMemory(index))
        return;
    // A current row that reaches the front of the queue leaves it without losing its values.
    m_fetchedIds.push_back(m_rows.idAt(index));
    while (m_fetchedIds.size() > maxFetchedRecords) {
        const qint64 oldest = m_fetchedIds.front();
        m_fetchedIds.pop_front();
        if (m_current < 0 || m_current >= m_rows.size() || m_rows.idAt(m_current) != oldest)
            m_rows.dropValues(oldest);
    }
}

// Without packing, no window is set, and recordValues reads rows one at a time.
bool TDataSet::PackRecords(const std::vector<qint64> &, RowArena &, std::vector<const char *> &)
{
    return false;
}

// Reads up to 1024 consecutive rows that hold nothing in one call, in the direction the cursor is
// going.
void TDataSet::fetchWindowAt(int index)
{
    constexpr int windowRows = 1024;
    // Rows of the in-memory part and rows holding anything are not read again: they end a window.
    const auto wanted = [this](int i) { return !m_rows.inMemory(i) && m_rows.holdsNothing(i); };
    // Nothing happens when the index is out of range, when there are no data fields, or when the
    // row is in memory or already holds something.
    if (index < 0 || index >= m_rows.size() || m_dataFieldCount == 0 || !wanted(index))
        return;
    // Read in the direction the cursor goes: backwards when it stands before the last window.
    const bool backwards = index < m_windowFirst;
    int first = index;
    int last = index;
    // With index 5000 and the last window starting at 6000, the read goes backwards and takes at
    // most rows 3977 to 5000, stopping early at a row that holds something.
    if (backwards) {
        while (first > 0 && last - first + 1 < windowRows && wanted(first - 1))
            --first;
    } else {
        while (last + 1 < m_rows.size() && last - first + 1 < windowRows && wanted(last + 1))
            ++last;
    }
    std::vector<qint64> ids;
    ids.reserve(size_t(last - first + 1));
    for (int i = first; i <= last; ++i)
        ids.push_back(m_rows.idAt(i));
    // Only one window is held: the previous one is dropped before the window arena is filled
    // again.
    dropWindow();
    std::vector<const char *> rows;
    m_windowArena.beginLoad();
    const bool packed = PackRecords(ids, m_windowArena, rows);
    m_windowArena.finishLoad();
    // When the class cannot pack rows, no window is set and the rows remain to be read one by one.
    if (!packed)
        return;
    m_windowFirst = first;
    m_rows.setWindow(first, rows);
    // Rows the read did not return are marked missing so they are not asked for again.
    for (int i = first; i <= last; ++i)
        if (!m_rows.packed(i))
            m_rows.setMissing(i, m_dataFieldCount);
}

void TDataSet::dropWindow()
{
    m_rows.clearWindow();
}

// Another data set wrote to the table since the view was read: the row moved onto is read again, so that
// a row deleted there reads as deleted (null) here and a changed one shows its new values.
void TDataSet::recheckCurrentIfOutdated()
{
    // Only when the view is outdated and there is a current row with data fields.
    if (m_current < 0 || m_current >= m_rows.size() || m_dataFieldCount == 0 || !ViewOutdated())
        return;
    // A row already known to be missing stays missing without another read.
    if (m_rows.missing(m_current))
        return;
    QVariantList fresh;
    if (ReadRecord(m_rows.idAt(m_current), fresh)) {
        m_rows.setValues(m_current, std::move(fresh));
        noteFetched(m_current);
    } else {
        m_rows.setMissing(m_current, m_dataFieldCount);
    }
}

void TDataSet::reloadAndFirst()
{
    moveToFirst(true);
}

void TDataSet::moveToFirst(bool reload)
{
    CheckBrowseMode();
    DoBeforeScroll();
    // Asked only now: the pending post and the BeforeScroll handlers may have written rows.
    if (reload || ViewOutdated())
        loadView();
    // An empty view gives no current row, with both BOF and EOF set.
    m_current = m_rows.isEmpty() ? -1 : 0;
    m_bof = true;
    m_eof = m_rows.isEmpty();
    recalculate();
    dataEvent(TDataEvent::deDataSetChange);
    DoAfterScroll();
}

void TDataSet::reloadKeepingPosition()
{
    // The current row's id and index are remembered so the same row can be found after the reload.
    const qint64 id = m_current >= 0 && m_current < m_rows.size() ? m_rows.idAt(m_current) : 0;
    const bool hadCurrent = m_current >= 0;
    const int oldIndex = m_current;
    loadView();
    // The row is found again by id. If it is gone, the old index is kept, clamped to the rows; the
    // rest is read first if that index lies past the rows loaded so far. At index 9, with the row
    // deleted and 11 rows now, the cursor stays at index 9, the row that followed it.
    int index = hadCurrent ? indexOfId(id) : -1;
    if (index < 0 && oldIndex >= m_rows.size())
        readAllRows();
    if (index < 0 && !m_rows.isEmpty())
        index = qBound(0, oldIndex, m_rows.size() - 1);
    m_current = index;
    // BOF and EOF are set only when the view is empty.
    m_bof = m_rows.isEmpty();
    m_eof = m_rows.isEmpty();
    recalculate();
    dataEvent(TDataEvent::deDataSetChange);
}

void TDataSet::refreshIfOutdated()
{
    if (ViewOutdated())
        reloadKeepingPosition();
}

// ---- navigation ----

int TDataSet::RecNo() const
{
    // A record being inserted has no record number, and neither does an empty view.
    if (m_state == TDataSetState::dsInsert || m_current < 0)
        return 0;
    return m_current + 1;
}

void TDataSet::SetRecNo(int recNo)
{
    checkActive();
    CheckBrowseMode();
    if (m_rows.isEmpty())
        return;
    // The rest is read only when the target lies past the loaded rows. The target is clamped: 0
    // becomes 1, and 500 out of 120 rows becomes 120.
    if (recNo > m_rows.size())
        readAllRows();
    const int target = qBound(1, recNo, m_rows.size());
    // Moving by the difference makes the scroll handlers and events run as for any move.
    if (target != RecNo())
        MoveBy(target - RecNo());
}

int TDataSet::RecordCount() const
{
    // Counting reads the whole view.
    readAllRows();
    return m_rows.size();
}

void TDataSet::readAllRows() const
{
    if (!m_rows.hasRest())
        return;
    // The flag passes on whether the view is outdated, and the version bump makes lookup indexes
    // stale.
    m_rows.readRest(ViewOutdated());
    ++m_viewVersion;
}

int TDataSet::indexOfId(qint64 id) const
{
    int index = m_rows.indexOf(id);
    if (index < 0 && m_rows.hasRest()) {
        readAllRows();
        index = m_rows.indexOf(id);
    }
    return index;
}

void TDataSet::First()
{
    checkActive();
    moveToFirst(false);
}

void TDataSet::Last()
{
    checkActive();
    CheckBrowseMode();
    DoBeforeScroll();
    readAllRows();
    // An empty view leaves no current row (-1).
    m_current = m_rows.size() - 1;
    m_eof = true;
    m_bof = m_rows.isEmpty();
    recalculate();
    dataEvent(TDataEvent::deDataSetChange);
    DoAfterScroll();
}

int TDataSet::MoveBy(int distance)
{
    checkActive();
    CheckBrowseMode();
    DoBeforeScroll();
    int moved = 0;
    // Moving forward at EOF or back at BOF moves nothing and returns 0, but BeforeScroll and
    // AfterScroll still run.
    if ((distance > 0 && !m_eof) || (distance < 0 && !m_bof)) {
        m_bof = m_eof = false;
        int target = m_current + distance;
        if (target >= m_rows.size())
            readAllRows();
        const int count = m_rows.size();
        // With current 8 of 10 rows and distance 5, the target 13 clamps to 9 with EOF set, and
        // the move returns 1.
        if (target >= count) {
            target = count - 1;
            m_eof = true;
        } else if (target < 0) {
            target = 0;
            m_bof = true;
        }
        moved = target - m_current;
        m_current = target;
        // A move that lands where it began sends no scroll event.
        if (moved != 0) {
            recheckCurrentIfOutdated();
            fetchWindowAt(m_current);
            recalculate();
            dataEvent(TDataEvent::deDataSetScroll, nullptr, moved);
        }
    }
    DoAfterScroll();
    return moved;
}

void TDataSet::moveToIndex(int index)
{
    // Callers post or cancel any pending edit first, as GotoBookmark does.
    DoBeforeScroll();
    m_current = index;
    m_bof = m_eof = m_rows.isEmpty();
    recheckCurrentIfOutdated();
    fetchWindowAt(m_current);
    recalculate();
    dataEvent(TDataEvent::deDataSetChange);
    DoAfterScroll();
}

// ---- editing ----

void TDataSet::CheckBrowseMode()
{
    checkActive();
    switch (m_state) {
    case TDataSetState::dsEdit:
    case TDataSetState::dsInsert:
        // Controls hear that the edit is ending before they are asked to write what they hold.
        dataEvent(TDataEvent::deCheckBrowseMode);
        // What the controls hold and have not written yet is part of the edit: without it an edit made
        // only in a control would count as unchanged and be cancelled.
        UpdateRecord();
        if (m_modified)
            Post();
        else
            Cancel();
        break;
    // A key buffer being edited is posted.
    case TDataSetState::dsSetKey:
        PostKeyBuffer(true);
        break;
    default:
        break;
    }
}

void TDataSet::PostKeyBuffer(bool)
{
    setState(TDataSetState::dsBrowse);
    dataEvent(TDataEvent::deRecordChange);
}

void TDataSet::UpdateRecord()
{
    checkActive();
    dataEvent(TDataEvent::deUpdateRecord);
}

void TDataSet::checkOperation(const std::function<void()> &op, const TDataSetErrorEvent &onError)
{
    // A handler choosing daFail rethrows the error and daAbort throws EAbort. Any other action
    // runs op again, so a handler that keeps choosing it repeats until op succeeds.
    for (;;) {
        try {
            op();
            return;
        } catch (EDatabaseError &error) {
            TDataAction action = TDataAction::daFail;
            if (onError)
                onError(this, error, action);
            if (action == TDataAction::daFail)
                throw;
            if (action == TDataAction::daAbort)
                throw EAbort();
        }
    }
}

void TDataSet::Insert()
{
    beginInsert(false);
}

void TDataSet::Append()
{
    beginInsert(true);
}

void TDataSet::beginInsert(bool append)
{
    checkActive();
    CheckBrowseMode();
    if (!CanModify())
        raiseError(QStringLiteral("Cannot modify a read-only dataset"));
    DoBeforeInsert();
    DoBeforeScroll();
    readAllRows(); // the view's own writes place rows in a whole view
    m_currentBeforeInsert = m_current;
    // Insert places the new row at the current index (current 3 gives index 3); Append, or a view
    // with no current row, places it at the end.
    m_insertIndex = append || m_current < 0 ? m_rows.size() : m_current;
    m_editBuffer = nulls(m_dataFieldCount);
    m_calcValues = nulls(int(m_fields.size()) - m_dataFieldCount);
    m_bof = false;
    // EOF is set only for an append.
    m_eof = append;
    setState(TDataSetState::dsInsert);
    try {
        // If InitNewRecord or OnNewRecord throws, the cursor goes back to the row it was on, in
        // browse state.
        InitNewRecord();
        DoOnNewRecord();
    } catch (...) {
        restoreAfterFailedInsert();
        throw;
    }
    // Defaults set while the record was initialised do not count as an edit, so CheckBrowseMode
    // cancels an insert nobody changed.
    m_modified = false;
    recalculate();
    dataEvent(TDataEvent::deDataSetChange);
    DoAfterInsert();
    DoAfterScroll();
}

void TDataSet::restoreAfterFailedInsert()
{
    m_current = m_currentBeforeInsert;
    m_bof = m_eof = m_rows.isEmpty();
    m_modified = false;
    m_editBuffer.clear();
    setState(TDataSetState::dsBrowse);
    recalculate();
    dataEvent(TDataEvent::deDataSetChange);
}

void TDataSet::Edit()
{
    checkActive();
    if (m_state == TDataSetState::dsEdit || m_state == TDataSetState::dsInsert)
        return;
    // Editing an empty view starts an insert instead.
    if (m_rows.isEmpty()) {
        Insert();
        return;
    }
    CheckBrowseMode();
    readAllRows();
    if (!CanModify())
        raiseError(QStringLiteral("Cannot modify a read-only dataset"));
    DoBeforeEdit();
    // The row is read fresh before editing. A row gone from the store is marked missing and raises
    // "Record/key deleted." through OnEditError, whose handler may run the read again.
    checkOperation(
        [this] {
            QVariantList fresh;
            if (m_rows.missing(m_current) || !ReadRecord(m_rows.idAt(m_current), fresh)) {
                m_rows.setMissing(m_current, m_dataFieldCount);
                raiseError(QStringLiteral("Record/key deleted."));
            }
            m_rows.setValues(m_current, fresh);
        },
        m_onEditError);
    // The edit buffer starts as a copy of the fresh values; Post passes the row's values to
    // WriteChangedRecord as the old ones.
    m_editBuffer = m_rows.values(m_current);
    m_modified = false;
    setState(TDataSetState::dsEdit);
    recalculate();
    dataEvent(TDataEvent::deRecordChange);
    DoAfterEdit();
}

void TDataSet::checkRequiredFields()
{
    for (int i = 0; i < m_dataFieldCount; ++i) {
        const TField *field = m_fields[i];
        // Read-only and auto-increment fields are exempt from the required check.
        if (field->Required() && !field->ReadOnly() && field->DataType() != TFieldType::ftAutoInc
            && isNull(m_editBuffer[i]))
            raiseError(QStringLiteral("Field '%1' must have a value").arg(field->DisplayName()));
    }
}

void TDataSet::Post()
{
    checkActive();
    // Pending control values reach the buffer before the state is checked.
    UpdateRecord();
    if (m_state == TDataSetState::dsSetKey) {
        PostKeyBuffer(true);
        return;
    }
    if (m_state != TDataSetState::dsEdit && m_state != TDataSetState::dsInsert)
        return;
    dataEvent(TDataEvent::deCheckBrowseMode);
    DoBeforePost();
    // BeforePost handlers may post or cancel themselves.
    if (m_state != TDataSetState::dsEdit && m_state != TDataSetState::dsInsert)
        return; // a handler finished the edit itself
    const bool inserting = m_state == TDataSetState::dsInsert;
    qint64 id = 0;
    QVariantList values;
    try {
        checkOperation(
            [&] {
                checkRequiredFields();
                // Each attempt copies the buffer again. The write may change values, and whatever
                // it leaves is what the view stores.
                values = m_editBuffer;
                if (inserting) {
                    id = WriteNewRecord(values);
                } else {
                    id = m_rows.idAt(m_current);
                    WriteChangedRecord(id, values, m_rows.values(m_current));
                }
            },
            m_onPostError);
    } catch (const EDatabaseError &error) {
        // A new row without its master can never be posted as it is; it goes rather than waiting to be
        // posted later by whatever moves the data set next.
        if (inserting && m_state == TDataSetState::dsInsert
            && error.message().contains(QLatin1String(masterRecordMissing), Qt::CaseInsensitive))
            Cancel();
        throw;
    }

    // PlaceForPostedRecord may move the row elsewhere; the result is clamped to the view.
    const int suggested = inserting ? m_insertIndex : m_current;
    int target = PlaceForPostedRecord(id, values, suggested);
    target = qBound(0, target, m_rows.size());
    if (inserting) {
        m_rows.insert(target, id, values);
        m_current = target;
    } else if (target == m_current || target == m_current + 1) {
        m_rows.setValues(m_current, values);
    } else {
        m_rows.erase(m_current);
        if (target > m_current)
            --target;
        m_rows.insert(target, id, values);
        m_current = target;
    }
    ++m_viewVersion;
    m_editBuffer.clear();
    m_modified = false;
    m_bof = m_eof = false;
    setState(TDataSetState::dsBrowse);
    recalculate();
    dataEvent(TDataEvent::deDataSetChange);
    DoAfterPost();
}

void TDataSet::Cancel()
{
    checkActive();
    if (m_state == TDataSetState::dsSetKey) {
        PostKeyBuffer(false);
        return;
    }
    if (m_state != TDataSetState::dsEdit && m_state != TDataSetState::dsInsert)
        return;
    dataEvent(TDataEvent::deCheckBrowseMode);
    DoBeforeCancel();
    // A cancelled insert returns the cursor to the row it was on before.
    if (m_state == TDataSetState::dsInsert)
        m_current = m_currentBeforeInsert;
    returnToBrowse();
    DoAfterCancel();
}

void TDataSet::returnToBrowse()
{
    // Clamps a cursor left past the end: deleting the last of 5 rows at index 4 leaves index 3,
    // and an empty view leaves -1.
    if (m_current >= m_rows.size())
        m_current = m_rows.size() - 1;
    m_bof = m_eof = m_rows.isEmpty();
    m_editBuffer.clear();
    m_modified = false;
    setState(TDataSetState::dsBrowse);
    recalculate();
    dataEvent(TDataEvent::deDataSetChange);
}

void TDataSet::Delete()
{
    checkActive();
    // Deleting a record being inserted, or a key being edited, just cancels it.
    if (m_state == TDataSetState::dsInsert || m_state == TDataSetState::dsSetKey) {
        Cancel();
        return;
    }
    if (m_rows.isEmpty())
        raiseError(QStringLiteral("Cannot perform this operation on an empty dataset"));
    if (!CanModify())
        raiseError(QStringLiteral("Cannot modify a read-only dataset"));
    readAllRows();
    dataEvent(TDataEvent::deCheckBrowseMode);
    DoBeforeDelete();
    DoBeforeScroll();
    if (m_current < 0 || m_current >= m_rows.size())
        raiseError(QStringLiteral("Cannot perform this operation on an empty dataset"));
    checkOperation(
        [this] {
            // A row already missing from the store is only dropped from the view.
            if (!m_rows.missing(m_current))
                RemoveRecord(m_rows.idAt(m_current));
        },
        m_onDeleteError);
    // The row leaves the view only after the removal succeeded; the cursor then points at the row
    // that followed it.
    m_rows.erase(m_current);
    ++m_viewVersion;
    returnToBrowse();
    DoAfterDelete();
    DoAfterScroll();
}

void TDataSet::ClearFields()
{
    if (m_state != TDataSetState::dsEdit && m_state != TDataSetState::dsInsert)
        raiseError(QStringLiteral("Dataset not in edit or insert mode"));
    // Only data fields are cleared; calculated values are computed again.
    for (int i = 0; i < m_dataFieldCount; ++i)
        m_editBuffer[i] = QVariant();
    m_modified = true;
    recalculate();
    dataEvent(TDataEvent::deRecordChange);
}

void TDataSet::Refresh()
{
    checkActive();
    // BeforeRefresh runs before a pending edit is posted.
    DoBeforeRefresh();
    CheckBrowseMode();
    reloadKeepingPosition();
    DoAfterRefresh();
}

// ---- field values ----

const QVariantList &TDataSet::currentValues()
{
    // States with no record read from this empty list.
    static const QVariantList none;
    switch (m_state) {
    case TDataSetState::dsSetKey:
        return m_keyBuffer;
    case TDataSetState::dsEdit:
    case TDataSetState::dsInsert:
        return m_editBuffer;
    case TDataSetState::dsFilter:
    case TDataSetState::dsCalcFields:
        return m_tempValues ? *m_tempValues : none;
    case TDataSetState::dsBrowse:
        if (m_current >= 0 && m_current < m_rows.size())
            return recordValues(m_current);
        return none;
    case TDataSetState::dsInactive:
        break;
    }
    return none;
}

QVariant TDataSet::readField(const TField *field)
{
    const int index = field->Index();
    if (index < 0)
        return QVariant();
    StoredCell cell;
    // When packedCell supplies the cell, it is converted by its column's type without unpacking
    // the row.
    if (packedCell(index, cell))
        return storedValue(cell, m_dataTypes[index]);
    const QVariantList &values = currentValues();
    if (index < m_dataFieldCount)
        return index < values.size() ? values[index] : QVariant();
    // Calculated and lookup fields have no value in the key buffer, while closed, or without a
    // record.
    if (m_state == TDataSetState::dsSetKey || m_state == TDataSetState::dsInactive || values.isEmpty())
        return QVariant();
    QVariantList *calc = &m_calcValues;
    // Filter and calculation passes read the calculated values of the record under test; browse
    // computes them again only when they are stale.
    if (m_state == TDataSetState::dsFilter || m_state == TDataSetState::dsCalcFields) {
        calc = m_tempCalcValues;
    } else if (!m_calcValid) {
        recalculate();
    }
    if (field->FieldKind() == TFieldKind::fkLookup)
        return lookupValue(field, values, calc ? *calc : QVariantList());
    const int calcIndex = index - m_dataFieldCount;
    return calc && calcIndex < calc->size() ? calc->at(calcIndex) : QVariant();
}

QVariant TDataSet::oldFieldValue(const TField *field)
{
    const int index = field->Index();
    // Only data fields of an existing row have an old value. It is the row as the view holds it,
    // not the edit buffer.
    if (index < 0 || index >= m_dataFieldCount || m_state == TDataSetState::dsInsert || m_current < 0
        || m_current >= m_rows.size())
        return QVariant();
    return recordValues(m_current).value(index);
}

void TDataSet::writeField(TField *field, const QVariant &stored)
{
    const int index = field->Index();
    if (field->FieldKind() == TFieldKind::fkLookup)
        raiseError(QStringLiteral("Field '%1' cannot be modified").arg(field->DisplayName()));
    // During OnCalcFields a calculated field is written into the record being calculated;
    // otherwise it can be written only while editing, into m_calcValues.
    if (field->FieldKind() == TFieldKind::fkCalculated) {
        const int calcIndex = index - m_dataFieldCount;
        if (m_state == TDataSetState::dsCalcFields && m_tempCalcValues) {
            (*m_tempCalcValues)[calcIndex] = stored;
            return;
        }
        if (m_state != TDataSetState::dsEdit && m_state != TDataSetState::dsInsert)
            raiseError(QStringLiteral("Dataset not in edit or insert mode"));
        m_calcValues[calcIndex] = stored;
        dataEvent(TDataEvent::deFieldChange, field);
        return;
    }
    // While keys are being edited the value goes to the key buffer, and the field is marked as
    // assigned.
    if (m_state == TDataSetState::dsSetKey) {
        m_keyBuffer[index] = stored;
        if (index < m_keyAssigned.size())
            m_keyAssigned[index] = true;
        dataEvent(TDataEvent::deFieldChange, field);
        return;
    }
    if (m_state != TDataSetState::dsEdit && m_state != TDataSetState::dsInsert)
        raiseError(QStringLiteral("Dataset not in edit or insert mode"));
    if (field->ReadOnly())
        raiseError(QStringLiteral("Field '%1' cannot be modified").arg(field->DisplayName()));
    // OnValidate sees the new value through m_validating before it is stored, and a throw rejects
    // it; the guard clears the pointer either way.
    if (field->OnValidate()) {
        field->m_validating = &stored;
        auto done = qScopeGuard([field] { field->m_validating = nullptr; });
        field->OnValidate()(field);
    }
    // The validate handler may itself have ended the edit.
    if (m_state != TDataSetState::dsEdit && m_state != TDataSetState::dsInsert)
        raiseError(QStringLiteral("Dataset not in edit or insert mode"));
    m_editBuffer[index] = stored;
    m_modified = true;
    // With AutoCalcFields off, calculated values are only marked stale; readField computes them
    // when next read.
    if (m_autoCalcFields)
        recalculate();
    else
        m_calcValid = false;
    dataEvent(TDataEvent::deFieldChange, field);
    if (field->OnChange())
        field->OnChange()(field);
}

void TDataSet::recalculate()
{
    m_calcValid = false;
    // A set with no fields beyond its data fields has nothing to compute.
    if (m_fields.size() == m_dataFieldCount)
        return;
    const bool hasCalculated = std::any_of(
        m_fields.begin() + m_dataFieldCount, m_fields.end(), [](const TField *f) { return f->Calculated(); });
    QVariantList calc = nulls(int(m_fields.size()) - m_dataFieldCount);
    m_calcValid = true; // reads inside the handler see the values being built
    if (hasCalculated && Active()) {
        const QVariantList &values = currentValues();
        if (!values.isEmpty()) {
            // The handler runs on a copy, because the list returned by currentValues can change
            // while reads inside the handler fetch rows.
            const QVariantList snapshot = values;
            calculateInto(snapshot, calc);
        }
    }
    m_calcValues = calc;
}

void TDataSet::calculateInto(const QVariantList &values, QVariantList &calcValues)
{
    runOnRecord(TDataSetState::dsCalcFields, values, calcValues, [this] { DoOnCalcFields(); });
}

void TDataSet::runOnRecord(TDataSetState state, const QVariantList &values, QVariantList &calcValues,
    const std::function<void()> &work)
{
    // The previous state and records are saved and restored, so a filter pass inside a calculation
    // pass nests.
    const TDataSetState savedState = m_state;
    const QVariantList *savedValues = m_tempValues;
    QVariantList *savedCalc = m_tempCalcValues;
    m_state = state;
    m_tempValues = &values;
    m_tempCalcValues = &calcValues;
    // Restores even when work throws.
    auto restore = qScopeGuard([&] {
        m_state = savedState;
        m_tempValues = savedValues;
        m_tempCalcValues = savedCalc;
    });
    work();
}

QVariant TDataSet::lookupValue(
    const TField *field, const QVariantList &values, const QVariantList &calcValues)
{
    TDataSet *target = field->LookupDataSet();
    // No lookup data set, a closed one, or no key fields gives null.
    if (!target || !target->Active() || field->KeyFields().isEmpty())
        return QVariant();
    QVariantList keys;
    for (const TField *keyField : fieldList(field->KeyFields())) {
        const int index = keyField->Index();
        QVariant key;
        if (index < m_dataFieldCount)
            key = values.value(index);
        else if (keyField->Calculated())
            key = calcValues.value(index - m_dataFieldCount);
        // A null key gives null without a search.
        if (isNull(key))
            return QVariant();
        keys.append(keyField->presentStored(key));
    }
    // A single key is passed as the value itself and several as a list, the form keyValuesFor
    // expects.
    return target->Lookup(field->LookupKeyFields(), keys.size() == 1 ? keys.first() : QVariant(keys),
        field->LookupResultField());
}

QVariant TDataSet::FieldValueAt(int index, const TField *field)
{
    if (index >= m_rows.size())
        readAllRows();
    if (!Active() || index < 0 || index >= m_rows.size() || !field || field->DataSet() != this)
        return QVariant();
    // The current row, unless inserting, is read through the field so that the edit buffer shows.
    if (index == m_current && m_state != TDataSetState::dsInsert)
        return field->Value();
    if (field->Index() < m_dataFieldCount) {
        if (const char *packed = m_rows.packed(index))
            return field->presentStored(PackedRow::cell(packed, field->Index(), m_dataTypes[field->Index()]));
        return field->presentStored(recordValues(index).value(field->Index()));
    }
    // Calculated fields of another row are computed on a copy of its values; a lookup uses those
    // calculated values for any key that is calculated.
    const QVariantList values = recordValues(index);
    QVariantList calc = nulls(int(m_fields.size()) - m_dataFieldCount);
    if (field->Calculated()) {
        calculateInto(values, calc);
        return field->presentStored(calc.value(field->Index() - m_dataFieldCount));
    }
    return lookupValue(field, values, calc);
}

TBookmark TDataSet::BookmarkAt(int index) const
{
    if (index >= m_rows.size())
        readAllRows();
    if (index < 0 || index >= m_rows.size())
        return TBookmark();
    return TBookmark(m_rows.idAt(index));
}

// ---- fields ----

TField *TDataSet::FindField(const QString &fieldName) const
{
    // Wide tables (the creature table has 144 fields) look names up in a hash, by each name as spelled
    // and lower-cased: a name asked as spelled needs no lower-cased copy. Emptied when the fields change.
    if (m_fields.size() > 16) {
        // The hash is built on the first lookup after open or after a field is added, both of
        // which empty it.
        if (m_fieldIndex.isEmpty()) {
            for (TField *field : m_fields) {
                m_fieldIndex.insert(field->FieldName(), field);
                m_fieldIndex.insert(field->FieldName().toLower(), field);
            }
        }
        if (TField *field = m_fieldIndex.value(fieldName))
            return field;
        return m_fieldIndex.value(fieldName.toLower());
    }
    for (TField *field : m_fields)
        if (field->FieldName().compare(fieldName, Qt::CaseInsensitive) == 0)
            return field;
    return nullptr;
}

TField *TDataSet::FieldByName(const QString &fieldName) const
{
    TField *field = FindField(fieldName);
    if (!field)
        raiseError(QStringLiteral("Field '%1' not found").arg(fieldName));
    return field;
}

void TDataSet::GetFieldNames(QStringList &list) const
{
    list.clear();
    for (const TField *field : m_fields)
        list.append(field->FieldName());
}

QList<TField *> TDataSet::fieldList(const QString &names) const
{
    QList<TField *> fields;
    // A single name without ";" is taken whole after trimming. Otherwise "A;;B" gives A and B,
    // empty parts are skipped, and names that are all blanks raise "No field names given".
    if (!names.contains(u';') && !names.trimmed().isEmpty()) {
        fields.append(FieldByName(names.trimmed()));
        return fields;
    }
    for (const QString &name : names.split(u';', Qt::SkipEmptyParts))
        fields.append(FieldByName(name.trimmed()));
    if (fields.isEmpty())
        raiseError(QStringLiteral("No field names given"));
    return fields;
}

TField *TDataSet::AddLookupField(const QString &fieldName, TFieldType dataType, int size,
    TDataSet *lookupDataSet, const QString &keyFields, const QString &lookupKeyFields,
    const QString &lookupResultField)
{
    TField *field = addFieldAfterData(fieldName, dataType, size, TFieldKind::fkLookup);
    field->SetLookupDataSet(lookupDataSet);
    field->SetKeyFields(keyFields);
    field->SetLookupKeyFields(lookupKeyFields);
    field->SetLookupResultField(lookupResultField);
    return field;
}

TField *TDataSet::AddCalculatedField(const QString &fieldName, TFieldType dataType, int size)
{
    return addFieldAfterData(fieldName, dataType, size, TFieldKind::fkCalculated);
}

TField *TDataSet::addFieldAfterData(const QString &fieldName, TFieldType dataType, int size, TFieldKind kind)
{
    // Only while closed; the new field goes after the data fields, and openDataSet keeps it behind
    // them.
    checkInactive();
    if (FindField(fieldName))
        raiseError(QStringLiteral("Duplicate field name '%1'").arg(fieldName));
    auto *field = new TField(this, fieldName, dataType, size, kind);
    field->m_index = int(m_fields.size());
    m_fields.append(field);
    m_fieldIndex.clear();
    return field;
}

// ---- search ----

QVariantList TDataSet::keyValuesFor(const QList<TField *> &fields, const QVariant &keyValues) const
{
    QVariantList given;
    // One field takes the value as given; several need a list of the same length. Each value is
    // converted to its field's stored form.
    if (fields.size() == 1)
        given.append(keyValues);
    else
        given = keyValues.toList();
    if (given.size() != fields.size())
        raiseError(QStringLiteral("Number of key values does not match the key fields"));
    QVariantList converted;
    for (int i = 0; i < fields.size(); ++i)
        converted.append(fields[i]->convertForStorage(given[i]));
    return converted;
}

bool TDataSet::recordMatches(
    int index, const QList<TField *> &fields, const QVariantList &values, TLocateOptions options)
{
    for (int i = 0; i < fields.size(); ++i) {
        const TField *field = fields[i];
        QVariant own;
        if (field->Index() < m_dataFieldCount) {
            // One cell, not the whole row: a lookup checks its key on a wide row for every listed record.
            own = storedCellAt(index, field->Index());
        } else {
            own = FieldValueAt(index, field);
            if (field->DataType() != TFieldType::ftUnknown)
                own = field->convertForStorage(own);
        }
        const QVariant &wanted = values[i];
        // Two texts obey the case and partial options, so a partial "Sm" matches "Smith"; every
        // other pair must be equal by valuesEqual.
        if (own.typeId() == QMetaType::QString && wanted.typeId() == QMetaType::QString) {
            const Qt::CaseSensitivity cs = options.testFlag(TLocateOption::loCaseInsensitive)
                ? Qt::CaseInsensitive
                : Qt::CaseSensitive;
            const QString a = own.toString();
            const QString b = wanted.toString();
            const bool match
                = options.testFlag(TLocateOption::loPartialKey) ? a.startsWith(b, cs) : a.compare(b, cs) == 0;
            if (!match)
                return false;
        } else if (!valuesEqual(own, wanted)) {
            return false;
        }
    }
    return true;
}

int TDataSet::findRecord(const QList<TField *> &fields, const QVariantList &values, TLocateOptions options)
{
    readAllRows();
    const bool allData = std::all_of(
        fields.begin(), fields.end(), [this](const TField *f) { return f->Index() < m_dataFieldCount; });
    // The index is used only for an exact search over data fields.
    if (options == TLocateOptions() && allData) {
        // Exact searches go through an index of the view, built at the second search on a version of the
        // rows: a single search (a list rebuilt and its row found again) scans instead.
        QString signature;
        // Fields 2 and 0 give the signature "2;0;", one index per field combination.
        for (const TField *field : fields)
            signature += QString::number(field->Index()) + u';';
        auto keyOfRow = [&](int i, QString &key) {
            key.clear(); // keeps its room for the next row
            for (const TField *field : fields)
                appendKeyPart(key, storedCellAt(i, field->Index()));
        };
        QString key;
        for (const QVariant &value : values)
            appendKeyPart(key, value);
        LookupIndex &index = m_lookupIndexes[signature];
        int found = -1;
        // The first search on a version of the rows scans and stamps that version; a second search
        // on the same version builds the hash.
        if (index.viewVersion != m_viewVersion) {
            index.viewVersion = m_viewVersion;
            index.firstIndexOfKey.clear();
            QString rowKey;
            for (int i = 0; i < m_rows.size() && found < 0; ++i) {
                keyOfRow(i, rowKey);
                if (rowKey == key)
                    found = i;
            }
        } else {
            if (index.firstIndexOfKey.isEmpty()) {
                index.firstIndexOfKey.reserve(qsizetype(m_rows.size()));
                QString rowKey;
                // Built from the last row back, so a key held by several rows maps to its first
                // index.
                for (int i = m_rows.size() - 1; i >= 0; --i) {
                    keyOfRow(i, rowKey);
                    index.firstIndexOfKey.insert(rowKey, i);
                }
            }
            found = index.firstIndexOfKey.value(key, -1);
        }
        // Keys compare by text, so a hit is checked again with recordMatches; if that check fails,
        // the full scan below decides.
        if (found >= 0 && found < m_rows.size() && recordMatches(found, fields, values, options))
            return found;
        // A key absent from the index is not in the view, so there is no scan.
        if (found < 0)
            return -1;
    }
    for (int i = 0; i < m_rows.size(); ++i)
        if (recordMatches(i, fields, values, options))
            return i;
    return -1;
}

bool TDataSet::Locate(const QString &keyFields, const QVariant &keyValues, TLocateOptions options)
{
    checkActive();
    CheckBrowseMode();
    const QList<TField *> fields = fieldList(keyFields);
    const QVariantList values = keyValuesFor(fields, keyValues);
    DoBeforeScroll();
    // An outdated view is read again before the search.
    refreshIfOutdated();
    const int found = findRecord(fields, values, options);
    // When nothing is found the cursor stays put; BeforeScroll ran, but AfterScroll does not.
    if (found < 0)
        return false;
    m_current = found;
    m_bof = m_eof = false;
    recalculate();
    dataEvent(TDataEvent::deDataSetChange);
    DoAfterScroll();
    return true;
}

QVariant TDataSet::Lookup(const QString &keyFields, const QVariant &keyValues, const QString &resultFields)
{
    checkActive();
    const QList<TField *> fields = fieldList(keyFields);
    const QList<TField *> results = fieldList(resultFields);
    const QVariantList values = keyValuesFor(fields, keyValues);
    // Refreshed only in browse state, so an edit in progress keeps its view; the cursor never
    // moves.
    if (m_state == TDataSetState::dsBrowse)
        refreshIfOutdated();
    const int found = findRecord(fields, values, {});
    if (found < 0)
        return QVariant();
    if (results.size() == 1)
        return FieldValueAt(found, results.first());
    QVariantList list;
    for (const TField *field : results)
        list.append(FieldValueAt(found, field));
    return list;
}

// ---- bookmarks ----

TBookmark TDataSet::GetBookmark() const
{
    // An inserting record, or no current row, gives a null bookmark.
    if (!Active() || m_state == TDataSetState::dsInsert || m_current < 0 || m_current >= m_rows.size())
        return TBookmark();
    return TBookmark(m_rows.idAt(m_current));
}

void TDataSet::GotoBookmark(const TBookmark &bookmark)
{
    checkActive();
    CheckBrowseMode();
    const int index = bookmark.isNull() ? -1 : indexOfId(bookmark.recordId());
    if (index < 0)
        raiseError(QStringLiteral("Record not found"));
    moveToIndex(index);
}

bool TDataSet::BookmarkValid(const TBookmark &bookmark) const
{
    if (bookmark.isNull() || !Active())
        return false;
    return const_cast<TDataSet *>(this)->indexOfId(bookmark.recordId()) >= 0;
}

int TDataSet::CompareBookmarks(const TBookmark &a, const TBookmark &b) const
{
    auto *self = const_cast<TDataSet *>(this);
    // A null or unknown bookmark counts as -1, before every row, so two such bookmarks compare
    // equal.
    const int ia = a.isNull() ? -1 : self->indexOfId(a.recordId());
    const int ib = b.isNull() ? -1 : self->indexOfId(b.recordId());
    return ia < ib ? -1 : (ia > ib ? 1 : 0);
}

// ---- controls and notifications ----

void TDataSet::DisableControls()
{
    // Disabled controls are not asked for what they hold: they write it now, into the record it was
    // typed for, so the posts and moves that follow keep it.
    if (m_disableCount == 0 && (m_state == TDataSetState::dsEdit || m_state == TDataSetState::dsInsert))
        UpdateRecord();
    // Calls nest; only the first clears the flag.
    if (m_disableCount++ == 0)
        m_stateChangedWhileDisabled = false;
}

void TDataSet::EnableControls()
{
    if (m_disableCount == 0)
        return;
    // At the last enable, a state update missed while disabled is sent first, then a full change.
    if (--m_disableCount == 0) {
        if (m_stateChangedWhileDisabled)
            dataEvent(TDataEvent::deUpdateState);
        dataEvent(TDataEvent::deDataSetChange);
    }
}

void TDataSet::setState(TDataSetState state)
{
    if (m_state == state)
        return;
    m_state = state;
    dataEvent(TDataEvent::deUpdateState);
}

void TDataSet::dataEvent(TDataEvent event, TField *field, int distance)
{
    const bool disabled = m_disableCount > 0;
    // Events still reach the sources, with the disabled flag, so each source decides what to pass
    // on.
    if (disabled && event == TDataEvent::deUpdateState)
        m_stateChangedWhileDisabled = true;
    if (m_dataSources.isEmpty())
        return;
    // A const copy: handlers may change the list, and iterating it does not detach it.
    const QList<TDataSource *> dataSourcesNow = m_dataSources;
    // A source that an earlier handler removed is skipped.
    for (TDataSource *source : dataSourcesNow)
        if (m_dataSources.contains(source))
            source->dataEvent(event, field, distance, disabled);
}

void TDataSet::addDataSource(TDataSource *source)
{
    if (!m_dataSources.contains(source))
        m_dataSources.append(source);
}

void TDataSet::removeDataSource(TDataSource *source)
{
    m_dataSources.removeAll(source);
}

bool TDataSet::IsLinkedTo(const TDataSource *dataSource) const
{
    return dataSource && m_dataSources.contains(const_cast<TDataSource *>(dataSource));
}

// ---- filter ----

void TDataSet::SetFilter(const QString &text)
{
    if (text != m_filterText)
        changeFilter(text, m_filtered, m_filterOptions);
}

void TDataSet::SetFiltered(bool filtered)
{
    if (filtered != m_filtered)
        changeFilter(m_filterText, filtered, m_filterOptions);
}

void TDataSet::SetFilterOptions(TFilterOptions options)
{
    if (options != m_filterOptions)
        changeFilter(m_filterText, m_filtered, options);
}

void TDataSet::changeFilter(const QString &text, bool filtered, TFilterOptions options)
{
    // A closed set only stores the settings; openDataSet applies them.
    if (!Active()) {
        m_filterText = text;
        m_filtered = filtered;
        m_filterOptions = options;
        return;
    }
    CheckBrowseMode();
    // Parsed before anything changes, so a malformed text leaves the filter in force.
    std::shared_ptr<FilterExpression> expression;
    if (filtered && !text.trimmed().isEmpty())
        expression = parseFilter(text, options);
    const bool wasFiltering = m_filtered;
    m_filterText = text;
    m_filtered = filtered;
    m_filterOptions = options;
    m_filterExpression = expression;
    // Turning the filter off also reloads. Changing the text or options while filtering is off
    // does not.
    if (filtered || wasFiltering)
        reloadAndFirst();
}

void TDataSet::SetOnFilterRecord(TFilterRecordEvent handler)
{
    m_onFilterRecord = std::move(handler);
    // A new handler takes effect at once on an open, filtered set.
    if (Active() && m_filtered)
        reloadAndFirst();
}

// Sets the position without browse-mode checks or scroll handlers.
void TDataSet::positionAt(int index, bool atEnd)
{
    m_current = index;
    m_bof = m_rows.isEmpty();
    m_eof = m_rows.isEmpty() || atEnd;
    fetchWindowAt(index);
    recalculate();
    dataEvent(TDataEvent::deDataSetChange);
}
