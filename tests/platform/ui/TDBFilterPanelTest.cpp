/*
 * Checks TDBFilterPanel on the fixture's five-record table. Typed entries narrow text fields by
 * content and numeric fields by range, and the panel's test sits on top of the data set's own
 * filter without changing it. Each result is read as the IDs left when ids walks the data set from
 * First to Eof.
 */
#include "DataSetFixture.h"

#include "platform/ui/TDBFilterPanel.h"

#include <QLineEdit>

namespace {

class TDBFilterPanelTest : public DataSetFixture
{
protected:
    QList<int> ids()
    {
        QList<int> found;
        for (table.First(); !table.Eof(); table.Next())
            found.append(table.FieldByName("ID")->AsInteger());
        return found;
    }
};

struct EntryCase
{
    const char *field;
    const char *entry;
    QList<int> kept;
};

TEST_F(TDBFilterPanelTest, EntriesNarrowTextByContentAndNumbersByRange)
{
    // HP is ten times the ID in these cases. One number keeps HP at or above it, "a,b" keeps HP
    // from a to b inclusive, and an empty side leaves that end open. Spaces are ignored, and text
    // matches regardless of case.
    const EntryCase cases[] = {
        { "Name", "creature 3", { 3 } },
        { "Name", "CREATURE", { 1, 2, 3, 4, 5 } },
        { "HP", "30", { 3, 4, 5 } },
        { "HP", "20,40", { 2, 3, 4 } },
        { "HP", ",20", { 1, 2 } },
        { "HP", " 40 , ", { 4, 5 } },
        // A slip of the keyboard keeps nothing rather than everything.
        { "HP", "abc", {} },
        { "HP", "", { 1, 2, 3, 4, 5 } },
    };
    table.Open();
    TDBFilterPanel panel;
    panel.SetDataSource(&source);
    panel.SetFiltered(true);
    for (const EntryCase &c : cases) {
        SCOPED_TRACE(std::string(c.field) + " = " + c.entry);
        panel.SetFieldValue(c.field, c.entry);
        EXPECT_EQ(ids(), c.kept);
        // Each entry is cleared after its check, so the next case starts from all five records.
        panel.SetFieldValue(c.field, QString());
    }
}

TEST_F(TDBFilterPanelTest, ThePanelsTestComesOnTopOfTheDataSetsOwnFilterAndLeavesItAsItWas)
{
    // Active = 1 keeps records 1, 3 and 5; with the panel's HP of at most 30 on top, 1 and 3
    // remain.
    table.SetFilter("Active = 1");
    table.SetFiltered(true);
    table.Open();
    TDBFilterPanel panel;
    panel.SetDataSource(&source);
    panel.SetFieldValue("HP", ",30");
    panel.SetFiltered(true);
    EXPECT_EQ(ids(), QList<int>({ 1, 3 }));

    panel.SetFiltered(false);
    EXPECT_EQ(ids(), QList<int>({ 1, 3, 5 }));
    EXPECT_TRUE(table.Filtered());
    // The panel's record callback is gone, while the table's own filter stays on.
    EXPECT_FALSE(table.OnFilterRecord());

    table.SetFiltered(false);
    panel.SetFiltered(true);
    // With the table's filter off, the panel alone keeps HP 10, 20 and 30.
    EXPECT_EQ(ids(), QList<int>({ 1, 2, 3 }));
    // Detaching turns the table's filtering off but keeps its filter text.
    panel.SetDataSource(nullptr);
    EXPECT_FALSE(table.Filtered());
    EXPECT_EQ(table.Filter(), "Active = 1");
    EXPECT_EQ(ids().size(), 5);
}

TEST_F(TDBFilterPanelTest, FieldItemsFollowTheDataSetAndCanBeRemoved)
{
    table.Open();
    TDBFilterPanel panel;
    panel.SetDataSource(&source);
    // Pictures cannot be compared by a typed value.
    EXPECT_EQ(panel.FieldItems(), QStringList({ "ID", "Name", "Active", "HP", "Born", "Notes" }));
    EXPECT_EQ(panel.findChild<QLineEdit *>("fltHP")->placeholderText(), TDBFilterPanel::RangeCaption());
    // The lower-case "id" still removes the ID item and its fltID edit.
    panel.RemoveFieldItem("id");
    EXPECT_FALSE(panel.HasFieldItem("ID"));
    EXPECT_EQ(panel.findChild<QLineEdit *>("fltID"), nullptr);
}

TEST_F(TDBFilterPanelTest, APanelFreedWhileFilteringGivesTheDataSetBack)
{
    table.Open();
    {
        TDBFilterPanel panel;
        panel.SetDataSource(&source);
        panel.SetFieldValue("Name", "5");
        panel.SetFiltered(true);
        EXPECT_EQ(ids(), QList<int>({ 5 }));
    }
    // The destructor returns the table to unfiltered, so all five records show again.
    EXPECT_FALSE(table.Filtered());
    EXPECT_EQ(ids().size(), 5);
}

} // namespace
