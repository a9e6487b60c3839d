/*
 * A table view that keeps an ordered list of TtsColumn objects, maps the screens' 1-based column
 * and row numbers onto the model's 0-based indexes, and forwards mouse, key, focus, drag and edit
 * happenings to optional m_on callbacks. A column's change flows from TtsColumn::changed into
 * columnChanged, which re-applies its width and hidden state and refreshes the model. When
 * scrollsByColumns() holds, sideways scrolling hides whole columns after the fixed ones instead of
 * shifting pixels: m_colsScrolledOut counts the visible non-fixed columns taken out, the
 * horizontal scroll bar's value mirrors it, and m_settingScroll keeps the bar's own updates from
 * feeding back. Cell writes go through editCell, and rows are selected only through Ctrl, Shift,
 * the row bar or the row-select methods.
 */
#include "platform/ui/TtsCustomGrid.h"

#include "platform/ui/DataSetAction.h"
#include "platform/ui/TtsGridDelegate.h"
#include "platform/ui/TtsGridModel.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QHeaderView>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>

TtsCustomGrid::TtsCustomGrid(QWidget *parent)
    : QTableView(parent)
{
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
        | QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    setDragEnabled(false);
    // Drag events reach the view through its viewport, so the viewport has to accept drops as
    // well.
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setItemDelegate(new TtsGridDelegate(this));
    // Uniform rows keep scrolling through many rows cheap.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Rows follow the font: a font 16 pixels high gives rows of 22 pixels.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    verticalHeader()->setMinimumSectionSize(4);
    verticalHeader()->setFixedWidth(12);
    horizontalHeader()->setHighlightSections(false);
    // Presses on the heading are watched here so that eventFilter can report them through
    // MouseDown.
    horizontalHeader()->viewport()->installEventFilter(this);
    // Only a shown, existing column with a positive size keeps the user's width, so hiding a
    // section leaves the remembered width alone; rememberWidth does not call changed, so no resize
    // loops back into the header.
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int index, int, int size) {
        if (index < Cols() && size > 0 && !horizontalHeader()->isSectionHidden(index))
            m_columns[index]->rememberWidth(size);
    });
    connect(this, &QAbstractItemView::clicked, this, [this](const QModelIndex &index) {
        if (m_onClickCell)
            m_onClickCell(this, index.column() + 1, index.row() + 1);
        // A cell with a drop-down opens it at the first click, as a combo box does.
        const TtsColumn *column = Col(index.column() + 1);
        // The drop-down opens only when no editor is open yet and the model marks the cell
        // editable.
        if (column && column->ButtonType() == TtsButtonType::btCombo && state() != QAbstractItemView::EditingState
            && (index.flags() & Qt::ItemIsEditable))
            edit(index);
    });
}

TtsCustomGrid::~TtsCustomGrid() = default;

void TtsCustomGrid::setGridModel(TtsGridModel *model)
{
    m_model = model;
    setModel(model);
    // A model reset rebuilds the header's sections, so the widths and hidden states are applied
    // again after each reset.
    connect(model, &QAbstractItemModel::modelReset, this, &TtsCustomGrid::applyAllColumns);
    applyAllColumns();
}

TtsColumn *TtsCustomGrid::Col(int col) const
{
    // Out-of-range numbers give nullptr, e.g. Col(0) or Col(Cols() + 1).
    return col >= 1 && col <= Cols() ? m_columns[col - 1].get() : nullptr;
}

TtsColumn *TtsCustomGrid::InsertColumn(int col, const QString &fieldName, const QString &heading)
{
    columnsDefined();
    // Out-of-range positions are clamped: with 3 columns, col 9 appends as column 4, and col 0 or
    // less inserts first.
    const int index = std::clamp(col - 1, 0, Cols());
    // The model is told before and after the list changes, so the view never sees a column count
    // that disagrees with m_columns.
    if (m_model)
        m_model->beginColumnInsert(index);
    m_columns.insert(m_columns.begin() + index, std::make_unique<TtsColumn>(this, fieldName, heading));
    if (m_model) {
        m_model->columnInserted(index);
        m_model->endColumnInsert();
    }
    applyAllColumns();
    columnsChanged();
    return m_columns[index].get();
}

