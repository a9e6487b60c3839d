/*
 * Checks MapRenderer's drawing of a TileMap with fixture tile sheets. Whole scenes are compared
 * with stored reference pictures, and single cells, cursor, labels, door marks and mask drawing
 * are checked pixel by pixel. SetUp loads the sheets for each test and sets four layers.
 * pixelOfCell reads the renderer's map bitmap at an offset inside a cell's screen rectangle. With
 * TILEMAP_UPDATE_REFERENCES set, the reference tests store their pictures instead of comparing
 * them.
 */
#include "FixtureSheets.h"

#include "tilemap/MapRenderer.h"
#include "tilemap/TileSheets.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

QString referencePath(const QString &name)
{
    // TILEMAP_TEST_DATA must expand to a string literal, since it is joined to "/" inside
    // QStringLiteral.
    return QStringLiteral(TILEMAP_TEST_DATA "/") + name;
}

// Compares with a stored reference picture: a pixel differs when a channel is off by more than
// `channelTolerance`; at most `differingPixels` may differ (label text is drawn by the system's fonts).
// With TILEMAP_UPDATE_REFERENCES set, the picture is stored instead.
void expectLikeReference(const QImage &image, const QString &name, int channelTolerance, int differingPixels)
{
    if (qEnvironmentVariableIsSet("TILEMAP_UPDATE_REFERENCES")) {
        ASSERT_TRUE(image.save(referencePath(name)));
        return;
    }
    // Converting to RGB32 makes the comparison independent of the stored file's pixel format.
    const QImage reference = QImage(referencePath(name)).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(reference.isNull()) << name.toStdString();
    // A size mismatch stops the test before any pixel is read out of range.
    ASSERT_EQ(reference.size(), image.size());
    int differing = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb a = image.pixel(x, y), b = reference.pixel(x, y);
            if (std::abs(qRed(a) - qRed(b)) > channelTolerance
                || std::abs(qGreen(a) - qGreen(b)) > channelTolerance
                || std::abs(qBlue(a) - qBlue(b)) > channelTolerance)
                ++differing;
        }
    EXPECT_LE(differing, differingPixels) << name.toStdString();
}

KvTile described(int x, int y)
{
    // A key and a short name are enough for the renderer to give the cell a label.
    KvTile tile;
    tile.Key = TileMap::cellKey(x, y);
    tile.ShortName = QStringLiteral("somewhere");
    return tile;
}

// A small scene: two base tiles, a terrain edge, upper tiles turned four ways, doors of every kind.
TileMap scene()
{
    TileMap map;
    for (int x = 0; x < 32; ++x)
        for (int y = 0; y < 32; ++y)
            map.setTile(x, y, 0, (x + y) % 3 == 0 ? 20 : 40);
    for (int r = 0; r < 4; ++r) {
        map.setTile(2 + r, 2, 1, 22);
        map.setRotation(2 + r, 2, 1, r);
        map.setTile(2 + r, 4, 2, 5 + r);
        map.setRotation(2 + r, 4, 2, r);
        map.setTile(2 + r, 5, 3, 9);
        // Row 5 turns layer 0, not layer 3, so the base tile shows all four rotations under a
        // fixed upper tile.
        map.setRotation(2 + r, 5, 0, r);
    }
    for (int kind = 1; kind <= 7; ++kind) {
        // Row 8 spreads doors over side values 0 to 3 by kind % 4; row 9 holds centre doors, with
        // odd kinds negative.
        map.setDoor(kind, 8, kind % 4, kind);
        map.setDoor(kind, 9, TileMap::Centre, kind % 2 ? -kind : kind);
    }
    return map;
}

class MapRendererTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FixtureSheets::load(sheets);
        renderer.LayerCount = 4;
    }

    QRgb pixelOfCell(int x, int y, int px, int py) const
    {
        const QRect r = renderer.cellRect(x, y);
        return renderer.mapBitmap().pixel(r.x() + px, r.y() + py);
    }

    TileSheets sheets;
    MapRenderer renderer { sheets };
};

} // namespace

