/*
 * Tests dragging one record grid onto another over the game database, and the help and menu hooks
 * on grids. SetUp installs a ShellFrame, seeds creatures 901 to 903, item 801 and instance 701
 * owned by 901, and installs the drag hooks with a two-entry menu. TearDown removes the hooks and
 * restores the earlier frame. Dropping items on creatures opens the transfer window; spells are
 * accepted without change, skills are refused with a notice, and creatures are not accepted on
 * creatures.
 */
#include "platform/db/TDataSource.h"
#include "platform/db/TField.h"
#include "platform/db/TTable.h"
#include "platform/sys/DialogHook.h"
#include "platform/ui/TtsGrid.h"
#include "qordesk/core/services/DragManager.h"
#include "qordesk/shell/GridDragHooks.h"
#include "qordesk/shell/ShellFrame.h"
#include "qordesk/shell/TformDbTrans.h"
#include "qordesk/shell/TfrmBrowser.h"
#include "qorparts/QorDBgrid.h"
#include "tests/qordesk/core/GameDatabaseFixture.h"

#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>

namespace {

// A table of the game's database shown in a record grid, as a screen shows it.
struct GridOnTable
{
    // The table is opened and linked to the source before the grid is bound and reInit runs.
    GridOnTable(TDatabase *database, const char *table, const char *index = "ID")
    {
        rows.SetDatabase(database);
        rows.SetTableName(QLatin1String(table));
        rows.SetIndexFieldNames(QLatin1String(index));
        rows.Open();
        source.SetDataSet(&rows);
        grid.SetDataSource(&source);
        grid.reInit();
    }
    TTable rows;
    TDataSource source;
    // Members are destroyed in reverse order, so the grid goes before its source and table.
    QorDBgrid grid;
};

class GridDropTest : public GameDatabaseFixture
{
protected:
    void SetUp() override
    {
        GameDatabaseFixture::SetUp();
        // Install returns the frame it replaces, and TearDown puts that frame back.
        previousFrame = ProgramFrame::Install(&frame);
        openModules();
        add("being", { { "ID", 901 }, { "Name", "Aldra" } });
        add("being", { { "ID", 902 }, { "Name", "Borin" } });
        add("being", { { "ID", 903 }, { "Name", "Cael" } });
        add("items", { { "ID", 801 }, { "Name", "Rope" } });
        add("itemInst", { { "ID", 701 }, { "OwnerCreatID", 901 }, { "Name", "Sword" } });
        menu.addAction(QStringLiteral("Help"))->setObjectName(QStringLiteral("m_popup_help"));
        menu.addAction(QStringLiteral("&Report"))->setObjectName(QStringLiteral("m_popup_report"));
        // The menu's entry order matters: the tests read index 0 as Help and index 1 as Report.
        GridDragHooks::Install(&menu);
        // Clears drag state left over from an earlier test.
        DragManager::Reset();
    }
    void TearDown() override
    {
        GridDragHooks::Uninstall();
        ProgramFrame::Install(previousFrame);
        GameDatabaseFixture::TearDown();
    }

    // Each call opens its own table, appends one row with the given fields and posts it.
    void add(const char *table, const std::vector<std::pair<const char *, QVariant>> &values)
    {
        TTable rows;
        rows.SetDatabase(gameData->db);
        rows.SetTableName(QLatin1String(table));
        rows.Open();
        rows.Append();
        for (const auto &[field, value] : values)
            rows.FieldByName(QLatin1String(field))->SetAsVariant(value);
        rows.Post();
    }

    // A press below the heading starts the drag; the pointer enters the target and lets go there.
    static bool drag(QorDBgrid &from, QorDBgrid &onto)
    {
        // The press is made 5 px below the heading so it lands in the first data row. With a 20 px
        // heading, for example, y is 25.
        from.MouseDown(Qt::LeftButton, {}, 5, from.HeadingHeight() + 5);
        bool accept = false;
        // DragOver decides whether to accept. The drop happens only then, and the same answer is
        // returned.
        onto.DragOver(&from, 10, 30, ControlDrag::dsDragEnter, accept);
        if (accept)
            onto.DragDrop(&from, 10, 30);
        return accept;
    }

    int owner(int instance)
    {
        TTable rows;
        rows.SetDatabase(gameData->db);
        rows.SetTableName(QStringLiteral("itemInst"));
        rows.Open();
        // A missing instance gives 0.
        return rows.Locate("ID", instance) ? rows.FieldByName("OwnerCreatID")->AsInteger() : 0;
    }

    QMenu menu;
    ShellFrame frame;
    ProgramFrame *previousFrame = nullptr;
};

TEST_F(GridDropTest, AnInstanceDroppedOnACreatureIsMovedToTheSelectedCreature)
{
    GridOnTable instances(gameData->db, "itemInst");
    GridOnTable creatures(gameData->db, "being");
    // Making Borin current decides the target; the drop point itself does not pick a row.
    ASSERT_TRUE(creatures.rows.Locate("ID", 902));
    ASSERT_TRUE(drag(instances.grid, creatures.grid));
    TformDbTrans *window = TformDbTrans::Existing();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), "Transfer/Copy");
    EXPECT_TRUE(window->rbMove->isEnabled());
    EXPECT_TRUE(window->rbCopy->isEnabled());
    EXPECT_TRUE(window->rbMove->isChecked());
    ASSERT_EQ(window->gridSource->Rows(), 1);
    // The source grid lists only instance 701, "Sword", and the destination grid only Borin.
    EXPECT_EQ(window->gridSource->Cell(1, 1).toInt(), 701);
    EXPECT_EQ(window->gridSource->Cell(4, 1).toString(), "Sword");
    ASSERT_EQ(window->gridDest->Rows(), 1);
    EXPECT_EQ(window->gridDest->Cell(4, 1).toString(), "Borin");

    // While the window shows, a new drag does not begin.
    GridOnTable catalogue(gameData->db, "items");
    // While the transfer window is open, a new drag leaves the earlier itemInst drag in place.
    BeginDbDrag(&catalogue.grid, 0, 0);
    EXPECT_EQ(DragManager::Info().SourceName, "iteminst");

    // Moving changes instance 701's owner from 901 to 902 and hides the window.
    window->butDo->click();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(owner(701), 902);
}