void TtsCustomGrid::DeleteColumn(int col)
{
    // A column number that does not exist changes nothing.
    if (!Col(col))
        return;
    columnsDefined();
    if (m_model)
        m_model->beginColumnRemove(col - 1);
    m_columns.erase(m_columns.begin() + (col - 1));
    if (m_model) {
        m_model->columnRemoved(col - 1);
        m_model->endColumnRemove();
    }
    applyAllColumns();
    columnsChanged();
}

void TtsCustomGrid::ResetColumns()
{
    columnsDefined();
    clearColumns();
}

// Unlike ResetColumns, this does not call columnsDefined first.
void TtsCustomGrid::clearColumns()
{
    if (m_model)
        m_model->beginReset();
    m_columns.clear();
    if (m_model)
        m_model->endReset();
    columnsChanged();
}

int TtsCustomGrid::Rows() const
{
    return m_model ? m_model->rowCount() : 0;
}

int TtsCustomGrid::CurrentDataRow() const
{
    const QModelIndex current = currentIndex();
    return current.isValid() ? current.row() + 1 : 0;
}

int TtsCustomGrid::CurrentDataCol() const
{
    const QModelIndex current = currentIndex();
    return current.isValid() ? current.column() + 1 : 0;
}

void TtsCustomGrid::SetCurrentDataRow(int row)
{
    if (!m_model || row < 1 || row > Rows())
        return;
    // The current column is kept; NoUpdate moves the current cell without touching the row
    // selection, and currentRowMoved is called for this move.
    const int column = currentIndex().isValid() ? currentIndex().column() : 0;
    selectionModel()->setCurrentIndex(m_model->index(row - 1, column), QItemSelectionModel::NoUpdate);
}

void TtsCustomGrid::showCurrentRow(int row)
{
    if (!m_model || !selectionModel())
        return;
    const int column = currentIndex().isValid() ? currentIndex().column() : 0;
    // A row out of range clears the current cell.
    const QModelIndex target = row >= 1 && row <= Rows() ? m_model->index(row - 1, column) : QModelIndex();
    if (target == currentIndex())
        return;
    // The flag keeps currentChanged from calling currentRowMoved for this move, while
    // m_onRowChanged is still called.
    m_movingProgrammatically = true;
    selectionModel()->setCurrentIndex(target, QItemSelectionModel::NoUpdate);
    m_movingProgrammatically = false;
    if (target.isValid())
        scrollTo(target);
}

int TtsCustomGrid::TopRow() const
{
    // rowAt gives -1 when no row is at the top, so an empty grid reports 0.
    return rowAt(0) + 1;
}

void TtsCustomGrid::SetTopRow(int row)
{
    // The pending layout is done first so the scroll bar has its current range; the bar counts
    // whole rows, so row 5 sets it to 4, and row 0 or less goes to the top.
    executeDelayedItemsLayout();
    verticalScrollBar()->setValue(std::max(row, 1) - 1);
}

int TtsCustomGrid::VisibleRows() const
{
    // A partly shown row does not count: a viewport 200 pixels high with 22-pixel rows gives 9;
    // the max guards against dividing by zero.
    return viewport()->height() / std::max(RowHeight(), 1);
}

void TtsCustomGrid::PutCellInView(int col, int row)
{
    executeDelayedItemsLayout();
    if (m_model && row >= 1 && row <= Rows())
        scrollTo(m_model->index(row - 1, std::clamp(col, 1, std::max(Cols(), 1)) - 1));
}

QPoint TtsCustomGrid::clientPoint(const QWidget *from, const QPoint &point) const
{
    // Grid-relative coordinates measured from inside the frame, the same frame CellFromXY adds
    // back.
    return from->mapTo(this, point) - QPoint(frameWidth(), frameWidth());
}

