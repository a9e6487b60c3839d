#include "platform/ui/TtsDBGrid.h"

#include "platform/db/TDataLink.h"
#include "platform/db/TDataSet.h"
#include "platform/db/TDataSource.h"
#include "platform/db/TField.h"
#include "platform/ui/DataSetAction.h"
#include "platform/ui/DataSetTableModel.h"
#include "platform/ui/FieldColumnWidth.h"

#include <QHash>
#include <QKeyEvent>
#include <QTimer>

class TtsDBGrid::GridDataLink : public TDataLink
{
public:
    explicit GridDataLink(TtsDBGrid *grid)
        : m_grid(grid)
    {
    }
    void ActiveChanged() override { m_grid->linkActiveChanged(); }
    void LayoutChanged() override { m_grid->linkActiveChanged(); }
    void DataSetChanged() override { m_grid->linkDataSetChanged(); }
    void EditingChanged() override { m_grid->linkEditingChanged(); }
    void DataSetScrolled(int) override { m_grid->linkScrolled(); }
    void RecordChanged(TField *field) override { m_grid->linkRecordChanged(field); }
    void UpdateData() override { m_grid->linkUpdateData(); }

private:
    TtsDBGrid *m_grid;
};

TtsDBGrid::TtsDBGrid(QWidget *parent)
    : TtsCustomGrid(parent)
    , m_link(std::make_unique<GridDataLink>(this))
    , m_rows(new DataSetTableModel(this))
{
    setGridModel(m_rows);
}

TtsDBGrid::~TtsDBGrid()
{
    // The link goes first, so that no notice reaches a grid half torn down.
    m_link.reset();
}

TDataSource *TtsDBGrid::DataSource() const
{
    return m_link->DataSource();
}

void TtsDBGrid::SetDataSource(TDataSource *dataSource)
{
    if (dataSource == DataSource())
        return;
    m_link->SetDataSource(dataSource);
    linkActiveChanged();
}

TDataSet *TtsDBGrid::DataSet() const
{
    return m_link->Active() ? m_link->DataSet() : nullptr;
}

TField *TtsDBGrid::ColField(int col) const
{
    return m_rows->columnField(col);
}

void TtsDBGrid::SetCurrentDataRow(int row)
{
    if (TDataSet *dataSet = DataSet(); dataSet && row >= 1 && row <= dataSet->KnownRecordCount())
        dataSet->SetRecNo(row);
}

TBookmark TtsDBGrid::CurrentDataBookmark() const
{
    TDataSet *dataSet = DataSet();
    return dataSet ? dataSet->GetBookmark() : TBookmark();
}

void TtsDBGrid::SetCurrentDataBookmark(const TBookmark &bookmark)
{
    if (TDataSet *dataSet = DataSet())
        dataSet->GotoBookmark(bookmark);
}

int TtsDBGrid::RowOfBookmark(const TBookmark &bookmark) const
{
    TDataSet *dataSet = DataSet();
    if (!dataSet || bookmark.isNull())
        return 0;
    m_rows->fetchMore(); // the row may stand past those shown yet
    const int count = dataSet->KnownRecordCount();
    for (int index = 0; index < count; ++index)
        if (dataSet->BookmarkAt(index) == bookmark)
            return index + 1;
    return 0;
}

TBookmark TtsDBGrid::BookmarkOfRow(int row) const
{
    TDataSet *dataSet = DataSet();
    return dataSet && row >= 1 && row <= dataSet->KnownRecordCount() ? dataSet->BookmarkAt(row - 1)
                                                                      : TBookmark();
}

bool TtsDBGrid::BookmarkSelected(const TBookmark &bookmark) const
{
    return m_selected.contains(bookmark);
}

void TtsDBGrid::SetBookmarkSelected(const TBookmark &bookmark, bool selected)
{
    if (const int row = RowOfBookmark(bookmark))
        SetRowSelected(row, selected);
}

void TtsDBGrid::RefreshData()
{
    linkDataSetChanged();
}

void TtsDBGrid::linkActiveChanged()
{
    m_selected.clear();
    if (m_link->Active() && (Cols() == 0 || m_defaultColumns))
        buildDefaultColumns();
    m_rows->setDataSet(DataSet());
    followCursor();
}

void TtsDBGrid::linkDataSetChanged()
{
    // The source moved from one open data set to another: no active change comes, and the rows and
    // default columns must be the new set's.
    if (m_rows->dataSet() != DataSet()) {
        linkActiveChanged();
        return;
    }
    if (m_movingCursor) {
        // The view is told once the move is over (a move that posts changes the rows under it).
        m_reloadPending = true;
        return;
    }
    const int top = TopRow();
    // A large view read anew knows its first rows only: the grid keeps its place among the others.
    if (TDataSet *dataSet = DataSet(); dataSet && top + VisibleRows() > m_rows->liveRowCount())
        dataSet->FetchAll();
    if (m_rows->rowCount() == m_rows->liveRowCount()) {
        m_rows->refreshCells();
    } else {
        m_rows->reload();
        SetTopRow(top);
    }
    restoreSelection();
    followCursor();
}

void TtsDBGrid::linkEditingChanged()
{
    // Inserting adds a row and ending the insert takes it away; an edit changes only its own row.
    if (m_rows->rowCount() != m_rows->liveRowCount())
        linkDataSetChanged();
    else
        linkRecordChanged(nullptr);
}

