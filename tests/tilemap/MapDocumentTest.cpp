/*
 * Tests MapDocument against the two fixture tilesets written into a temporary folder. It covers
 * saving and reopening a map, converting or declining single-layer files, failed opens and saves
 * that leave the document as it was, and undo and redo that redraw the map. The document shares
 * the fixture's tileset list, palette and renderer, so opening a file also switches the palette's
 * tileset and the renderer's layer count.
 */
#include "FixtureSheets.h"

#include "tilemap/MapDocument.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class MapDocumentTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FixtureSheets::writeTilesets(QDir(dir.path())));
        tilesets.load(dir.path());
        palette.LoadTileset(tilesets, dir.path(), 0);
        // The renderer's layer count follows the tileset loaded here, the first one.
        renderer.LayerCount = palette.LayerCount;
    }

    QString write(const QString &name, const QByteArray &bytes)
    {
        // The results of open and write are not checked; the caller gets the path either way.
        QFile file(dir.filePath(name));
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
        return file.fileName();
    }

    // Members are built in declaration order, so the folder, list and palette exist before the
    // renderer takes the palette's sheets and the document takes all of them.
    QTemporaryDir dir;
    TilesetList tilesets;
    PaletteModel palette;
    MapRenderer renderer { palette.sheets };
    MapDocument document { tilesets, palette, renderer, dir.path() };
};

} // namespace

TEST_F(MapDocumentTest, SavedMapOpensWithItsTilesetDoorsAndCaption)
{
    document.MapName = QStringLiteral("Keep");
    document.FileName = dir.filePath(QStringLiteral("keep.kvm"));
    document.map.setTile(3, 3, 2, 7);
    document.map.setDoor(3, 3, TileMap::North, 2);
    // Tileset 1 is shown while saving; tileset 0 is loaded again before the reopen, so the check
    // below shows that opening brings tileset 1 back.
    palette.LoadTileset(tilesets, dir.path(), 1);
    document.Modified = true;
    ASSERT_TRUE(document.save().ok);
    EXPECT_FALSE(document.Modified);

    palette.LoadTileset(tilesets, dir.path(), 0);
    document.map.reset();
    // Pushing an undo step before opening lets the canUndo check show that the open cleared the
    // history.
    document.PushUndo();
    const MapReadResult read = document.open(document.FileName);
    ASSERT_TRUE(read.ok) << read.message.toStdString();
    EXPECT_EQ(document.Caption, QStringLiteral("Tessellor: Keep"));
    EXPECT_EQ(palette.TilesetIndex, 1);
    EXPECT_EQ(palette.LayerCount, 3);
    EXPECT_EQ(renderer.LayerCount, 3);
    EXPECT_EQ(renderer.doors.bar(0).top(), 9); // the second tileset's door marks
    EXPECT_EQ(document.map.tile(3, 3, 2), 7);
    EXPECT_FALSE(document.history.canUndo());
    EXPECT_FALSE(document.Modified);
    // The map was drawn: the upper tile shows in its cell.
    const QRect cell = renderer.cellRect(3, 3);
    EXPECT_NE(renderer.mapBitmap().pixel(cell.center()), palette.sheets.GetTile(0, 0, 0).pixel(40, 40));
}

// A file without a name line gives a map without a name (saving asks for one), not the name of the map
// shown before.
TEST_F(MapDocumentTest, ConvertedSingleLayerMapCountsAsChangedAndHasNoName)
{
    document.MapName = QStringLiteral("Before");
    QByteArray bytes = "0\r\n";
    for (int i = 0; i < 1024; ++i)
        bytes += "40 0\r\n";
    // Opened without a question function, the file is converted and the map is marked changed; the
    // 40 written for each cell reads back as 20 at (9, 9).
    const QString path = write(QStringLiteral("old.kvm"), bytes);
    ASSERT_TRUE(document.open(path).ok);
    EXPECT_TRUE(document.Modified);
    EXPECT_EQ(document.MapName, QString());
    EXPECT_EQ(document.Caption, QStringLiteral("Tessellor: ") + path);
    EXPECT_EQ(document.map.tile(9, 9, 0), 20);
}

