/*
 * Checks that TDBInspector shows one row per field of its source's current record, with name, type
 * and value. It follows cursor moves, unposted edits, Cancel, a change of data set and closing.
 * shown finds a row by field name and returns "<no row>" when there is none, so a missing row
 * fails as a distinct value.
 */
#include "DataSetFixture.h"

#include "platform/ui/TDBInspector.h"

namespace {

class TDBInspectorTest : public DataSetFixture
{
protected:
    static QString shown(const TDBInspector &inspector, const QString &fieldName)
    {
        for (int row = 0; row < inspector.rowCount(); ++row)
            if (inspector.item(row, TDBInspector::colField)->text() == fieldName)
                return inspector.item(row, TDBInspector::colValue)->text();
        return QStringLiteral("<no row>");
    }
};

TEST_F(TDBInspectorTest, ShowsEveryFieldOfTheCurrentRecordAndFollowsTheCursorAndItsEdits)
{
    TDBInspector inspector;
    inspector.SetDataSource(&source);
    // A closed table gives no rows, not rows without values.
    EXPECT_EQ(inspector.rowCount(), 0) << "nothing to show while the table is closed";

    table.Open();
    QStringList names;
    for (int row = 0; row < inspector.rowCount(); ++row)
        names << inspector.item(row, TDBInspector::colField)->text() + u' '
                + inspector.item(row, TDBInspector::colType)->text();
    EXPECT_EQ(names,
        QStringList({ "ID integer", "Name text", "Active logical", "HP integer", "Born date-time", "Notes memo",
            "Portrait graphic" }));
    EXPECT_EQ(shown(inspector, "Name"), "Creature 1");
    EXPECT_EQ(shown(inspector, "HP"), "10");

    // Next moves to record 2. The edit shows 25 before Post, and Cancel brings back the stored 20.
    table.Next();
    EXPECT_EQ(shown(inspector, "Name"), "Creature 2");
    table.Edit();
    table.FieldByName("HP")->SetAsInteger(25);
    EXPECT_EQ(shown(inspector, "HP"), "25") << "an edit shows before it is posted";
    table.Cancel();
    EXPECT_EQ(shown(inspector, "HP"), "20");

    // Another data set on the same source: the rows are its fields.
    TTable other;
    other.SetDatabase(&database);
    other.SetTableName("beings");
    other.SetFilter("ID = 5");
    other.SetFiltered(true);
    other.Open();
    // The filter ID = 5 makes record 5 the current one in other.
    source.SetDataSet(&other);
    EXPECT_EQ(shown(inspector, "Name"), "Creature 5");

    other.Close();
    EXPECT_EQ(inspector.rowCount(), 0);
    inspector.SetDataSource(nullptr);
    EXPECT_EQ(inspector.rowCount(), 0);
}

TEST_F(TDBInspectorTest, AMemoShowsOnOneLineAPictureItsSizeAndNullNothing)
{
    table.Open();
    table.Edit();
    // The memo's CR LF becomes one space, the picture shows as its byte count (4 here), and the
    // unset Born date shows as empty.
    table.FieldByName("Notes")->SetAsString("Keeps the bridge.\r\nFears fire.");
    table.FieldByName("Portrait")->SetAsBytes(QByteArray("\x89PNG", 4));
    table.Post();

    TDBInspector inspector;
    inspector.SetDataSource(&source);
    EXPECT_EQ(shown(inspector, "Notes"), "Keeps the bridge. Fears fire.");
    EXPECT_EQ(shown(inspector, "Portrait"), "(4 bytes)");
    EXPECT_EQ(shown(inspector, "Born"), "");

    // An empty view shows the names with no values.
    table.SetFilter("ID = 99");
    // No record matches ID 99, yet all seven field rows stay, with empty values.
    table.SetFiltered(true);
    EXPECT_EQ(inspector.rowCount(), 7);
    EXPECT_EQ(shown(inspector, "Name"), "");
}

} // namespace