void TtsDBGrid::linkScrolled()
{
    if (m_movingCursor)
        return;
    if (m_rows->rowCount() != m_rows->liveRowCount())
        linkDataSetChanged(); // the cursor went past the rows shown
    else
        followCursor();
}

void TtsDBGrid::linkRecordChanged(TField *)
{
    // A cell being edited keeps what the user typed; it goes into the field before a post.
    const bool editing
        = state() == QAbstractItemView::EditingState && currentIndex().row() + 1 == m_rows->currentRow();
    m_rows->refreshRow(m_rows->currentRow(), editing ? CurrentDataCol() : 0);
}

void TtsDBGrid::linkUpdateData()
{
    // A cell being edited gives its value to the field before the record is posted.
    if (state() == QAbstractItemView::EditingState)
        if (QWidget *editor = indexWidget(currentIndex()))
            commitData(editor);
}

void TtsDBGrid::buildDefaultColumns()
{
    clearColumns();
    m_buildingColumns = true;
    TDataSet *dataSet = m_link->DataSet();
    for (TField *field : dataSet->Fields()) {
        if (!field->Visible())
            continue;
        TtsColumn *column = InsertColumn(Cols() + 1, field->FieldName(), field->DisplayLabel());
        column->SetWidth(FieldColumnWidth(*field, fontMetrics()));
        if (field->DataType() == TFieldType::ftBoolean)
            column->SetControlType(TtsControlType::ctCheck);
        else if (field->DataType() == TFieldType::ftGraphic)
            column->SetControlType(TtsControlType::ctPicture);
    }
    m_buildingColumns = false;
    m_defaultColumns = true;
}

void TtsDBGrid::columnsDefined()
{
    if (!m_defaultColumns || m_buildingColumns)
        return;
    m_defaultColumns = false;
    clearColumns();
}

void TtsDBGrid::columnsChanged()
{
    m_rows->bindFields();
    m_rows->refreshCells();
}

void TtsDBGrid::followCursor()
{
    showCurrentRow(m_rows->currentRow());
}

void TtsDBGrid::restoreSelection()
{
    TDataSet *dataSet = DataSet();
    m_restoringSelection = true;
    ResetRowSelection();
    if (dataSet && !m_selected.isEmpty()) {
        m_rows->fetchMore(); // selected rows may stand past those shown yet
        QHash<qint64, int> rows;
        const int count = dataSet->KnownRecordCount();
        for (int index = 0; index < count; ++index)
            rows.insert(dataSet->BookmarkAt(index).recordId(), index + 1);
        QList<TBookmark> kept;
        for (const TBookmark &bookmark : std::as_const(m_selected)) {
            const int row = rows.value(bookmark.recordId());
            if (row == 0)
                continue;
            kept.append(bookmark);
            SetRowSelected(row, true);
        }
        m_selected = kept;
    } else {
        m_selected.clear();
    }
    m_restoringSelection = false;
}

void TtsDBGrid::currentRowMoved(int, int newRow)
{
    TDataSet *dataSet = DataSet();
    if (!dataSet || newRow < 1 || newRow == m_rows->currentRow() || newRow > dataSet->KnownRecordCount())
        return;
    m_movingCursor = true;
    // Leaving a changed record posts it; a post that fails keeps the record and the row.
    DataSetAction::run([&] { dataSet->SetRecNo(newRow); });
    m_movingCursor = false;
    // The view catches up once the selection model has finished moving its current row.
    QTimer::singleShot(0, this, [this, reload = std::exchange(m_reloadPending, false)] {
        if (reload)
            linkDataSetChanged();
        else
            followCursor();
    });
}

bool TtsDBGrid::prepareCellEdit(int, int row)
{
    TDataSet *dataSet = DataSet();
    if (!dataSet)
        return false;
    if (row != m_rows->currentRow())
        SetCurrentDataRow(row);
    return row == m_rows->currentRow() && m_link->Edit();
}

void TtsDBGrid::rowSelectionChanged(const QItemSelection &selected, const QItemSelection &deselected)
{
    if (m_restoringSelection || !DataSet())
        return;
    for (const QItemSelectionRange &range : deselected)
        for (int row = range.top() + 1; row <= range.bottom() + 1; ++row)
            m_selected.removeAll(BookmarkOfRow(row));
    for (const QItemSelectionRange &range : selected)
        for (int row = range.top() + 1; row <= range.bottom() + 1; ++row) {
            const TBookmark bookmark = BookmarkOfRow(row);
            if (!bookmark.isNull() && !m_selected.contains(bookmark))
                m_selected.append(bookmark);
        }
}

void TtsDBGrid::keyPressEvent(QKeyEvent *event)
{
    TDataSet *dataSet = DataSet();
    if (dataSet && state() != QAbstractItemView::EditingState) {
        bool handled = true; // also when the data set refused the step
        DataSetAction::run([&] {
            if (event->key() == Qt::Key_Escape
                && (dataSet->State() == TDataSetState::dsEdit || dataSet->State() == TDataSetState::dsInsert))
                dataSet->Cancel();
            else if (event->key() == Qt::Key_Down && m_autoInsert && GridMode() == TtsGridMode::gmEdit
                && dataSet->State() == TDataSetState::dsBrowse && dataSet->AllRecordsKnown()
                && CurrentDataRow() == dataSet->KnownRecordCount()
                && dataSet->CanModify())
                dataSet->Append();
            else
                handled = false;
        });
        if (handled)
            return;
    }
    TtsCustomGrid::keyPressEvent(event);
}
