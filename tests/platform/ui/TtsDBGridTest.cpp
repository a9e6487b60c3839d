/*
 * Checks TtsDBGrid over the fixture's five-record table, reached through the data source. It
 * covers default and screen-defined columns, how the current row and the cursor follow each other,
 * and cell edits that put the record in edit and post it on leaving the row. It also covers
 * refused edits, selections kept as bookmarks in selection order, and a large table whose rows
 * arrive as the grid needs them. The fixture opens the table with the grid attached and shown, so
 * each test starts on record 1 in browse state. The helpers take 1-based columns and rows, as Col
 * and CurrentDataRow do, and convert them to the model's 0-based indexes.
 */
#include "DataSetFixture.h"

#include "platform/sys/DialogHook.h"
#include "platform/ui/TtsDBGrid.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTabWidget>
#include <QTest>

namespace {

class TtsDBGridTest : public DataSetFixture
{
protected:
    void SetUp() override
    {
        DataSetFixture::SetUp();
        grid.resize(500, 300);
        grid.SetDataSource(&source);
        table.Open();
        grid.show();
        // Processing events after show lets the grid lay out, so visualRect gives real positions
        // to clickRow.
        QApplication::processEvents();
    }

    // shown(2, 3) reads model row 2, column 1, which is record 3's Name.
    QString shown(int col, int row) const { return grid.model()->index(row - 1, col - 1).data().toString(); }

    // Press and release go straight to the viewport at the centre of the row's second column. The
    // processEvents at the end runs queued handling before the test checks the cursor.
    void clickRow(int row)
    {
        const QPoint point = grid.visualRect(grid.model()->index(row - 1, 1)).center();
        const QPointF global = grid.viewport()->mapToGlobal(QPointF(point));
        QMouseEvent press(QEvent::MouseButtonPress, point, global, Qt::LeftButton, Qt::LeftButton, {});
        QApplication::sendEvent(grid.viewport(), &press);
        QMouseEvent release(QEvent::MouseButtonRelease, point, global, Qt::LeftButton, Qt::NoButton, {});
        QApplication::sendEvent(grid.viewport(), &release);
        QApplication::processEvents();
    }

    // Goes through the model's setData in the edit role, as a committed editor does, and returns
    // whether the model accepted the value.
    bool edit(int col, int row, const QVariant &value)
    {
        return grid.model()->setData(grid.model()->index(row - 1, col - 1), value, Qt::EditRole);
    }

    TtsDBGrid grid;
};

TEST_F(TtsDBGridTest, WithoutColumnsOfItsOwnItShowsEveryField)
{
    // Seven fields give one column each; Active shows as a check box and Portrait as a picture.
    ASSERT_EQ(grid.Cols(), 7);
    EXPECT_EQ(grid.Col(2)->FieldName(), "Name");
    EXPECT_EQ(grid.Col(3)->ControlType(), TtsControlType::ctCheck);
    EXPECT_EQ(grid.Col(7)->ControlType(), TtsControlType::ctPicture);
    EXPECT_EQ(grid.Rows(), 5);
    EXPECT_EQ(shown(2, 3), "Creature 3");
    // Model row 1, column 2 is record 2's Active, which is off.
    EXPECT_EQ(grid.model()->index(1, 2).data(Qt::CheckStateRole).toInt(), Qt::Unchecked);
}

TEST_F(TtsDBGridTest, APictureCellSaysWhatItStandsForInItsTooltip)
{
    // Only an ID column remains. Values 1 and 2 get pictures, and only the first has a caption to
    // serve as its tooltip.
    grid.ResetColumns();
    TtsColumn *column = grid.InsertColumn(1, "ID", "Status");
    column->SetControlType(TtsControlType::ctPicture);
    QPixmap dot(8, 8);
    dot.fill(Qt::red);
    column->SetPicture("1", dot, "In Encounter");
    column->SetPicture("2", dot);
    EXPECT_FALSE(grid.model()->index(0, 0).data(Qt::DecorationRole).isNull());
    EXPECT_EQ(grid.model()->index(0, 0).data(Qt::ToolTipRole).toString(), "In Encounter");
    EXPECT_TRUE(grid.model()->index(1, 0).data(Qt::ToolTipRole).toString().isEmpty()) << "no caption given";
}

TEST_F(TtsDBGridTest, ColumnsOfTheScreenReplaceTheDefaultOnesAndStay)
{
    grid.ResetColumns();
    grid.InsertColumn(1, "Name", "Creature");
    // The field name is matched regardless of case: "hp" finds HP.
    grid.InsertColumn(2, "hp", "Hit Points");
    // Reopening keeps the two screen columns instead of rebuilding the default ones.
    table.Close();
    table.Open();
    ASSERT_EQ(grid.Cols(), 2);
    EXPECT_EQ(grid.ColField(2)->FieldName(), "HP");
    EXPECT_EQ(grid.model()->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), "Creature");
    EXPECT_EQ(shown(2, 4), "40");
}

