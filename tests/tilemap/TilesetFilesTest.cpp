/*
 * Tests the three files read beside a map. The tileset list is a text file of six-line records,
 * each a title and five sheet paths. The hint file has one line per tile. The group file's lines
 * fill the brush and structure tables. List tests run against temporary folders and cover the
 * default record written when no list exists, appending, parsing, and the rule that sheet paths
 * must stay inside the start folder.
 */
#include "tilemap/GroupTables.h"
#include "tilemap/TileHints.h"
#include "tilemap/TilesetList.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A failed open gives an empty string, which then fails the comparison it is used in.
QString readAll(const QString &path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return QString::fromUtf8(file.readAll());
}

} // namespace

TEST(TilesetListTest, MissingListIsCreatedWithTheDefaultRecord)
{
    QTemporaryDir dir;
    TilesetList list;
    // With no list present, load writes one default record, City, with two sheets and three null
    // slots, and reports success.
    EXPECT_TRUE(list.load(dir.path()).ok);
    ASSERT_EQ(list.count(), 1);
    EXPECT_EQ(list.TilesetNames(), QStringList { QStringLiteral("City") });
    EXPECT_EQ(list.LayerFiles(1), QStringList { QStringLiteral("tilesets\\city_layer.bmp") });
    EXPECT_EQ(readAll(dir.filePath(QStringLiteral("TESSELLOR.INI"))),
        QStringLiteral(
            "City\r\ntilesets\\outdoor_bases.bmp\r\ntilesets\\city_layer.bmp\r\nnull\r\nnull\r\nnull\r\n"));
}

TEST(TilesetListTest, UnwritableFolderReportsAndStillOffersTheDefault)
{
    TilesetList list;
    // When the default list cannot be written the result says so, but the default record stays in
    // memory so a tileset can still be chosen.
    const TilesetListResult result = list.load(QStringLiteral("/nonexistent-folder"));
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.message, QStringLiteral("Cannot create default INI file."));
    EXPECT_EQ(list.count(), 1);
}

TEST(TilesetListTest, AddedTilesetIsAppendedWithNullForBlankLayers)
{
    QTemporaryDir dir;
    TilesetList list;
    list.load(dir.path());
    // The empty name is kept. The empty and whitespace-only paths are written as null, and the
    // layers are padded to five.
    EXPECT_TRUE(
        list.add(dir.path(), QString(), { QStringLiteral("caves/base.bmp"), QString(), QStringLiteral("  ") })
            .ok);
    // A second list reads the file back, which shows the record reached the disk and not just
    // memory.
    TilesetList again;
    again.load(dir.path());
    ASSERT_EQ(again.count(), 2);
    EXPECT_EQ(again.records()[1].name, QString());
    EXPECT_EQ(again.records()[1].layerFiles,
        (QStringList { QStringLiteral("caves/base.bmp"), QStringLiteral("null"), QStringLiteral("null"),
            QStringLiteral("null"), QStringLiteral("null") }));
    // Null slots do not count, so a record with one named sheet has one page.
    EXPECT_EQ(TilesetList::pageCount(again.records()[1]), 1);

    // A sheet outside the start folder is refused, and nothing is added.
    const TilesetListResult outside
        = list.add(dir.path(), QStringLiteral("Y"), { QStringLiteral("/etc/passwd"), QString() });
    EXPECT_FALSE(outside.ok);
    EXPECT_TRUE(outside.message.contains(QStringLiteral("/etc/passwd")));
    EXPECT_EQ(list.count(), 2);

    // The append to a folder that cannot be written fails with its message, yet the record stays
    // in memory, making three.
    const TilesetListResult failed = list.add(QStringLiteral("/nonexistent-folder"), QStringLiteral("X"), {});
    EXPECT_EQ(failed.message, QStringLiteral("Error: Could not append INI file!"));
    EXPECT_EQ(list.count(), 3); // kept in memory
}

