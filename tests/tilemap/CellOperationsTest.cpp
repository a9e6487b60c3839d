/*
 * Exercises cell editing on in-memory maps: cutting and pasting regions with their descriptions,
 * moving descriptions between list positions, stamping group rectangles, cycling door and turn
 * values, and laying out the description listing as text and pages. A description belongs to a
 * cell through its Key, built with TileMap::cellKey, and the tests follow that key through each
 * edit.
 */
#include "tilemap/CellOperations.h"
#include "tilemap/DescriptionListing.h"

#include <gtest/gtest.h>

namespace {

KvTile described(int x, int y, const QString &name)
{
    KvTile tile;
    tile.Key = TileMap::cellKey(x, y);
    tile.ShortName = name;
    return tile;
}

} // namespace

TEST(CellOperations, CopyRegionKeepsTheSourceAndPastesACopyOfItsDescription)
{
    TileMap map;
    map.setTile(1, 1, 0, 7);
    map.setDoor(1, 1, TileMap::North, 2);
    map.Descriptions << described(1, 1, QStringLiteral("Hall"));
    // The region holds every cell of the 2 by 2 rectangle, the three empty ones included; with
    // false, the map keeps its cells and its description.
    const QList<RegionCell> region = CellOperations::cutRegion(map, QRect(1, 1, 2, 2), false, {});
    ASSERT_EQ(region.size(), 4);
    EXPECT_EQ(map.tile(1, 1, 0), 7);
    EXPECT_EQ(map.firstDescriptionAt(TileMap::cellKey(1, 1)), 0);

    CellOperations::pasteRegion(map, region, 10, 10, {});
    EXPECT_EQ(map.tile(10, 10, 0), 7);
    EXPECT_EQ(map.door(10, 10, TileMap::North), 2);
    // Pasting a copied description appends a new entry keyed to the target cell, and the source
    // entry stays first.
    ASSERT_EQ(map.Descriptions.size(), 2);
    EXPECT_EQ(map.Descriptions[1].Key, TileMap::cellKey(10, 10));
    EXPECT_EQ(map.Descriptions[1].ShortName, QStringLiteral("Hall"));
    EXPECT_EQ(map.Descriptions[0].Key, TileMap::cellKey(1, 1));
}

TEST(CellOperations, CutRegionEmptiesTheCellsAndItsDescriptionMovesWithEachPaste)
{
    TileMap map;
    map.setTile(1, 1, 0, 7);
    map.setTile(1, 1, 1, 3);
    map.setDoor(1, 1, TileMap::Centre, -1);
    map.Descriptions << described(1, 1, QStringLiteral("Hall"));
    QList<QPoint> changed;
    const QList<RegionCell> region = CellOperations::cutRegion(
        map, QRect(1, 1, 1, 1), true, [&](int x, int y) { changed << QPoint(x, y); });
    EXPECT_EQ(changed, QList<QPoint> { QPoint(1, 1) });
    EXPECT_EQ(map.tile(1, 1, 0), 0);
    EXPECT_EQ(map.tile(1, 1, 1), 99);
    EXPECT_FALSE(map.hasDoors(1, 1));
    // The cut keeps the description in the list but unkeys it, so it is tied to no cell until a
    // paste.
    EXPECT_EQ(map.Descriptions[0].Key, -1);

    CellOperations::pasteRegion(map, region, 5, 6, {});
    EXPECT_EQ(map.Descriptions[0].Key, TileMap::cellKey(5, 6));
    // A second paste of the same cut region moves that one entry again instead of adding a copy.
    CellOperations::pasteRegion(map, region, 8, 8, {});
    EXPECT_EQ(map.Descriptions.size(), 1);
    EXPECT_EQ(map.Descriptions[0].Key, TileMap::cellKey(8, 8));
}

