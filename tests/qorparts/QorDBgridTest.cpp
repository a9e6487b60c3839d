/*
 * Exercises the data-aware grid against a one-table test database. The fixture creates a "being"
 * table keyed by ID, binds a QorTable and a data source to it, and leaves each test to attach the
 * source to the grid. The grid's event hooks and last-press fields are static, so the fixture
 * clears the hooks on teardown. Hooks installed through recorder log each call's label and point
 * into calls. The tests cover the table name taken from the data set, registration as the table's
 * primary list, the order in which hooks and form handlers run, and type-ahead search in list-box
 * mode.
 */
#include "qorparts/QorDBgrid.h"
#include "platform/db/TDataSource.h"
#include "platform/db/TField.h"
#include "qorparts/data/QorQuery.h"
#include "qorparts/data/QorTable.h"
#include "tests/qorparts/QorTestDatabase.h"

#include <gtest/gtest.h>

namespace {

using enum TFieldType;

// One call of a hook, as the hooks saw it.
struct HookCall
{
    // Label passed to recorder, or "form" for entries the form handlers append; those carry no
    // point, so x and y stay 0.
    QString hook;
    int x = 0;
    int y = 0;
};

// The hooks are program-wide: each test starts and ends without them.
class QorDBgridTest : public ::testing::Test
{
protected:
    QorDBgridTest()
    {
        db.createTable("being", { { "ID", ftInteger }, { "Name", ftString } }, "ID");
        table.SetDatabase(&db.database);
        table.SetTableName("Being.DB");
        source.SetDataSet(&table);
    }
    // All five hooks are reset, cbDragOver included, because the drag-over test assigns it
    // directly rather than through installAllHooks.
    ~QorDBgridTest() override
    {
        QorDBgrid::cbDblClick = {};
        QorDBgrid::cbDragStart = {};
        QorDBgrid::cbDragOver = {};
        QorDBgrid::cbDragDrop = {};
        QorDBgrid::cbRightClick = {};
    }

    QorDBgrid::PointHook recorder(const QString &hook)
    {
        // Fails the test when a hook reports any grid but the fixture's own, so a hook fired by a
        // second grid would show up.
        return [this, hook](QorDBgrid *sender, int x, int y) {
            EXPECT_EQ(sender, &grid);
            calls.append({ hook, x, y });
        };
    }

    // cbDragOver is left out: its hook takes a drag state and an accept flag as well as a point,
    // so it is set per case where needed.
    void installAllHooks()
    {
        QorDBgrid::cbDblClick = recorder("dblClick");
        QorDBgrid::cbDragStart = recorder("dragStart");
        QorDBgrid::cbDragDrop = recorder("dragDrop");
        QorDBgrid::cbRightClick = recorder("rightClick");
    }

    QStringList hooksCalled() const
    {
        QStringList names;
        for (const HookCall &call : calls)
            names.append(call.hook);
        return names;
    }

