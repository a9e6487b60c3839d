/*
 * Tests the search/filter dialog obtained from TformFilter::Instance. SetupFilterDialog or
 * SetupFilterDialogSource points it at a data set, then ShowFilterDialog shows it modal or not.
 * Each test builds a database in a temporary folder with a five-row race table, opened through a
 * QorTable and a QorDataSource. The fixture never deletes the dialog: TearDown sets it up with no
 * data set, so it does not outlive this test while still holding the table.
 */
#include "qordesk/shell/TformFilter.h"

#include "platform/db/TDatabase.h"
#include "platform/db/TField.h"
#include "platform/sys/DialogHook.h"
#include "platform/ui/TDBFilterPanel.h"
#include "platform/ui/TtsColumn.h"
#include "platform/ui/TtsDBGrid.h"
#include "qorparts/QorDBgrid.h"
#include "qorparts/data/QorDataSource.h"
#include "qorparts/data/QorTable.h"

#include <QAction>
#include <QCheckBox>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class TformFilterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        database.SetFileName(folder.filePath("filter.db"));
        database.Open();
        // The Name field's length of 30 is what the column-width check relies on.
        TableDescription races;
        races.Name = "race";
        races.Fields = { { "ID", TFieldType::ftInteger, 0, true }, { "Name", TFieldType::ftString, 30, true },
            { "Size", TFieldType::ftString, 10, false }, { "Speed", TFieldType::ftInteger, 0, false } };
        races.Indexes = { { QString(), "ID", TIndexOption::ixPrimary } };
        database.CreateTable(races);
        // Two races are Small (Gnome, Halfling) and two have speed 30 (Elf, Human). Every race ID
        // is 1 to 5.
        database.Execute("INSERT INTO race (ID, Name, Size, Speed) VALUES (1, 'Dwarf', 'Medium', 20), "
                         "(2, 'Elf', 'Medium', 30), (3, 'Gnome', 'Small', 20), (4, 'Halfling', 'Small', 20), "
                         "(5, 'Human', 'Medium', 30)");
        table.SetDatabase(&database);
        table.SetTableName("race");
        table.Open();
        source.SetDataSet(&table);
        form = TformFilter::Instance();
    }

    void TearDown() override { SetupFilterDialog(nullptr, "Search/Filter", 0); }

    // Grid columns are counted from 1 up to Cols().
    QStringList columns() const
    {
        QStringList names;
        for (int col = 1; col <= form->grid->Cols(); ++col)
            names.append(form->grid->Col(col)->FieldName());
        return names;
    }

    // Runs the modal dialog as the user would: their work on it first, then how they close it.
    int runModal(std::function<void()> whileShown, DialogResult closing, QWidget *callerGrid = nullptr,
        bool switchOff = true)
    {
        whileShown();
        DialogHook hook;
        hook.expect(DialogKind::Window, closing);
        return ShowFilterDialog(true, switchOff, callerGrid);
    }

    QTemporaryDir folder;
    TDatabase database;
    QorTable table;
    QorDataSource source;
    TformFilter *form = nullptr;
};

TEST_F(TformFilterTest, TheGridShowsTheGivenFieldsOrTheTablesFilterFieldsButNeverTheID)
{
    // ID is listed but is dropped from both the grid and the panel, leaving only Name.
    table.SetFilterFields({ "Name", "ID" });
    SetupFilterDialog(&table, "Search/Filter", 0);
    EXPECT_EQ(columns(), QStringList({ "Name" }));
    // A name of the field's whole length can be read in its column.
    EXPECT_GE(form->grid->Col(1)->Width(), 30 * form->grid->fontMetrics().averageCharWidth());
    EXPECT_FALSE(form->panFilter->HasFieldItem("ID"));
    // Setting up turns the panel's filter on and ticks the box.
    EXPECT_TRUE(form->chkApplyFilter->isChecked());
    EXPECT_TRUE(form->panFilter->Filtered());

    // Explicit fields are shown in the order given, not in the table's order.
    SetupFilterDialogSource(&source, "Search/Filter", 0, { "Speed", "Size" });
    EXPECT_EQ(columns(), QStringList({ "Speed", "Size" }));

    // With no filter fields set, every field but ID is shown, in table order.
    table.SetFilterFields({});
    SetupFilterDialog(&table, "Search/Filter", 0);
    EXPECT_EQ(columns(), QStringList({ "Name", "Size", "Speed" }));

    // Emptied: no data set, the columns stay as they were.
    SetupFilterDialog(nullptr, "Search/Filter", 0);
    EXPECT_EQ(form->DataSet(), nullptr);
    EXPECT_EQ(columns(), QStringList({ "Name", "Size", "Speed" }));
    EXPECT_FALSE(table.Filtered());
}

