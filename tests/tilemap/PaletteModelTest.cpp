/*
 * Tests the tile sheets that cut tiles out of sheet images, and the palette model built on them.
 * The sheet tests load images straight into a TileSheets and check quarter turns, rejected
 * rotations and sheets of the wrong size. The palette fixture writes a tileset folder into a
 * temporary directory: sheet images, a hint file, a group file and a two-record tileset list. It
 * loads that list once, and each test then calls LoadTileset before it picks tiles, changes pages
 * or draws. Everything the model reports goes through its message sink into messages, so tests can
 * assert on the exact texts.
 */
#include "FixtureSheets.h"

#include "tilemap/CellOperations.h"
#include "tilemap/MapRenderer.h"
#include "tilemap/PaletteModel.h"
#include "tilemap/TileMap.h"
#include "tilemap/TileSheets.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Creates the parent folder first, because every path the fixture passes lies under a tiles
// subfolder that QTemporaryDir does not make. ASSERT_TRUE only returns from this helper, so a
// failed open skips the write and the calling test goes on.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}


} // namespace

TEST(TileSheetsTest, TurnsAreClockwiseQuarterTurns)
{
    TileSheets sheets;
    FixtureSheets::load(sheets, 1);
    const QImage plain = sheets.GetTile(5, 0, 0);
    // Each case pairs a rotation with where the sampled point (12,12) of the mark lands in an
    // 80-pixel tile. A clockwise quarter turn maps (x,y) to (79-y,x), so rotation 1 puts it at
    // (67,12), rotation 2 at (67,67) and rotation 3 at (12,67).
    struct Case
    {
        int rotation;
        QPoint markAt;
    };
    // The red mark sits at (8..23, 8..23) of the unturned tile.
    for (const Case &c :
        { Case { 1, { 79 - 12, 12 } }, Case { 2, { 79 - 12, 79 - 12 } }, Case { 3, { 12, 79 - 12 } } }) {
        const QImage turned = sheets.GetTile(5, c.rotation, 0);
        EXPECT_EQ(turned.pixel(c.markAt), qRgb(220, 0, 0)) << c.rotation;
        // The unturned spot must no longer be red, so a tile returned without turning cannot pass
        // the check above.
        EXPECT_NE(turned.pixel(12, 12), qRgb(220, 0, 0)) << c.rotation;
        EXPECT_TRUE(sheets.isRotated(5, c.rotation, 0));
    }
    // Tile 6 was never requested turned, and the test expects no turned copy for it.
    EXPECT_FALSE(sheets.isRotated(6, 1, 0));
    // The plain tile fetched before any turn still has its mark in place, so the turned copies did
    // not change it.
    EXPECT_EQ(plain.pixel(12, 12), qRgb(220, 0, 0));
}

TEST(TileSheetsTest, BadRotationIsReportedAndWritesNothing)
{
    TileSheets sheets;
    QStringList messages;
    sheets.setMessageSink([&](const QString &m) { messages << m; });
    FixtureSheets::load(sheets, 1);
    // Rotation 4 is one past the last quarter turn and produces both messages in this order.
    // Rotation -1 produces only the second one.
    const QStringList pastTheLast { QStringLiteral("Bad rotation value!"),
        QStringLiteral("Error: Illegal rotation value!") };
    EXPECT_FALSE(sheets.RotateTile(5, 4, 0));
    EXPECT_EQ(messages, pastTheLast);
    messages.clear();
    EXPECT_FALSE(sheets.RotateTile(5, -1, 0));
    EXPECT_EQ(messages, QStringList { QStringLiteral("Error: Illegal rotation value!") });
    // Tile 100 lies past the last tile, 99, so the request is reported and a black tile comes back
    // in its place.
    const QImage black = sheets.GetTile(100, 0, 0);
    EXPECT_EQ(black.pixel(3, 3), qRgb(0, 0, 0));
    EXPECT_EQ(messages.last(), QStringLiteral("Illegal Tile Request"));
    messages.clear();
    // A rotation of 7 asked of GetTile is rejected with the same two messages as RotateTile, and
    // the tile is black.
    EXPECT_EQ(sheets.GetTile(5, 7, 0).pixel(3, 3), qRgb(0, 0, 0));
    EXPECT_EQ(messages, pastTheLast);
}