TEST_F(MapRendererTest, EmptyMapShowsBaseTile0EverywhereAndNothingElse)
{
    TileMap map;
    renderer.DrawMap(map);
    const QImage tile0 = sheets.GetTile(0, 0, 0);
    for (int x : { 0, 13, 31 })
        for (int y : { 0, 20, 31 })
            for (int p : { 1, 10, 18 })
                EXPECT_EQ(pixelOfCell(x, y, p, p), tile0.pixel(4 * p + 2, 4 * p + 2)) << x << "," << y;
}

TEST_F(MapRendererTest, SceneAtZoom1MatchesItsReference)
{
    renderer.ShowLabels = false;
    renderer.DrawMap(scene());
    // With labels off no font is involved, so the tolerance is zero.
    expectLikeReference(renderer.mapBitmap(), QStringLiteral("scene_zoom1.png"), 0, 0);
}

TEST_F(MapRendererTest, LabelsAndDoorsAtZoom2MatchTheirReferenceWithinFontTolerance)
{
    TileMap map = scene();
    map.Descriptions << described(1, 1) << described(3, 2) << described(1, 1) << described(6, 6);
    renderer.Zoom = 2;
    renderer.DrawMap(map);
    // Two-digit and one-digit labels cover a few hundred pixels; fonts differ between machines.
    expectLikeReference(renderer.mapBitmap(), QStringLiteral("labels_zoom2.png"), 8, 1500);
}

TEST_F(MapRendererTest, CursorAndSelectionAtZoom4WithoutGridMatchTheirReference)
{
    renderer.Zoom = 4;
    renderer.ScrollCol = 1;
    renderer.ScrollRow = 1;
    renderer.setGrid(false);
    renderer.CurLayer = 2;
    renderer.ShowLabels = false;
    const TileMap map = scene();
    renderer.DrawMap(map);
    // DrawCursor draws on the map bitmap and also returns a preview image, which has its own
    // reference.
    const QImage preview = renderer.DrawCursor(map, 3, 4, 1, 7, 1);
    renderer.DrawSelectionFrame(0, 0, 2, 2);
    expectLikeReference(renderer.mapBitmap(), QStringLiteral("cursor_zoom4.png"), 0, 0);
    expectLikeReference(preview, QStringLiteral("cursor_preview.png"), 0, 0);
}

TEST_F(MapRendererTest, CellsAreTheirWorkingCellScaled)
{
    // The map composes cells at their square; that must give the very pixels of the 80 by 80 working cell
    // scaled down, labels and door marks included.
    TileMap map = scene();
    map.Descriptions << described(2, 4) << described(3, 9);
    map.setDoor(2, 4, TileMap::Centre, -3);
    for (double zoom : { 1.0, 2.0, 4.0, 8.0 }) {
        for (bool grid : { true, false }) {
            renderer.Zoom = zoom;
            renderer.setGrid(grid);
            for (const auto &[x, y] : { std::pair { 2, 4 }, { 3, 9 }, { 5, 2 }, { 1, 1 } }) {
                // Scrolling to one column and one row before the cell keeps it inside the visible
                // area at every zoom.
                renderer.ScrollCol = x - 1;
                renderer.ScrollRow = y - 1;
                renderer.DrawCell(map, x, y);
                EXPECT_EQ(renderer.mapBitmap().copy(renderer.cellRect(x, y)),
                    renderer.scaleToCell(renderer.composeCell(map, x, y)))
                    << zoom << " " << grid << " cell " << x << "," << y;
            }
        }
    }
}

TEST_F(MapRendererTest, HideOtherLayersShowsTheCurrentLayerOverGray)
{
    TileMap map = scene();
    renderer.Zoom = 4;
    renderer.HideOtherLayers = true;
    renderer.CurLayer = 2;
    renderer.DrawCell(map, 2, 4);
    // The layer 2 tile at (2,4) covers the cell's middle but not its corner, where gray shows.
    EXPECT_EQ(pixelOfCell(2, 4, 2, 2), MapRenderer::Gray);
    EXPECT_NE(pixelOfCell(2, 4, 40, 40), MapRenderer::Gray);
    renderer.DrawCell(map, 2, 2); // nothing on layer 2 there
    EXPECT_EQ(pixelOfCell(2, 2, 40, 40), MapRenderer::Gray);
}