// "Leave it Alone!" opens nothing: the map shown stays, with its name and its changes.
TEST_F(MapDocumentTest, ASingleLayerMapLeftAloneIsNotOpened)
{
    document.MapName = QStringLiteral("Before");
    document.map.setTile(1, 1, 0, 5);
    document.Modified = true;
    const TileMap before = document.map;
    QByteArray bytes = "0\r\n";
    for (int i = 0; i < 1024; ++i)
        bytes += "40 0\r\n";
    int asked = 0;
    // The question runs once, and its false answer declines the open.
    const MapReadResult read = document.open(write(QStringLiteral("old.kvm"), bytes), [&] {
        ++asked;
        return false;
    });
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(read.ok);
    EXPECT_TRUE(read.declined);
    EXPECT_EQ(document.map, before);
    EXPECT_EQ(document.MapName, QStringLiteral("Before"));
    EXPECT_TRUE(document.Modified);
    EXPECT_EQ(document.Caption, QStringLiteral("Tessellor"));

    // A layered map is opened without a question.
    document.FileName = dir.filePath(QStringLiteral("layered.kvm"));
    ASSERT_TRUE(document.save().ok);
    // The same declining question is passed here but never asked, so the count stays 1.
    EXPECT_TRUE(document
                    .open(document.FileName,
                        [&] {
                            ++asked;
                            return false;
                        })
                    .ok);
    EXPECT_EQ(asked, 1);
}

// The conversion turns every layer of the map's own tileset, whatever tileset was shown before.
TEST_F(MapDocumentTest, ASingleLayerMapIsConvertedForTheLayersOfItsOwnTileset)
{
    palette.LoadTileset(tilesets, dir.path(), 0);
    // Tileset 0 has two layers, yet the open switches to tileset 1, and all three of its layers
    // take rotation 1.
    ASSERT_EQ(palette.LayerCount, 2);
    QByteArray bytes = "1\r\n";
    for (int i = 0; i < 1024; ++i)
        bytes += "999 1\r\n";
    ASSERT_TRUE(document.open(write(QStringLiteral("turned.kvm"), bytes), [] { return true; }).ok);
    EXPECT_EQ(palette.TilesetIndex, 1);
    for (int layer = 0; layer < 3; ++layer)
        EXPECT_EQ(document.map.rotation(4, 4, layer), 1) << layer;
}

TEST_F(MapDocumentTest, FailedOpenOrSaveChangesNothing)
{
    document.map.setTile(1, 1, 0, 5);
    document.Modified = true;
    const TileMap before = document.map;
    EXPECT_EQ(document.open(dir.filePath(QStringLiteral("missing.kvm"))).message,
        QStringLiteral("Cannot open File."));
    // A file too short to hold a map fails as well, and neither failure touches the map or the
    // caption.
    EXPECT_FALSE(document.open(write(QStringLiteral("short.kvm"), "Name\n0\n1 2 3\n")).ok);
    EXPECT_EQ(document.map, before);
    EXPECT_EQ(document.Caption, QStringLiteral("Tessellor"));

    document.MapName = QStringLiteral("3");
    document.FileName = dir.filePath(QStringLiteral("three.kvm"));
    // Saving under the name "3" fails, leaves the map marked changed and creates no file.
    EXPECT_FALSE(document.save().ok);
    EXPECT_TRUE(document.Modified);
    EXPECT_FALSE(QFile::exists(document.FileName));
}

TEST_F(MapDocumentTest, UndoAndRedoRedrawTheMapAndMarkItChanged)
{
    renderer.DrawMap(document.map);
    const QImage before = renderer.mapBitmap();
    document.PushUndo();
    document.map.setTile(0, 0, 0, 55);
    renderer.DrawCell(document.map, 0, 0);
    // As after a save: the undone edit must still be offered for saving.
    document.Modified = false;
    // Undo restores the bitmap drawn before the edit and marks the map changed again.
    ASSERT_TRUE(document.undo());
    EXPECT_EQ(renderer.mapBitmap(), before);
    EXPECT_TRUE(document.Modified);
    ASSERT_TRUE(document.redo());
    EXPECT_EQ(document.map.tile(0, 0, 0), 55);
    // Once the one undone edit is redone, nothing is left to redo.
    EXPECT_FALSE(document.redo());
}