TEST_F(TtsDBGridTest, CursorAndCurrentRowFollowEachOther)
{
    // From record 1, MoveBy(2) reaches record 3.
    table.MoveBy(2);
    EXPECT_EQ(grid.CurrentDataRow(), 3);
    clickRow(5);
    EXPECT_EQ(table.RecNo(), 5);
    grid.SetCurrentDataRow(2);
    EXPECT_EQ(table.RecNo(), 2);
    EXPECT_EQ(grid.CurrentDataRow(), 2);

    table.Last();
    // A bookmark taken on the last record brings both the cursor and the current row back there
    // from the first record.
    const TBookmark last = grid.CurrentDataBookmark();
    table.First();
    grid.SetCurrentDataBookmark(last);
    EXPECT_EQ(table.RecNo(), 5);
    EXPECT_EQ(grid.CurrentDataRow(), 5);
}

TEST_F(TtsDBGridTest, LeavingTheTabPageOfAGridWithAnOpenCellEditorKeepsItsRecordUnchanged)
{
    grid.ResetColumns();
    grid.InsertColumn(1, "Name", "Creature");
    grid.InsertColumn(2, "HP", "Hit Points");
    QTabWidget pages;
    pages.addTab(&grid, "Grid");
    pages.addTab(new QLineEdit, "Other");
    pages.show();
    QApplication::setActiveWindow(&pages);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&pages));
    // A double-click on the last cell of a row: a step to the next cell would go to the next record.
    const QPoint cell = grid.visualRect(grid.model()->index(1, 1)).center();
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cell);
    QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, cell);
    ASSERT_EQ(table.RecNo(), 2);
    // Switching tabs takes focus from the open editor; neither the record nor the current row may
    // change.
    pages.setCurrentIndex(1);
    EXPECT_EQ(table.RecNo(), 2);
    EXPECT_EQ(grid.CurrentDataRow(), 2);
    // Nothing was typed: the record is not left in edit.
    EXPECT_EQ(table.State(), TDataSetState::dsBrowse);
    // pages would delete the grid along with its tabs when it goes out of scope. Removing the tab
    // and clearing the parent leaves the fixture's grid to be destroyed only once.
    pages.removeTab(0);
    grid.setParent(nullptr);
}

TEST_F(TtsDBGridTest, EditingACellEditsTheFieldAndLeavingTheRowPostsIt)
{
    clickRow(2);
    ASSERT_TRUE(edit(2, 2, "Renamed"));
    EXPECT_EQ(table.State(), TDataSetState::dsEdit);
    EXPECT_EQ(table.FieldByName("Name")->AsString(), "Renamed");
    // The field already holds the new name, while storedName still gives the old one: nothing has
    // been posted.
    EXPECT_EQ(storedName(2), "Creature 2");

    // Moving to another row posts the edit first.
    clickRow(4);
    EXPECT_EQ(table.State(), TDataSetState::dsBrowse);
    EXPECT_EQ(table.RecNo(), 4);
    EXPECT_EQ(storedName(2), "Renamed");
    EXPECT_EQ(shown(2, 2), "Renamed");
}