TEST(CellOperations, PasteNearTheEdgeKeepsOnlyWhatFits)
{
    TileMap map;
    for (int x = 0; x < 3; ++x)
        map.setTile(x, 0, 0, 10 + x);
    const QList<RegionCell> region = CellOperations::cutRegion(map, QRect(0, 0, 3, 1), false, {});
    TileMap target = map;
    // Pasting into a copy leaves the source map untouched; the third cell would land at x 32, and
    // only the two at 30 and 31 are checked.
    CellOperations::pasteRegion(target, region, 30, 0, {});
    EXPECT_EQ(target.tile(30, 0, 0), 10);
    EXPECT_EQ(target.tile(31, 0, 0), 11);
}

TEST(CellOperations, PlaceDescriptionPutsItBeforeTheChosenLocation)
{
    struct Case
    {
        int from; // location ID of the described cell, 0 for a new description
        int to;
        QStringList order;
    };
    // With A to E at IDs 1 to 5, B is removed before it is placed, so it lands just ahead of E; a
    // new description aimed past the end, at 6 or 9, is appended.
    const QList<Case> cases {
        { 2, 5, { "A", "C", "D", "B", "E" } }, // ID 2 before ID 5 becomes ID 4
        { 4, 2, { "A", "D", "B", "C", "E" } },
        { 0, 6, { "A", "B", "C", "D", "E", "N" } },
        { 0, 9, { "A", "B", "C", "D", "E", "N" } },
        { 0, 1, { "N", "A", "B", "C", "D", "E" } },
    };
    for (const Case &c : cases) {
        TileMap map;
        for (int i = 0; i < 5; ++i)
            map.Descriptions << described(i, 0, QString(QChar(u'A' + i)));
        // An existing description is passed as itself, so placing it moves it and the list keeps
        // five entries; a new one is keyed to cell (9, 9).
        KvTile tile = c.from > 0 ? map.Descriptions[c.from - 1] : described(9, 9, QStringLiteral("N"));
        CellOperations::placeDescription(map, tile, c.to);
        QStringList order;
        for (const KvTile &d : map.Descriptions)
            order << d.ShortName;
        EXPECT_EQ(order, c.order) << c.from << " to " << c.to;
    }
}

TEST(CellOperations, GroupRectanglesStampCornersEdgesAndInside)
{
    GroupTables groups;
    // Piece 0 is the inside tile, piece 1 the corner and piece 2 the edge, as the checks below
    // show.
    groups.BrushTiles[0] = { 30, 31, 32, 0 };
    groups.BrushRotations[0] = { 0, 0, 1, 0 };
    TileMap map;
    CellOperations::stampGroup(map, 0, CellOperations::normalisedRectangle(4, 4, 4, 4), groups, 0, {});
    // Every cell of this 2 by 2 rectangle is a corner, and the rotation counts 0 to 3 going
    // top-left, top-right, bottom-right, bottom-left.
    const int corners[4][3] = { { 4, 4, 0 }, { 5, 4, 1 }, { 5, 5, 2 }, { 4, 5, 3 } };
    for (const auto &c : corners) {
        EXPECT_EQ(map.tile(c[0], c[1], 0), 31);
        EXPECT_EQ(map.rotation(c[0], c[1], 0), c[2]);
    }

    map.setTile(11, 11, 0, 5);
    CellOperations::stampGroup(map, 0, QRect(10, 10, 3, 3), groups, 0, {});
    EXPECT_EQ(map.tile(11, 11, 0), 30);
    EXPECT_EQ(map.tile(11, 10, 0), 32);
    EXPECT_EQ(map.rotation(12, 11, 0), 2); // right edge: piece rotation 1 plus a quarter turn

    // An inside piece of 0 leaves the inside cells as they were, so (21, 21) keeps its 5.
    groups.BrushTiles[0][0] = 0;
    map.setTile(21, 21, 0, 5);
    CellOperations::stampGroup(map, 0, QRect(20, 20, 3, 3), groups, 0, {});
    EXPECT_EQ(map.tile(21, 21, 0), 5);

    // Clamped to the map.
    CellOperations::stampGroup(map, 0, QRect(30, 30, 5, 5), groups, 0, {});
    // The 5 by 5 rectangle is cut down to cells 30 and 31, so (31, 31) becomes its bottom-right
    // corner and takes the corner tile.
    EXPECT_EQ(map.tile(31, 31, 0), 31);
}

