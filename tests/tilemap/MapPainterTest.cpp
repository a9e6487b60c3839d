/*
 * Checks MapPainter's two painting modes on a TileMap. Terrain painting blends a laid terrain tile
 * into its eight neighbours on the layer above, fills a cell lying between painted ones, and stops
 * when only cells waiting on each other remain. Structure painting picks a straight, corner,
 * three-way or crossing piece from a GroupTables group by which side neighbours hold group tiles.
 * Replace and adopt rules let it match tiles on other layers. Each painter is built on a map and a
 * current layer, optionally with a callback told of each changed cell.
 */
#include "tilemap/MapPainter.h"

#include <QSet>
#include <gtest/gtest.h>

namespace {

// A field of base tile 40 with terrain tile s laid at (x, y) as the mouse handling lays it.
void layTerrain(TileMap &map, int x, int y, int s)
{
    // Layer 1 is set to 99 with rotation 0, the value the tests expect on a painted cell itself
    // afterwards.
    map.setTile(x, y, 0, s);
    map.setRotation(x, y, 0, 0);
    map.setTile(x, y, 1, 99);
    map.setRotation(x, y, 1, 0);
}

TileMap field()
{
    // Every cell gets base tile 40 on layer 0; the other layers keep their defaults.
    TileMap map;
    for (int x = 0; x < 32; ++x)
        for (int y = 0; y < 32; ++y)
            map.setTile(x, y, 0, 40);
    return map;
}

// Structure group 0 on layer 2: straight 10, corner 11, three-way 12, crossing 13; no rules.
GroupTables wallGroup(int crossing = 13, int straightRotation = 0)
{
    GroupTables groups;
    // The first colon field lists the four pieces as tile and rotation pairs, with the straight
    // piece's rotation and the crossing tile filled in by arg; the two runs of twelve -1 leave
    // both rule fields empty.
    groups.read(QStringLiteral("S : 10 %1 11 0 12 0 %2 0 : -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 : "
                               "-1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 : Wall : wall.bmp\n")
                    .arg(straightRotation)
                    .arg(crossing));
    return groups;
}

} // namespace

TEST(MapPainterTest, TerrainBlendsIntoAllEightNeighbours)
{
    TileMap map = field();
    layTerrain(map, 5, 5, 20);
    QSet<int> changed;
    // The callback collects each changed cell's key; the painted cell itself must not be reported.
    MapPainter(map, 0, [&](int x, int y) { changed << TileMap::cellKey(x, y); }).PaintTerrain(5, 5, 20);

    struct Case
    {
        int x, y, tile, rotation;
    };
    // Side neighbours get edge piece 22 and diagonals get inner corner 21, turned clockwise around
    // the painted cell: north is 0, east 1, south 2, west 3, and north-west 0.
    const Case cases[] = {
        { 5, 4, 22, 0 }, { 6, 5, 22, 1 }, { 5, 6, 22, 2 }, { 4, 5, 22, 3 }, // sides: edge pieces
        { 6, 4, 21, 1 }, { 6, 6, 21, 2 }, { 4, 6, 21, 3 }, { 4, 4, 21, 0 }, // diagonals: inner corners
    };
    for (const Case &c : cases) {
        EXPECT_EQ(map.tile(c.x, c.y, 1), c.tile) << c.x << "," << c.y;
        EXPECT_EQ(map.rotation(c.x, c.y, 1), c.rotation) << c.x << "," << c.y;
        // Blending only writes layer 1; the base tile stays 40.
        EXPECT_EQ(map.tile(c.x, c.y, 0), 40);
        EXPECT_TRUE(changed.contains(TileMap::cellKey(c.x, c.y)));
    }
    EXPECT_EQ(map.tile(5, 5, 1), 99);
    EXPECT_EQ(map.tile(7, 5, 1), 99); // two cells away: untouched
    EXPECT_FALSE(changed.contains(TileMap::cellKey(5, 5)));
}