TEST_F(TtsDBGridTest, ACellStillBeingEditedReachesItsFieldBeforeThePost)
{
    clickRow(2);
    const QModelIndex name = grid.model()->index(1, 1);
    // Opens a line editor on record 2's Name. setText changes only the editor and does not commit
    // it to the model.
    grid.edit(name);
    auto *editor = qobject_cast<QLineEdit *>(grid.indexWidget(name));
    ASSERT_NE(editor, nullptr);
    editor->setText("Typed");
    // Post must take the editor's text first, or the old name would be stored.
    table.Edit();
    table.Post();
    EXPECT_EQ(storedName(2), "Typed");
}

TEST_F(TtsDBGridTest, AFailingPostKeepsTheRecordAndItsRow)
{
    DialogHook hook;
    // One error dialog is expected, answered with Ok.
    hook.expect(DialogKind::Error, DialogResult::Ok);
    clickRow(3);
    // The empty name is accepted into the field; the failure comes only when the click on row 5
    // tries to post.
    ASSERT_TRUE(edit(2, 3, "")); // a required name
    clickRow(5);
    EXPECT_EQ(hook.shown().size(), 1);
    EXPECT_EQ(table.State(), TDataSetState::dsEdit);
    EXPECT_EQ(table.RecNo(), 3);
    EXPECT_EQ(grid.CurrentDataRow(), 3);
    EXPECT_EQ(storedName(3), "Creature 3");
    // Ends the edit that the failed post left open.
    table.Cancel();
}

TEST_F(TtsDBGridTest, ABadValueIsRefusedWithAMessage)
{
    DialogHook hook;
    hook.expect(DialogKind::Error, DialogResult::Ok);
    clickRow(1);
    // HP is an integer field. setData refuses "many", one error message is shown, and HP keeps 10.
    EXPECT_FALSE(edit(4, 1, "many"));
    EXPECT_EQ(hook.shown().size(), 1);
    EXPECT_EQ(table.FieldByName("HP")->AsInteger(), 10);
}

TEST_F(TtsDBGridTest, CellsOfAReadOnlyTableCannotBeEdited)
{
    table.Close();
    // Read-only is set while the table is closed, then takes effect on reopening.
    table.SetReadOnly(true);
    table.Open();
    EXPECT_FALSE(grid.model()->flags(grid.model()->index(0, 1)).testFlag(Qt::ItemIsEditable));
    EXPECT_FALSE(edit(2, 1, "x"));
    EXPECT_EQ(table.State(), TDataSetState::dsBrowse);
}

TEST_F(TtsDBGridTest, AColumnWithoutAFieldShowsWhatTheScreenLoadsAndReportsItsButtons)
{
    grid.ResetColumns();
    grid.InsertColumn(1, "Name");
    TtsColumn *roll = grid.InsertColumn(2, QString(), "Roll");
    roll->SetButtonType(TtsButtonType::btSpin);
    // The column has no field, so this callback supplies its values from HP of model row row - 1;
    // row 3 shows 30.
    grid.SetOnCellLoaded([this](TtsCustomGrid *, int col, int row, QVariant &value) {
        if (col == 2)
            value = table.FieldValueAt(row - 1, table.FieldByName("HP"));
    });
    EXPECT_EQ(shown(2, 3), "30");
    // The spin-button column counts as editable though it has no field, and a spin click reports
    // its row to the handler.
    EXPECT_TRUE(grid.CellEditable(2, 1));
    QList<int> spun;
    grid.SetOnSpinButtonClick([&](TtsCustomGrid *, int, int row, TtsSpinButton) { spun << row; });
    grid.spinButtonClick(2, 1, TtsSpinButton::sbUp);
    EXPECT_EQ(spun, (QList<int> { 1 }));
    // A value set on this column has no field to reach: setData refuses it and the table stays in
    // browse.
    EXPECT_FALSE(edit(2, 1, 7));
    EXPECT_EQ(table.State(), TDataSetState::dsBrowse);
}