TEST(TileSheetsTest, SheetOfAnotherSizeIsPlacedOnABlackSheet)
{
    TileSheets sheets;
    // A 100x100 image is smaller than a full sheet. It is drawn at the origin of a black sheet, so
    // tile 0 shows its grey, while tile 99, far outside the image, stays black even when turned.
    QImage small(100, 100, QImage::Format_RGB32);
    small.fill(qRgb(9, 9, 9));
    sheets.loadSheet(0, small);
    EXPECT_EQ(sheets.GetTile(0, 0, 0).pixel(5, 5), qRgb(9, 9, 9));
    EXPECT_EQ(sheets.GetTile(99, 1, 0).pixel(5, 5), qRgb(0, 0, 0));
}

class PaletteModelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // An empty base.bmp lies beside the png of the same name. The first record names the png,
        // and the first palette test expects no messages, so the empty bmp is never read as that
        // sheet.
        writeFile(dir.filePath(QStringLiteral("tiles/base.bmp")), {});
        FixtureSheets::baseSheet().save(dir.filePath(QStringLiteral("tiles/base.png")));
        FixtureSheets::upperSheet(120).save(dir.filePath(QStringLiteral("tiles/upper.png")));
        // Forty hint lines, "tip 0" to "tip 39", so index 39 is the last one with text.
        QByteArray tips;
        for (int i = 0; i < 40; ++i)
            tips += "tip " + QByteArray::number(i) + "\n";
        writeFile(dir.filePath(QStringLiteral("tiles/base.tip")), tips);
        // Group file for the upper sheet: two brush lines (B) and one structure line (S). Fields
        // are split by colons, and the tile field alternates tile number and rotation. A structure
        // line has two more fields before its name, left empty here.
        writeFile(dir.filePath(QStringLiteral("tiles/upper.grp")),
            "B : 1 0 2 0 3 0 4 0 : Rug : rug.bmp\n"
            "B : 11 0 12 0 13 0 14 0 : Paving : p.bmp\n"
            "S : 21 0 22 0 23 0 24 0 : : : Wall : w.bmp\n");
        // Two records of six CRLF lines each: a title, then five sheet slots with null for unused
        // ones. "Two" names two existing sheets with backslash separators. "Broken" names a sheet
        // that does not exist.
        writeFile(dir.filePath(QStringLiteral("TESSELLOR.INI")),
            "Two\r\ntiles\\base.png\r\ntiles\\upper.png\r\nnull\r\nnull\r\nnull\r\n"
            "Broken\r\ntiles/missing.bmp\r\nnull\r\nnull\r\nnull\r\nnull\r\n");
        // The list is loaded once here, and each test passes it and the folder to LoadTileset. Its
        // result is not checked, since the list reports through that result and not through the
        // palette's sink.
        list.load(dir.path());
        palette.setMessageSink([this](const QString &m) { messages << m; });
    }

    QTemporaryDir dir;
    TilesetList list;
    PaletteModel palette;
    QStringList messages;
};

TEST_F(PaletteModelTest, TilesetWithTwoSheetsGivesThreeLayersHintsAndGroups)
{
    ASSERT_TRUE(palette.LoadTileset(list, dir.path(), 0));
    EXPECT_TRUE(messages.isEmpty()) << messages.join(' ').toStdString();
    EXPECT_EQ(palette.TileTitle, QStringLiteral("Two"));
    // Two sheets give two pages and three layers. The one-sheet record in a later test gives two
    // layers.
    EXPECT_EQ(palette.PageCount, 2);
    EXPECT_EQ(palette.LayerCount, 3);
    // Tile 99 of the base sheet is magenta in the sheet the fixture saved.
    EXPECT_EQ(palette.sheets.GetTile(99, 0, 0).pixel(3, 3), qRgb(255, 0, 255));
    // Hints are asked for by column and row with ten tiles to a row. (9,3) is index 3*10+9 = 39,
    // the last line. (7,5) is index 57, past the forty lines.
    EXPECT_EQ(palette.hint(9, 3), QStringLiteral("tip 39"));
    EXPECT_EQ(palette.hint(7, 5), QStringLiteral("No Description"));
    // ModeNames is indexed by draw mode, and group lines take modes from 2 in file order. Rug,
    // Paving and Wall therefore sit at 2, 3 and 4. The page without a group file shows junk in its
    // slots, and each page has 18 entries.
    EXPECT_EQ(palette.ModeNames[1].value(4), QStringLiteral("Wall"));
    EXPECT_EQ(palette.ModeNames[0].value(2), QStringLiteral("junk"));
    EXPECT_EQ(palette.ModeNames[1].size(), 18);
}

