/*
 * Checks the map file writer and reader: how one cell becomes a text line, how the whole file is
 * laid out, and that writing then reading gives back an equal map. Tests build maps through
 * TileMap setters, or as raw text through fileWithCells. They hand text to MapFile::parse or a
 * path to MapFile::read, then inspect the ok flag, message, warnings and content. Other cases pin
 * how the reader handles short or empty files, bad tileset indexes, descriptions cut off inside an
 * object, padded lines, bare line feeds and Windows-1252 bytes. The last cases cover single-layer
 * files, which are converted into several layers.
 */
#include "tilemap/MapFile.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Fills every list a description can hold, so a round trip passes through each section: text with
// an empty middle line, one NPC with notes, two identical creatures, a takeable and a fixed item,
// one event and one portal.
KvTile fullDescription()
{
    KvTile tile;
    tile.Key = 5 * 32 + 7;
    tile.ShortName = QStringLiteral("Old Mill");
    // The empty middle line checks that blank text lines are neither dropped nor merged on the way
    // back.
    tile.Text
        = QStringList { QStringLiteral("A creaking wheel."), QString(), QStringLiteral("Flour everywhere.") };
    KvNPC npc;
    npc.Name = QStringLiteral("Miller Hob");
    npc.Align = QStringLiteral("NG");
    npc.Race = QStringLiteral("Halfling");
    npc.Class = QStringLiteral("Commoner 2");
    npc.Script = QStringLiteral("greet();");
    npc.Notes = QStringList { QStringLiteral("Nervous."), QStringLiteral("Owes money.") };
    tile.NPCs << npc;
    KvCreature rat;
    rat.Name = QStringLiteral("Dire rat");
    rat.Type = QStringLiteral("Animal");
    rat.Weapon = QStringLiteral("bite");
    rat.Armor = QStringLiteral("none");
    // The same creature is added twice to check that duplicate entries come back as two entries.
    tile.Creatures << rat << rat;
    KvItem sack;
    sack.Name = QStringLiteral("Sack of flour");
    sack.Value = QStringLiteral("1 sp");
    sack.CanBeTaken = true;
    KvItem wheel;
    wheel.Name = QStringLiteral("Millstone");
    wheel.Value = QStringLiteral("0 gp");
    wheel.CanBeTaken = false;
    wheel.Notes = QStringList { QStringLiteral("Too heavy.") };
    // The two items differ in CanBeTaken and in having notes, so both values of the flag and both
    // an empty and a filled notes list are checked.
    tile.Items << sack << wheel;
    KvEvent collapse;
    collapse.Name = QStringLiteral("Collapse");
    collapse.Location = QStringLiteral("loft");
    collapse.Trigger = QStringLiteral("weight > 200 lb");
    collapse.Script = QStringLiteral("fall(2);");
    tile.Events << collapse;
    KvPortal trapdoor;
    trapdoor.Name = QStringLiteral("Trapdoor");
    trapdoor.Location = QStringLiteral("floor");
    trapdoor.TargetMap = QStringLiteral("cellar");
    trapdoor.TargetTile = QStringLiteral("12");
    trapdoor.Restrictions = QStringLiteral("small only");
    tile.Portals << trapdoor;
    return tile;
}

// Sets tiles on layers 0, 1 and 5 with rotations, at two corner cells and an inner one, plus doors
// on a side and on the centre with negative values, and two descriptions, one full and one with
// only a name.
TileMap sampleMap()
{
    TileMap map;
    map.setTile(0, 0, 0, 20);
    map.setTile(3, 4, 1, 0);
    map.setRotation(3, 4, 1, 3);
    map.setTile(31, 31, 5, 77);
    map.setRotation(31, 31, 5, 2);
    map.setDoor(1, 2, TileMap::North, 1);
    map.setDoor(1, 2, TileMap::Centre, -2);
    map.setDoor(2, 2, TileMap::Centre, -7);
    map.setDoor(9, 9, TileMap::West, 7);
    map.Descriptions << fullDescription();
    KvTile bare;
    // A description holding only a key and a name checks that its empty lists come back empty
    // rather than missing or filled.
    bare.Key = 1023;
    bare.ShortName = QStringLiteral("Corner");
    map.Descriptions << bare;
    return map;
}

