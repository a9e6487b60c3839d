/*
 * Tests the drag-and-drop rules between data grids and the map chart, which are kept in shared
 * static state in DragManager. The fixture puts that state into a known condition before each test
 * and undoes it afterwards. Grids are plain QObjects whose table name the installed resolver looks
 * up in the fixture's map, and the chart is registered under the name "battlemap". Each test
 * follows the call order BeginDbDrag, then DbDragOver, then DbDragDrop. It checks the verdict
 * written through the accept pointer and the fields of DragManager::Info().
 */
#include "qordesk/core/services/DragManager.h"

#include <QObject>
#include <gtest/gtest.h>
#include <map>

namespace {

// Controls are plain objects; the "grids" among them know a table by their object name.
class DragManagerTest : public testing::Test
{
protected:
    // DragManager state is static and outlives each test, so the constructor resets it and the
    // destructor clears it again; otherwise one test's handlers or registered chart would leak
    // into the next.
    DragManagerTest()
    {
        DragManager::Reset();
        DragManager::SetTransShown(false);
        // The resolver refuses any control missing from the tables map, so the chart, or any
        // unregistered object, is not seen as a grid.
        DragManager::SetGridResolver([this](QObject *control, DragManager::GridView &view) {
            if (!tables.count(control))
                return false;
            view.tableName = tables[control];
            return true;
        });
        RegisterDragChart(&chart, QStringLiteral("battlemap"));
    }
    ~DragManagerTest() override
    {
        // The chart is unregistered before it is destroyed, so no stale pointer stays in the
        // static registry.
        UnregisterDragChart(&chart, QString());
        DragManager::SetGridResolver({});
        for (DragFunc func : { DragFunc::PlaceOnMap, DragFunc::TransferWindow, DragFunc::TransferThroughMap })
            DragManager::SetDropHandler(func, {});
        DragManager::Reset();
    }

    // Each grid is a child of owner, so all grids made during a test are deleted with the fixture.
    QObject *grid(const char *table)
    {
        auto *control = new QObject(&owner);
        tables[control] = QLatin1String(table);
        return control;
    }
    QObject *control(const char *table) { return QLatin1String(table) == "battlemap" ? &chart : grid(table); }

    QObject owner;
    QObject chart;
    std::map<QObject *, QString> tables;
};

TEST_F(DragManagerTest, PairsAreAcceptedByTheFixedRules)
{
    const struct
    {
        const char *source;
        const char *target;
        bool accepted;
        DragFunc func;
        bool canCopy;
        bool canMove;
        bool toMulti;
    } cases[] = {
        { "being", "battlemap", true, DragFunc::PlaceOnMap, false, false, true },
        { "being_init", "battlemap", true, DragFunc::PlaceOnMap, false, false, true },
        { "map_loc", "battlemap", true, DragFunc::PlaceOnMap, false, false, true },
        { "race", "battlemap", true, DragFunc::None, false, false, true },
        { "iteminst", "being", true, DragFunc::TransferWindow, true, true, false },
        { "iteminst", "map_loc", true, DragFunc::None, false, false, false },
        { "items", "being", true, DragFunc::TransferWindow, true, false, true },
        { "spells", "being", true, DragFunc::None, true, false, true },
        { "skills", "being", true, DragFunc::TransferThroughMap, true, false, true },
        { "char_skills", "being", true, DragFunc::TransferWindow, true, false, true },
        { "conditions", "being", true, DragFunc::None, true, false, true },
        // Names are compared exactly; pairs the rules do not name are refused.
        { "Being", "battlemap", false, DragFunc::None, false, false, false },
        { "being", "being", false, DragFunc::None, false, false, false },
        { "spells", "race", false, DragFunc::None, false, false, false },
        { "groups", "being", false, DragFunc::None, false, false, false },
        { "being", "groups", false, DragFunc::None, false, false, false },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.source) + " onto " + c.target);
        QObject *source = grid(c.source);
        QObject *target = control(c.target);
        BeginDbDrag(source, 3, 4);
        // Starting accept at the opposite of the expected verdict proves that DbDragOver writes it
        // rather than leaving it untouched.
        bool accept = !c.accepted;
        DbDragOver(target, 10, 20, &accept);
        EXPECT_EQ(accept, c.accepted);
        const DragCtrlDef *rule = DragManager::ActiveDragDef();
        ASSERT_EQ(rule != nullptr, c.accepted);
        if (rule) {
            EXPECT_EQ(rule->Func, c.func);
            EXPECT_EQ(rule->CanCopy, c.canCopy);
            EXPECT_EQ(rule->CanMove, c.canMove);
            EXPECT_EQ(rule->ToMulti, c.toMulti);
        }
        // Dropping ends the drag, so the next case begins from no active drag.
        DbDragDrop(target, 10, 20);
    }
    EXPECT_EQ(DragRules::TargetRow("char_skills", "being")->SrcFields, "skill_ID");
    // The count pins the size of the fixed rule table.
    EXPECT_EQ(DragRules::Rows().size(), 15u);
}