    QorTestDatabase db;
    QorTable table;
    TDataSource source;
    QorDBgrid grid;
    QList<HookCall> calls;
};

TEST_F(QorDBgridTest, NewGridHasItsDocumentedDefaults)
{
    EXPECT_FALSE(grid.QORrightClick());
    EXPECT_TRUE(grid.ReportName().isEmpty());
    EXPECT_FALSE(grid.PrimaryListControl());
    EXPECT_TRUE(grid.DblClickPopup());
    EXPECT_TRUE(grid.tableName.isEmpty());
    EXPECT_EQ(grid.gridTable(), nullptr);
    EXPECT_EQ(grid.registeredEntry(), nullptr);
}

TEST(QorDBgridTableName, BareNameIsLowerCasedOnlyWhenTheNameCarriesAnExtension)
{
    // "Being.DB" loses its extension and is lower-cased to "being"; "Being" has no dot and is kept
    // as written; "CLASS.x.db" is cut at its first dot, giving "class".
    const struct
    {
        QString stored;
        QString expected;
    } cases[] = {
        { "Being.DB", "being" },
        { "Being", "Being" },
        { "CLASS.x.db", "class" },
    };
    for (const auto &c : cases) {
        TTable table;
        table.SetTableName(c.stored);
        TDataSource source;
        source.SetDataSet(&table);
        QorDBgrid grid;
        grid.SetDataSource(&source);
        // Loaded takes the name from the data source's data set; a plain TTable with no database
        // is enough, and gridTable points at it.
        grid.Loaded();
        EXPECT_EQ(grid.tableName, c.expected) << c.stored.toStdString();
        EXPECT_EQ(grid.gridTable(), &table);
    }
}

TEST_F(QorDBgridTest, ReInitWithoutATableKeepsTheNameItHad)
{
    grid.tableName = "kept";
    // With no data source, and then with a source holding no data set, reInit finds no table and
    // leaves the earlier name in place.
    grid.reInit();
    EXPECT_EQ(grid.tableName, "kept");
    EXPECT_EQ(grid.gridTable(), nullptr);

    TDataSource empty;
    grid.SetDataSource(&empty);
    grid.reInit();
    EXPECT_EQ(grid.tableName, "kept");
}

TEST_F(QorDBgridTest, PrimaryListIsSetByReInitAndReleasedByItsOwnGridOnly)
{
    grid.SetDataSource(&source);
    grid.SetPrimaryListControl(true);
    // Turning the flag on binds the grid to the table's registry entry at once, but the entry
    // names its primary list only after reInit.
    EXPECT_EQ(grid.registeredEntry(), &table.registryEntry());
    EXPECT_EQ(table.registryEntry().primaryList, nullptr);
    grid.reInit();
    EXPECT_EQ(table.registryEntry().primaryList, &grid);

    {
        QorDBgrid later;
        later.SetDataSource(&source);
        later.SetPrimaryListControl(true);
        later.reInit();
        EXPECT_EQ(table.registryEntry().primaryList, &later);
        grid.SetPrimaryListControl(false); // no longer the entry's list: leaves it alone
        EXPECT_EQ(table.registryEntry().primaryList, &later);
        // Either way the grid drops its own binding to the entry.
        EXPECT_EQ(grid.registeredEntry(), nullptr);
    }
    // Leaving the block destroys later, which clears the entry it still owned.
    EXPECT_EQ(table.registryEntry().primaryList, nullptr);
}

TEST_F(QorDBgridTest, AQueryListStandsAsPrimaryListToo)
{
    // The creature list is a query of the package: its grid's selection is what reports take.
    QorQuery query;
    query.SetDatabase(&db.database);
    TDataSource querySource;
    querySource.SetDataSet(&query);
    grid.SetDataSource(&querySource);
    grid.SetPrimaryListControl(true);
    grid.reInit();
    EXPECT_EQ(grid.registeredEntry(), &query.registryEntry());
    EXPECT_EQ(query.registryEntry().primaryList, &grid);
    grid.SetPrimaryListControl(false);
    EXPECT_EQ(query.registryEntry().primaryList, nullptr);
}

TEST_F(QorDBgridTest, DestroyingTheGridReleasesThePrimaryList)
{
    auto owned = std::make_unique<QorDBgrid>();
    owned->SetDataSource(&source);
    owned->SetPrimaryListControl(true);
    owned->reInit();
    owned.reset();
    EXPECT_EQ(table.registryEntry().primaryList, nullptr);
}

TEST_F(QorDBgridTest, TableDestroyedBeforeTheGridLeavesNoDanglingEntry)
{
    auto shortLived = std::make_unique<QorTable>();
    shortLived->SetTableName("being");
    TDataSource shortSource;
    shortSource.SetDataSet(shortLived.get());
    grid.SetDataSource(&shortSource);
    grid.SetPrimaryListControl(true);
    grid.reInit();
    // The grid's binding goes null once the table is gone, so the following
    // SetPrimaryListControl(false) has no entry to touch.
    shortLived.reset();
    EXPECT_EQ(grid.registeredEntry(), nullptr);
    grid.SetPrimaryListControl(false);
}

TEST_F(QorDBgridTest, UnsetHooksAreSkipped)
{
    grid.SetQORrightClick(true);
    // With every hook empty and right-click enabled, each event below runs without calling a hook;
    // accept stays false because the grid has no table name.
    grid.MouseDown(Qt::LeftButton, Qt::NoModifier, 5, grid.HeadingHeight() + 5);
    grid.MouseDown(Qt::RightButton, Qt::NoModifier, 5, grid.HeadingHeight() + 5);
    grid.DblClick();
    bool accept = false;
    grid.DragOver(nullptr, 1, 1, ControlDrag::dsDragMove, accept);
    grid.DragDrop(nullptr, 1, 1);
    EXPECT_FALSE(accept);
}

TEST_F(QorDBgridTest, LeftPressBelowTheHeadingStartsADragAndRecordsThePress)
{
    installAllHooks();
    const int below = grid.HeadingHeight() + 3;
    grid.MouseDown(Qt::LeftButton, Qt::ShiftModifier, 7, below);
    ASSERT_EQ(hooksCalled(), QStringList { "dragStart" });
    EXPECT_EQ(calls[0].x, 7);
    EXPECT_EQ(calls[0].y, below);
    // The press is kept in static fields shared by all grids; DblClick later hands their point to
    // its hook.
    EXPECT_EQ(QorDBgrid::msDnButton, Qt::LeftButton);
    EXPECT_EQ(QorDBgrid::msDnShift, Qt::ShiftModifier);
    EXPECT_EQ(QorDBgrid::msDnX, 7);
    EXPECT_EQ(QorDBgrid::msDnY, below);
}

TEST_F(QorDBgridTest, LeftPressOnTheHeadingStartsNoDrag)
{
    installAllHooks();
    grid.SetHeadingHeight(20);
    // A press at exactly HeadingHeight counts as on the heading, so a drag needs y greater than
    // it; the press is still recorded.
    grid.MouseDown(Qt::LeftButton, Qt::NoModifier, 7, grid.HeadingHeight());
    EXPECT_TRUE(calls.isEmpty());
    EXPECT_EQ(QorDBgrid::msDnY, grid.HeadingHeight());
}

TEST_F(QorDBgridTest, OtherButtonsFireRightClickOnlyWhenTheGridAsksForIt)
{
    installAllHooks();
    grid.MouseDown(Qt::RightButton, Qt::NoModifier, 4, 40);
    EXPECT_TRUE(calls.isEmpty());
    grid.SetQORrightClick(true);
    // Once QORrightClick is on, any button other than the left one reaches the right-click hook,
    // here the middle one.
    grid.MouseDown(Qt::MiddleButton, Qt::NoModifier, 4, 40);
    ASSERT_EQ(hooksCalled(), QStringList { "rightClick" });
    EXPECT_EQ(calls[0].x, 4);
    EXPECT_EQ(calls[0].y, 40);
}

TEST_F(QorDBgridTest, DoubleClickRunsTheFormHandlerThenTheHookAtTheLastPress)
{
    installAllHooks();
    grid.SetOnDblClick([this](TtsCustomGrid *) { calls.append({ "form" }); });
    // With QORrightClick off this right press fires nothing, but it still sets the point the
    // double-click hook receives, 11 and 33.
    grid.MouseDown(Qt::RightButton, Qt::NoModifier, 11, 33);
    grid.DblClick();
    ASSERT_EQ(hooksCalled(), (QStringList { "form", "dblClick" }));
    EXPECT_EQ(calls[1].x, 11);
    EXPECT_EQ(calls[1].y, 33);

    calls.clear();
    grid.SetDblClickPopup(false);
    // DblClickPopup off keeps the form handler and drops only the hook.
    grid.DblClick();
    EXPECT_EQ(hooksCalled(), QStringList { "form" });
}

TEST_F(QorDBgridTest, DragOverAcceptsByTableNameAndLetsTheHookDecide)
{
    // Traced: with an empty name the answer is false although the form accepts; with "being" it is
    // true although the form refuses. A hook sees that name-based answer, false in case three and
    // true in case four, and its verdict replaces it.
    const struct
    {
        QString tableName;
        bool formAccepts;
        int hookSays; // -1: no hook, 0/1: the hook's verdict
        bool expected;
    } cases[] = {
        { "", true, -1, false },
        { "being", false, -1, true },
        { "", true, 1, true },
        { "being", true, 0, false },
    };
    for (const auto &c : cases) {
        grid.tableName = c.tableName;
        // Capturing by reference reads the current case; each pass replaces the handler.
        grid.SetOnDragOver([&](TtsCustomGrid *, QWidget *, int, int, ControlDrag::TDragState, bool &accept) {
            accept = c.formAccepts;
        });
        bool seenByHook = false;
        // Cleared per case so a hook from the previous case cannot answer for one that expects
        // none.
        QorDBgrid::cbDragOver = {};
        if (c.hookSays >= 0)
            QorDBgrid::cbDragOver
                = [&](QorDBgrid *, int x, int y, ControlDrag::TDragState state, bool *accept) {
                      seenByHook = *accept;
                      EXPECT_EQ(x, 2);
                      EXPECT_EQ(y, 3);
                      EXPECT_EQ(state, ControlDrag::dsDragEnter);
                      *accept = c.hookSays == 1;
                  };
        bool accept = false;
        grid.DragOver(nullptr, 2, 3, ControlDrag::dsDragEnter, accept);
        EXPECT_EQ(accept, c.expected) << c.tableName.toStdString() << ' ' << c.hookSays;
        if (c.hookSays >= 0) {
            EXPECT_EQ(seenByHook, !c.tableName.isEmpty());
        }
    }
}

TEST_F(QorDBgridTest, DropRunsTheHookBeforeTheFormHandler)
{
    installAllHooks();
    grid.SetOnDragDrop([this](TtsCustomGrid *, QWidget *, int, int) { calls.append({ "form" }); });
    grid.DragDrop(nullptr, 8, 9);
    ASSERT_EQ(hooksCalled(), (QStringList { "dragDrop", "form" }));
    EXPECT_EQ(calls[0].x, 8);
    EXPECT_EQ(calls[0].y, 9);
}

// A list-box grid over named beings, sorted by name.
class QorDBgridTypeAheadTest : public QorDBgridTest
{
protected:
    QorDBgridTypeAheadTest()
    {
        // Rows get IDs 1 to 4 in the order Zed, Gorm, Alder, Goblin; sorted by Name they read
        // Alder, Goblin, Gorm, Zed, and First leaves the table on Alder.
        table.Open();
        int id = 0;
        for (const char *name : { "Zed", "Gorm", "Alder", "Goblin" }) {
            table.Append();
            table.FieldByName("ID")->SetAsInteger(++id);
            table.FieldByName("Name")->SetAsString(name);
            table.Post();
        }
        table.SetIndexFieldNames("Name");
        table.First();
        grid.InsertColumn(1, "Name");
        grid.SetDataSource(&source);
        grid.SetGridMode(TtsGridMode::gmListBox);
        grid.reInit();
    }