// A file text with the given head lines and 1024 cell lines of the given cell text.
QString fileWithCells(const QStringList &head, const QString &cell, const QStringList &tail = {})
{
    // Lines are joined with bare line feeds and end with one, so these texts feed the reader LF
    // text rather than the CRLF the writer produces; tail lines follow the cells, where
    // description blocks go.
    QStringList lines = head;
    for (int i = 0; i < 1024; ++i)
        lines << cell;
    lines << tail;
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

} // namespace

TEST(MapFileTest, CellLinesAsTheFormatSpellsThem)
{
    TileMap map;
    // An empty map's cell is twelve numbers, each followed by a space: tile and rotation pairs for
    // six layers, read in that order by ReaderQuirksOfDescriptionBlocks.
    EXPECT_EQ(MapFile::cellLine(map, 0, 0), QStringLiteral("0 0 99 0 0 0 0 0 0 0 0 0 "));
    map.setDoor(0, 0, TileMap::North, 1);
    map.setDoor(0, 0, TileMap::Centre, -2);
    // Once a door is set, a colon and five door slots follow; north lands in the first slot and
    // centre in the fifth, and the doubled space before the colon is the twelfth number's trailing
    // space plus the separator.
    EXPECT_EQ(MapFile::cellLine(map, 0, 0), QStringLiteral("0 0 99 0 0 0 0 0 0 0 0 0  : 1 0 0 0 -2 "));
}

TEST(MapFileTest, FileLayoutIsColumnMajorWithCrLf)
{
    TileMap map;
    map.setTile(1, 0, 0, 42); // column 1, row 0: line 3 + 32
    const QString text = MapFile::text(map, QStringLiteral("Keep"), 2);
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    // A name line, a tileset line and 1024 cell lines give at least 1026 pieces after the split.
    ASSERT_GE(lines.size(), 1026);
    EXPECT_EQ(lines[0], QStringLiteral("Keep"));
    EXPECT_EQ(lines[1], QStringLiteral("2"));
    EXPECT_TRUE(lines[2 + 32].startsWith(QStringLiteral("42 0 99 0")));
    EXPECT_TRUE(lines[2 + 1].startsWith(QStringLiteral("0 0 99 0")));
    // Any line feed not preceded by a carriage return fails this.
    EXPECT_FALSE(text.contains(QRegularExpression(QStringLiteral("[^\\r]\\n"))));
}

TEST(MapFileTest, SaveAndOpenGiveTheSameMap)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("mill.kvm"));
    const TileMap map = sampleMap();
    const MapWriteResult written = MapFile::write(path, map, QStringLiteral("The Mill"), 1);
    ASSERT_TRUE(written.ok) << written.message.toStdString();

    // A tileset count of 3 makes the written index 1 valid, so the read must raise no warning.
    const MapReadResult read = MapFile::read(path, 3, 3);
    ASSERT_TRUE(read.ok) << read.message.toStdString();
    EXPECT_TRUE(read.warnings.isEmpty());
    EXPECT_TRUE(read.content.hasName);
    EXPECT_EQ(read.content.mapName, QStringLiteral("The Mill"));
    EXPECT_EQ(read.content.tilesetIndex, 1);
    // A file written by MapFile::write holds every layer, so it must not be taken for a
    // single-layer file.
    EXPECT_FALSE(read.content.singleLayer);
    // The first description is compared on its own before the whole map, giving a narrower failure
    // when only the descriptions differ.
    EXPECT_EQ(read.content.map.Descriptions[0], map.Descriptions[0]);
    EXPECT_EQ(read.content.map, map);
}

