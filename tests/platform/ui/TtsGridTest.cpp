/*
 * Tests TtsGrid against a fresh, shown 3x3 grid whose column 1 holds "r1" to "r3". Grid cells are
 * addressed one-based as (col, row), while the Qt model underneath is zero-based as (row - 1, col
 * - 1), and the helpers convert between the two. Each test drives the grid through its setters,
 * the model's data, setData and flags, or synthetic mouse, key and drag events. It then checks
 * both the stored cells and the values handed to the SetOn... hooks. The drag test subclasses the
 * grid to record what its DragOver and DragDrop overrides receive.
 */
#include "platform/ui/TtsGrid.h"
#include "platform/ui/TtsComboGrid.h"
#include "platform/ui/TtsGridDelegate.h"

#include <QApplication>
#include <QComboBox>
#include <QDragMoveEvent>
#include <QHeaderView>
#include <QImage>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPalette>
#include <QPixmap>
#include <QScrollBar>
#include <gtest/gtest.h>

namespace {

// Each test gets its own grid, so changes to rows, modes or hooks never carry over between tests.
class TtsGridTest : public ::testing::Test
{
protected:
    // Size, columns and rows are set before show, and processEvents lets layout finish, so
    // visualRect and header positions hold real geometry when a test starts.
    void SetUp() override
    {
        grid.resize(400, 300);
        grid.SetCols(3);
        grid.SetRows(3);
        for (int row = 1; row <= 3; ++row)
            grid.SetCell(1, row, QStringLiteral("r%1").arg(row));
        grid.show();
        QApplication::processEvents();
    }

    // Empty cells come back as invalid QVariants, whose toString() is "", so missing values show
    // as "" in the comparisons.
    QStringList column(int col) const
    {
        QStringList texts;
        for (int row = 1; row <= grid.Rows(); ++row)
            texts << grid.Cell(col, row).toString();
        return texts;
    }

    // Sends press then release synchronously with sendEvent, so the grid has handled the whole
    // click before the call returns; the release carries NoButton because no button is still held.
    void click(QWidget *target, const QPoint &point, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        const QPointF global = target->mapToGlobal(QPointF(point));
        QMouseEvent press(QEvent::MouseButtonPress, point, global, Qt::LeftButton, Qt::LeftButton, modifiers);
        QApplication::sendEvent(target, &press);
        QMouseEvent release(
            QEvent::MouseButtonRelease, point, global, Qt::LeftButton, Qt::NoButton, modifiers);
        QApplication::sendEvent(target, &release);
    }

    // Converts one-based grid coordinates to the model index; for example, cellCentre(2, 3) looks
    // up index(2, 1).
    QPoint cellCentre(int col, int row) const
    {
        return grid.visualRect(grid.model()->index(row - 1, col - 1)).center();
    }