TEST_F(TtsDBGridTest, AnInsertedRecordShowsAsOneMoreRow)
{
    // Append adds a sixth row and makes it current; Cancel removes it again.
    table.Append();
    EXPECT_EQ(grid.Rows(), 6);
    EXPECT_EQ(grid.CurrentDataRow(), 6);
    table.FieldByName("Name")->SetAsString("Newcomer");
    EXPECT_EQ(shown(2, 6), "Newcomer");
    table.Cancel();
    EXPECT_EQ(grid.Rows(), 5);
}

TEST_F(TtsDBGridTest, MovingDownFromTheLastRowAppendsOnlyWithAutomaticInsert)
{
    // Key presses go to the grid itself, not to its viewport.
    const auto press = [this](Qt::Key key) {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(&grid, &event);
    };
    table.Last();
    press(Qt::Key_Down);
    EXPECT_EQ(table.State(), TDataSetState::dsBrowse);
    // Only with automatic insert does Down from the last row append a record; Escape then cancels
    // it.
    grid.SetAutoInsert(true);
    press(Qt::Key_Down);
    EXPECT_EQ(table.State(), TDataSetState::dsInsert);
    EXPECT_EQ(grid.CurrentDataRow(), 6);
    press(Qt::Key_Escape);
    EXPECT_EQ(table.State(), TDataSetState::dsBrowse);
    EXPECT_EQ(grid.Rows(), 5);
}

TEST_F(TtsDBGridTest, SelectedRowsAreBookmarksInSelectionOrderAcrossRefreshes)
{
    // Rows 4 then 2 are selected, and SelectedBookmarks keeps that order rather than row order.
    grid.SetRowSelected(4, true);
    grid.SetRowSelected(2, true);
    const QList<TBookmark> selected = grid.SelectedBookmarks();
    ASSERT_EQ(selected.size(), 2);
    EXPECT_EQ(selected[0], grid.BookmarkOfRow(4));
    EXPECT_EQ(selected[1], grid.BookmarkOfRow(2));

    // Moving through the selection leaves it alone.
    for (const TBookmark &bookmark : selected)
        table.GotoBookmark(bookmark);
    EXPECT_EQ(grid.SelectedBookmarks(), selected);

    // Deleting record 4 outside the grid and refreshing drops its bookmark; the one left is record
    // 2's, still at row 2.
    database.Execute("DELETE FROM beings WHERE ID = 4");
    table.Refresh();
    EXPECT_EQ(grid.Rows(), 4);
    ASSERT_EQ(grid.SelectedBookmarks().size(), 1);
    EXPECT_EQ(grid.SelectedBookmarks()[0], selected[1]);
    EXPECT_EQ(grid.SelectedRowNumbers(), (QList<int> { 2 }));

    grid.ResetRowSelection();
    EXPECT_TRUE(grid.SelectedBookmarks().isEmpty());
}