TEST(TilesetListTest, ParseSplitsRecordsAndPadsAShortLastOne)
{
    // The first record counts 4 pages, not 3: the null in third place comes before d.bmp and still
    // counts, so pages run up to the last named sheet. The short last record uses a bare LF, and
    // it is padded with null up to five files.
    const QList<TilesetRecord> records = TilesetList::parse(
        QStringLiteral("Dungeon\r\na.bmp\r\nb.bmp\r\nnull\r\nd.bmp\r\nnull\r\nStub\nonly.bmp"));
    ASSERT_EQ(records.size(), 2);
    EXPECT_EQ(TilesetList::pageCount(records[0]), 4);
    EXPECT_EQ(records[1].name, QStringLiteral("Stub"));
    EXPECT_EQ(records[1].layerFiles.size(), 5);
    EXPECT_EQ(records[1].layerFiles[4], QStringLiteral("null"));
}

TEST(TilesetListTest, PathsAndCompanionFiles)
{
    // Backslashes become slashes, and a relative path is joined to the start folder.
    EXPECT_EQ(TilesetList::resolve(QStringLiteral("/games/map"), QStringLiteral("tilesets\\city_layer.bmp")),
        QStringLiteral("/games/map/tilesets/city_layer.bmp"));
    // Nothing outside the start folder: an absolute path elsewhere, a ".." step, the folder itself.
    for (const char *outside : { "/abs/x.bmp", "tilesets\\..\\..\\etc\\passwd", "tilesets/../../x.bmp",
             "../map2/a.bmp", ".", "/games/map/tilesets/../../x.bmp", "/games/mapX/a.bmp" })
        EXPECT_EQ(TilesetList::resolve(QStringLiteral("/games/map"), QLatin1String(outside)), QString())
            << outside;
    // An absolute path inside the start folder is accepted as given.
    EXPECT_EQ(TilesetList::resolve(QStringLiteral("/games/map"), QStringLiteral("/games/map/caves/a.bmp")),
        QStringLiteral("/games/map/caves/a.bmp"));
    // The extension after the last dot of the file name is replaced, and the rest, backslashes and
    // case included, is kept. A dot in a folder name is not an extension, so the new one is
    // appended instead.
    EXPECT_EQ(TilesetList::companionFile(QStringLiteral("tilesets\\city_layer.bmp"), QStringLiteral("grp")),
        QStringLiteral("tilesets\\city_layer.grp"));
    EXPECT_EQ(TilesetList::companionFile(QStringLiteral("CITY.BMP"), QStringLiteral("tip")),
        QStringLiteral("CITY.tip"));
    EXPECT_EQ(TilesetList::companionFile(QStringLiteral("a.b/sheet"), QStringLiteral("tip")),
        QStringLiteral("a.b/sheet.tip"));
}

TEST(TileHintsTest, HintsByLineAndNoDescriptionBeyond)
{
    QByteArray bytes;
    for (int i = 0; i < 40; ++i)
        bytes += "hint " + QByteArray::number(i) + "\r\n";
    // CRLF endings are dropped from each line. Index 39 is the fortieth line, and 57 is past the
    // end.
    const QStringList hints = TileHints::parse(bytes);
    EXPECT_EQ(TileHints::hint(hints, 39), QStringLiteral("hint 39"));
    EXPECT_EQ(TileHints::hint(hints, 57), QStringLiteral("No Description"));
    // A file that cannot be read gives an empty list, so every index reads No Description.
    EXPECT_EQ(TileHints::hint(TileHints::load(QStringLiteral("/nonexistent.tip")), 0),
        QStringLiteral("No Description"));
}

