/*
 * Tests TformListSelector on DataSetFixture's database, whose "beings" table holds five rows,
 * Creature 1 to Creature 5, with ID, Name and HP. Each test points tabList at that database, fills
 * a ListSelector with a table, columns, widths, index fields and an optional target table, and
 * calls Prepare, which opens the list on that table. The tests then exercise typed search in the
 * grid, the inspector that follows the cursor, copying grid-selected rows into the target, and the
 * filter edit with its checkbox, including how a malformed filter is refused.
 */
#include "qordesk/shell/TformListSelector.h"
#include "tests/platform/ui/DataSetFixture.h"

#include "platform/sys/DialogHook.h"
#include "platform/ui/TDBInspector.h"
#include "qordesk/core/records/ListSelector.h"
#include "qorparts/QorDBgrid.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTest>

namespace {

class TformListSelectorTest : public DataSetFixture
{
protected:
    // The creatures to choose from, by name.
    void prepareBeings(TformListSelector &form)
    {
        // The database must be set before Prepare, because Prepare opens the table.
        form.tabList->SetDatabase(&database);
        ListSelector selector;
        selector.TableName = QStringLiteral("beings");
        selector.IndexFields = QStringLiteral("Name");
        form.Prepare(selector);
    }
};

TEST_F(TformListSelectorTest, TypingSearchesTheListByItsFirstColumn)
{
    TformListSelector form;
    form.tabList->SetDatabase(&database);
    ListSelector selector;
    selector.Caption = QStringLiteral("Select Creatures");
    selector.TableName = QStringLiteral("beings");
    selector.Columns = QStringLiteral("Name;HP");
    selector.ColumnWidths = QStringLiteral("150;40");
    selector.IndexFields = QStringLiteral("Name");
    form.Prepare(selector);
    ASSERT_TRUE(form.tabList->Active());
    EXPECT_EQ(form.edTable->text(), "Select Creatures");

    // Each character goes to the grid's KeyPress in turn; together they build up a search on the
    // first column, Name, that ends on the matching row.
    for (QChar key : QStringLiteral("Creature 4")) {
        QChar typed = key;
        form.grid->KeyPress(typed);
    }
    EXPECT_EQ(form.tabList->FieldByName("Name")->AsString(), "Creature 4");
}

// The inspector beside the list shows the row under the cursor; the window is as wide as the inspector
// and the columns.
TEST_F(TformListSelectorTest, TheInspectorShowsTheCurrentRowAndTheWindowFitsItAndTheColumns)
{
    TformListSelector form;
    form.tabList->SetDatabase(&database);
    ListSelector selector;
    selector.TableName = QStringLiteral("beings");
    selector.Columns = QStringLiteral("Name;HP");
    selector.ColumnWidths = QStringLiteral("150; 90");
    selector.IndexFields = QStringLiteral("ID");
    form.Prepare(selector);
    // The width is the inspector's width plus each column width plus 5. The blank in "150; 90" is
    // accepted, so with a 200-pixel inspector the window would be 200 + 150 + 90 + 5 = 445.
    EXPECT_EQ(form.width(), form.insp->width() + 150 + 90 + 5);

    // Scans the inspector's rows for the field "Name" and returns its value cell, or an empty
    // string when no row names it.
    auto shownName = [&form] {
        for (int row = 0; row < form.insp->rowCount(); ++row)
            if (form.insp->item(row, TDBInspector::colField)->text() == QLatin1String("Name"))
                return form.insp->item(row, TDBInspector::colValue)->text();
        return QString();
    };
    // Indexed on ID, the list opens on Creature 1; moving to the last row updates the inspector to
    // Creature 5.
    EXPECT_EQ(shownName(), "Creature 1");
    form.tabList->Last();
    EXPECT_EQ(shownName(), "Creature 5");
}

TEST_F(TformListSelectorTest, EveryRowChosenInTheGridIsAdded)
{
    // The target table has an owner ID and a Name that is its primary index, so the rows read back
    // in name order.
    TableDescription picked;
    picked.Name = "picked";
    picked.Fields = { { "OwnerCreatID", TFieldType::ftInteger, 0, false },
        { "Name", TFieldType::ftString, 30, true } };
    picked.Indexes = { { QString(), "Name", TIndexOption::ixPrimary } };
    database.CreateTable(picked);
    TTable target;
    target.SetDatabase(&database);
    target.SetTableName("picked");
    target.Open();

    TformListSelector form;
    form.tabList->SetDatabase(&database);
    ListSelector selector;
    selector.TableName = QStringLiteral("beings");
    selector.IndexFields = QStringLiteral("Name");
    // With Target set, AddChosenRows writes the chosen rows into this table.
    selector.Target = &target;
    form.Prepare(selector);
    // Moving the list to the first pick must not lose the later ones.
    for (int id : { 2, 4 }) {
        // Each Locate moves the cursor and its bookmark is marked selected, so the cursor ends on
        // ID 4 while ID 2 is still selected.
        ASSERT_TRUE(form.tabList->Locate("ID", id, {}));
        form.grid->SetBookmarkSelected(form.tabList->GetBookmark(), true);
    }
    form.AddChosenRows(selector);

    QStringList names;
    // The target is refreshed so it sees the rows that were written through another path.
    target.Refresh();
    for (target.First(); !target.Eof(); target.Next())
        names << target.FieldByName("Name")->AsString();
    EXPECT_EQ(names, QStringList({ "Creature 2", "Creature 4" }));
}

// Enter in the filter edit filters the list, each time it is pressed; it neither cancels nor ends the
// dialog.
TEST_F(TformListSelectorTest, EnterInTheFilterEditFiltersAndKeepsTheDialogOpen)
{
    TformListSelector form;
    prepareBeings(form);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    form.edFilter->setFocus();
    form.edFilter->setText(QStringLiteral("Name = 'Creature 2'"));
    // Enter is pressed twice, to show that a second Enter filters again instead of closing the
    // dialog.
    for (int press = 1; press <= 2; ++press) {
        QTest::keyClick(form.edFilter, Qt::Key_Return);
        EXPECT_TRUE(form.isVisible()) << press;
        // A result of 0 means the dialog was neither accepted nor rejected.
        EXPECT_EQ(form.result(), 0) << press;
        EXPECT_TRUE(form.chkFilter->isChecked()) << press;
        EXPECT_EQ(form.tabList->RecordCount(), 1) << press;
        EXPECT_EQ(form.tabList->FieldByName("Name")->AsString(), "Creature 2") << press;
    }
}

// A filter with a typing error is refused with its reason: the one in force stays, the typed text is left
// to be mended.
TEST_F(TformListSelectorTest, AMalformedFilterIsRefusedAndTheOneInForceStays)
{
    TformListSelector form;
    prepareBeings(form);
    form.edFilter->setText(QStringLiteral("Name = 'Creature 2'"));
    // edFilterKeyPress applies the typed filter the way Enter does.
    form.edFilterKeyPress();
    ASSERT_EQ(form.tabList->RecordCount(), 1);

    DialogHook hook;
    // The hook takes the one expected error dialog and answers it Ok, so no modal dialog blocks
    // the test.
    hook.expect(DialogKind::Error, DialogResult::Ok);
    // A doubled "=" and an unclosed quote make this filter malformed.
    form.edFilter->setText(QStringLiteral("Name = = 'Creature 3"));
    form.edFilterKeyPress();
    ASSERT_EQ(hook.shown().size(), 1);
    // The error text quotes the filter that was refused.
    EXPECT_TRUE(hook.shown().first().text.contains(QStringLiteral("Name = = 'Creature 3")));
    EXPECT_EQ(form.tabList->Filter(), QStringLiteral("Name = 'Creature 2'"));
    EXPECT_TRUE(form.tabList->Filtered());
    EXPECT_EQ(form.tabList->RecordCount(), 1);
    EXPECT_EQ(form.edFilter->text(), QStringLiteral("Name = = 'Creature 3"));

    // Switched on over a malformed text: filtering stays off.
    form.chkFilter->setChecked(false);
    // Unticking the box and handling the click removes the filter, which brings back all five
    // rows.
    form.chkFilterClick();
    ASSERT_EQ(form.tabList->RecordCount(), 5);
    DialogHook again;
    again.expect(DialogKind::Error, DialogResult::Ok);
    form.chkFilter->setChecked(true);
    // Ticking the box while the edit holds malformed text shows the error again and unticks the
    // box.
    form.chkFilterClick();
    EXPECT_FALSE(form.chkFilter->isChecked());
    EXPECT_FALSE(form.tabList->Filtered());
    EXPECT_EQ(form.tabList->RecordCount(), 5);
}

} // namespace
