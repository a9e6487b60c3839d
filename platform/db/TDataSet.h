#pragma once

#include "platform/PlatformCoreGlobal.h"

#include "platform/db/DataSetTypes.h"
#include "platform/db/EDatabaseError.h"
#include "platform/db/PackedRow.h"
#include "platform/db/TField.h"
#include "platform/db/TFieldDefs.h"
#include "platform/db/ViewRows.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QVariant>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

class FilterExpression;
class TDataSource;

// A cursor over rows: the base of TTable and TQuery, with the original library's states, navigation,
// editing and events. A property of the original is a getter with the property's name and a setter
// SetName; an event is a std::function property (BeforePost / SetBeforePost).
//
// What a client relies on:
// - The cursor holds the rows of its view (order, range, master link, filter) and moves in memory; Post
//   and Delete write through to the database at once. Rows posted through another data set on the same
//   table show up no later than the next Refresh, First, Locate, key search, range or filter change. A
//   row deleted or changed through another data set reads as such (deleted: null) once this cursor
//   next moves onto it (the other rows of the view, as a grid reads them, keep what was read); until
//   the view reloads it stays in the view, refuses Edit ("Record/key deleted"), and Delete on it only
//   drops it from the view.
// - Moving the cursor (First, Next, Locate, ...) while editing posts the edit first when it changed
//   anything and cancels it otherwise (CheckBrowseMode); the controls write what they hold first, so a
//   value typed but not yet written counts as a change. Edit on an empty data set inserts.
// - Event order, each hook DoX calling the assigned handler X:
//     Open:   BeforeOpen, (fields created, rows read), AfterOpen, AfterScroll (when not empty)
//     Close:  BeforeClose, (a pending edit is discarded), AfterClose
//     Insert/Append: BeforeInsert, BeforeScroll, (insert state, master-link fields filled), OnNewRecord,
//             AfterInsert, AfterScroll; fields set in OnNewRecord do not make the record Modified
//     Edit:   BeforeEdit, (the record re-read; OnEditError on failure), AfterEdit
//     Post:   (controls write pending values), BeforePost, (required fields checked, row written;
//             OnPostError on failure), AfterPost
//     Cancel: BeforeCancel, (edit discarded), AfterCancel
//     Delete: BeforeDelete, BeforeScroll, (row deleted; OnDeleteError on failure), AfterDelete,
//             AfterScroll
//     Moves:  BeforeScroll, (move), AfterScroll; both also when Next stands at the end already
//     Locate: BeforeScroll, then AfterScroll only when found
//     Refresh: BeforeRefresh, (pending edit posted, rows re-read, cursor kept on its record),
//             AfterRefresh
// - Handlers may use other data sets, and this one, while an operation runs; an exception thrown by a
//   Before handler (Abort() for a silent one) stops the operation and leaves the data set as it was.
// - Errors are EDatabaseError (EDBEngineError for the database's own errors). The error handlers get
//   the error and choose daFail (raise, the default), daAbort (silent EAbort) or daRetry.
// - Data sources are told of every change (see TDataSource); DisableControls stops that for controls
//   until the matching EnableControls, which sends one deDataSetChange. Controls of a record being
//   edited write what they hold when they are disabled. Master/detail links and query parameter links
//   keep following while controls are disabled.
class PLATFORM_CORE_EXPORT TDataSet : public QObject
{
    Q_OBJECT
public:
    using TDataSetNotifyEvent = std::function<void(TDataSet *dataSet)>;
    using TDataSetErrorEvent
        = std::function<void(TDataSet *dataSet, EDatabaseError &error, TDataAction &action)>;
    using TFilterRecordEvent = std::function<void(TDataSet *dataSet, bool &accept)>;

    explicit TDataSet(QObject *owner = nullptr);
    ~TDataSet() override;

    // State
    TDataSetState State() const { return m_state; }
    bool Active() const { return m_state != TDataSetState::dsInactive; }
    void SetActive(bool active);
    void Open() { SetActive(true); }
    void Close() { SetActive(false); }