TEST_F(PaletteModelTest, PicksChooseLayerAndMode)
{
    palette.LoadTileset(list, dir.path(), 0);
    palette.pickTile(3, 2, false); // tile 23 of the base page: the transition layer
    EXPECT_EQ(palette.CurLayer, 1);
    EXPECT_EQ(palette.DrawMode, PaletteModel::NormalMode);
    palette.pickTile(0, 2, false); // tile 20, third row checked: terrain on the base layer
    EXPECT_EQ(palette.CurLayer, 0);
    EXPECT_EQ(palette.DrawMode, PaletteModel::TerrainMode);
    EXPECT_EQ(palette.modeLabel, QStringLiteral("Draw Terrain"));
    // Clearing the third row's check box turns terrain drawing off for that row. The next pick of
    // tile 20 then draws normally, on the same layer.
    palette.CheckBoxClick(2, false);
    EXPECT_EQ(palette.SelectedTile[0], 20);
    palette.pickTile(0, 2, false);
    EXPECT_EQ(palette.DrawMode, PaletteModel::NormalMode);
    EXPECT_EQ(palette.CurLayer, 0);

    palette.setPage(1);
    palette.pickTile(2, 2, true); // tile 22: piece 1 of the structure group on the third line
    // Mode 4 is the third line of the upper page's group file, the Wall structure. Picking one of
    // its pieces selects structure mode, the group's name as label and layer 2.
    EXPECT_EQ(palette.DrawMode, 4);
    EXPECT_TRUE(palette.StructureMode);
    EXPECT_EQ(palette.modeLabel, QStringLiteral("Wall"));
    EXPECT_EQ(palette.CurLayer, 2);
    // Cell (9,9) is tile 99, which is in no group of the upper page.
    palette.pickTile(9, 9, true); // no group: normal mode
    EXPECT_EQ(palette.DrawMode, PaletteModel::NormalMode);
    EXPECT_FALSE(palette.StructureMode);

    // Mode buttons count group lines from 0. Button 1 is Paving, draw mode 3, and selects its
    // first tile, 11. Button 2 is the Wall structure, whose first piece is 21.
    palette.ModeButtonClick(1);
    EXPECT_EQ(palette.DrawMode, 3);
    EXPECT_EQ(palette.selectedTile(), 11);
    EXPECT_FALSE(palette.StructureMode);
    palette.ModeButtonClick(2);
    EXPECT_TRUE(palette.StructureMode);
    EXPECT_EQ(palette.selectedTile(), 21);
}

TEST_F(PaletteModelTest, BadIndexAndUnreadableSheetAreReported)
{
    // Index 5 is past the two records. The load still succeeds, falls back to record 0, and one
    // message says so.
    EXPECT_TRUE(palette.LoadTileset(list, dir.path(), 5));
    EXPECT_EQ(palette.TilesetIndex, 0);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(QStringLiteral("tileset 0 is used")));
    messages.clear();
    // The "Broken" record has a single sheet, so two layers, and its missing file is named in the
    // one message.
    EXPECT_TRUE(palette.LoadTileset(list, dir.path(), 1));
    EXPECT_EQ(palette.LayerCount, 2);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(QStringLiteral("missing.bmp")));
    // An empty list offers no record at all, so the load fails.
    EXPECT_FALSE(palette.LoadTileset(TilesetList(), dir.path(), 0));
}