TEST_F(MapRendererTest, WithoutGridTheTileFrameDisappears)
{
    TileMap map;
    renderer.Zoom = 8;
    renderer.DrawCell(map, 0, 0);
    // At zoom 8 a cell is 160 pixels wide; the pixel at column 0, height 80 lies on the grid frame
    // while the grid is on.
    EXPECT_EQ(pixelOfCell(0, 0, 0, 80), qRgb(30, 30, 30));
    renderer.setGrid(false);
    renderer.DrawCell(map, 0, 0);
    EXPECT_NE(pixelOfCell(0, 0, 0, 80), qRgb(30, 30, 30));
    // Both the left and right edges are checked once the grid is off.
    EXPECT_NE(pixelOfCell(0, 0, 159, 80), qRgb(30, 30, 30));
}

TEST_F(MapRendererTest, CentreDoorSignGivesItsDirection)
{
    TileMap map;
    const QRgb tile = sheets.GetTile(0, 0, 0).pixel(40, 52);
    map.setDoor(0, 0, TileMap::Centre, -4);
    QImage cell = renderer.composeCell(map, 0, 0);
    // A centre door of either sign draws green at (40,41); only the negative one also covers
    // (40,52), which marks its direction.
    EXPECT_EQ(cell.pixel(40, 41), qRgb(0, 128, 0));
    EXPECT_NE(cell.pixel(40, 52), tile);
    map.setDoor(0, 0, TileMap::Centre, 4);
    cell = renderer.composeCell(map, 0, 0);
    EXPECT_EQ(cell.pixel(40, 41), qRgb(0, 128, 0));
    EXPECT_EQ(cell.pixel(40, 52), tile);
    renderer.ShowDoors = false;
    renderer.DrawCell(map, 0, 0);
    // With door display off, the cell shows the plain tile: cell pixel 10 is tile pixel 4 × 10 + 2
    // = 42.
    EXPECT_EQ(pixelOfCell(0, 0, 10, 10), sheets.GetTile(0, 0, 0).pixel(42, 42));
}

TEST_F(MapRendererTest, DoorMarksMoveToTheEdgesForTheSecondTileset)
{
    DoorMarks marks;
    // PlaceDoorMarks takes a tileset index; for tileset 1 the north bar is at y 9 and the east bar
    // at x 69, near the edges of the 80-pixel cell.
    marks.PlaceDoorMarks(1);
    EXPECT_EQ(marks.bar(0), QRect(22, 9, 38, 2));
    EXPECT_EQ(marks.bar(1), QRect(69, 22, 2, 38));
    EXPECT_EQ(marks.leaf(2), QRect(34, 65, 14, 10));
    marks.PlaceDoorMarks(0);
    // For tileset 0 the south bar sits at y 59, further in from the bottom.
    EXPECT_EQ(marks.bar(2), QRect(22, 59, 38, 2));
    EXPECT_EQ(marks.leaf(0).height(), marks.leaf(2).height());
    EXPECT_EQ(marks.leaf(3), QRect(15, 34, 10, 14));
    // The centre vertical bar is 2 pixels wide at x 39, in the middle of the cell.
    EXPECT_EQ(marks.bar(DoorMarks::CentreVertical), QRect(39, 22, 2, 38));
}

TEST_F(MapRendererTest, FirstOfTwoDescriptionsGivesTheLabelAndDetachedOnesAreSkipped)
{
    TileMap map;
    map.Descriptions << described(5, 5) << described(5, 5);
    KvTile detached;
    // Key -1 belongs to no cell.
    detached.Key = -1;
    map.Descriptions << detached;
    const QImage withLabel1 = renderer.composeCell(map, 5, 5);
    // Removing the first entry and prepending another keeps the list length but moves the first
    // description of cell (5,5) later in the list, so its label changes.
    map.Descriptions.removeFirst();
    map.Descriptions.prepend(described(9, 9));
    // Now the cell's first description is at position 2.
    EXPECT_NE(renderer.composeCell(map, 5, 5), withLabel1);
    renderer.RedrawDescCells(map, 0, 3); // the detached one must not be drawn or crash
}