TEST_F(DragManagerTest, TheTargetIsReadOnlyWhenThePointerEntersAnotherControl)
{
    QObject *items = grid("iteminst");
    QObject *creatures = grid("being");
    BeginDbDrag(items, 1, 2);
    EXPECT_EQ(DragManager::Info().SourceName, "iteminst");
    EXPECT_EQ(DragManager::Info().SourceGrid, items);
    bool accept = false;
    DbDragOver(creatures, 5, 6, &accept);
    EXPECT_TRUE(accept);
    // The same control again keeps the verdict, even when its table changed meanwhile.
    tables[creatures] = QStringLiteral("spells");
    // The verdict is kept for the same control, but the drop coordinates are still updated to 7.
    DbDragOver(creatures, 7, 8, &accept);
    EXPECT_TRUE(accept);
    EXPECT_EQ(DragManager::Info().DropX, 7);
    // Entering a different control re-evaluates the rules: iteminst onto spells is not a listed
    // pair, so accept becomes false.
    DbDragOver(grid("spells"), 9, 9, &accept);
    EXPECT_FALSE(accept);
}

TEST_F(DragManagerTest, ADropRunsItsRulesFunctionOnceAndEndsTheDrag)
{
    std::vector<QString> dropped;
    // Only TransferWindow rows reach this handler; a handler returning true counts as a handled
    // drop.
    DragManager::SetDropHandler(DragFunc::TransferWindow, [&](const DragCtrlDef &row) {
        dropped.push_back(row.Src + u'>' + row.Dest);
        return true;
    });
    QObject *creatures = grid("being");
    for (const char *source : { "iteminst", "spells", "items" }) {
        BeginDbDrag(grid(source), 0, 0);
        bool accept = false;
        DbDragOver(creatures, 4, 4, &accept);
        EXPECT_TRUE(accept) << source;
        DbDragDrop(creatures, 5, 6);
        // After a drop both controls are cleared, while DropX keeps the last drop's coordinate, as
        // checked after the loop.
        EXPECT_EQ(DragManager::Info().SourceControl, nullptr);
        EXPECT_EQ(DragManager::Info().TargetControl, nullptr);
    }
    // A spell is accepted but its drop does nothing.
    EXPECT_EQ(dropped, (std::vector<QString> { "iteminst>being", "items>being" }));
    EXPECT_EQ(DragManager::Info().DropX, 5);
    // A drop on the map waits for the map and answers nothing.
    BeginDbDrag(grid("being"), 0, 0);
    // DbDragOver must tolerate a null accept pointer.
    DbDragOver(&chart, 1, 1, nullptr);
    DbDragDrop(&chart, 1, 1);
    EXPECT_EQ(dropped.size(), 2u);
}

TEST_F(DragManagerTest, NoDragBeginsWhileTheTransferWindowShows)
{
    // While the transfer window shows, BeginDbDrag starts nothing, so SourceName stays empty.
    DragManager::SetTransShown(true);
    BeginDbDrag(grid("items"), 0, 0);
    EXPECT_TRUE(DragManager::Info().SourceName.isEmpty());
    DragManager::SetTransShown(false);
    // A mouse-down on the chart is not a grid, so it returns false and starts no drag.
    EXPECT_FALSE(DbMouseDown(&chart, Qt::LeftButton, {}, 0, 0));
    EXPECT_TRUE(DragManager::Info().SourceName.isEmpty());
    // A right button on a grid still starts a drag and records the start position, here StartY =
    // 3.
    EXPECT_TRUE(DbMouseDown(grid("being"), Qt::RightButton, {}, 2, 3));
    EXPECT_EQ(DragManager::Info().SourceName, "being");
    EXPECT_EQ(DragManager::Info().StartY, 3);
}

TEST_F(DragManagerTest, AChartIsKnownByItsNameUntilUnregistered)
{
    QObject second;
    RegisterDragChart(&second, QStringLiteral("battlemap"));
    BeginDbDrag(grid("map_loc"), 0, 0);
    bool accept = false;
    DbDragOver(&second, 1, 1, &accept);
    EXPECT_TRUE(accept);
    // The name passed on unregistering does not matter; the object alone is removed, so the next
    // hover over it is refused and accept changes from true to false.
    UnregisterDragChart(&second, QStringLiteral("another name"));
    BeginDbDrag(grid("map_loc"), 0, 0);
    DbDragOver(&second, 1, 1, &accept);
    EXPECT_FALSE(accept);
}

} // namespace