TEST(CellOperations, DoorKeysCycle)
{
    // Side doors step up to 4 and then wrap to 0; the centre door goes 0, 1, -1 and back to 0;
    // turning wraps over the four rotations in either direction.
    EXPECT_EQ(CellOperations::toggledSideDoor(0), 1);
    EXPECT_EQ(CellOperations::toggledSideDoor(4), 0);
    EXPECT_EQ(CellOperations::toggledCentreDoor(0), 1);
    EXPECT_EQ(CellOperations::toggledCentreDoor(1), -1);
    EXPECT_EQ(CellOperations::toggledCentreDoor(-1), 0);
    EXPECT_EQ(CellOperations::turned(0, false), 3);
    EXPECT_EQ(CellOperations::turned(3, true), 0);
}

TEST(DescriptionListing, ExportTextListsEveryKindAsLaidOut)
{
    TileMap map;
    KvTile tile = described(0, 0, QStringLiteral("Gate"));
    tile.Text = QStringList { QStringLiteral("A gate.") };
    KvNPC npc;
    npc.Name = QStringLiteral("Ulf");
    npc.Align = QStringLiteral("True Neutral");
    npc.Race = QStringLiteral("Dwarf");
    npc.Class = QStringLiteral("None");
    npc.Notes = QStringList { QStringLiteral("grumpy") };
    tile.NPCs << npc;
    KvCreature rat;
    rat.Type = QStringLiteral("Rat");
    tile.Creatures << rat;
    KvItem coin;
    coin.Name = QStringLiteral("Coin");
    tile.Items << coin;
    KvPortal stairs;
    stairs.Name = QStringLiteral("Stairs");
    stairs.TargetMap = QStringLiteral("Cellar");
    tile.Portals << stairs;
    map.Descriptions << tile;

    const QString text = DescriptionListing::exportText(map);
    // Every line ends with CRLF, the last one included; a creature without a name still prints its
    // colon, and 50 underscores close the description.
    const QStringList expected { "1:  Gate", "________", "A gate.", " ", " ", "   NPCs:", " ",
        "   Ulf:  True Neutral  Dwarf ", "   Script: ", "      grumpy", " ", " ", "   Creatures:", " ",
        "   :  Rat", " ", " ", "   Items:", " ", "   Coin  (0 gp)", " ", " ", "   Portals:", " ", "Stairs",
        "   Location: ", "   Target Map: Cellar", "   Target Tile: ", "   Script: ", " ", QString(50, u'_'),
        " " };
    EXPECT_EQ(text, expected.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
    // The listing says "0 gp"; the map's item keeps its empty value (exporting is no edit).
    EXPECT_EQ(map.Descriptions[0].Items[0].Value, QString());

    TileMap empty;
    EXPECT_TRUE(DescriptionListing::exportText(empty).isEmpty());
    EXPECT_TRUE(DescriptionListing::printLines(empty).isEmpty());
    EXPECT_TRUE(DescriptionListing::printLines(map).first().bold);
}

TEST(DescriptionListing, PagesStartOnLineThreeAndHoldTheirCount)
{
    EXPECT_EQ(DescriptionListing::linesPerPage(1000, 10), 94);
    const auto placed = DescriptionListing::paginate(5, 4);
    const QList<QPair<int, int>> expected { { 0, 3 }, { 0, 4 }, { 1, 3 }, { 1, 4 }, { 2, 3 } };
    ASSERT_EQ(placed.size(), expected.size());
    for (int i = 0; i < placed.size(); ++i) {
        EXPECT_EQ(placed[i].page, expected[i].first);
        EXPECT_EQ(placed[i].line, expected[i].second);
    }
}