TEST(MapPainterTest, TerrainFillsTheCellBetweenTwoPaintedCells)
{
    TileMap map = field();
    layTerrain(map, 5, 5, 20);
    MapPainter(map, 0).PaintTerrain(5, 5, 20);
    layTerrain(map, 7, 5, 20);
    MapPainter(map, 0).PaintTerrain(7, 5, 20);
    // (6,5) lies between two painted cells, so it becomes terrain itself on layer 0, with layer 1
    // at 99.
    EXPECT_EQ(map.tile(6, 5, 0), 20);
    EXPECT_EQ(map.tile(6, 5, 1), 99);
    // Its north neighbour now sees terrain south of it.
    EXPECT_EQ(map.tile(6, 4, 1), 22);
    EXPECT_EQ(map.rotation(6, 4, 1), 0);
}

TEST(MapPainterTest, TerrainAtTheMapEdgeStaysInside)
{
    TileMap map = field();
    layTerrain(map, 0, 0, 20);
    MapPainter(map, 0).PaintTerrain(0, 0, 20);
    // At (0,0) only the east, south and south-east neighbours exist; nothing may be written
    // outside the grid.
    EXPECT_EQ(map.tile(1, 0, 1), 22);
    EXPECT_EQ(map.tile(0, 1, 1), 22);
    EXPECT_EQ(map.tile(1, 1, 1), 21);
    EXPECT_EQ(map.rotation(1, 1, 1), 2);
}

TEST(MapPainterTest, TerrainEndsWhenOnlyWaitingCellsRemain)
{
    // (2, 1) and (4, 1) each have two diagonal terrain neighbours and no side one: they can only wait, and
    // each waits on the other. Painting must end and leave them unchanged.
    TileMap map = field();
    map.setTile(1, 0, 0, 20);
    map.setTile(5, 0, 0, 20);
    layTerrain(map, 3, 2, 20);
    int steps = 0;
    MapPainter(map, 0, [&](int, int) { ++steps; }).PaintTerrain(3, 2, 20);
    // Fewer than 50 reported changes shows painting ended instead of cycling between the two
    // waiting cells.
    EXPECT_LT(steps, 50);
    for (int x : { 2, 4 }) {
        EXPECT_EQ(map.tile(x, 1, 0), 40);
        EXPECT_EQ(map.tile(x, 1, 1), 99);
    }
    // (3,1) has terrain to its south and gets an edge piece, and (2,3) gets an inner corner.
    EXPECT_EQ(map.tile(3, 1, 1), 22);
    EXPECT_EQ(map.tile(2, 3, 1), 21);
}

TEST(MapPainterTest, TerrainOnTheTopLayerWritesNothingAbove)
{
    TileMap map;
    map.setTile(5, 5, 5, 20);
    // With layer 5 current, blending has no layer above it to write, so the north neighbour stays
    // 0 on layer 5.
    MapPainter(map, 5).PaintTerrain(5, 5, 20);
    EXPECT_EQ(map.tile(5, 4, 5), 0);
}

TEST(MapPainterTest, StructureRowThenABranchSouthOfTheMiddle)
{
    TileMap map;
    const GroupTables groups = wallGroup(13, 1);
    MapPainter painter(map, 2);
    for (int x : { 4, 5, 6 }) {
        map.setTile(x, 5, 2, 10);
        // Each cell is painted as it is placed, so earlier cells are reshaped when their
        // neighbours arrive.
        painter.PaintStructure(x, 5, groups, 0);
    }
    for (int x : { 4, 5, 6 }) {
        EXPECT_EQ(map.tile(x, 5, 2), 10);
        EXPECT_EQ(map.rotation(x, 5, 2), 1); // the straight piece's own rotation
    }
    // (5,6) is painted without its tile being set first. It becomes a straight piece with its one
    // neighbour to the north, and the middle of the row turns into a three-way.
    painter.PaintStructure(5, 6, groups, 0);
    EXPECT_EQ(map.tile(5, 5, 2), 12);
    EXPECT_EQ(map.rotation(5, 5, 2), 0);
    EXPECT_EQ(map.tile(5, 6, 2), 10);
    EXPECT_EQ(map.rotation(5, 6, 2), 2); // piece rotation 1 + turn 1
}