bool TtsCustomGrid::CellFromXY(int x, int y, int &col, int &row) const
{
    // Both outputs are 0 when the point is outside the viewport or over no cell.
    col = row = 0;
    const QPoint inViewport = viewport()->mapFrom(this, QPoint(x + frameWidth(), y + frameWidth()));
    if (!viewport()->rect().contains(inViewport))
        return false;
    const QModelIndex index = indexAt(inViewport);
    if (!index.isValid())
        return false;
    col = index.column() + 1;
    row = index.row() + 1;
    return true;
}

int TtsCustomGrid::HeadingHeight() const
{
    return horizontalHeader()->isHidden() ? 0 : horizontalHeader()->height();
}

void TtsCustomGrid::SetHeadingHeight(int height)
{
    horizontalHeader()->setFixedHeight(height);
}

bool TtsCustomGrid::HeadingOn() const
{
    return !horizontalHeader()->isHidden();
}

void TtsCustomGrid::SetHeadingOn(bool on)
{
    horizontalHeader()->setVisible(on);
}

int TtsCustomGrid::RowHeight() const
{
    // All rows share the default size, since the row bar's sections are fixed.
    return verticalHeader()->defaultSectionSize();
}

void TtsCustomGrid::SetRowHeight(int height)
{
    verticalHeader()->setDefaultSectionSize(height);
}

bool TtsCustomGrid::RowBarOn() const
{
    return !verticalHeader()->isHidden();
}

void TtsCustomGrid::SetRowBarOn(bool on)
{
    verticalHeader()->setVisible(on);
}

void TtsCustomGrid::SetGridMode(TtsGridMode mode)
{
    m_gridMode = mode;
    // Refreshing the cells makes the view read editability again for the new mode.
    if (m_model)
        m_model->refreshCells();
}

bool TtsCustomGrid::CellEditable(int col, int row) const
{
    const TtsColumn *column = Col(col);
    // Checks run from the column to the mode to the row range; a missing or read-only column, any
    // mode but gmEdit, or a row out of range makes the cell not editable.
    if (!column || column->ReadOnly() || m_gridMode != TtsGridMode::gmEdit || row < 1 || row > Rows())
        return false;
    // A cell's buttons (drop-down, spin, button) report to the screen even where the cell itself
    // cannot be stored.
    return column->ButtonType() != TtsButtonType::btNone || (m_model && m_model->canModify(col));
}

void TtsCustomGrid::SetRowSelectMode(TtsRowSelectMode mode)
{
    m_rowSelectMode = mode;
    switch (mode) {
    case TtsRowSelectMode::rsNone:
        // The selection is cleared before selecting is turned off, so no rows stay marked.
        ResetRowSelection();
        setSelectionMode(QAbstractItemView::NoSelection);
        break;
    case TtsRowSelectMode::rsSingle:
        setSelectionMode(QAbstractItemView::SingleSelection);
        break;
    case TtsRowSelectMode::rsMulti:
        setSelectionMode(QAbstractItemView::ExtendedSelection);
        break;
    }
}

bool TtsCustomGrid::RowSelected(int row) const
{
    return selectionModel() && row >= 1 && selectionModel()->isRowSelected(row - 1, {});
}

void TtsCustomGrid::SetRowSelected(int row, bool selected)
{
    SelectRows(row, row, selected);
}

void TtsCustomGrid::SelectRows(int fromRow, int toRow, bool selected)
{
    if (!m_model || m_rowSelectMode == TtsRowSelectMode::rsNone)
        return;
    fromRow = std::max(fromRow, 1);
    toRow = std::min(toRow, Rows());
    // The range is first clamped to 1..Rows(); an empty range or a grid without columns selects
    // nothing.
    if (fromRow > toRow || Cols() == 0)
        return;
    // A single-select grid keeps only the last row of the range and replaces any earlier
    // selection: SelectRows(3, 7, true) leaves row 7 alone selected.
    if (m_rowSelectMode == TtsRowSelectMode::rsSingle && selected)
        fromRow = toRow;
    const QItemSelection range(m_model->index(fromRow - 1, 0), m_model->index(toRow - 1, Cols() - 1));
    QItemSelectionModel::SelectionFlags command
        = selected ? QItemSelectionModel::Select : QItemSelectionModel::Deselect;
    if (m_rowSelectMode == TtsRowSelectMode::rsSingle && selected)
        command = QItemSelectionModel::ClearAndSelect;
    selectionModel()->select(range, command | QItemSelectionModel::Rows);
}