TEST_F(MapRendererTest, TilesOutOfRangeDrawNothing)
{
    TileMap map;
    // Tile 140 on layer 2, rotation 9 on layer 0 and tile -5 on layer 0 are all out of range; with
    // no base drawn, the cell is gray.
    map.setTile(0, 0, 2, 140);
    map.setRotation(0, 0, 0, 9);
    map.setTile(0, 0, 0, -5);
    renderer.DrawCell(map, 0, 0);
    EXPECT_EQ(pixelOfCell(0, 0, 5, 5), MapRenderer::Gray);
}

TEST(MaskDrawTest, MagentaIsTransparentAndTurnsBlackInTheTile)
{
    QImage dest(80, 80, QImage::Format_RGB32);
    dest.fill(qRgb(1, 2, 3));
    QImage tile(80, 80, QImage::Format_RGB32);
    tile.fill(qRgb(255, 0, 255));
    tile.setPixel(7, 9, qRgb(10, 20, 30));
    // MaskDraw copies each non-magenta tile pixel onto dest, leaves dest alone where the tile is
    // magenta, and writes black into the tile there.
    MapRenderer::MaskDraw(dest, tile);
    EXPECT_EQ(dest.pixel(7, 9), qRgb(10, 20, 30));
    EXPECT_EQ(dest.pixel(8, 9), qRgb(1, 2, 3));
    EXPECT_EQ(tile.pixel(8, 9), qRgb(0, 0, 0));
}

TEST_F(MapRendererTest, CursorBlendsTheSelectedTileWithTheCellsOwnInACheckerAndFramesIt)
{
    TileMap map;
    map.setTile(3, 3, 0, 40);
    renderer.CurLayer = 0;
    // On layer 0, the cursor previews selected tile 20 over present tile 40.
    const QImage preview = renderer.DrawCursor(map, 3, 3, 0, 20, 0);
    const QImage present = sheets.GetTile(40, 0, 0), selected = sheets.GetTile(20, 0, 0);
    const QRect r = renderer.cellRect(3, 3);
    // Zoom 1: 16 checker squares across the working cell, so screen pixels alternate.
    EXPECT_EQ(renderer.mapBitmap().pixel(r.x(), r.y()), present.pixel(2, 2));
    EXPECT_EQ(renderer.mapBitmap().pixel(r.x() + 1, r.y()), selected.pixel(6, 2));
    // The maroon frame lies 2 pixels inside the 20-pixel cell and is found at both x 2 and x 17.
    EXPECT_EQ(renderer.mapBitmap().pixel(r.x() + 2, r.y() + 2), MapRenderer::Maroon);
    EXPECT_EQ(renderer.mapBitmap().pixel(r.x() + 17, r.y() + 2), MapRenderer::Maroon);
    EXPECT_EQ(preview.pixel(2, 2), selected.pixel(2, 2));
    // cursorBackup holds the cell as drawn before the cursor, with the present tile's pixels.
    EXPECT_EQ(renderer.cursorBackup().pixel(2, 2), present.pixel(2, 2));
}

TEST_F(MapRendererTest, CursorOverHiddenLayersKeepsTheCellsLabel)
{
    TileMap map;
    map.Descriptions << described(3, 3);
    renderer.Zoom = 4;
    renderer.HideOtherLayers = true;
    renderer.CurLayer = 2;
    // Tile 0 of an upper sheet is all magenta, so the blend shows the cell as drawn beneath it.
    renderer.DrawCursor(map, 3, 3, 1, 0, 0);
    const QImage cell = renderer.mapBitmap().copy(renderer.cellRect(3, 3));
    int black = 0;
    for (int y = 0; y < cell.height(); ++y)
        for (int x = 0; x < cell.width(); ++x)
            black += cell.pixel(x, y) == 0xFF000000;
    // Label text is drawn in black, so any black pixel shows the label survived the cursor blend.
    EXPECT_GT(black, 0) << "the location ID under the cursor";
}