TEST(MapPainterTest, StructureShapesByNeighbourSum)
{
    struct Case
    {
        std::vector<std::pair<int, int>> neighbours;
        int tile, rotation;
    };
    // Offsets are from (10,10), with y growing south. One north neighbour gives a straight piece
    // turned once. Two neighbours give a corner turned by the pair, e.g. north and east give 3.
    // Three give a three-way turned by the missing side, e.g. missing west gives 3. Four give the
    // crossing.
    const Case cases[] = {
        { {}, 10, 0 },
        { { { 0, -1 } }, 10, 1 },
        { { { 0, -1 }, { 1, 0 } }, 11, 3 },
        { { { 1, 0 }, { 0, 1 } }, 11, 0 },
        { { { 0, -1 }, { -1, 0 } }, 11, 2 },
        { { { 0, 1 }, { -1, 0 } }, 11, 1 },
        { { { 0, -1 }, { 1, 0 }, { 0, 1 } }, 12, 3 },
        { { { 0, -1 }, { 1, 0 }, { -1, 0 } }, 12, 2 },
        { { { 0, -1 }, { 0, 1 }, { -1, 0 } }, 12, 1 },
        { { { 0, -1 }, { 1, 0 }, { 0, 1 }, { -1, 0 } }, 13, 0 },
    };
    const GroupTables groups = wallGroup();
    for (const Case &c : cases) {
        TileMap map;
        for (const auto &[dx, dy] : c.neighbours)
            map.setTile(10 + dx, 10 + dy, 2, 10);
        MapPainter(map, 2).ShapeStructureCell(10, 10, groups, 0);
        // The neighbour count in the message tells which row failed.
        EXPECT_EQ(map.tile(10, 10, 2), c.tile) << c.neighbours.size();
        EXPECT_EQ(map.rotation(10, 10, 2), c.rotation) << c.neighbours.size();
    }
}

TEST(MapPainterTest, CrossingOfMinusOneUsesTheThreeWayTile)
{
    GroupTables groups = wallGroup(-1);
    // With crossing -1, four neighbours fall back to three-way tile 12 but take the crossing
    // slot's rotation, set here to 2.
    groups.PieceRotations[0][3] = 2;
    TileMap map;
    for (const auto &[x, y] : { std::pair { 10, 9 }, { 11, 10 }, { 10, 11 }, { 9, 10 } })
        map.setTile(x, y, 2, 10);
    MapPainter(map, 2).ShapeStructureCell(10, 10, groups, 0);
    EXPECT_EQ(map.tile(10, 10, 2), 12);
    EXPECT_EQ(map.rotation(10, 10, 2), 2);
}

TEST(MapPainterTest, ANeighbourMatchingSeveralValuesCountsOnce)
{
    // The north neighbour's tile 10 is both piece 0 and replace tile 1; it is still one neighbour, to the
    // north (counted twice it would read as "east").
    GroupTables groups = wallGroup();
    // Tile 10 is also made replace tile 1 and adopt tile 2 of group 0, so the north neighbour
    // matches three table entries.
    groups.ReplaceTile[0][1] = 10;
    groups.AdoptTile[0][2] = 10;
    TileMap map;
    map.setTile(10, 9, 2, 10);
    MapPainter(map, 2).ShapeStructureCell(10, 10, groups, 0);
    EXPECT_EQ(map.tile(10, 10, 2), 10);
    EXPECT_EQ(map.rotation(10, 10, 2), 1);
}