    // Navigation. RecNo is 1-based (0 when empty or inserting); SetRecNo moves like MoveBy.
    void First();
    void Last();
    void Next() { MoveBy(1); }
    void Prior() { MoveBy(-1); }
    int MoveBy(int distance);
    bool Eof() const { return m_eof; }
    bool Bof() const { return m_bof; }
    int RecNo() const;
    void SetRecNo(int recNo);
    int RecordCount() const;
    bool IsEmpty() const { return m_rows.isEmpty() && m_state != TDataSetState::dsInsert; }
    // A large view reads where its later rows stand only when something needs them (the record count, a
    // move past the rows known, a search, a write); until then it knows its first rows only.
    int KnownRecordCount() const { return m_rows.size(); }
    bool AllRecordsKnown() const { return !m_rows.hasRest(); }
    void FetchAll() { readAllRows(); }

    // Editing
    void Insert();
    void Append();
    void Edit();
    void Post();
    void Cancel();
    void Delete();
    void CheckBrowseMode();
    void UpdateRecord(); // controls write their pending values (deUpdateRecord)
    bool Modified() const { return m_modified; }
    virtual bool CanModify() const;
    void ClearFields(); // every data field of the record being edited becomes null

    // Fields
    const QList<TField *> &Fields() const { return m_fields; }
    int FieldCount() const { return int(m_fields.size()); }
    TField *FieldByName(const QString &fieldName) const; // raises "Field '%s' not found"
    TField *FindField(const QString &fieldName) const;   // none when unknown; names ignore case
    void GetFieldNames(QStringList &list) const;
    TFieldDefs &FieldDefs() { return m_fieldDefs; }
    // Lookup and calculated fields are added while closed and kept across Close/Open.
    TField *AddLookupField(const QString &fieldName, TFieldType dataType, int size, TDataSet *lookupDataSet,
        const QString &keyFields, const QString &lookupKeyFields, const QString &lookupResultField);
    TField *AddCalculatedField(const QString &fieldName, TFieldType dataType, int size = 0);
    bool AutoCalcFields() const { return m_autoCalcFields; }
    void SetAutoCalcFields(bool on) { m_autoCalcFields = on; }

    // Search. keyFields are ";"-separated; keyValues is one value or a QVariantList of one per field.
    // Lookup gives one value (or a QVariantList for several result fields), null when not found; it
    // does not move the cursor and fires no event.
    bool Locate(const QString &keyFields, const QVariant &keyValues, TLocateOptions options = {});
    QVariant Lookup(const QString &keyFields, const QVariant &keyValues, const QString &resultFields);

    // Bookmarks
    TBookmark GetBookmark() const;
    void GotoBookmark(const TBookmark &bookmark); // raises "Record not found" when the record is gone
    void FreeBookmark(TBookmark &bookmark) { bookmark = TBookmark(); }
    bool BookmarkValid(const TBookmark &bookmark) const;
    int CompareBookmarks(const TBookmark &a, const TBookmark &b) const; // -1, 0, 1 in view order
    TBookmark Bookmark() const { return GetBookmark(); }
    void SetBookmark(const TBookmark &bookmark) { GotoBookmark(bookmark); }

    // Reading rows of the view without moving the cursor and without events (for grids). index is
    // 0-based in view order; the current record's pending edit is shown for the current index.
    QVariant FieldValueAt(int index, const TField *field);
    TBookmark BookmarkAt(int index) const;

    void DisableControls();
    void EnableControls();
    bool ControlsDisabled() const { return m_disableCount > 0; }
    void Refresh();

    // Filter text in the original syntax (see FilterExpression); applied while Filtered. Field names it
    // uses are checked when it takes effect ("Field '%s' not found"); a malformed text raises an error
    // naming the position and leaves the previous filter in force.
    const QString &Filter() const { return m_filterText; }
    void SetFilter(const QString &text);
    bool Filtered() const { return m_filtered; }
    void SetFiltered(bool filtered);
    TFilterOptions FilterOptions() const { return m_filterOptions; }
    void SetFilterOptions(TFilterOptions options);

