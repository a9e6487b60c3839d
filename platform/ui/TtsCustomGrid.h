#pragma once

#include "platform/ui/PlatformUiGlobal.h"

#include "platform/ui/ControlDrag.h"
#include "platform/ui/TtsColumn.h"

#include <QPoint>
#include <QTableView>
#include <functional>
#include <memory>
#include <vector>

class QMenu;
class TtsComboGrid;
class TtsGridModel;

enum class TtsGridMode {
    gmBrowse = 0,  // rows are looked at and chosen, never edited
    gmEdit = 1,    // cells are edited in place
    gmListBox = 3, // a read-only list that is searched by typing
};
enum class TtsRowSelectMode { rsNone, rsSingle, rsMulti };
enum class TtsSpinButton { sbUp, sbDown };

// What both grids share: numbered columns (from 1) with their kinds, the current row, the row
// selection, scrolling, and the mouse, double-click, key and drag handling, each open to a hook.
// Rows are numbered from 1 as well; display rows and data rows are the same numbers here.
class PLATFORM_UI_EXPORT TtsCustomGrid : public QTableView
{
    Q_OBJECT
public:
    using TNotifyEvent = std::function<void(TtsCustomGrid *sender)>;
    using TCellEvent = std::function<void(TtsCustomGrid *sender, int col, int row)>;
    using TCellValueEvent = std::function<void(TtsCustomGrid *sender, int col, int row, QVariant &value)>;
    using TMouseEvent
        = std::function<void(TtsCustomGrid *sender, Qt::MouseButton, Qt::KeyboardModifiers, int x, int y)>;
    using TDragOverEvent = std::function<void(
        TtsCustomGrid *sender, QWidget *source, int x, int y, ControlDrag::TDragState state, bool &accept)>;
    using TDragDropEvent = std::function<void(TtsCustomGrid *sender, QWidget *source, int x, int y)>;
    using TKeyPressEvent = std::function<void(TtsCustomGrid *sender, QChar &key)>;
    using TRowChangedEvent = std::function<void(TtsCustomGrid *sender, int oldRow, int newRow)>;
    using TComboInitEvent = std::function<void(TtsCustomGrid *sender, TtsComboGrid &combo, int col, int row)>;
    using TComboGetValueEvent
        = std::function<void(TtsCustomGrid *sender, TtsComboGrid &combo, int col, int row, QVariant &value)>;
    using TSpinButtonEvent
        = std::function<void(TtsCustomGrid *sender, int col, int row, TtsSpinButton button)>;

    explicit TtsCustomGrid(QWidget *parent = nullptr);
    ~TtsCustomGrid() override;

    // Columns.
    int Cols() const { return int(m_columns.size()); }
    TtsColumn *Col(int col) const;
    // Adds a column at a column number (1 = first; beyond the last appends) and returns it.
    TtsColumn *InsertColumn(int col, const QString &fieldName = {}, const QString &heading = {});
    void DeleteColumn(int col);
    void ResetColumns();
    // The first columns stay in place at the left; scrolling sideways takes whole columns after them
    // out of view.
    int FixedColCount() const { return m_fixedColCount; }
    void SetFixedColCount(int count);

    // Rows and the current cell.
    virtual int Rows() const;
    int CurrentDataRow() const;
    virtual void SetCurrentDataRow(int row);
    int CurrentDataCol() const;
    // True while a cell's editor (its text, drop-down or spin buttons) is open.
    bool Editing() const { return state() == QAbstractItemView::EditingState; }
    int TopRow() const;
    void SetTopRow(int row);
    int VisibleRows() const;
    void PutCellInView(int col, int row);
    int DataRowNumber(int displayRow) const { return displayRow; }
    int DisplayRowNumber(int dataRow) const { return dataRow; }
    // The cell at a client point; false with 0 for a part that is no cell (the heading included).
    bool CellFromXY(int x, int y, int &col, int &row) const;

    // Look and behaviour.
    int HeadingHeight() const;
    void SetHeadingHeight(int height);
    bool HeadingOn() const;
    void SetHeadingOn(bool on);
    int RowHeight() const;
    void SetRowHeight(int height);
    bool RowBarOn() const;
    void SetRowBarOn(bool on);
    TtsGridMode GridMode() const { return m_gridMode; }
    void SetGridMode(TtsGridMode mode);
    bool CellEditable(int col, int row) const;
    bool CellSelectMode() const { return m_cellSelectMode; }
    void SetCellSelectMode(bool on) { m_cellSelectMode = on; }
    QMenu *PopupMenu() const { return m_popupMenu; }
    void SetPopupMenu(QMenu *menu) { m_popupMenu = menu; }