void TtsCustomGrid::ResetRowSelection()
{
    if (selectionModel() && selectionModel()->hasSelection())
        selectionModel()->clearSelection();
}

int TtsCustomGrid::SelectedRowCount() const
{
    // selectedRows counts only rows selected in every column, as row selection makes them.
    return selectionModel() ? int(selectionModel()->selectedRows().size()) : 0;
}

QList<int> TtsCustomGrid::SelectedRowNumbers() const
{
    QList<int> rows;
    if (!selectionModel())
        return rows;
    for (const QModelIndex &index : selectionModel()->selectedRows())
        rows.append(index.row() + 1);
    // The selection gives rows in the order of its ranges, so they are sorted ascending.
    std::sort(rows.begin(), rows.end());
    return rows;
}

void TtsCustomGrid::BeginDrag(bool immediate, int threshold)
{
    if (immediate) {
        // An immediate drag starts now; otherwise the grid waits until the mouse has moved
        // threshold pixels with the left button down.
        m_dragArmed = false;
        ControlDrag::execute(this);
        return;
    }
    m_dragArmed = true;
    // A negative threshold takes the platform's drag distance.
    m_dragThreshold = threshold >= 0 ? threshold : QApplication::startDragDistance();
    // mousePressEvent replaces this start with the press point when BeginDrag is called from its
    // MouseDown callback.
    m_dragStart = mapFromGlobal(QCursor::pos());
}

bool TtsCustomGrid::Dragging() const
{
    return ControlDrag::source() == this;
}

void TtsCustomGrid::MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y)
{
    if (m_onMouseDown)
        m_onMouseDown(this, button, shift, x, y);
}

void TtsCustomGrid::MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y)
{
    if (m_onMouseUp)
        m_onMouseUp(this, button, shift, x, y);
}

void TtsCustomGrid::DblClick()
{
    if (m_onDblClick)
        m_onDblClick(this);
}

void TtsCustomGrid::DragOver(QWidget *source, int x, int y, ControlDrag::TDragState state, bool &accept)
{
    if (m_onDragOver)
        m_onDragOver(this, source, x, y, state, accept);
}

void TtsCustomGrid::DragDrop(QWidget *source, int x, int y)
{
    if (m_onDragDrop)
        m_onDragDrop(this, source, x, y);
}

void TtsCustomGrid::KeyPress(QChar &key)
{
    // The key is passed by reference, so the callback may change it.
    if (m_onKeyPress)
        m_onKeyPress(this, key);
}

void TtsCustomGrid::columnChanged(TtsColumn *column)
{
    // A column that is no longer in the grid gets DisplayCol 0 and changes nothing.
    const int index = column->DisplayCol() - 1;
    if (index < 0)
        return;
    applyColumn(index);
    columnsChanged();
    if (m_model) {
        emit m_model->headerDataChanged(Qt::Horizontal, index, index);
        m_model->refreshCells();
    }
}

void TtsCustomGrid::applyColumn(int index)
{
    const TtsColumn *column = m_columns[index].get();
    // The header may have fewer sections than m_columns, as before a model is set; such columns
    // are applied after the model's next reset.
    if (index >= horizontalHeader()->count())
        return;
    horizontalHeader()->resizeSection(index, column->Width());
    // A column is hidden both when it is not visible and when it is scrolled out sideways.
    setColumnHidden(index, !column->Visible() || scrolledOut(index));
}

void TtsCustomGrid::SetFixedColCount(int count)
{
    // A negative count is taken as 0, and every column comes back into view, since the old scroll
    // count no longer fits the new fixed part.
    m_fixedColCount = std::max(count, 0);
    m_colsScrolledOut = 0;
    applyAllColumns();
    updateGeometries();
}

