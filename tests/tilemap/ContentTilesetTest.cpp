/*
 * Runs the palette and renderer against the shipped tilesets. Each test copies the tileset files
 * from the source tree into a fresh temporary start folder, loads the tileset list there and its
 * first tileset, and collects every message. The tests check the default tileset's pages, layers,
 * hints and groups. They then paint terrain and a walled yard and compare a zoom 2 render with a
 * stored reference image, which setting TILEMAP_UPDATE_REFERENCES rewrites instead.
 */
#include "tilemap/MapPainter.h"
#include "tilemap/MapRenderer.h"
#include "tilemap/PaletteModel.h"
#include "tilemap/TilesetList.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QString contentFolder()
{
    // Reads from the source tree, not from the assembled program folder.
    return QStringLiteral(VELDRAKON_SOURCE_FOLDER "/content");
}

QString referencePath(const QString &name)
{
    return QStringLiteral(TILEMAP_TEST_DATA "/") + name;
}

// The editor on a fresh start: no tileset list yet, so the default one is written and names the shipped
// sheets.
class ContentTilesetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The sink is set before anything loads, so messages raised while loading are kept for the
        // test to check.
        palette.setMessageSink([this](const QString &m) { messages << m; });
        ASSERT_TRUE(QDir().mkpath(start.filePath(QStringLiteral("tilesets"))));
        const QDir shipped(contentFolder() + QStringLiteral("/tilesets"));
        for (const QString &name : shipped.entryList(QDir::Files))
            QFile::copy(shipped.filePath(name), start.filePath(QStringLiteral("tilesets/") + name));
        ASSERT_TRUE(list.load(start.path()).ok);
        ASSERT_TRUE(palette.LoadTileset(list, start.path(), 0));
    }

    QTemporaryDir start;
    TilesetList list;
    PaletteModel palette;
    QStringList messages;
};

} // namespace

TEST_F(ContentTilesetTest, DefaultTilesetLoadsWithItsHintsAndGroups)
{
    // Any message from loading fails the test and is printed with the failure.
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(palette.PageCount, 2);
    EXPECT_EQ(palette.LayerCount, 3);
    // The empty values draw nothing even where they are drawn (the cursor preview).
    EXPECT_EQ(palette.sheets.GetTile(99, 0, 0).pixel(40, 40), TileSheets::Transparent);
    EXPECT_EQ(palette.sheets.GetTile(0, 0, 1).pixel(40, 40), TileSheets::Transparent);
    EXPECT_NE(palette.sheets.GetTile(20, 0, 0).pixel(40, 40), TileSheets::Transparent);
    EXPECT_EQ(palette.TileTips[0].value(20), QStringLiteral("Sand"));
    EXPECT_EQ(palette.TileTips[1].value(3), QStringLiteral("Stone wall, three-way"));
    EXPECT_EQ(palette.ModeNames[1].value(4), QStringLiteral("Stone wall"));
    EXPECT_EQ(palette.PageGroups[1].groupOfMode(4), -1);
}

TEST_F(ContentTilesetTest, PaintedTerrainAndWallsLookAsStored)
{
    TileMap map;
    // Grass everywhere; a pond of shallow water and a sand path painted as terrain.
    for (int x = 0; x < 32; ++x)
        for (int y = 0; y < 32; ++y)
            map.setTile(x, y, 0, 0);
    // Before each terrain paint, the cell gets the terrain tile on layer 0 and 99 on layer 1, with
    // both rotations set to 0.
    auto terrain = [&](int x, int y, int s) {
        map.setTile(x, y, 0, s);
        map.setRotation(x, y, 0, 0);
        map.setTile(x, y, 1, 99);
        map.setRotation(x, y, 1, 0);
        MapPainter(map, 0).PaintTerrain(x, y, s);
    };
    for (int x = 4; x < 9; ++x)
        for (int y = 4; y < 8; ++y)
            terrain(x, y, 40);
    for (int x = 2; x < 20; ++x)
        terrain(x, 12, 20);
    // A walled yard with a door, drawn as a structure.
    const int wall = -palette.PageGroups[1].groupOfMode(4) - 1;
    MapPainter walls(map, 2);
    map.setTile(15, 8, 2, 10); // a door in the south wall, which the wall keeps
    // Rows 2 and 8 from x 12 to 18, with columns 12 and 18 between them, outline the yard; corners
    // such as (12, 2) become tile 2 and straights tile 1.
    for (int x = 12; x <= 18; ++x)
        for (int y : { 2, 8 })
            walls.PaintStructure(x, y, palette.PageGroups[1], wall);
    for (int y = 3; y < 8; ++y)
        for (int x : { 12, 18 })
            walls.PaintStructure(x, y, palette.PageGroups[1], wall);
    EXPECT_EQ(map.tile(12, 2, 2), 2); // corner
    EXPECT_EQ(map.tile(13, 2, 2), 1); // straight
    EXPECT_EQ(map.tile(15, 8, 2), 10);
    EXPECT_EQ(map.tile(16, 8, 2), 1);

    MapRenderer renderer(palette.sheets);
    renderer.LayerCount = palette.LayerCount;
    renderer.ShowLabels = false;
    renderer.Zoom = 2;
    renderer.DrawMap(map);
    const QImage image = renderer.mapBitmap();
    // With TILEMAP_UPDATE_REFERENCES set, the render replaces the stored reference and nothing is
    // compared.
    if (qEnvironmentVariableIsSet("TILEMAP_UPDATE_REFERENCES")) {
        ASSERT_TRUE(image.save(referencePath(QStringLiteral("content_painted_zoom2.png"))));
        return;
    }
    const QImage reference = QImage(referencePath(QStringLiteral("content_painted_zoom2.png")))
                                 .convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(image, reference);
}