TEST(GroupTablesTest, BrushAndStructureLinesFillTheTables)
{
    GroupTables groups;
    // Tiles and rotations alternate in each tile field, and the second brush gives only one pair.
    // The structure line's replace and adopt fields are read in threes, whose first and third
    // numbers land in the match and turn tables. The comment line is skipped, so three group lines
    // are read.
    const QList<GroupLine> lines
        = groups.read(QStringLiteral("B : 5 0 6 1 7 2 8 3 : Paving : paving.bmp\r\n"
                                     "; a comment\r\n"
                                     "B: 9 0 : Short : short.bmp\r\n"
                                     "S : 10 0 11 1 12 2 -1 0 : 205 12 1 0 0 0 0 0 0 0 0 0 : 150 11 3 : "
                                     "Wall: stone : c:\\glyphs\\wall.bmp\r\n"));
    ASSERT_EQ(lines.size(), 3);
    // Group lines take draw modes from 2 in file order. Brush modes 2 and 3 map to 1 and 2, and
    // mode 4 maps to -1.
    EXPECT_EQ(groups.GroupOfMode[2], 1);
    EXPECT_EQ(groups.GroupOfMode[3], 2);
    EXPECT_EQ(groups.GroupOfMode[4], -1);
    EXPECT_EQ(groups.BrushTiles[0][3], 8);
    EXPECT_EQ(groups.BrushRotations[0][1], 1);
    EXPECT_EQ(groups.BrushTiles[1][0], 9);
    EXPECT_EQ(groups.BrushTiles[1][1], 0); // missing integers leave the entries as they were
    // A piece tile of -1 is stored as written.
    EXPECT_EQ(groups.PieceTiles[0][3], -1);
    EXPECT_EQ(groups.ReplaceMatch[0][0], 205);
    EXPECT_EQ(groups.ReplaceTurn[0][0], 1);
    EXPECT_EQ(groups.AdoptMatch[0][0], 150);
    EXPECT_EQ(groups.AdoptTurn[0][0], 3);
    EXPECT_TRUE(lines[2].structure);
    EXPECT_EQ(lines[2].name, QStringLiteral("Wall"));
    // The name ends at the first colon after it, and the glyph field keeps all the rest, including
    // the colons of a drive path.
    EXPECT_EQ(lines[2].glyph, QStringLiteral("stone : c:\\glyphs\\wall.bmp"));
    const QStringList names = GroupTables::groupNames(lines);
    // The names are padded to 16 entries, and slots without a line read junk.
    EXPECT_EQ(names.size(), 16);
    EXPECT_EQ(names[1], QStringLiteral("Short"));
    EXPECT_EQ(names[3], QStringLiteral("junk"));
}

TEST(GroupTablesTest, OnlyUpperCaseFirstLettersCountAndSixteenAtMost)
{
    GroupTables groups;
    QString text = QStringLiteral("b : 1 0 : lower : x.bmp\n B : 1 0 : blank : x.bmp\n");
    for (int i = 0; i < 20; ++i)
        text += QStringLiteral("B : %1 0 : brush %1 : g.bmp\n").arg(i);
    const QList<GroupLine> lines = groups.read(text);
    // Only the first 16 of the twenty brush lines are read, so brushes 16 to 19 are dropped.
    ASSERT_EQ(lines.size(), 16);
    EXPECT_EQ(lines[0].name, QStringLiteral("brush 0"));
    // groupOfMode(mode) is mode-1 for modes 2 to 17, the range that 16 lines fill.
    for (int mode = 2; mode < 18; ++mode)
        EXPECT_EQ(groups.groupOfMode(mode), mode - 1);
    EXPECT_EQ(groups.BrushTiles[15][0], 15);
}

TEST(GroupTablesTest, MalformedNumberStopsItsField)
{
    GroupTables groups;
    groups.BrushTiles[0][2] = 77;
    // The x ends the number field. Only 1, 2 and 3 are read, as tile, rotation and tile. The 5 and
    // 6 after it are ignored, and entry 2 keeps its preset 77.
    groups.read(QStringLiteral("B : 1 2 3 x 5 6 : bad : g.bmp"));
    EXPECT_EQ(groups.BrushTiles[0][0], 1);
    EXPECT_EQ(groups.BrushRotations[0][0], 2);
    EXPECT_EQ(groups.BrushTiles[0][1], 3);
    EXPECT_EQ(groups.BrushTiles[0][2], 77);
}

TEST(GroupTablesTest, TileLookupPrefersTheBrushGroupOfTheSameNumber)
{
    GroupTables groups;
    groups.read(QStringLiteral("S : 30 0 31 0 32 0 33 0 : : : Fence : f.bmp\n"
                               "B : 40 0 41 0 32 0 43 0 : Rug : r.bmp\n"));
    // The flag starts true to show that the lookup overwrites it.
    bool structure = true;
    // Tile 32 is in both groups. The brush (Rug, mode 3) wins over the earlier structure line and
    // clears the flag. Tile 31 belongs only to the Fence structure, mode 2. Tile 55 is in neither
    // group.
    EXPECT_EQ(groups.modeOfTile(32, structure), 3);
    EXPECT_FALSE(structure);
    EXPECT_EQ(groups.modeOfTile(31, structure), 2);
    EXPECT_TRUE(structure);
    EXPECT_EQ(groups.modeOfTile(55, structure), -1);
}