bool TtsCustomGrid::scrolledOut(int index) const
{
    // Fixed and invisible columns are never counted as scrolled out.
    if (!scrollsByColumns() || index < m_fixedColCount || !m_columns[index]->Visible())
        return false;
    int shownBefore = 0;
    for (int i = m_fixedColCount; i < index; ++i)
        shownBefore += m_columns[i]->Visible() ? 1 : 0;
    // With 1 fixed column and 2 taken out, the next two visible columns are hidden and the third
    // one after the fixed part is the first shown.
    return shownBefore < m_colsScrolledOut;
}

// With a 300-pixel view, one fixed column of 100 and three others of 80, room is 200; 240 does not
// fit, taking one out leaves 160, so the result is 1.
int TtsCustomGrid::mostColsScrolledOut() const
{
    if (!scrollsByColumns())
        return 0;
    int room = viewport()->width();
    QList<int> widths;
    for (int i = 0; i < Cols(); ++i) {
        if (!m_columns[i]->Visible())
            continue;
        if (i < m_fixedColCount)
            room -= m_columns[i]->Width();
        else
            widths.append(m_columns[i]->Width());
    }
    // The fewest columns taken out that let the rest fit; one column always stays.
    int rest = 0;
    for (int width : std::as_const(widths))
        rest += width;
    int out = 0;
    while (out < widths.size() - 1 && rest > room)
        rest -= widths[out++];
    return out;
}

void TtsCustomGrid::setColsScrolledOut(int count)
{
    // Clamped so that at least one non-fixed column stays in view; the columns are applied again
    // only when the count really changes.
    count = std::clamp(count, 0, mostColsScrolledOut());
    if (count != m_colsScrolledOut) {
        m_colsScrolledOut = count;
        applyAllColumns();
    }
    showScrolledOut();
}

void TtsCustomGrid::showScrolledOut()
{
    QScrollBar *bar = horizontalScrollBar();
    // The flag keeps setValue from reaching scrollContentsBy and setting the count again.
    m_settingScroll = true;
    bar->setRange(0, mostColsScrolledOut());
    bar->setSingleStep(1);
    bar->setPageStep(1);
    bar->setValue(m_colsScrolledOut);
    m_settingScroll = false;
    // The columns left in view start at the left edge, the fixed ones first.
    horizontalHeader()->setOffset(0);
}

void TtsCustomGrid::updateGeometries()
{
    if (!scrollsByColumns() || m_settingScroll) {
        QTableView::updateGeometries();
        return;
    }
    // The view sets the scroll bar for its pixels; the columns taken out stay as they are.
    m_settingScroll = true;
    // The base class sets the bar in pixels; its range and value are replaced by column counts
    // right after.
    QTableView::updateGeometries();
    m_settingScroll = false;
    // A wider view may have room for columns taken out before.
    if (m_colsScrolledOut > mostColsScrolledOut())
        setColsScrolledOut(mostColsScrolledOut());
    else
        showScrolledOut();
}

void TtsCustomGrid::scrollContentsBy(int dx, int dy)
{
    if (!scrollsByColumns()) {
        // When scrolling by columns, only the vertical part moves pixels; a sideways move becomes
        // a new count of columns taken out.
        QTableView::scrollContentsBy(dx, dy);
        return;
    }
    QTableView::scrollContentsBy(0, dy);
    if (dx != 0 && !m_settingScroll)
        setColsScrolledOut(horizontalScrollBar()->value());
}