// What the file writes as typed and reads back by its marks: a line that is a mark is named before it is
// saved; any other line, a heading in the text too, comes back whole.
TEST(MapFileTest, ALineTheReaderTakesForAMarkIsNamedAndOthersComeBackWhole)
{
    // Builds a description with one NPC, so each case can vary the three places the reader scans
    // for marks: the text, the NPC's name and its notes.
    const auto tileWith = [](const QStringList &text, const QString &npcName, const QStringList &notes) {
        KvTile tile;
        tile.Key = TileMap::cellKey(1, 1);
        tile.ShortName = QStringLiteral("Old well");
        tile.Text = text;
        KvNPC npc;
        npc.Name = npcName;
        npc.Notes = notes;
        tile.NPCs << npc;
        return tile;
    };
    const struct
    {
        const char *what;
        KvTile tile;
        const char *named; // in the message; empty when the tile is kept whole
    } cases[] = {
        { "plain", tileWith({ "The well is dark", "NPCs:", "Secret: a key" }, "Hob", { "old", "... and wise" }), "" },
        { "end of text", tileWith({ "The well is dark", "...", "End" }, "Hob", {}), "\"...\"" },
        { "end of block", tileWith({ " >>> " }, "Hob", {}), "\">>>\"" },
        { "end of notes", tileWith({}, "Hob", { "one", "..." }), "\"...\"" },
        { "heading as a name", tileWith({}, "Items:", {}), "\"Items:\"" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // A line that is exactly a mark after trimming is reported, quoted in its trimmed form, as
        // the " >>> " case shows. Lines that only contain or start like a mark, such as "NPCs:"
        // inside text or "... and wise", are not reported.
        const QString problem = MapFile::descriptionProblem(c.tile);
        // An empty expected name means the tile must raise no problem and must survive text then
        // parse unchanged.
        if (*c.named) {
            EXPECT_TRUE(problem.contains(QLatin1String(c.named))) << problem.toStdString();
            continue;
        }
        EXPECT_TRUE(problem.isEmpty()) << problem.toStdString();
        TileMap map;
        map.Descriptions << c.tile;
        // The text goes straight from MapFile::text into parse, with no file in between.
        const MapReadResult read = MapFile::parse(MapFile::text(map, QStringLiteral("Well"), 0), 3, 3);
        ASSERT_TRUE(read.ok) << read.message.toStdString();
        ASSERT_EQ(read.content.map.Descriptions.size(), 1);
        EXPECT_EQ(read.content.map.Descriptions[0], c.tile);
    }
}

TEST(MapFileTest, OneDigitNameIsRefusedAndNothingWritten)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("seven.kvm"));
    // A one-digit name would be read back as the tileset index line, as
    // FirstLineOfOneDigitIsTheTilesetIndex shows, so the writer refuses it.
    const MapWriteResult written = MapFile::write(path, TileMap(), QStringLiteral("7"), 0);
    EXPECT_FALSE(written.ok);
    EXPECT_EQ(written.message, MapFile::refusedNameMessage());
    // The refusal comes before the file is created.
    EXPECT_FALSE(QFile::exists(path));
    // Two digits cannot be taken for an index line and are accepted.
    EXPECT_FALSE(MapFile::isRefusedMapName(QStringLiteral("77")));
}

TEST(MapFileTest, UnwritableFileSaysCannotUseFile)
{
    const MapWriteResult written
        = MapFile::write(QStringLiteral("/nonexistent-folder/x.kvm"), TileMap(), QStringLiteral("X"), 0);
    EXPECT_FALSE(written.ok);
    EXPECT_EQ(written.message, QStringLiteral("Cannot use File."));
}

TEST(MapFileTest, MissingFileSaysCannotOpenFile)
{
    const MapReadResult read = MapFile::read(QStringLiteral("/nonexistent-folder/x.kvm"), 1, 3);
    EXPECT_FALSE(read.ok);
    EXPECT_EQ(read.message, QStringLiteral("Cannot open File."));
}