    bool IsLinkedTo(const TDataSource *dataSource) const;

    // Events
    const TDataSetNotifyEvent &BeforeOpen() const { return m_beforeOpen; }
    void SetBeforeOpen(TDataSetNotifyEvent handler) { m_beforeOpen = std::move(handler); }
    const TDataSetNotifyEvent &AfterOpen() const { return m_afterOpen; }
    void SetAfterOpen(TDataSetNotifyEvent handler) { m_afterOpen = std::move(handler); }
    const TDataSetNotifyEvent &BeforeClose() const { return m_beforeClose; }
    void SetBeforeClose(TDataSetNotifyEvent handler) { m_beforeClose = std::move(handler); }
    const TDataSetNotifyEvent &AfterClose() const { return m_afterClose; }
    void SetAfterClose(TDataSetNotifyEvent handler) { m_afterClose = std::move(handler); }
    const TDataSetNotifyEvent &BeforeInsert() const { return m_beforeInsert; }
    void SetBeforeInsert(TDataSetNotifyEvent handler) { m_beforeInsert = std::move(handler); }
    const TDataSetNotifyEvent &AfterInsert() const { return m_afterInsert; }
    void SetAfterInsert(TDataSetNotifyEvent handler) { m_afterInsert = std::move(handler); }
    const TDataSetNotifyEvent &BeforeEdit() const { return m_beforeEdit; }
    void SetBeforeEdit(TDataSetNotifyEvent handler) { m_beforeEdit = std::move(handler); }
    const TDataSetNotifyEvent &AfterEdit() const { return m_afterEdit; }
    void SetAfterEdit(TDataSetNotifyEvent handler) { m_afterEdit = std::move(handler); }
    const TDataSetNotifyEvent &BeforePost() const { return m_beforePost; }
    void SetBeforePost(TDataSetNotifyEvent handler) { m_beforePost = std::move(handler); }
    const TDataSetNotifyEvent &AfterPost() const { return m_afterPost; }
    void SetAfterPost(TDataSetNotifyEvent handler) { m_afterPost = std::move(handler); }
    const TDataSetNotifyEvent &BeforeCancel() const { return m_beforeCancel; }
    void SetBeforeCancel(TDataSetNotifyEvent handler) { m_beforeCancel = std::move(handler); }
    const TDataSetNotifyEvent &AfterCancel() const { return m_afterCancel; }
    void SetAfterCancel(TDataSetNotifyEvent handler) { m_afterCancel = std::move(handler); }
    const TDataSetNotifyEvent &BeforeDelete() const { return m_beforeDelete; }
    void SetBeforeDelete(TDataSetNotifyEvent handler) { m_beforeDelete = std::move(handler); }
    const TDataSetNotifyEvent &AfterDelete() const { return m_afterDelete; }
    void SetAfterDelete(TDataSetNotifyEvent handler) { m_afterDelete = std::move(handler); }
    const TDataSetNotifyEvent &BeforeScroll() const { return m_beforeScroll; }
    void SetBeforeScroll(TDataSetNotifyEvent handler) { m_beforeScroll = std::move(handler); }
    const TDataSetNotifyEvent &AfterScroll() const { return m_afterScroll; }
    void SetAfterScroll(TDataSetNotifyEvent handler) { m_afterScroll = std::move(handler); }
    const TDataSetNotifyEvent &BeforeRefresh() const { return m_beforeRefresh; }
    void SetBeforeRefresh(TDataSetNotifyEvent handler) { m_beforeRefresh = std::move(handler); }
    const TDataSetNotifyEvent &AfterRefresh() const { return m_afterRefresh; }
    void SetAfterRefresh(TDataSetNotifyEvent handler) { m_afterRefresh = std::move(handler); }
    const TDataSetNotifyEvent &OnNewRecord() const { return m_onNewRecord; }
    void SetOnNewRecord(TDataSetNotifyEvent handler) { m_onNewRecord = std::move(handler); }
    const TDataSetNotifyEvent &OnCalcFields() const { return m_onCalcFields; }
    void SetOnCalcFields(TDataSetNotifyEvent handler) { m_onCalcFields = std::move(handler); }
    const TFilterRecordEvent &OnFilterRecord() const { return m_onFilterRecord; }
    void SetOnFilterRecord(TFilterRecordEvent handler);
    const TDataSetErrorEvent &OnPostError() const { return m_onPostError; }
    void SetOnPostError(TDataSetErrorEvent handler) { m_onPostError = std::move(handler); }
    const TDataSetErrorEvent &OnEditError() const { return m_onEditError; }
    void SetOnEditError(TDataSetErrorEvent handler) { m_onEditError = std::move(handler); }
    const TDataSetErrorEvent &OnDeleteError() const { return m_onDeleteError; }
    void SetOnDeleteError(TDataSetErrorEvent handler) { m_onDeleteError = std::move(handler); }

