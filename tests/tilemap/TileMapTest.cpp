/*
 * Tests the tile map's defaults, doors, reset and description lookup, and the undo history that
 * keeps whole-map snapshots. History tests call PushUndo just before an edit. Undo and redo then
 * exchange the map with a stored snapshot, and a push made after an undo empties the redo list.
 */
#include "tilemap/TileMap.h"
#include "tilemap/UndoHistory.h"

#include <gtest/gtest.h>

namespace {

// Builds a description holding one NPC, so tests can check that nested object lists are copied by
// value into snapshots and working copies.
KvTile describedCell(int key, const QString &name)
{
    KvTile tile;
    tile.Key = key;
    tile.ShortName = name;
    KvNPC npc;
    npc.Name = QStringLiteral("Orla");
    npc.Race = QStringLiteral("Human");
    tile.NPCs << npc;
    return tile;
}

} // namespace

// Every layer is 0 except layer 1, the transition layer, whose empty tile is 99. The sampled cells
// cover the corners and the middle of the 32x32 grid.
TEST(TileMapTest, EmptyMapHoldsTransitionTile99AndNothingElse)
{
    TileMap map;
    for (int x : { 0, 17, 31 })
        for (int y : { 0, 5, 31 }) {
            EXPECT_EQ(map.tile(x, y, 0), 0);
            EXPECT_EQ(map.tile(x, y, 1), 99);
            for (int layer = 2; layer < TileMap::Layers; ++layer)
                EXPECT_EQ(map.tile(x, y, layer), 0);
            for (int layer = 0; layer < TileMap::Layers; ++layer)
                EXPECT_EQ(map.rotation(x, y, layer), 0);
            EXPECT_FALSE(map.hasDoors(x, y));
        }
    EXPECT_TRUE(map.Descriptions.isEmpty());
    // Cell keys are y*32+x, so (3,2) gives 2*32+3 = 67.
    EXPECT_EQ(TileMap::cellKey(3, 2), 67);
}

TEST(TileMapTest, VerticalCentreDoorCountsAsDoorAndResetClearsEverything)
{
    TileMap map;
    // A door value of -1 in the centre slot still counts as a door.
    map.setDoor(4, 5, TileMap::Centre, -1);
    EXPECT_TRUE(map.hasDoors(4, 5));
    map.setTile(4, 5, 3, 12);
    // The key 5*32+4 belongs to cell (4,5), the cell that holds the door and tile.
    map.Descriptions << describedCell(5 * 32 + 4, QStringLiteral("Gate"));
    // Reset must clear tiles, doors and descriptions alike, leaving a map equal to a new one.
    map.reset();
    EXPECT_EQ(map, TileMap());
}

TEST(TileMapTest, FirstDescriptionOfAKeyWins)
{
    TileMap map;
    map.Descriptions << describedCell(7, QStringLiteral("a")) << describedCell(9, QStringLiteral("b"))
                     << describedCell(9, QStringLiteral("c"));
    // Keys 9 sit at indexes 1 and 2, and the lookup returns the first. A key with no description
    // gives -1.
    EXPECT_EQ(map.firstDescriptionAt(9), 1);
    EXPECT_EQ(map.firstDescriptionAt(8), -1);
}

TEST(UndoHistoryTest, EachListKeepsAtMost51Snapshots)
{
    UndoHistory history;
    TileMap map;
    // The tile values 0 to 51 are pushed 52 times. The last push drops the oldest snapshot, so 51
    // remain.
    for (int i = 0; i < 52; ++i) {
        map.setTile(0, 0, 0, i);
        history.PushUndo(map, true);
    }
    EXPECT_EQ(history.undoCount(), 51);
    // The oldest (tile 0) went; undoing everything ends at tile 1.
    while (history.undo(map)) { }
    EXPECT_EQ(map.tile(0, 0, 0), 1);
    // Each undo moves one snapshot onto the redo list, so all 51 end up there.
    EXPECT_EQ(history.redoCount(), 51);
}

TEST(UndoHistoryTest, UndoRedoAndANewEditThatEndsRedo)
{
    UndoHistory history;
    TileMap map;
    history.PushUndo(map, true); // before the edit
    map.setTile(1, 1, 2, 5);
    const TileMap edited = map;

    // Undoing the only snapshot brings back the empty map and leaves nothing more to undo.
    ASSERT_TRUE(history.undo(map));
    EXPECT_EQ(map, TileMap());
    EXPECT_FALSE(history.canUndo());
    EXPECT_TRUE(history.canRedo());

    ASSERT_TRUE(history.redo(map));
    EXPECT_EQ(map, edited);
    EXPECT_TRUE(history.canUndo());
    EXPECT_FALSE(history.canRedo());

    ASSERT_TRUE(history.undo(map));
    // Pushing after an undo ends redo at once, before the map is even changed.
    history.PushUndo(map, true); // a new edit
    map.setTile(2, 2, 0, 3);
    EXPECT_FALSE(history.canRedo());
    EXPECT_FALSE(history.redo(map));
}

TEST(UndoHistoryTest, SnapshotRestoresObjectEditsMadeInPlace)
{
    // Editing an object of a listed description after a snapshot must not reach into the snapshot.
    UndoHistory history;
    TileMap map;
    map.Descriptions << describedCell(3, QStringLiteral("Inn"));
    history.PushUndo(map, true);
    // These edits change objects inside the listed description in place. Undo must restore the
    // pushed values and redo the edited ones, so the snapshot must not share those objects.
    map.Descriptions[0].NPCs[0].Race = QStringLiteral("Dwarf");
    map.Descriptions[0].Text << QStringLiteral("smoky");

    ASSERT_TRUE(history.undo(map));
    EXPECT_EQ(map.Descriptions[0].NPCs[0].Race, QStringLiteral("Human"));
    EXPECT_TRUE(map.Descriptions[0].Text.isEmpty());
    ASSERT_TRUE(history.redo(map));
    EXPECT_EQ(map.Descriptions[0].NPCs[0].Race, QStringLiteral("Dwarf"));
}

TEST(UndoHistoryTest, WorkingCopyCancelLeavesListedDescriptionAlone)
{
    TileMap map;
    map.Descriptions << describedCell(3, QStringLiteral("Inn"));
    // A description copied out for editing is separate from the listed one, so dropping the copy
    // needs no restore.
    KvTile working = map.Descriptions[0];
    working.NPCs[0].Name = QStringLiteral("changed");
    EXPECT_EQ(map.Descriptions[0].NPCs[0].Name, QStringLiteral("Orla"));
}