    // Row selection, in the order the rows were selected.
    TtsRowSelectMode RowSelectMode() const { return m_rowSelectMode; }
    void SetRowSelectMode(TtsRowSelectMode mode);
    bool RowSelected(int row) const;
    void SetRowSelected(int row, bool selected);
    void SelectRows(int fromRow, int toRow, bool selected);
    void ResetRowSelection();
    int SelectedRowCount() const;
    QList<int> SelectedRowNumbers() const;

    // Dragging this grid as the source of a drag: immediately or after the mouse moved the threshold.
    void BeginDrag(bool immediate, int threshold = -1);
    bool Dragging() const;

    // The package's hooks: each runs the grid's own behaviour and the event handler of its name.
    virtual void MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
    virtual void MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
    virtual void DblClick();
    virtual void DragOver(QWidget *source, int x, int y, ControlDrag::TDragState state, bool &accept);
    virtual void DragDrop(QWidget *source, int x, int y);
    virtual void KeyPress(QChar &key);
    // Called once the owner has set the grid up (the form's properties are in place).
    virtual void Loaded() { }
    // Typed letters never move the current row by themselves; searching by typing is the owner's.
    void keyboardSearch(const QString &) override { }

    // Event handlers the screens set.
    const TCellEvent &OnClickCell() const { return m_onClickCell; }
    void SetOnClickCell(TCellEvent handler) { m_onClickCell = std::move(handler); }
    const TCellEvent &OnDblClickCell() const { return m_onDblClickCell; }
    void SetOnDblClickCell(TCellEvent handler) { m_onDblClickCell = std::move(handler); }
    const TNotifyEvent &OnDblClick() const { return m_onDblClick; }
    void SetOnDblClick(TNotifyEvent handler) { m_onDblClick = std::move(handler); }
    const TMouseEvent &OnMouseDown() const { return m_onMouseDown; }
    void SetOnMouseDown(TMouseEvent handler) { m_onMouseDown = std::move(handler); }
    const TMouseEvent &OnMouseUp() const { return m_onMouseUp; }
    void SetOnMouseUp(TMouseEvent handler) { m_onMouseUp = std::move(handler); }
    const TDragOverEvent &OnDragOver() const { return m_onDragOver; }
    void SetOnDragOver(TDragOverEvent handler) { m_onDragOver = std::move(handler); }
    const TDragDropEvent &OnDragDrop() const { return m_onDragDrop; }
    void SetOnDragDrop(TDragDropEvent handler) { m_onDragDrop = std::move(handler); }
    const TKeyPressEvent &OnKeyPress() const { return m_onKeyPress; }
    void SetOnKeyPress(TKeyPressEvent handler) { m_onKeyPress = std::move(handler); }
    // The current row changed (0 for none), by the user or the program.
    const TRowChangedEvent &OnRowChanged() const { return m_onRowChanged; }
    void SetOnRowChanged(TRowChangedEvent handler) { m_onRowChanged = std::move(handler); }
    const TNotifyEvent &OnSelectChanged() const { return m_onSelectChanged; }
    void SetOnSelectChanged(TNotifyEvent handler) { m_onSelectChanged = std::move(handler); }
    // Focus came into the grid from outside it, or left it.
    const TNotifyEvent &OnEnter() const { return m_onEnter; }
    void SetOnEnter(TNotifyEvent handler) { m_onEnter = std::move(handler); }
    const TNotifyEvent &OnExit() const { return m_onExit; }
    void SetOnExit(TNotifyEvent handler) { m_onExit = std::move(handler); }
    // A cell's value is about to be shown; the handler may change what is shown.
    const TCellValueEvent &OnCellLoaded() const { return m_onCellLoaded; }
    void SetOnCellLoaded(TCellValueEvent handler) { m_onCellLoaded = std::move(handler); }
    // The user edited a cell; the handler may change the value before it is stored.
    const TCellValueEvent &OnCellEdit() const { return m_onCellEdit; }
    void SetOnCellEdit(TCellValueEvent handler) { m_onCellEdit = std::move(handler); }
    // A cell's value was stored after an edit.
    const TCellEvent &OnCellChanged() const { return m_onCellChanged; }
    void SetOnCellChanged(TCellEvent handler) { m_onCellChanged = std::move(handler); }
    // A drop-down opens: the handler fills its rows.
    const TComboInitEvent &OnComboInit() const { return m_onComboInit; }
    void SetOnComboInit(TComboInitEvent handler) { m_onComboInit = std::move(handler); }
    // A row of the drop-down was chosen; value holds its value cell and may be changed.
    const TComboGetValueEvent &OnComboGetValue() const { return m_onComboGetValue; }
    void SetOnComboGetValue(TComboGetValueEvent handler) { m_onComboGetValue = std::move(handler); }
    // A spin button of a cell was pressed; without a handler the number in the cell steps by one.
    const TSpinButtonEvent &OnSpinButtonClick() const { return m_onSpinButtonClick; }
    void SetOnSpinButtonClick(TSpinButtonEvent handler) { m_onSpinButtonClick = std::move(handler); }
    // The button of a cell of a button column was pressed.
    const TCellEvent &OnButtonDown() const { return m_onButtonDown; }
    void SetOnButtonDown(TCellEvent handler) { m_onButtonDown = std::move(handler); }

