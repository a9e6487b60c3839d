/*
 * Tests SelectedGridRows on a TtsDBGrid over the fixture's table, whose rows are named "Creature
 * N" after their IDs. It covers counting the selected rows, with and without the strict flag, and
 * visiting each selected row through a callback.
 */
#include "qordesk/shell/SelectedGridRows.h"
#include "tests/platform/ui/DataSetFixture.h"

#include "platform/ui/TtsDBGrid.h"

namespace {

class SelectedGridRowsTest : public DataSetFixture
{
protected:
    // The table is opened and bound to the grid through the fixture's source before each test.
    void SetUp() override
    {
        DataSetFixture::SetUp();
        table.Open();
        grid.SetDataSource(&source);
    }

    // Collects the Name of each row the helper visits, in visiting order.
    QStringList namesVisited()
    {
        QStringList names;
        SelectedGridRows::ForEachSelectedRow(grid,
            [&](TtsDBGrid &, TDataSet &dataSet) { names.append(dataSet.FieldByName("Name")->AsString()); });
        return names;
    }

    // Moves the table to the row with that ID and returns its bookmark. A missing ID fails the
    // test.
    TBookmark bookmarkOf(int id)
    {
        EXPECT_TRUE(table.Locate("ID", id));
        return table.GetBookmark();
    }

    TtsDBGrid grid;
};

TEST_F(SelectedGridRowsTest, WithoutASelectionTheCurrentRowCountsUnlessStrict)
{
    table.Locate("ID", 3);
    EXPECT_EQ(SelectedGridRows::SelectedRowCount(grid, false), 1);
    // Strict counts only a real selection, so with none it gives 0.
    EXPECT_EQ(SelectedGridRows::SelectedRowCount(grid, true), 0);
    EXPECT_EQ(namesVisited(), QStringList { "Creature 3" });
    // At the end the first row stands in.
    table.Last();
    // Next after Last takes the table past its end, to Eof.
    table.Next();
    ASSERT_TRUE(table.Eof());
    EXPECT_EQ(namesVisited(), QStringList { "Creature 1" });
}

TEST_F(SelectedGridRowsTest, SelectedRowsAreVisitedInSelectionOrderThenCleared)
{
    grid.SetBookmarkSelected(bookmarkOf(4), true);
    grid.SetBookmarkSelected(bookmarkOf(2), true);
    EXPECT_EQ(SelectedGridRows::SelectedRowCount(grid, true), 2);
    EXPECT_EQ(namesVisited(), (QStringList { "Creature 4", "Creature 2" }));
    // Visiting clears the grid's selection.
    EXPECT_TRUE(grid.SelectedBookmarks().isEmpty());
}

} // namespace