// The dialog opens on the record its caller is on, not on the first one.
TEST_F(TformFilterTest, TheDialogOpensOnTheCallersRecord)
{
    ASSERT_TRUE(table.Locate("Name", "Gnome"));
    // Taken before setup, to show that setting up does not move the table off Gnome.
    const TBookmark gnome = table.GetBookmark();
    SetupFilterDialog(&table, "Search/Filter", 0);
    EXPECT_EQ(table.FieldByName("Name")->AsString(), "Gnome");
    EXPECT_EQ(form->grid->CurrentDataBookmark(), gnome);
}

TEST_F(TformFilterTest, SelectingGivesOneAndLeavesThePickedRecordCurrentInTheCallersGrid)
{
    QorDBgrid caller;
    caller.SetDataSource(&source);
    SetupFilterDialog(&table, "Search/Filter", 0);
    const int result = runModal(
        [this] {
            // Filters on Size and moves to Halfling, one of the Small races.
            form->panFilter->SetFieldValue("Size", "small");
            table.Locate("Name", "Halfling");
        },
        DialogResult::Ok, &caller);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(table.FieldByName("Name")->AsString(), "Halfling");
    // The caller's grid ends on the same record as the table.
    EXPECT_EQ(caller.CurrentDataBookmark(), table.GetBookmark());
    // Asked to, the panel's filter is off again: every race is back.
    EXPECT_FALSE(form->chkApplyFilter->isChecked());
    // switchOff is left at true, so the filter is cleared and all five races count again.
    EXPECT_EQ(table.RecordCount(), 5);
}

TEST_F(TformFilterTest, ClosingIsNoPickButTheRecordCurrentThenStays)
{
    SetupFilterDialog(&table, "Search/Filter", 0);
    const int result
        = runModal([this] { table.Locate("Name", "Gnome"); }, DialogResult::Cancel, nullptr, false);
    EXPECT_NE(result, 1);
    EXPECT_EQ(table.FieldByName("Name")->AsString(), "Gnome");
    EXPECT_TRUE(form->panFilter->Filtered());
}

// The toolbar's Filter switches the filter off afterwards: closed without a pick, the window stays on the
// record it was on, whatever the filtered grid came to; a pick moves it.
TEST_F(TformFilterTest, ClosedWithTheFilterSwitchedOffTheCallerStaysOnItsRecord)
{
    // Cancel must leave the table on Elf, where it was before. Ok must leave it on Gnome, the
    // record picked in the dialog.
    const struct {
        DialogResult closing;
        const char *current;
    } cases[] = { { DialogResult::Cancel, "Elf" }, { DialogResult::Ok, "Gnome" } };
    for (const auto &closed : cases) {
        // A fresh caller grid for each case. The table is put back on Elf before setup.
        QorDBgrid caller;
        caller.SetDataSource(&source);
        ASSERT_TRUE(table.Locate("Name", "Elf"));
        SetupFilterDialog(&table, "Search/Filter", 0);
        runModal([this] { table.Locate("Name", "Gnome"); }, closed.closing, &caller);
        EXPECT_EQ(table.FieldByName("Name")->AsString(), closed.current);
        EXPECT_EQ(caller.CurrentDataBookmark(), table.GetBookmark()) << closed.current;
        EXPECT_EQ(table.RecordCount(), 5);
    }
}

TEST_F(TformFilterTest, SelectDoubleClickAndCloseEndTheDialogWithTheirResults)
{
    SetupFilterDialog(&table, "Search/Filter", 0);
    form->show();
    // A double-click on the grid accepts and hides the dialog, like Select.
    form->grid->DblClick();
    EXPECT_EQ(form->result(), QDialog::Accepted);
    EXPECT_FALSE(form->isVisible());
    form->show();
    form->tbClose->trigger();
    EXPECT_EQ(form->result(), QDialog::Rejected);
    form->show();
    form->tbSelect->trigger();
    EXPECT_EQ(form->result(), QDialog::Accepted);

    // The check box toggles the grid's visibility each time it is clicked.
    form->chkShowGrid->click();
    EXPECT_TRUE(form->grid->isHidden());
    form->chkShowGrid->click();
    EXPECT_FALSE(form->grid->isHidden());
}

TEST_F(TformFilterTest, NotModalTheDialogShowsAndAnswersOne)
{
    SetupFilterDialog(&table, "Search/Filter", 0);
    // Not modal, the dialog is shown and the call answers 1 at once. It is hidden again so that no
    // shown window is left behind.
    EXPECT_EQ(ShowFilterDialog(false, false, nullptr), 1);
    EXPECT_TRUE(form->isVisible());
    form->hide();
}

} // namespace