    // The name used in messages: the object name, else the class's own description.
    virtual QString displayName() const;

protected:
    // The hooks, in the original's slot order; each calls the assigned handler. A subclass overrides
    // them and calls the inherited hook where its own work belongs.
    virtual void DoAfterCancel();
    virtual void DoAfterClose();
    virtual void DoAfterDelete();
    virtual void DoAfterEdit();
    virtual void DoAfterInsert();
    virtual void DoAfterOpen();
    virtual void DoAfterPost();
    virtual void DoAfterRefresh();
    virtual void DoAfterScroll();
    virtual void DoBeforeCancel();
    virtual void DoBeforeClose();
    virtual void DoBeforeDelete();
    virtual void DoBeforeEdit();
    virtual void DoBeforeInsert();
    virtual void DoBeforeOpen();
    virtual void DoBeforePost();
    virtual void DoBeforeRefresh();
    virtual void DoBeforeScroll();
    virtual void DoOnCalcFields();
    virtual void DoOnNewRecord();

    // What a concrete data set supplies. OpenCursor gives the data fields in column order;
    // LoadRecords fills the view in order: rows with their cells (packed into loadingArena()) or
    // values, then, past what the view keeps in memory, ids alone (never when needValues).
    virtual QList<TFieldDef> OpenCursor() = 0;
    virtual void CloseCursor() { }
    virtual void LoadRecords(ViewRows &rows, bool needValues) = 0;
    virtual bool ReadRecord(qint64 id, QVariantList &values);
    // Reads the rows of these ids packed (PackedRow) into the arena, rows[i] for ids[i], null for a row
    // that is gone. False when the data set cannot; its rows are then read one at a time (ReadRecord).
    virtual bool PackRecords(
        const std::vector<qint64> &ids, RowArena &arena, std::vector<const char *> &rows);
    // Writes; values hold every data field in stored form and may be completed by the writer
    // (an auto-increment value). They raise EDatabaseError.
    virtual qint64 WriteNewRecord(QVariantList &values);
    virtual void WriteChangedRecord(qint64 id, QVariantList &values, const QVariantList &oldValues);
    virtual void RemoveRecord(qint64 id);
    // The index in the view where a posted row goes; by default where it was inserted or stood.
    virtual int PlaceForPostedRecord(qint64 id, const QVariantList &values, int suggested);
    // True when rows may have changed since the view was loaded (a write by another data set).
    virtual bool ViewOutdated() const { return false; }
    // Fills fields of a new record before OnNewRecord (the master-link fields of a detail table).
    virtual void InitNewRecord() { }
    // Called when the rows were (re)loaded, so a subclass can note what it read.
    virtual void ViewLoaded() { }