void TtsCustomGrid::scrollTo(const QModelIndex &index, ScrollHint hint)
{
    if (!scrollsByColumns() || !index.isValid()) {
        QTableView::scrollTo(index, hint);
        return;
    }
    // The rows as usual; sideways, whole columns after the fixed ones.
    m_settingScroll = true;
    QTableView::scrollTo(index, hint);
    m_settingScroll = false;
    const int col = index.column();
    // A fixed, invisible or unknown column needs no sideways change, and only the bar is put back
    // to the column count.
    if (col < m_fixedColCount || col >= Cols() || !m_columns[col]->Visible()) {
        showScrolledOut();
        return;
    }
    int shownBefore = 0;
    for (int i = m_fixedColCount; i < col; ++i)
        shownBefore += m_columns[i]->Visible() ? 1 : 0;
    // A column already scrolled out brings back columns up to itself first; then more columns are
    // taken out until its right edge fits.
    int out = std::min(m_colsScrolledOut, shownBefore);
    while (out < shownBefore && out < mostColsScrolledOut()) {
        // Is the column's right edge in view with this many taken out?
        int right = 0;
        int shown = 0;
        for (int i = 0; i <= col; ++i) {
            if (!m_columns[i]->Visible())
                continue;
            if (i >= m_fixedColCount && shown++ < out)
                continue;
            right += m_columns[i]->Width();
        }
        // Example: no fixed columns, four columns of 100 pixels and a 250-pixel view; for the
        // fourth, 0 out gives 400 and 1 out gives 300, so 2 out gives 200 and is the result.
        if (right <= viewport()->width())
            break;
        ++out;
    }
    setColsScrolledOut(out);
}

void TtsCustomGrid::applyAllColumns()
{
    for (int index = 0; index < Cols(); ++index)
        applyColumn(index);
}

QVariant TtsCustomGrid::loadedCellValue(int col, int row, const QVariant &stored) const
{
    // The callback receives a copy of the stored value and may replace it before it is shown.
    if (!m_onCellLoaded)
        return stored;
    QVariant value = stored;
    m_onCellLoaded(const_cast<TtsCustomGrid *>(this), col, row, value);
    return value;
}

bool TtsCustomGrid::editCell(int col, int row, QVariant value)
{
    if (!m_model || !CellEditable(col, row))
        return false;
    // A cell that only reports its buttons' use stores nothing.
    if (!m_model->canModify(col))
        return false;
    bool written = false;
    // Preparing, the m_onCellEdit callback (which may change the value) and the write run as one
    // DataSetAction; prepareCellEdit can stop them all.
    DataSetAction::run([&] {
        if (!prepareCellEdit(col, row))
            return;
        if (m_onCellEdit)
            m_onCellEdit(this, col, row, value);
        written = m_model->writeCell(col, row, value);
    });
    if (!written)
        return false;
    // m_onCellChanged runs only after a successful write, outside the action.
    if (m_onCellChanged)
        m_onCellChanged(this, col, row);
    return true;
}

void TtsCustomGrid::comboInit(TtsComboGrid &combo, int col, int row)
{
    if (m_onComboInit)
        m_onComboInit(this, combo, col, row);
}

void TtsCustomGrid::comboGetValue(TtsComboGrid &combo, int col, int row, QVariant &value)
{
    if (m_onComboGetValue)
        m_onComboGetValue(this, combo, col, row, value);
}

void TtsCustomGrid::spinButtonClick(int col, int row, TtsSpinButton button)
{
    // A callback replaces the default step.
    if (m_onSpinButtonClick) {
        m_onSpinButtonClick(this, col, row, button);
        return;
    }
    if (!m_model)
        return;
    const int step = button == TtsSpinButton::sbUp ? 1 : -1;
    // The default adds or subtracts 1 from the integer value through editCell, so the usual edit
    // checks apply: 7 goes up to 8, and text that is not a number counts as 0.
    editCell(col, row, m_model->cellValue(col, row).toInt() + step);
}

void TtsCustomGrid::buttonDown(int col, int row)
{
    if (m_onButtonDown)
        m_onButtonDown(this, col, row);
}

// Does nothing here; currentChanged calls it for row moves made by the user.
void TtsCustomGrid::currentRowMoved(int, int) { }

void TtsCustomGrid::rowSelectionChanged(const QItemSelection &, const QItemSelection &) { }

// Lets every edit through here; editCell stops the write when this returns false.
bool TtsCustomGrid::prepareCellEdit(int, int)
{
    return true;
}