TEST(MapFileTest, FirstLineOfOneDigitIsTheTilesetIndex)
{
    // With one head line of a single digit, the reader takes it as the tileset index and treats
    // the map as unnamed; the cell lines follow directly.
    const QString text = fileWithCells({ QStringLiteral("7") }, QStringLiteral("10 1 99 0 0 0 0 0 0 0 0 0"));
    // A tileset count of 8 lets index 7 stand, unlike the count of 1 in the next test.
    const MapReadResult read = MapFile::parse(text, 8, 3);
    ASSERT_TRUE(read.ok);
    EXPECT_FALSE(read.content.hasName);
    EXPECT_EQ(read.content.tilesetIndex, 7);
    // Every cell holds the same line, so the last cell shows tile 10 turned once on layer 0.
    EXPECT_EQ(read.content.map.tile(31, 31, 0), 10);
    EXPECT_EQ(read.content.map.rotation(31, 31, 0), 1);
}

TEST(MapFileTest, TilesetIndexOutsideTheListIsReportedAndTileset0Used)
{
    struct Case
    {
        QString indexLine;
    };
    // Index 7 is past a list of one tileset, -3 is negative, and 99999999999 does not fit an int.
    // Each must still read, with exactly one warning and tileset 0.
    for (const Case &c : { Case { QStringLiteral("7") }, Case { QStringLiteral("-3") },
             Case { QStringLiteral("99999999999") } }) {
        const QString text = fileWithCells(
            { QStringLiteral("Map"), c.indexLine }, QStringLiteral("0 0 99 0 0 0 0 0 0 0 0 0"));
        const MapReadResult read = MapFile::parse(text, 1, 3);
        ASSERT_TRUE(read.ok) << c.indexLine.toStdString();
        EXPECT_EQ(read.content.tilesetIndex, 0);
        ASSERT_EQ(read.warnings.size(), 1);
        EXPECT_TRUE(read.warnings[0].contains(QStringLiteral("tileset 0 is used")))
            << c.indexLine.toStdString();
    }
}

TEST(MapFileTest, TruncatedOrEmptyFileIsRefusedWithAMessage)
{
    // Only 500 of the 1024 cell lines follow the head, and the refusal message gives that count.
    QStringList lines { QStringLiteral("Short"), QStringLiteral("0") };
    for (int i = 0; i < 500; ++i)
        lines << QStringLiteral("0 0 99 0 0 0 0 0 0 0 0 0");
    const MapReadResult read = MapFile::parse(lines.join(QLatin1Char('\n')), 1, 3);
    EXPECT_FALSE(read.ok);
    EXPECT_TRUE(read.message.contains(QStringLiteral("500 of its 1024")));
    // An empty text is refused as well.
    EXPECT_FALSE(MapFile::parse(QString(), 1, 3).ok);
}

TEST(MapFileTest, FileEndingInsideAnObjectKeepsTheDescriptionsBefore)
{
    // The tail holds a complete block for key 3 closed by ">>>". It then holds a block for key 4
    // that ends inside an NPC after two of its lines. The first block is kept, the second is
    // dropped, and one warning is given.
    const QString text = fileWithCells({ QStringLiteral("M"), QStringLiteral("0") },
        QStringLiteral("0 0 99 0 0 0 0 0 0 0 0 0"),
        { QStringLiteral("3"), QStringLiteral("First"), QStringLiteral(">>>"), QStringLiteral("4"),
            QStringLiteral("Second"), QStringLiteral("..."), QStringLiteral("NPCs:"), QStringLiteral("Bob"),
            QStringLiteral("CG") });
    const MapReadResult read = MapFile::parse(text, 1, 3);
    ASSERT_TRUE(read.ok);
    ASSERT_EQ(read.content.map.Descriptions.size(), 1);
    EXPECT_EQ(read.content.map.Descriptions[0].ShortName, QStringLiteral("First"));
    EXPECT_EQ(read.warnings.size(), 1);
}