    // For subclasses: reload the view and stand on the first row (with scroll events and a
    // deDataSetChange), as after a range, key or filter change.
    void reloadAndFirst();
    // Reload keeping the cursor on its record when it is still there; no events but deDataSetChange.
    void reloadKeepingPosition();
    // Reloads only when ViewOutdated().
    void refreshIfOutdated();
    const ViewRows &viewRows() const
    {
        readAllRows();
        return m_rows;
    }
    int currentIndex() const { return m_current; }
    void moveToIndex(int index); // with BeforeScroll/AfterScroll and deDataSetChange
    // Stands on a row without scroll events (recalculates and sends deDataSetChange); atEnd leaves Eof
    // set, as after a search that ran past the last row.
    void positionAt(int index, bool atEnd = false);
    int indexOfRecord(qint64 id) { return indexOfId(id); }
    // Where LoadRecords packs the rows of the view being loaded.
    RowArena &loadingArena() { return m_arena; }
    // A row's values, read or unpacked when needed.
    const QVariantList &valuesAt(int index) { return recordValues(index); }
    void setState(TDataSetState state);
    void dataEvent(TDataEvent event, TField *field = nullptr, int distance = 0);
    void checkActive() const;
    void checkInactive() const;
    [[noreturn]] void raiseError(const QString &message) const;
    // The values the fields read in the current state (key buffer, edit buffer or current row).
    QVariantList &keyBuffer() { return m_keyBuffer; }
    QList<bool> &keyAssigned() { return m_keyAssigned; }
    // Ends set-key state: commit keeps the key buffer for the search that follows.
    virtual void PostKeyBuffer(bool commit);
    void setFieldDefsReader(std::function<QList<TFieldDef>()> reader)
    {
        m_fieldDefs.setReader(std::move(reader));
    }
    const QVariantList &currentValues();
    int dataFieldCount() const { return m_dataFieldCount; }
    TField *dataField(int column) const { return m_fields.at(column); }
    // Runs op; on EDatabaseError asks the error handler (fail, abort or retry).
    void checkOperation(const std::function<void()> &op, const TDataSetErrorEvent &onError);
    // Values converted for comparing with the given fields' stored values.
    QVariantList keyValuesFor(const QList<TField *> &fields, const QVariant &keyValues) const;
    QList<TField *> fieldList(const QString &names) const; // raises for unknown names

private:
    friend class TField;
    friend class TDataSource;
    void openDataSet();
    void closeDataSet();
    void loadView();
    void moveToFirst(bool reload); // reloads the view when asked to or when it is outdated
    void applyFilterTo(ViewRows &rows);
    bool acceptsRecord(const QVariantList &values);
    const QVariantList &recordValues(int index);
    // One data cell of a row in stored form; a row still packed as read is not unpacked for it.
    QVariant storedCellAt(int index, int column);
    // A row past the in-memory part read its values; the oldest such rows give them back.
    void noteFetched(int index);
    void recheckCurrentIfOutdated();
    // Rows the view holds no values for are read a window at a time, around the row asked for.
    void fetchWindowAt(int index);
    void dropWindow();
    int indexOfId(qint64 id) const;
    // A view loaded in part reads the ids of its other rows (see ViewRows::hasRest).
    void readAllRows() const;
    // A lookup or calculated field, placed after the data fields while the data set is closed.
    TField *addFieldAfterData(const QString &fieldName, TFieldType dataType, int size, TFieldKind kind);
    void beginInsert(bool append);
    void restoreAfterFailedInsert();
    // Leaves edit or insert mode for browsing, on the current row or the last one, with the edits dropped.
    void returnToBrowse();
    void recalculate();
    void calculateInto(const QVariantList &values, QVariantList &calcValues);
    // Runs work with the fields reading the given row in a temporary state (filter, calculation).
    void runOnRecord(TDataSetState state, const QVariantList &values, QVariantList &calcValues,
        const std::function<void()> &work);
    QVariant readField(const TField *field);
    // The cell of data field index of the current row while browsing a row still packed as read; the
    // fields' getters convert it without building a value first.
    bool packedCell(int index, StoredCell &cell) const
    {
        if (m_state != TDataSetState::dsBrowse || index < 0 || index >= m_dataFieldCount || m_current < 0
            || m_current >= m_rows.size())
            return false;
        const char *packed = m_rows.packed(m_current);
        if (!packed)
            return false;
        cell = PackedRow::storedCell(packed, index);
        return true;
    }
    QVariant oldFieldValue(const TField *field);
    void writeField(TField *field, const QVariant &stored);
    QVariant lookupValue(const TField *field, const QVariantList &values, const QVariantList &calcValues);
    int findRecord(const QList<TField *> &fields, const QVariantList &values, TLocateOptions options);
    bool recordMatches(
        int index, const QList<TField *> &fields, const QVariantList &values, TLocateOptions options);
    void checkRequiredFields();
    std::shared_ptr<FilterExpression> parseFilter(const QString &text, TFilterOptions options) const;
    void changeFilter(const QString &text, bool filtered, TFilterOptions options);
    void addDataSource(TDataSource *source);
    void removeDataSource(TDataSource *source);
    void callHandler(const TDataSetNotifyEvent &handler)
    {
        if (handler)
            handler(this);
    }