    // Used by the columns, the model and the cell editors.
    void columnChanged(TtsColumn *column);
    TtsGridModel *gridModel() const { return m_model; }
    QVariant loadedCellValue(int col, int row, const QVariant &stored) const;
    // Stores a value the user gave a cell, through the edit hooks.
    bool editCell(int col, int row, QVariant value);
    void comboInit(TtsComboGrid &combo, int col, int row);
    void comboGetValue(TtsComboGrid &combo, int col, int row, QVariant &value);
    void spinButtonClick(int col, int row, TtsSpinButton button);
    void buttonDown(int col, int row);
    QPoint clientPoint(const QWidget *from, const QPoint &point) const;
    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;

protected:
    void setGridModel(TtsGridModel *model);
    // The current row moved by the user or the program; the data grid moves its cursor.
    virtual void currentRowMoved(int oldRow, int newRow);
    virtual void rowSelectionChanged(const QItemSelection &selected, const QItemSelection &deselected);
    // Before the user's value goes into a cell: false refuses the edit (the data grid puts its record
    // into edit state here).
    virtual bool prepareCellEdit(int col, int row);
    // Columns were added, removed or bound to other fields.
    virtual void columnsChanged() { }
    // The screen defines columns itself (the data grid drops the columns it made on its own).
    virtual void columnsDefined() { }
    // Keeps the current cell where the program put it without touching the selection.
    void showCurrentRow(int row);
    // Removes every column without counting as the screen's own definition.
    void clearColumns();

    QItemSelectionModel::SelectionFlags selectionCommand(
        const QModelIndex &index, const QEvent *event) const override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void selectionChanged(const QItemSelection &selected, const QItemSelection &deselected) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void updateGeometries() override;

    std::vector<std::unique_ptr<TtsColumn>> m_columns;

private:
    void applyColumn(int index);
    void applyAllColumns();
    // Sideways scrolling with fixed columns: the scroll bar counts the shown columns after the fixed
    // ones that are taken out of view.
    bool scrollsByColumns() const { return m_fixedColCount > 0 && m_fixedColCount < Cols(); }
    bool scrolledOut(int index) const;
    int mostColsScrolledOut() const;
    void setColsScrolledOut(int count);
    void showScrolledOut();

    TCellEvent m_onClickCell;
    TCellEvent m_onDblClickCell;
    TNotifyEvent m_onDblClick;
    TMouseEvent m_onMouseDown;
    TMouseEvent m_onMouseUp;
    TDragOverEvent m_onDragOver;
    TDragDropEvent m_onDragDrop;
    TKeyPressEvent m_onKeyPress;
    TRowChangedEvent m_onRowChanged;
    TNotifyEvent m_onSelectChanged;
    TNotifyEvent m_onEnter;
    TNotifyEvent m_onExit;
    TCellValueEvent m_onCellLoaded;
    TCellValueEvent m_onCellEdit;
    TCellEvent m_onCellChanged;
    TComboInitEvent m_onComboInit;
    TComboGetValueEvent m_onComboGetValue;
    TSpinButtonEvent m_onSpinButtonClick;
    TCellEvent m_onButtonDown;
    TtsGridModel *m_model = nullptr;
    TtsGridMode m_gridMode = TtsGridMode::gmEdit;
    TtsRowSelectMode m_rowSelectMode = TtsRowSelectMode::rsMulti;
    bool m_cellSelectMode = true;
    int m_fixedColCount = 0;
    int m_colsScrolledOut = 0;
    bool m_settingScroll = false;
    QMenu *m_popupMenu = nullptr;
    bool m_movingProgrammatically = false;
    bool m_focusWithin = false;
    bool m_dragArmed = false;
    int m_dragThreshold = 0;
    QPoint m_dragStart;
};