// A table too large to keep in memory shows its first rows at once and its later rows once the grid
// scrolls to the end of those, the cursor goes past them or a bookmark past them is selected.
TEST_F(TtsDBGridTest, ALargeTableShowsItsLaterRowsWhenTheGridGetsThere)
{
    // The query adds IDs 6 to 2005 to the fixture's five, 2000 rows in all. Each Notes value is a
    // 2000-byte zero blob in hex, so 4000 characters.
    static constexpr int rowCount = 2005; // past the rows a view keeps in memory, by their notes
    database.Execute(
        QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 6 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                       "INSERT INTO beings (ID, Name, Notes) SELECT i, 'Creature ' || i, hex(zeroblob(2000)) "
                       "FROM n")
            .arg(rowCount));
    // After a fresh read, more than the fixture's five rows but fewer than all of them are shown,
    // with record 1 first.
    const auto reopen = [this] {
        table.Close();
        table.Open();
        QApplication::processEvents();
        EXPECT_GT(grid.Rows(), 5);
        EXPECT_LT(grid.Rows(), rowCount);
        EXPECT_EQ(shown(2, 1), QStringLiteral("Creature 1"));
    };
    // Once events are processed, every row must be shown and the cursor's record must be current.
    const auto expectAllShownStandingOn = [this](int row) {
        QApplication::processEvents();
        EXPECT_EQ(grid.Rows(), rowCount);
        EXPECT_EQ(grid.CurrentDataRow(), row);
        EXPECT_EQ(shown(2, row), QStringLiteral("Creature %1").arg(row));
    };

    const auto scrollToBottom = [this] {
        grid.scrollToBottom();
        QApplication::processEvents();
        EXPECT_EQ(grid.Rows(), rowCount);
        EXPECT_EQ(shown(2, rowCount), QStringLiteral("Creature %1").arg(rowCount));
    };
    reopen();
    scrollToBottom();
    // The first scroll reached only the end of the rows loaded then; this one reaches the last of
    // all.
    grid.scrollToBottom(); // of all the rows now
    QApplication::processEvents();
    // The top row must lie within the last hundred, and a refresh must not move it.
    const int top = grid.TopRow();
    EXPECT_GT(top, rowCount - 100);
    table.Refresh(); // read anew, with the cursor on the first row: the grid stays where it was
    QApplication::processEvents();
    EXPECT_EQ(grid.Rows(), rowCount);
    EXPECT_EQ(grid.TopRow(), top);

    // A click moves the cursor among the rows shown; the rest still comes when the grid gets there.
    reopen();
    clickRow(3);
    EXPECT_EQ(table.RecNo(), 3);
    scrollToBottom();

    // Read by another (a script's record count), unseen by the grid until it gets there.
    reopen();
    EXPECT_EQ(table.RecordCount(), rowCount);
    scrollToBottom();

    reopen();
    // Moving the cursor past the loaded rows loads them all: Last lands on 2005, and MoveBy(1900)
    // from record 1 lands on 1901.
    table.Last();
    expectAllShownStandingOn(rowCount);

    reopen();
    table.MoveBy(1900);
    expectAllShownStandingOn(1901);

    reopen();
    TTable other;
    other.SetDatabase(&database);
    other.SetTableName("beings");
    other.Open();
    other.Last();
    // A bookmark from a second data set on the same table selects record 2005, past the rows this
    // grid has read.
    grid.SetBookmarkSelected(other.GetBookmark(), true);
    EXPECT_EQ(grid.SelectedRowNumbers(), (QList<int> { rowCount }));
    table.Refresh(); // read anew, the view knows its first rows only: the selection is found again
    expectAllShownStandingOn(1);
    EXPECT_EQ(grid.SelectedRowNumbers(), (QList<int> { rowCount }));
}

// A source moved from one open table to another (a dialog set up for another table) shows the new
// table's rows and columns, not the old table's rows under the new headings.
TEST_F(TtsDBGridTest, ASourceMovedToAnotherOpenTableShowsThatTable)
{
    TableDescription actions;
    actions.Name = "actions";
    // A two-field table, ID and Action, with two records.
    actions.Fields = { { "ID", TFieldType::ftInteger, 0, true }, { "Action", TFieldType::ftString, 30, true } };
    actions.Indexes = { { QString(), "ID", TIndexOption::ixPrimary } };
    database.CreateTable(actions);
    database.Execute("INSERT INTO actions (ID, Action) VALUES (1, 'Attack'), (2, 'Charge')");
    TTable other;
    other.SetDatabase(&database);
    other.SetTableName("actions");
    other.Open();
    // The source moves while both tables are open.
    source.SetDataSet(&other);
    ASSERT_EQ(grid.Cols(), 2);
    EXPECT_EQ(grid.Col(2)->FieldName(), "Action");
    EXPECT_EQ(grid.Rows(), 2);
    EXPECT_EQ(shown(2, 2), "Charge");
    // The source goes back to the fixture's table before other goes out of scope.
    source.SetDataSet(&table);
}

TEST_F(TtsDBGridTest, ClosingTheDataSetEmptiesTheGrid)
{
    // Closing drops the rows and the selection; reopening shows the five rows again, with record 1
    // current.
    grid.SetRowSelected(1, true);
    table.Close();
    EXPECT_EQ(grid.Rows(), 0);
    EXPECT_TRUE(grid.SelectedBookmarks().isEmpty());
    table.Open();
    EXPECT_EQ(grid.Rows(), 5);
    EXPECT_EQ(grid.CurrentDataRow(), 1);
}

} // namespace