TEST(MapFileTest, ReaderQuirksOfDescriptionBlocks)
{
    // Lines are trimmed; "..." ends the text; lines outside a section are skipped; a header of an earlier
    // section inside a later one is an object name; a short cell line leaves the rest of the cell empty.
    const QString text
        = fileWithCells({ QStringLiteral("  Spaced name  "), QStringLiteral("0 trailing words") },
            QStringLiteral("5 1 7 2 9 3 4"),
            { QStringLiteral("12"), QStringLiteral("  Hall  "), QStringLiteral("  line one  "),
                QStringLiteral("..."), QStringLiteral("stray line"), QStringLiteral("Items:"),
                QStringLiteral("NPCs:"), QStringLiteral("5 gp"), QStringLiteral(""), QStringLiteral("7"),
                QStringLiteral("..."), QStringLiteral(">>>") });
    const MapReadResult read = MapFile::parse(text, 1, 3);
    ASSERT_TRUE(read.ok);
    // The head "  Spaced name  " is trimmed, and the index line "0 trailing words" still gives
    // index 0.
    EXPECT_EQ(read.content.mapName, QStringLiteral("Spaced name"));
    // The cell line "5 1 7 2 9 3 4" is read in tile and rotation pairs by layer. Layer 0 gets 5
    // turned 1 and layer 1 gets 7 turned 2. Layer 3 gets tile 4 with no rotation left, so 0, and
    // layer 4 gets nothing.
    EXPECT_EQ(read.content.map.tile(4, 4, 0), 5);
    EXPECT_EQ(read.content.map.rotation(4, 4, 0), 1);
    EXPECT_EQ(read.content.map.tile(4, 4, 1), 7);
    EXPECT_EQ(read.content.map.rotation(4, 4, 1), 2);
    EXPECT_EQ(read.content.map.tile(4, 4, 3), 4);
    EXPECT_EQ(read.content.map.rotation(4, 4, 3), 0);
    EXPECT_EQ(read.content.map.tile(4, 4, 4), 0);
    ASSERT_EQ(read.content.map.Descriptions.size(), 1);
    const KvTile &hall = read.content.map.Descriptions[0];
    EXPECT_EQ(hall.ShortName, QStringLiteral("Hall"));
    // "..." ends the text, so "stray line" after it belongs to no section and is skipped.
    EXPECT_EQ(hall.Text, QStringList { QStringLiteral("line one") });
    ASSERT_EQ(hall.Items.size(), 1);
    // "NPCs:" comes after the Items section has begun, so it is read as the item's name rather
    // than as a new section.
    EXPECT_EQ(hall.Items[0].Name, QStringLiteral("NPCs:"));
    EXPECT_EQ(hall.Items[0].Value, QStringLiteral("5 gp"));
    EXPECT_TRUE(hall.Items[0].CanBeTaken);
}

TEST(MapFileTest, LineFeedsAloneAndWindows1252AreRead)
{
    // The name byte is Windows-1252 and the lines end in bare line feeds; the name must come back
    // as the accented character.
    QByteArray bytes = "Caf\xe9\n0\n";
    for (int i = 0; i < 1024; ++i)
        bytes += "0 0 99 0 0 0 0 0 0 0 0 0 \n";
    const MapReadResult read = MapFile::parse(bytes, 1, 3);
    ASSERT_TRUE(read.ok);
    EXPECT_EQ(read.content.mapName, QStringLiteral("Caf\u00e9"));
}