QItemSelectionModel::SelectionFlags TtsCustomGrid::selectionCommand(
    const QModelIndex &index, const QEvent *event) const
{
    // Clicking or moving among cells chooses the current row; rows are selected on the row bar, or
    // among the cells with Ctrl or Shift held.
    if (event) {
        Qt::KeyboardModifiers modifiers = Qt::NoModifier;
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseMove:
        case QEvent::MouseButtonDblClick:
            modifiers = static_cast<const QMouseEvent *>(event)->modifiers();
            break;
        case QEvent::KeyPress:
            modifiers = static_cast<const QKeyEvent *>(event)->modifiers();
            break;
        default:
            break;
        }
        if (!(modifiers & (Qt::ControlModifier | Qt::ShiftModifier)))
            return QItemSelectionModel::NoUpdate;
    }
    // Without an event, as for changes made by code, the view's usual rule applies.
    return QTableView::selectionCommand(index, event);
}

void TtsCustomGrid::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTableView::currentChanged(current, previous);
    const int oldRow = previous.isValid() ? previous.row() + 1 : 0;
    const int newRow = current.isValid() ? current.row() + 1 : 0;
    // A move to another column of the same row is not reported.
    if (oldRow == newRow)
        return;
    // The row bar marks the current row.
    verticalHeader()->viewport()->update();
    // showCurrentRow sets the flag, so currentRowMoved only sees moves made by the user, while
    // m_onRowChanged sees every row change.
    if (!m_movingProgrammatically)
        currentRowMoved(oldRow, newRow);
    if (m_onRowChanged)
        m_onRowChanged(this, oldRow, newRow);
}

void TtsCustomGrid::selectionChanged(const QItemSelection &selected, const QItemSelection &deselected)
{
    QTableView::selectionChanged(selected, deselected);
    rowSelectionChanged(selected, deselected);
    if (m_onSelectChanged)
        m_onSelectChanged(this);
}

void TtsCustomGrid::mousePressEvent(QMouseEvent *event)
{
    // Disarmed first, so only a BeginDrag made during this press's MouseDown callback arms a drag.
    m_dragArmed = false;
    QTableView::mousePressEvent(event);
    const QPoint point = clientPoint(viewport(), event->position().toPoint());
    MouseDown(event->button(), event->modifiers(), point.x(), point.y());
    if (m_dragArmed)
        m_dragStart = point;
}

void TtsCustomGrid::mouseMoveEvent(QMouseEvent *event)
{
    // While a drag is armed, the view gets no moves, so it does not drag out a selection; with a
    // threshold of 4, a move of (3, 2) measures 5 and starts the drag.
    if (m_dragArmed && (event->buttons() & Qt::LeftButton)) {
        const QPoint point = clientPoint(viewport(), event->position().toPoint());
        if ((point - m_dragStart).manhattanLength() >= m_dragThreshold) {
            m_dragArmed = false;
            ControlDrag::execute(this);
        }
        return;
    }
    QTableView::mouseMoveEvent(event);
}

void TtsCustomGrid::mouseReleaseEvent(QMouseEvent *event)
{
    // A release before the threshold is reached cancels the armed drag.
    m_dragArmed = false;
    QTableView::mouseReleaseEvent(event);
    const QPoint point = clientPoint(viewport(), event->position().toPoint());
    MouseUp(event->button(), event->modifiers(), point.x(), point.y());
}

void TtsCustomGrid::mouseDoubleClickEvent(QMouseEvent *event)
{
    QTableView::mouseDoubleClickEvent(event);
    const QModelIndex index = indexAt(event->position().toPoint());
    // The cell callback runs before the grid's own double-click callback, and only over a cell.
    if (index.isValid() && m_onDblClickCell)
        m_onDblClickCell(this, index.column() + 1, index.row() + 1);
    DblClick();
}

void TtsCustomGrid::keyPressEvent(QKeyEvent *event)
{
    QTableView::keyPressEvent(event);
    const QString text = event->text();
    // Only one printable character is reported; keys like arrows or Enter give no text and are
    // skipped.
    if (text.size() == 1 && text[0].isPrint()) {
        QChar key = text[0];
        KeyPress(key);
    }
}