TEST(MapPainterTest, ReplaceRuleOnAnotherLayerTakesTheCellWithoutReshaping)
{
    GroupTables groups = wallGroup();
    // Match 205 reads as layer 2, tile 5, by the split decodeMatch shows below, so this rule
    // matches tile 5 placed on layer 2.
    groups.ReplaceMatch[0][0] = 205;
    groups.ReplaceTile[0][0] = 12;
    groups.ReplaceTurn[0][0] = 0;
    TileMap map;
    map.setTile(3, 3, 2, 5);
    map.setTile(3, 3, 3, 10);
    map.setRotation(3, 3, 3, 3);
    map.setTile(4, 3, 3, 10); // a neighbour piece that would reshape the cell
    MapPainter(map, 3).PaintStructure(3, 3, groups, 0);
    // The matched tile on layer 2 is cleared, and layer 3 takes replace tile 12 with turn 0 on its
    // rotation of 3, ignoring the east neighbour.
    EXPECT_EQ(map.tile(3, 3, 2), 0);
    EXPECT_EQ(map.tile(3, 3, 3), 12);
    EXPECT_EQ(map.rotation(3, 3, 3), 3);
}

TEST(MapPainterTest, AdoptRuleTakesTheRotationOfTheMatchedLayer)
{
    GroupTables groups = wallGroup();
    groups.AdoptMatch[0][1] = 150; // tile 50 on layer 1
    groups.AdoptTile[0][1] = 11;
    groups.AdoptTurn[0][1] = 3;
    TileMap map;
    map.setTile(8, 8, 1, 50);
    map.setRotation(8, 8, 1, 2);
    MapPainter(map, 2).PaintStructure(8, 8, groups, 0);
    // The matched tile on layer 1 is reset to 99.
    EXPECT_EQ(map.tile(8, 8, 1), 99);
    EXPECT_EQ(map.tile(8, 8, 2), 11);
    // The matched rotation 2 plus adopt turn 3 is 5, which wraps to 1.
    EXPECT_EQ(map.rotation(8, 8, 2), 1);
}

TEST(MapPainterTest, MatchValuesNamingMissingLayersNeverMatch)
{
    TileMap map;
    MapPainter painter(map, 2);
    int layer = 0, tile = 0;
    // The hundreds give the layer and the rest the tile, so 201 is layer 2, tile 1.
    EXPECT_TRUE(painter.decodeMatch(201, layer, tile));
    EXPECT_EQ(layer, 2);
    EXPECT_EQ(tile, 1);
    EXPECT_TRUE(painter.decodeMatch(100, layer, tile));
    EXPECT_EQ(layer, 2);
    EXPECT_EQ(tile, 100);
    // 705 would name layer 7, beyond the six layers a cell line holds, so decoding fails.
    EXPECT_FALSE(painter.decodeMatch(705, layer, tile));
}

TEST(MapPainterTest, TurnsFromAGroupFileOfAnySizeEndInARotation)
{
    GroupTables groups = wallGroup();
    groups.ReplaceMatch[0][0] = 0;
    groups.ReplaceTile[0][0] = 12;
    // A turn of 2^31 - 1 and a piece rotation of -(2^31 - 1) must still end in a rotation from 0
    // to 3.
    groups.ReplaceTurn[0][0] = 2147483647;
    groups.PieceRotations[0][0] = -2147483647;
    TileMap map;
    map.setRotation(4, 4, 2, 3);
    MapPainter painter(map, 2);
    painter.PaintStructure(4, 4, groups, 0);
    EXPECT_EQ(map.tile(4, 4, 2), 12);
    EXPECT_EQ(map.rotation(4, 4, 2), 2); // 3 + (2^31 - 1) turns
    painter.ShapeStructureCell(8, 8, groups, 0);
    // An isolated cell takes the straight piece rotation -2147483647; since 2147483647 leaves 3
    // after dividing by 4, the result is -3, which wraps to 1.
    EXPECT_EQ(map.rotation(8, 8, 2), 1);
}