TEST(MapFileTest, SingleLayerFileIsConvertedByItsTilesetTable)
{
    // Old cells: tile and rotation, with doors after the colon. Every cell holds old tile 18 turned once.
    const QString text = fileWithCells({ QStringLiteral("0") }, QStringLiteral("18 1 : 0 2 0 0 -3"));
    const MapReadResult read = MapFile::parse(text, 1, 3);
    ASSERT_TRUE(read.ok);
    EXPECT_TRUE(read.content.singleLayer);
    const TileMap &map = read.content.map;
    // Under tileset 0, old tile 18 turned once becomes tile 0 on layer 0, 99 on layer 1 and 50 on
    // layer 2. The first two keep rotation 1 and layer 2 gets rotation 2.
    EXPECT_EQ(map.tile(6, 9, 0), 0);
    EXPECT_EQ(map.tile(6, 9, 1), 99);
    EXPECT_EQ(map.tile(6, 9, 2), 50);
    EXPECT_EQ(map.rotation(6, 9, 0), 1);
    EXPECT_EQ(map.rotation(6, 9, 1), 1);
    EXPECT_EQ(map.rotation(6, 9, 2), 2);
    // Door slots after the colon keep the new format's order: the second slot is east and the
    // fifth is centre.
    EXPECT_EQ(map.door(6, 9, TileMap::East), 2);
    EXPECT_EQ(map.door(6, 9, TileMap::Centre), -3);
}

TEST(MapFileTest, SingleLayerConversionRows)
{
    struct Case
    {
        int tileset, oldTile, rotation;
        int tiles[3];
        int rotations[3];
    };
    // Each row gives the tileset, old tile and rotation, then the tiles and rotations expected on
    // layers 0 to 2. The same old tile depends on the tileset: old 5 gives 66 on layer 2 under
    // tileset 4 but 50 on layer 0 under tileset 1. Tileset 5 gives 0, 99, 0 with the rotation
    // copied.
    const Case cases[] = {
        { 0, 3, 2, { 0, 99, 3 }, { 2, 2, 2 } },
        { 4, 5, 0, { 0, 99, 66 }, { 0, 0, 0 } },
        { 0, 7, 1, { 10, 99, 7 }, { 1, 1, 1 } },
        { 0, 9, 0, { 0, 99, 6 }, { 0, 0, 0 } },
        { 0, 17, 3, { 0, 13, 0 }, { 3, 3, 3 } },
        { 0, 18, 3, { 0, 99, 50 }, { 3, 3, 0 } },
        { 0, 22, 0, { 0, 99, 32 }, { 0, 0, 0 } },
        { 0, 40, 0, { 20, 99, 0 }, { 0, 0, 0 } },
        { 0, 96, 0, { 30, 99, 0 }, { 0, 0, 0 } },
        { 0, 93, 0, { 10, 99, 0 }, { 0, 0, 0 } },
        { 0, 50, 2, { 0, 99, 0 }, { 2, 2, 2 } },
        { 1, 1, 0, { 0, 13, 0 }, { 0, 0, 0 } },
        { 3, 2, 0, { 0, 99, 12 }, { 0, 0, 0 } },
        { 1, 4, 0, { 50, 99, 0 }, { 0, 0, 0 } },
        { 1, 5, 2, { 50, 99, 0 }, { 2, 1, 2 } },
        { 1, 10, 0, { 10, 99, 0 }, { 0, 0, 0 } },
        { 2, 1, 1, { 0, 31, 0 }, { 1, 0, 1 } },
        { 2, 4, 0, { 30, 99, 0 }, { 0, 0, 0 } },
        { 2, 21, 0, { 0, 99, 21 }, { 0, 0, 0 } },
        { 2, 80, 3, { 0, 99, 50 }, { 3, 3, 0 } },
        { 2, 82, 1, { 0, 99, 52 }, { 1, 1, 0 } },
        { 2, 81, 1, { 0, 99, 51 }, { 1, 1, 1 } },
        { 5, 3, 2, { 0, 99, 0 }, { 2, 2, 2 } },
    };
    for (const Case &c : cases) {
        TileMap map;
        MapFile::ConvertSingleLayerCell(map, c.tileset, 0, 0, c.oldTile, c.rotation, 3);
        for (int layer = 0; layer < 3; ++layer) {
            EXPECT_EQ(map.tile(0, 0, layer), c.tiles[layer])
                << "tileset " << c.tileset << " old " << c.oldTile << " layer " << layer;
            EXPECT_EQ(map.rotation(0, 0, layer), c.rotations[layer])
                << "tileset " << c.tileset << " old " << c.oldTile << " layer " << layer;
        }
    }
}