// A grid hidden while one of its cell editors has the focus (a tab page being left after a double-click) is
// asked to hand the focus on; the view would take that for a Tab key and move its current cell, onto the next
// record when the cell was the row's last. The focus just moves on then.
bool TtsCustomGrid::focusNextPrevChild(bool next)
{
    if (!isVisible())
        return QWidget::focusNextPrevChild(next);
    return QTableView::focusNextPrevChild(next);
}

void TtsCustomGrid::focusInEvent(QFocusEvent *event)
{
    QTableView::focusInEvent(event);
    // Focus coming back from one of the grid's own cell editors is no entry.
    if (m_focusWithin)
        return;
    m_focusWithin = true;
    if (m_onEnter)
        m_onEnter(this);
}

void TtsCustomGrid::focusOutEvent(QFocusEvent *event)
{
    QTableView::focusOutEvent(event);
    const QWidget *next = QApplication::focusWidget();
    // Focus moving into one of the grid's own children, such as a cell editor, is no exit.
    if (next && isAncestorOf(next))
        return;
    m_focusWithin = false;
    if (m_onExit)
        m_onExit(this);
}

void TtsCustomGrid::contextMenuEvent(QContextMenuEvent *event)
{
    if (m_popupMenu)
        m_popupMenu->popup(event->globalPos());
    else
        QTableView::contextMenuEvent(event);
}

void TtsCustomGrid::dragEnterEvent(QDragEnterEvent *event)
{
    // Only drags of ControlDrag's own type are taken.
    if (!event->mimeData()->hasFormat(ControlDrag::mimeType())) {
        event->ignore();
        return;
    }
    // The enter is always taken so that the moves that follow decide.
    const QPoint point = clientPoint(viewport(), event->position().toPoint());
    bool accept = false;
    // The callback's answer on enter is not used.
    DragOver(ControlDrag::source(), point.x(), point.y(), ControlDrag::dsDragEnter, accept);
    event->acceptProposedAction();
}

void TtsCustomGrid::dragMoveEvent(QDragMoveEvent *event)
{
    if (!event->mimeData()->hasFormat(ControlDrag::mimeType())) {
        event->ignore();
        return;
    }
    const QPoint point = clientPoint(viewport(), event->position().toPoint());
    bool accept = false;
    DragOver(ControlDrag::source(), point.x(), point.y(), ControlDrag::dsDragMove, accept);
    // On every move the callback decides whether a drop is allowed here.
    if (accept)
        event->acceptProposedAction();
    else
        event->ignore();
}

void TtsCustomGrid::dragLeaveEvent(QDragLeaveEvent *event)
{
    bool accept = false;
    // A leave event has no position, so the cursor's current position is used.
    const QPoint point = clientPoint(viewport(), viewport()->mapFromGlobal(QCursor::pos()));
    DragOver(ControlDrag::source(), point.x(), point.y(), ControlDrag::dsDragLeave, accept);
    event->accept();
}

void TtsCustomGrid::dropEvent(QDropEvent *event)
{
    if (!event->mimeData()->hasFormat(ControlDrag::mimeType())) {
        event->ignore();
        return;
    }
    const QPoint point = clientPoint(viewport(), event->position().toPoint());
    DragDrop(ControlDrag::source(), point.x(), point.y());
    event->acceptProposedAction();
}

bool TtsCustomGrid::eventFilter(QObject *watched, QEvent *event)
{
    // A press on the heading is a press on the grid too, above its rows.
    if (watched == horizontalHeader()->viewport() && event->type() == QEvent::MouseButtonPress) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        const QPoint point = clientPoint(horizontalHeader()->viewport(), mouse->position().toPoint());
        // A press on the heading cancels an armed drag, as a press on the cells does.
        m_dragArmed = false;
        MouseDown(mouse->button(), mouse->modifiers(), point.x(), point.y());
    }
    // The press is not consumed; the heading still handles it.
    return QTableView::eventFilter(watched, event);
}