TEST_F(GridDropTest, ACatalogueItemOffersOnlyACopyForEverySelectedCreature)
{
    GridOnTable catalogue(gameData->db, "items");
    GridOnTable creatures(gameData->db, "being");
    // Selecting two bookmarks makes the drop target both creatures, and the move option is
    // disabled.
    for (int id : { 901, 903 }) {
        ASSERT_TRUE(creatures.rows.Locate("ID", id));
        creatures.grid.SetBookmarkSelected(creatures.rows.GetBookmark(), true);
    }
    ASSERT_EQ(creatures.grid.SelectedBookmarks().size(), 2);
    ASSERT_TRUE(drag(catalogue.grid, creatures.grid));
    TformDbTrans *window = TformDbTrans::Existing();
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(window->rbMove->isEnabled());
    EXPECT_TRUE(window->rbCopy->isChecked());
    ASSERT_EQ(window->gridDest->Rows(), 2);
    window->butDo->click();
    TTable rows;
    rows.SetDatabase(gameData->db);
    rows.SetTableName(QStringLiteral("itemInst"));
    rows.Open();
    // Each creature must own some instance whose OriginItemID is 801, one copy per selected
    // creature.
    for (int creature : { 901, 903 }) {
        bool found = false;
        for (rows.First(); !rows.Eof(); rows.Next())
            found = found
                || (rows.FieldByName("OwnerCreatID")->AsInteger() == creature
                    && rows.FieldByName("OriginItemID")->AsInteger() == 801);
        EXPECT_TRUE(found) << creature;
    }
}

TEST_F(GridDropTest, ASpellOnACreatureIsAcceptedAndChangesNothing)
{
    add("spells", { { "ID", 601 }, { "Name", "Light" } });
    GridOnTable spells(gameData->db, "spells");
    GridOnTable creatures(gameData->db, "being");
    EXPECT_TRUE(drag(spells.grid, creatures.grid));
    EXPECT_TRUE(TformDbTrans::Existing() == nullptr || !TformDbTrans::Existing()->isVisible());
    // A creature's skill row cannot become another creature's: the drop says so at once.
    add("char_skills", { { "Creat_id", 901 }, { "skill_id", 7 } });
    GridOnTable skills(gameData->db, "char_skills", "skill_id");
    {
        // The hook answers the expected notice with Ok and records what was shown. The drop still
        // counts as accepted.
        DialogHook hook;
        hook.expect(DialogKind::Notice, DialogResult::Ok);
        EXPECT_TRUE(drag(skills.grid, creatures.grid));
        ASSERT_EQ(hook.shown().size(), 1);
        EXPECT_EQ(hook.shown()[0].text, "Records of \"char_skills\" cannot be given to a creature.");
    }
    EXPECT_TRUE(TformDbTrans::Existing() == nullptr || !TformDbTrans::Existing()->isVisible());
    // Creatures are not dropped on one another.
    GridOnTable others(gameData->db, "being");
    // A creature grid dropped on another creature grid is refused in DragOver.
    EXPECT_FALSE(drag(others.grid, creatures.grid));
}

TEST_F(GridDropTest, ADoubleClickFollowsTheTableDefinition)
{
    // A data set without a definition opens nothing and leaves the menu alone.
    GridOnTable unnamed(gameData->db, "being");
    // A table without a definition leaves the Help entry enabled. dsBeing has a definition without
    // help or report, so both entries are disabled.
    DbContextClick(&unnamed.grid, 1, 1);
    EXPECT_TRUE(menu.actions()[0]->isEnabled());

    // The game's own creature table has one without help or report.
    QorDBgrid grid;
    grid.SetDataSource(gameData->dsBeing);
    DbContextClick(&grid, 1, 1);
    EXPECT_FALSE(menu.actions()[0]->isEnabled());
    EXPECT_FALSE(menu.actions()[1]->isEnabled());
}

TEST_F(GridDropTest, HelpPagesStayInTheHelpFolder)
{
    // Paths leaving the folder, going into a subfolder or using backslashes are each refused with
    // a notice. A bare file name opens under help/.
    for (const char *page : { "../secret.html", "sub/page.html", "a\\b.html" }) {
        DialogHook hook;
        hook.expect(DialogKind::Notice, DialogResult::Ok);
        EXPECT_FALSE(ShowContextHelp(QLatin1String(page))) << page;
    }
    ASSERT_TRUE(ShowContextHelp(QStringLiteral("creatures.html")));
    ASSERT_NE(TfrmBrowser::Existing(), nullptr);
    EXPECT_TRUE(TfrmBrowser::Existing()->edLink->text().endsWith("help/creatures.html"));
    // The browser window is deleted so it does not outlive the test.
    delete TfrmBrowser::Existing();
}

} // namespace