    void type(const QString &text)
    {
        for (QChar key : text)
            grid.KeyPress(key);
    }

    QString currentName() const { return table.FieldByName("Name")->AsString(); }
};

TEST_F(QorDBgridTypeAheadTest, TypingMovesToTheNearestNameAndTheGridFollows)
{
    type("G"); // the order by a field that is no declared index heeds case
    // "G" sorts after "Alder" and before "Goblin", so the search lands on Goblin.
    EXPECT_EQ(currentName(), "Goblin");
    // Keys add to the typed text: "Gor" sorts after "Goblin", as "b" comes before "r", and before
    // "Gorm", which it prefixes.
    type("or");
    EXPECT_EQ(currentName(), "Gorm");
    EXPECT_EQ(grid.typeAheadText(), "Gor");
    // Rows count from 1 in name order: Alder 1, Goblin 2, Gorm 3.
    EXPECT_EQ(grid.CurrentDataRow(), 3);
}

// Each grid searches with what was typed into it: a second grid typed into at once starts afresh.
TEST_F(QorDBgridTypeAheadTest, EachGridHasItsOwnTypedText)
{
    QorTable other;
    other.SetDatabase(&db.database);
    other.SetTableName("Being.DB");
    other.Open();
    other.SetIndexFieldNames("Name");
    other.First();
    TDataSource otherSource;
    otherSource.SetDataSet(&other);
    QorDBgrid second;
    second.InsertColumn(1, "Name");
    second.SetDataSource(&otherSource);
    second.SetGridMode(TtsGridMode::gmListBox);
    second.reInit();

    type("Go");
    QChar z(u'Z');
    // "Z" typed into the second grid moves only its own table, to Zed, and leaves the first grid's
    // "Go", so the "r" typed next searches for "Gor".
    second.KeyPress(z);
    EXPECT_EQ(second.typeAheadText(), "Z");
    EXPECT_EQ(other.FieldByName("Name")->AsString(), "Zed");
    EXPECT_EQ(grid.typeAheadText(), "Go");
    type("r");
    EXPECT_EQ(currentName(), "Gorm");
}

TEST_F(QorDBgridTypeAheadTest, NothingHappensOutsideListBoxModeOrTheCurrentIndex)
{
    // In browse mode a key moves nothing, so the table stays on its first name, Alder.
    grid.SetGridMode(TtsGridMode::gmBrowse);
    type("z");
    EXPECT_EQ(currentName(), "Alder");

    grid.SetGridMode(TtsGridMode::gmListBox);
    // The grid's column is still Name while the index is now ID, so the key is ignored and no
    // typed text remains; in ID order the first record is Zed, ID 1.
    table.SetIndexFieldNames("ID");
    table.First();
    type("z");
    EXPECT_EQ(currentName(), "Zed"); // first by ID
    EXPECT_TRUE(grid.typeAheadText().isEmpty());
}

TEST_F(QorDBgridTypeAheadTest, ATextTheFieldRefusesIsForgottenAndTheTableStaysBrowsable)
{
    table.SetIndexFieldNames("ID");
    // An ID column under an ID index: "x" is no integer, so the search fails, the text is dropped,
    // no edit state is left open and the table stays on its last record, ID 4.
    grid.Col(1)->SetFieldName("ID");
    table.Last();
    type("x");
    EXPECT_TRUE(grid.typeAheadText().isEmpty());
    EXPECT_EQ(table.State(), TDataSetState::dsBrowse);
    EXPECT_EQ(table.FieldByName("ID")->AsInteger(), 4);
}

} // namespace