    TtsGrid grid;
};

TEST_F(TtsGridTest, CellsAreAddressedFromOneAndOutsideReadsEmpty)
{
    grid.SetCell(3, 2, 42);
    EXPECT_EQ(grid.Cell(3, 2).toInt(), 42);
    EXPECT_EQ(grid.Cell(1, 1).toString(), "r1");
    // Each pair steps one past an edge on one axis only, so both the zero index and the index past
    // the end are checked.
    for (const auto &[col, row] : { std::pair { 0, 1 }, { 4, 1 }, { 1, 0 }, { 1, 4 } })
        EXPECT_FALSE(grid.Cell(col, row).isValid()) << col << "," << row;

    grid.SetCell(4, 1, "outside");
    grid.SetCell(1, 9, "outside");
    EXPECT_EQ(grid.Cols(), 3);
    EXPECT_EQ(grid.Rows(), 3);
}

TEST_F(TtsGridTest, RowsAndColumnsMoveTheirCells)
{
    // Inserting at row 2 pushes r2 and r3 down one row, giving {"r1", "", "r2", "r3"}.
    grid.InsertRow(2);
    EXPECT_EQ(column(1), (QStringList { "r1", "", "r2", "r3" }));
    // Rows() + 1 appends after the last row, taking the count from 4 to 5.
    grid.InsertRow(grid.Rows() + 1);
    EXPECT_EQ(grid.Rows(), 5);
    // Removing the first two rows of r1, "", r2, r3, "" leaves r2, r3, "".
    grid.DeleteRows(1, 2);
    EXPECT_EQ(column(1), (QStringList { "r2", "r3", "" }));

    // The new column takes position 1 and the heading "New", so the old first column moves to
    // column 2.
    grid.InsertColumn(1, {}, "New");
    EXPECT_EQ(grid.Col(1)->Heading(), "New");
    EXPECT_EQ(column(2), (QStringList { "r2", "r3", "" }));
    grid.DeleteColumn(1);
    EXPECT_EQ(column(1), (QStringList { "r2", "r3", "" }));

    // Shrinking to one row drops r3 for good; growing back to two adds an empty row.
    grid.SetRows(1);
    grid.SetRows(2);
    EXPECT_EQ(column(1), (QStringList { "r2", "" }));
    grid.SetRows(0);
    EXPECT_EQ(grid.Rows(), 0);
}

TEST_F(TtsGridTest, CheckBoxColumnsReadAndWriteTheirValues)
{
    // values is the "checked|unchecked" text pair, stored is written into the cell, shown is the
    // expected tick state, and writtenWhenUnticked is what unticking stores.
    struct Case
    {
        QString values;
        QVariant stored;
        Qt::CheckState shown;
        QVariant writtenWhenUnticked;
    };
    // "TRUE" against "true|false" shows Checked, so the comparison ignores case; with no value
    // pair, booleans and "true" are read, and unticking writes a bool false.
    const Case cases[] = {
        { "1|0", "1", Qt::Checked, "0" },
        { "1|0", "0", Qt::Unchecked, "0" },
        { "true|false", "TRUE", Qt::Checked, "false" },
        { "", true, Qt::Checked, false },
        { "", "true", Qt::Checked, false },
        { "", QVariant(), Qt::Unchecked, false },
    };
    TtsColumn *check = grid.Col(2);
    check->SetControlType(TtsControlType::ctCheck);
    // Model index (0, 1) is grid cell (2, 1).
    const QModelIndex cell = grid.model()->index(0, 1);
    for (const Case &c : cases) {
        check->SetCheckBoxValues(c.values);
        grid.SetCell(2, 1, c.stored);
        EXPECT_EQ(cell.data(Qt::CheckStateRole).toInt(), c.shown) << c.values.toStdString();
        ASSERT_TRUE(grid.model()->setData(cell, Qt::Unchecked, Qt::CheckStateRole));
        EXPECT_EQ(grid.Cell(2, 1), c.writtenWhenUnticked) << c.values.toStdString();
    }
    // With grayed allowed, an empty cell shows PartiallyChecked instead of the Unchecked seen in
    // the last case above.
    check->SetAllowGrayed(true);
    grid.SetCell(2, 1, QVariant());
    EXPECT_EQ(cell.data(Qt::CheckStateRole).toInt(), Qt::PartiallyChecked);
}

TEST_F(TtsGridTest, EditsGoThroughTheHooksAndStopWhereCellsAreReadOnly)
{
    QList<int> changed;
    // The edit hook takes the value by reference and rewrites it before it is stored, so "abc"
    // lands as "ABC".
    grid.SetOnCellEdit(
        [](TtsCustomGrid *, int, int, QVariant &value) { value = value.toString().toUpper(); });
    grid.SetOnCellChanged([&](TtsCustomGrid *, int col, int row) { changed << col << row; });
    // Model index (1, 2) is grid cell (3, 2), which is the pair the changed hook receives.
    const QModelIndex cell = grid.model()->index(1, 2);
    EXPECT_TRUE(grid.model()->setData(cell, "abc", Qt::EditRole));
    EXPECT_EQ(grid.Cell(3, 2).toString(), "ABC");
    EXPECT_EQ(changed, (QList<int> { 3, 2 }));

    // A read-only column and browse mode each refuse setData; browse mode also clears
    // ItemIsEditable, and the earlier "ABC" is untouched.
    grid.Col(3)->SetReadOnly(true);
    EXPECT_FALSE(grid.model()->setData(cell, "x", Qt::EditRole));
    grid.Col(3)->SetReadOnly(false);
    grid.SetGridMode(TtsGridMode::gmBrowse);
    EXPECT_FALSE(grid.model()->setData(cell, "x", Qt::EditRole));
    EXPECT_FALSE(grid.model()->flags(cell).testFlag(Qt::ItemIsEditable));
    EXPECT_EQ(grid.Cell(3, 2).toString(), "ABC");
}

TEST_F(TtsGridTest, ShownValuesPassTheLoadHook)
{
    // The load hook changes only what the model shows: cell (2, 3) displays "r3" from column 1
    // while its stored value stays invalid.
    grid.SetOnCellLoaded([this](TtsCustomGrid *, int col, int row, QVariant &value) {
        if (col == 2)
            value = grid.Cell(1, row);
    });
    EXPECT_EQ(grid.model()->index(2, 1).data().toString(), "r3");
    EXPECT_FALSE(grid.Cell(2, 3).isValid());
}

TEST_F(TtsGridTest, ClickingCellsMovesTheCurrentRowAndTheRowBarSelects)
{
    QList<int> moves;
    grid.SetOnRowChanged([&](TtsCustomGrid *, int, int newRow) { moves << newRow; });
    QList<int> clicked;
    grid.SetOnClickCell([&](TtsCustomGrid *, int col, int row) { clicked << col << row; });

    // A plain click moves the current row and fires the click hook, but it selects no rows.
    click(grid.viewport(), cellCentre(2, 3));
    EXPECT_EQ(grid.CurrentDataRow(), 3);
    EXPECT_EQ(clicked, (QList<int> { 2, 3 }));
    EXPECT_EQ(grid.SelectedRowCount(), 0);

    // Header section 1 is row 2; adding half a row height hits its middle, and x = 2 lies inside
    // the row bar.
    const int barY = grid.verticalHeader()->sectionViewportPosition(1) + grid.RowHeight() / 2;
    click(grid.verticalHeader()->viewport(), QPoint(2, barY));
    EXPECT_EQ(grid.SelectedRowNumbers(), (QList<int> { 2 }));
    EXPECT_EQ(moves.last(), 2);
    // Ctrl adds row 1 to the selection made from the bar; the numbers come back in ascending
    // order.
    click(grid.viewport(), cellCentre(2, 1), Qt::ControlModifier);
    EXPECT_EQ(grid.SelectedRowNumbers(), (QList<int> { 1, 2 }));
    EXPECT_TRUE(grid.RowSelected(1));

    // Moving the current row keeps both selected rows; only ResetRowSelection clears them.
    grid.SetCurrentDataRow(3);
    EXPECT_EQ(grid.SelectedRowCount(), 2);
    grid.ResetRowSelection();
    EXPECT_EQ(grid.SelectedRowCount(), 0);
}

TEST_F(TtsGridTest, SelectionFollowsTheSelectMode)
{
    int notices = 0;
    grid.SetOnSelectChanged([&](TtsCustomGrid *) { ++notices; });
    // Rows 1 to 3 are selected and then row 2 is removed, leaving {1, 3}; the hook's count is only
    // required to be positive.
    grid.SelectRows(1, 3, true);
    grid.SetRowSelected(2, false);
    EXPECT_EQ(grid.SelectedRowNumbers(), (QList<int> { 1, 3 }));
    EXPECT_GT(notices, 0);

    // In single mode, selecting the range 1 to 2 keeps only its last row, 2.
    grid.SetRowSelectMode(TtsRowSelectMode::rsSingle);
    grid.SelectRows(1, 2, true);
    EXPECT_EQ(grid.SelectedRowNumbers(), (QList<int> { 2 }));
    // Switching to rsNone drops the existing selection and ignores later requests.
    grid.SetRowSelectMode(TtsRowSelectMode::rsNone);
    EXPECT_EQ(grid.SelectedRowCount(), 0);
    grid.SetRowSelected(1, true);
    EXPECT_EQ(grid.SelectedRowCount(), 0);
}

// The current cell shows in the selection colour while cell selection is on, and as a plain cell when off.
TEST_F(TtsGridTest, TheCurrentCellShowsChosenOnlyWithCellSelection)
{
    // Pure red is set for both active and inactive highlight, so the check holds whether or not
    // the window has focus; the base is white.
    QPalette colours = grid.palette();
    colours.setColor(QPalette::Highlight, QColor(255, 0, 0));
    colours.setColor(QPalette::Inactive, QPalette::Highlight, QColor(255, 0, 0));
    colours.setColor(QPalette::Base, Qt::white);
    grid.setPalette(colours);
    grid.SetCurrentDataRow(2);
    const QRect cell = grid.visualRect(grid.model()->index(1, 0));
    // Away from the text and from the cell's edges, where the style may draw its frame.
    const QPoint inside(cell.right() - cell.width() / 4, cell.center().y());
    auto shown = [&] {
        // grab() renders in device pixels, so the logical point is scaled by the device pixel
        // ratio before it is read.
        return grid.viewport()->grab().toImage().pixelColor(inside * grid.viewport()->devicePixelRatio());
    };
    ASSERT_TRUE(grid.CellSelectMode()) << "on by default";
    const QColor chosen = shown();
    // The colour thresholds are loose so that style shading does not fail the test.
    EXPECT_TRUE(chosen.red() > 200 && chosen.green() < 100 && chosen.blue() < 100) << chosen.name().toStdString();
    grid.SetCellSelectMode(false);
    const QColor plain = shown();
    EXPECT_TRUE(plain.red() > 230 && plain.green() > 230 && plain.blue() > 230) << plain.name().toStdString();
}

TEST_F(TtsGridTest, MousePressesReportClientPointsAboveAndBelowTheHeading)
{
    QList<QPoint> presses;
    grid.SetOnMouseDown([&](TtsCustomGrid *, Qt::MouseButton, Qt::KeyboardModifiers, int x, int y) {
        presses << QPoint(x, y);
    });
    // A press at y = 3 in the header reports a y below HeadingHeight, so reported points cover the
    // heading and the cells together; only the second point maps to a cell, (1, 2).
    click(grid.horizontalHeader()->viewport(), QPoint(10, 3));
    click(grid.viewport(), cellCentre(1, 2));
    ASSERT_EQ(presses.size(), 2);
    EXPECT_LT(presses[0].y(), grid.HeadingHeight());
    EXPECT_GT(presses[1].y(), grid.HeadingHeight());
    int col = 0;
    int row = 0;
    EXPECT_FALSE(grid.CellFromXY(presses[0].x(), presses[0].y(), col, row));
    EXPECT_TRUE(grid.CellFromXY(presses[1].x(), presses[1].y(), col, row));
    EXPECT_EQ(col, 1);
    EXPECT_EQ(row, 2);
}

TEST_F(TtsGridTest, TypedKeysReachTheHookWithoutMovingTheRow)
{
    // In list-box mode, typed characters reach the key hook but do not jump to the matching row:
    // "r3" leaves row 1 current.
    grid.SetGridMode(TtsGridMode::gmListBox);
    grid.SetCurrentDataRow(1);
    QString typed;
    grid.SetOnKeyPress([&](TtsCustomGrid *, QChar &key) { typed += key; });
    for (const QChar c : QStringLiteral("r3")) {
        // The key code is 0, so the character travels only in the event text.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(&grid, &press);
    }
    EXPECT_EQ(typed, "r3");
    EXPECT_EQ(grid.CurrentDataRow(), 1);
}

TEST_F(TtsGridTest, ScrollingBringsRowsIntoView)
{
    grid.SetRows(500);
    // Row 400 must land between TopRow and TopRow + VisibleRows - 1 once it is brought into view.
    grid.PutCellInView(1, 400);
    EXPECT_LE(grid.TopRow(), 400);
    EXPECT_GT(grid.TopRow() + grid.VisibleRows(), 400);
    grid.SetTopRow(10);
    EXPECT_EQ(grid.TopRow(), 10);
}

// Scrolling sideways keeps the fixed columns at the left and takes whole columns after them out of view;
// a column the screen hides stays hidden whatever the scrolling.
TEST_F(TtsGridTest, FixedColumnsStayInPlaceWhileTheOthersScroll)
{
    // Seven 100-pixel columns give 700 pixels; with column 4 hidden and columns 1 and 2 fixed, the
    // rest must scroll in a viewport narrower than 500.
    grid.SetCols(7);
    for (int col = 1; col <= 7; ++col)
        grid.Col(col)->SetWidth(100);
    grid.Col(4)->SetVisible(false);
    grid.SetFixedColCount(2);
    QApplication::processEvents();
    // Returns -1 for a hidden column, otherwise the column's left edge in the viewport, converting
    // the column to zero-based.
    auto left = [&](int col) { return grid.isColumnHidden(col - 1) ? -1 : grid.columnViewportPosition(col - 1); };
    ASSERT_LT(grid.viewport()->width(), 500) << "the columns do not fit";
    QScrollBar *bar = grid.horizontalScrollBar();
    ASSERT_GT(bar->maximum(), 0);

    // After one scroll step, columns 1 and 2 stay at 0 and 100, column 3 is hidden, and column 5
    // starts right after the fixed ones at 200.
    bar->setValue(1);
    QApplication::processEvents();
    EXPECT_EQ(left(1), 0);
    EXPECT_EQ(left(2), 100);
    EXPECT_EQ(left(3), -1) << "taken out of view";
    EXPECT_EQ(left(4), -1) << "hidden by the screen";
    EXPECT_EQ(left(5), 200);
    int col = 0;
    int row = 0;
    // A point 50 pixels past the row bar, just under the heading, still finds fixed column 1 while
    // scrolled.
    ASSERT_TRUE(grid.CellFromXY(grid.verticalHeader()->width() + 50, grid.HeadingHeight() + 5, col, row));
    EXPECT_EQ(col, 1);

    // The last column brought into view: the fixed ones are still there.
    grid.PutCellInView(7, 1);
    QApplication::processEvents();
    EXPECT_EQ(left(1), 0);
    EXPECT_EQ(left(2), 100);
    // Column 7 starts no earlier than the 200 pixels the fixed columns take, and its right edge
    // fits within the viewport.
    EXPECT_GE(left(7), 200);
    EXPECT_LE(left(7) + 100, grid.viewport()->width());

    // Back to the first column after the fixed ones.
    grid.PutCellInView(3, 1);
    QApplication::processEvents();
    // Bringing column 3 back puts the scroll bar at 0: column 3 at 200, column 4 hidden, and
    // column 5 at 300.
    EXPECT_EQ(bar->value(), 0);
    EXPECT_EQ(left(3), 200);
    EXPECT_EQ(left(4), -1);
    EXPECT_EQ(left(5), 300);
}

TEST_F(TtsGridTest, DropDownChoiceReachesTheCellThroughTheValueHook)
{
    grid.Col(2)->SetButtonType(TtsButtonType::btCombo);
    // The init hook fills the drop-down's own grid, and the combo box shows those two rows as its
    // two items.
    grid.SetOnComboInit([](TtsCustomGrid *, TtsComboGrid &combo, int, int) {
        combo.Grid()->SetCols(2);
        combo.Grid()->SetRows(2);
        combo.Grid()->SetCell(1, 1, "Fighter");
        combo.Grid()->SetCell(1, 2, "Wizard");
    });
    // Picking item 1, "Wizard", makes row 2 current in the drop-down grid, so the value hook
    // stores "Wizard2".
    grid.SetOnComboGetValue([](TtsCustomGrid *, TtsComboGrid &combo, int, int, QVariant &value) {
        value = value.toString() + QString::number(combo.Grid()->CurrentDataRow());
    });
    TtsGridDelegate delegate(&grid);
    const QModelIndex cell = grid.model()->index(0, 1);
    std::unique_ptr<QWidget> editor(delegate.createEditor(grid.viewport(), {}, cell));
    auto *combo = qobject_cast<QComboBox *>(editor.get());
    ASSERT_NE(combo, nullptr);
    ASSERT_EQ(combo->count(), 2);
    combo->setCurrentIndex(1);
    delegate.setModelData(editor.get(), grid.model(), cell);
    EXPECT_EQ(grid.Cell(2, 1).toString(), "Wizard2");
}

TEST_F(TtsGridTest, SpinButtonsStepTheCellUnlessTheScreenHandlesThem)
{
    grid.Col(2)->SetButtonType(TtsButtonType::btSpin);
    grid.SetCell(2, 1, 5);
    // With no hook, the up button steps 5 to 6; once a hook is set, the down button leaves 6 and
    // only reaches the hook.
    grid.spinButtonClick(2, 1, TtsSpinButton::sbUp);
    EXPECT_EQ(grid.Cell(2, 1).toInt(), 6);
    QList<TtsSpinButton> pressed;
    grid.SetOnSpinButtonClick([&](TtsCustomGrid *, int, int, TtsSpinButton button) { pressed << button; });
    grid.spinButtonClick(2, 1, TtsSpinButton::sbDown);
    EXPECT_EQ(grid.Cell(2, 1).toInt(), 6);
    EXPECT_EQ(pressed, (QList<TtsSpinButton> { TtsSpinButton::sbDown }));
}

// A grid that takes drops from one source only, as a package grid decides in its drag-over step.
class DropTargetGrid : public TtsGrid
{
public:
    // The base class runs first, then its answer is replaced: only the source in acceptedSource is
    // taken, and each state is recorded.
    void DragOver(QWidget *source, int x, int y, ControlDrag::TDragState state, bool &accept) override
    {
        TtsGrid::DragOver(source, x, y, state, accept);
        accept = source == acceptedSource;
        states << state;
    }
    // Records the point and source of each drop after the base class has handled it.
    void DragDrop(QWidget *source, int x, int y) override
    {
        TtsGrid::DragDrop(source, x, y);
        drops << QPoint(x, y);
        dropSources << source;
    }
    QWidget *acceptedSource = nullptr;
    QList<ControlDrag::TDragState> states;
    QList<QPoint> drops;
    QList<QWidget *> dropSources;
};

TEST(TtsGridDragTest, DropsReachTheTargetsHooksOnlyWhenItAccepts)
{
    TtsGrid source;
    DropTargetGrid target;
    target.SetCols(2);
    target.SetRows(3);
    target.resize(300, 200);
    target.show();
    QApplication::processEvents();
    QMimeData controlDrag;
    // One drag carries the ControlDrag type with an empty payload; the other carries only text.
    controlDrag.setData(ControlDrag::mimeType(), {});
    QMimeData otherDrag;
    otherDrag.setText("text");
    const QPoint point(30, 30);
    const auto moveOver = [&](const QMimeData &data) {
        QDragMoveEvent move(point, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target.viewport(), &move);
        return move.isAccepted();
    };
    const auto drop = [&](const QMimeData &data) {
        QDropEvent event(QPointF(point), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target.viewport(), &event);
    };

    // The source is registered before any event and unregistered only after the drop.
    ControlDrag::begin(&source);
    // The enter is taken so that the moves that follow decide.
    QDragEnterEvent enter(point, Qt::CopyAction, &controlDrag, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target.viewport(), &enter);
    // The enter is accepted although acceptedSource is still null; the first move is then refused.
    EXPECT_TRUE(enter.isAccepted());
    EXPECT_FALSE(moveOver(controlDrag));
    target.acceptedSource = &source;
    EXPECT_TRUE(moveOver(controlDrag));
    EXPECT_FALSE(moveOver(otherDrag));
    // There are three calls to moveOver but only two moves are recorded, so the text-only drag
    // never reaches DragOver.
    EXPECT_EQ(target.states,
        (QList<ControlDrag::TDragState> {
            ControlDrag::dsDragEnter, ControlDrag::dsDragMove, ControlDrag::dsDragMove }));
    drop(controlDrag);
    ControlDrag::end();
    ASSERT_EQ(target.drops.size(), 1);
    EXPECT_EQ(target.dropSources[0], &source);
    // The drop point arrives as the client point mapped from the viewport, so it lies below the
    // heading.
    EXPECT_EQ(target.drops[0], target.clientPoint(target.viewport(), point));
    EXPECT_GT(target.drops[0].y(), target.HeadingHeight());
}

} // namespace