    TDataSetState m_state = TDataSetState::dsInactive;
    mutable ViewRows m_rows; // read whole only when needed
    ViewRows m_spareRows; // emptied, kept for its room
    int m_current = -1;
    bool m_bof = true;
    bool m_eof = true;
    // Ids of the rows past the in-memory part that read their values, oldest first, dropped past a bound.
    std::deque<qint64> m_fetchedIds;
    RowArena m_windowArena;    // the cells of the rows in the window
    int m_windowFirst = -1;    // where the last window started, to read the next one the same way
    mutable quint64 m_viewVersion = 0; // grows on every change of the view's rows

    QList<TField *> m_fields; // the data fields, then lookup and calculated fields
    int m_dataFieldCount = 0;
    QList<TFieldType> m_dataTypes;
    RowArena m_arena; // the packed rows of the view (and of the one being loaded)
    mutable QHash<QString, TField *> m_fieldIndex; // names as spelled and lower-cased, for wide data sets
    TFieldDefs m_fieldDefs;
    QVariantList m_editBuffer;
    QVariantList m_keyBuffer;
    QList<bool> m_keyAssigned;
    int m_currentBeforeInsert = -1;
    int m_insertIndex = -1; // where an inserted row stands in the view until posted
    bool m_modified = false;
    bool m_autoCalcFields = true;
    QVariantList m_calcValues; // lookup and calculated values of the current record
    bool m_calcValid = false;
    const QVariantList *m_tempValues = nullptr; // the row under test in dsFilter / dsCalcFields
    QVariantList *m_tempCalcValues = nullptr;
    TDataSetState m_stateBeforeTemp = TDataSetState::dsInactive;

    QString m_filterText;
    bool m_filtered = false;
    TFilterOptions m_filterOptions;
    std::shared_ptr<FilterExpression> m_filterExpression;

    int m_disableCount = 0;
    bool m_stateChangedWhileDisabled = false;
    QList<TDataSource *> m_dataSources;
    struct LookupIndex
    {
        quint64 viewVersion = 0;
        QHash<QString, int> firstIndexOfKey;
    };
    QHash<QString, LookupIndex> m_lookupIndexes;

    TDataSetNotifyEvent m_beforeOpen, m_afterOpen, m_beforeClose, m_afterClose, m_beforeInsert, m_afterInsert,
        m_beforeEdit, m_afterEdit, m_beforePost, m_afterPost, m_beforeCancel, m_afterCancel, m_beforeDelete,
        m_afterDelete, m_beforeScroll, m_afterScroll, m_beforeRefresh, m_afterRefresh, m_onNewRecord,
        m_onCalcFields;
    TFilterRecordEvent m_onFilterRecord;
    TDataSetErrorEvent m_onPostError, m_onEditError, m_onDeleteError;
};