TEST_F(PaletteModelTest, PagesShowTilesOverTheirBackgroundWithTheSelectionFramed)
{
    palette.LoadTileset(list, dir.path(), 0);
    const QImage &base = palette.PageBitmaps[0];
    // Ten tiles of 40 pixels to a side make a 400x400 page. A two-sheet tileset has no third page,
    // so that image stays null.
    ASSERT_EQ(base.size(), QSize(400, 400));
    EXPECT_TRUE(palette.PageBitmaps[2].isNull());
    EXPECT_EQ(base.pixel(9 * 40 + 20, 9 * 40 + 20), qRgb(0, 0, 0)); // tile 99: magenta over black
    // Tile 0 is selected after loading, and its frame gives the maroon corner pixel.
    EXPECT_EQ(base.pixel(2, 2), MapRenderer::Maroon);               // tile 0 selected
    const QRgb baseTile0 = palette.sheets.GetTile(0, 0, 0).pixel(40, 40);
    EXPECT_EQ(palette.PageBitmaps[1].pixel(20, 20), baseTile0); // upper tile 0 shows base tile 0

    // With the Wall structure chosen on the upper page, its first piece, tile 21 at column 1 and
    // row 2, is framed in green at (40+2, 80+2) after the page is redrawn.
    palette.setPage(1);
    palette.ModeButtonClick(2);
    palette.DrawPage(1);
    EXPECT_EQ(palette.PageBitmaps[1].pixel(40 + 2, 80 + 2), qRgb(0, 128, 0)); // tile 21 framed green

    // A quarter turn is stored for tile 5 of the base page, and just that cell is redrawn. Halved
    // to 40 pixels, the red mark that sat top left now shows near the top right of the cell, at x
    // 5*40+30.
    palette.TileRotation[5][0] = 1;
    palette.DrawPaletteCell(5, 1, 0);
    EXPECT_EQ(base.pixel(5 * 40 + 30, 6), qRgb(220, 0, 0)); // the red mark turned to the top right
    messages.clear();
    // A tile past the sheet is reported through the palette's sink and is not drawn.
    palette.DrawPaletteCell(100, 0, 0);
    EXPECT_EQ(messages, QStringList { QStringLiteral("Illegal Tile Request") });

    // At scale 1 a page is 200x200, or 20 pixels a tile.
    palette.setScale(1);
    EXPECT_EQ(palette.PageBitmaps[0].size(), QSize(200, 200));
}

TEST_F(PaletteModelTest, AGroupTileOutsideThePageHasNoRotation)
{
    palette.LoadTileset(list, dir.path(), 0);
    palette.setPage(1);
    // A group file may name any number as its first piece.
    for (int tile : { -1, 150 }) {
        // SelectedTile is indexed by page. For page 1, a first piece outside the sheet's range
        // still yields rotation 0.
        palette.SelectedTile[1] = tile;
        EXPECT_EQ(palette.selectedRotation(), 0) << tile;
    }
}

// With a group file on each sheet, a page's buttons, hints and tables are that sheet's groups: the base
// page's first button is its own moat, the upper page's the rug, and a stamp there lays the rug's pieces.
TEST_F(PaletteModelTest, EachPagesGroupButtonsSelectThatSheetsGroups)
{
    // Written before LoadTileset, base.grp gives the base page its own group file, holding one
    // structure line.
    writeFile(dir.filePath(QStringLiteral("tiles/base.grp")), "S : 31 0 32 0 33 0 34 0 : : : Moat : m.bmp\n");
    ASSERT_TRUE(palette.LoadTileset(list, dir.path(), 0));
    EXPECT_EQ(palette.GroupLines[0].value(0).name, QStringLiteral("Moat"));
    EXPECT_EQ(palette.GroupLines[1].value(0).name, QStringLiteral("Rug"));

    palette.setPage(0);
    palette.ModeButtonClick(0);
    EXPECT_TRUE(palette.StructureMode);
    EXPECT_EQ(palette.selectedTile(), 31);
    EXPECT_EQ(palette.modeLabel, QStringLiteral("Moat"));
    // groups() follows the current page, so its piece table now holds the moat's pieces, and piece
    // 1 is 32.
    EXPECT_EQ(palette.groups().PieceTiles[0][1], 32);
    bool structure = false;
    EXPECT_EQ(palette.groups().modeOfTile(2, structure), -1) << "the rug is not on the base page";

    palette.setPage(1);
    // On the upper page button 0 is the rug. It is a brush, so structure mode goes off and its
    // first tile, 1, is selected.
    palette.ModeButtonClick(0);
    EXPECT_FALSE(palette.StructureMode);
    EXPECT_EQ(palette.selectedTile(), 1);
    EXPECT_EQ(palette.modeLabel, QStringLiteral("Rug"));
    TileMap map;
    // stampGroup takes a group index from 0, while groupOfMode numbers groups from 1, hence the
    // minus 1. On the 3x3 rectangle the corner cell gets the rug's second tile and the inside its
    // first.
    CellOperations::stampGroup(map, palette.CurLayer, QRect(2, 2, 3, 3), palette.groups(),
        palette.groups().groupOfMode(palette.DrawMode) - 1, {});
    EXPECT_EQ(map.tile(2, 2, palette.CurLayer), 2) << "the rug's corner";
    EXPECT_EQ(map.tile(3, 3, palette.CurLayer), 1) << "the rug's inside";
}
