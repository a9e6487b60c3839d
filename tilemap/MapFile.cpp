/*
 * Reads and writes the text of a map file. Writing joins the name, the tileset index, one cell
 * line per cell and the description blocks with CRLF; reading walks the same lines through
 * FileStrings in that order, converting a single-layer map cell by cell through per-tileset
 * tables. The markers "...", ">>>" and the five section headings split description blocks, so
 * descriptionProblem and isRefusedMapName let callers refuse text that would read back
 * differently. Integer parsing and cell lines work in place, as they run once per cell.
 */
#include "tilemap/MapFile.h"

#include "tilemap/FileStrings.h"

#include "platform/sys/TextFile.h"

#include <QFile>

#include <charconv>
#include <limits>
#include <optional>

const QString MapFile::CannotUse = QStringLiteral("Cannot use File.");
const QString MapFile::CannotOpen = QStringLiteral("Cannot open File.");
const QString MapFile::SingleLayerQuestion
    = QStringLiteral("This map is in single-layer format.  Update it?");
const QString MapFile::SingleLayerUpdate = QStringLiteral("Yes, Update");
const QString MapFile::SingleLayerLeave = QStringLiteral("Leave it Alone!");
const QString MapFile::FileFilter = QStringLiteral("Tessellor File (*.kvm)|*.kvm|All Files (*.*)|*.*");

namespace {

const QString EndOfText = QStringLiteral("...");
const QString EndOfBlock = QStringLiteral(">>>");
// The Section values index SectionHeaders, and their order is the order sections take within a
// block, as readDescription only moves to a later heading.
const QString SectionHeaders[5] = { QStringLiteral("NPCs:"), QStringLiteral("Creatures:"),
    QStringLiteral("Items:"), QStringLiteral("Events:"), QStringLiteral("Portals:") };
enum Section { NPCs, Creatures, Items, Events, Portals, NoSection };

int sectionOf(const QString &line)
{
    for (int s = 0; s < 5; ++s)
        if (line == SectionHeaders[s])
            return s;
    return NoSection;
}

// One row of a single-layer conversion table: new tiles for map layers 0 to 2 (-1 leaves the layer
// empty) and, optionally, a quarter-turn count added to the rotation of layer 1 or 2.
struct Conversion
{
    int tiles[3] = { -1, -1, -1 };
    int turnLayer = -1;
    int turn = 0;
};

// Only the given layer gets a tile; the other two stay -1 and keep the empty cell's tile. For
// example onLayer(2, 50, 2, 1) sets layer 2 to tile 50 and adds one quarter turn to its rotation.
Conversion onLayer(int layer, int tile, int turnLayer = -1, int turn = 0)
{
    Conversion c;
    c.tiles[layer] = tile;
    c.turnLayer = turnLayer;
    c.turn = turn;
    return c;
}

bool within(int v, int low, int high)
{
    return v >= low && v <= high;
}

// Tilesets 0 and 4.
std::optional<Conversion> outdoorConversion(int old)
{
    // An old tile matching no rule gives nullopt and the cell keeps only the copied rotation.
    // Example: old 21 lies in 20 to 24 and becomes tile 31 on layer 2.
    if (within(old, 0, 4) || within(old, 10, 14))
        return onLayer(2, old);
    if (old == 5 || old == 6)
        return onLayer(2, old + 61);
    if (old == 7) {
        Conversion c = onLayer(2, 7);
        c.tiles[0] = 10;
        return c;
    }
    if (old == 9)
        return onLayer(2, 6);
    if (old == 17)
        return onLayer(1, 13);
    if (old == 18)
        return onLayer(2, 50, 2, 1);
    if (within(old, 20, 24))
        return onLayer(2, old + 10);
    if (old == 40)
        return onLayer(0, 20);
    if (within(old, 89, 95) || within(old, 97, 99))
        return onLayer(0, 10);
    if (old == 96)
        return onLayer(0, 30);
    return std::nullopt;
}

// Tilesets 1 and 3.
std::optional<Conversion> indoorConversion(int old)
{
    switch (old) {
    case 1:
        return onLayer(1, 13);
    case 2:
        return onLayer(2, 12);
    case 4:
        return onLayer(0, 50);
    case 5:
        return onLayer(0, 50, 1, 3);
    case 10:
        return onLayer(0, 10);
    default:
        return std::nullopt;
    }
}

// Tileset 2.
std::optional<Conversion> caveConversion(int old)
{
    if (old == 1)
        return onLayer(1, 31, 1, 3);
    if (old == 4)
        return onLayer(0, 30);
    if (within(old, 10, 13) || within(old, 20, 23))
        return onLayer(2, old);
    if (old == 40)
        return onLayer(0, 20);
    if (within(old, 80, 83)) {
        // Old 80 adds one turn on layer 2, 82 adds three, 81 and 83 none; the tile is old minus
        // 30, so 83 becomes 53.
        const int turn = old == 80 ? 1 : old == 82 ? 3 : 0;
        return onLayer(2, old - 30, turn ? 2 : -1, turn);
    }
    return std::nullopt;
}

// The part of a cell line before its colon, and the part after it (empty without a colon).
void splitCellLine(const QString &line, QString &layers, QString &doors, bool &hasColon)
{
    // Only the first colon splits; "5 1 0 0 : 2 3" gives layers "5 1 0 0 " and doors " 2 3".
    const qsizetype colon = line.indexOf(QLatin1Char(':'));
    hasColon = colon >= 0;
    layers = hasColon ? line.left(colon) : line;
    doors = hasColon ? line.mid(colon + 1) : QString();
}

void readDoors(TileMap &map, int x, int y, const QString &doors)
{
    // Missing or unreadable door values are set to 0, so every slot is written; with doors " 4 x
    // 7" slot 0 gets 4 and all later slots 0.
    const QList<int> values = MapFile::integers(doors, TileMap::DoorSlots);
    for (int slot = 0; slot < TileMap::DoorSlots; ++slot)
        map.setDoor(x, y, slot, slot < values.size() ? values[slot] : 0);
}

// Reads one object of a section: the name is already taken; its fixed field lines, then notes up to "...".
// False when the text ends inside the fixed fields.
bool readObject(FileStrings &lines, int section, const QString &name, KvTile &tile)
{
    // Fixed field lines per section, in enum order; they match what text() writes after each name,
    // for example an item's Value, Script and taken flag.
    static const int fieldCounts[5] = { 4, 4, 3, 3, 4 };
    QStringList fields;
    for (int i = 0; i < fieldCounts[section]; ++i) {
        if (lines.AtEnd())
            return false;
        fields << lines.NextLine();
    }
    QStringList notes;
    // Notes run to "..." or to the end of the text; reaching the end here still adds the object.
    while (!lines.AtEnd()) {
        const QString line = lines.NextLine();
        if (line == EndOfText)
            break;
        notes << line;
    }
    switch (section) {
    case NPCs: {
        KvNPC o;
        o.Name = name;
        o.Align = fields[0];
        o.Race = fields[1];
        o.Class = fields[2];
        o.Script = fields[3];
        o.Notes = notes;
        tile.NPCs << o;
        break;
    }
    case Creatures: {
        KvCreature o;
        o.Name = name;
        o.Type = fields[0];
        o.Weapon = fields[1];
        o.Armor = fields[2];
        o.Script = fields[3];
        o.Notes = notes;
        tile.Creatures << o;
        break;
    }
    case Items: {
        KvItem o;
        o.Name = name;
        o.Value = fields[0];
        o.Script = fields[1];
        // Any leading integer other than 0 means the item can be taken; text without one falls
        // back to 0, so false.
        o.CanBeTaken = MapFile::leadingInteger(fields[2]) != 0;
        o.Notes = notes;
        tile.Items << o;
        break;
    }
    case Events: {
        KvEvent o;
        o.Name = name;
        o.Location = fields[0];
        o.Trigger = fields[1];
        o.Script = fields[2];
        o.Notes = notes;
        tile.Events << o;
        break;
    }
    case Portals: {
        KvPortal o;
        o.Name = name;
        o.Location = fields[0];
        o.TargetMap = fields[1];
        o.TargetTile = fields[2];
        o.Restrictions = fields[3];
        o.Notes = notes;
        tile.Portals << o;
        break;
    }
    }
    return true;
}

// Reads one description block after its key line. False when the text ends inside an object.
bool readDescription(FileStrings &lines, KvTile &tile)
{
    // parse calls this only when a line remains after the key, so the short name is always read
    // from the file.
    tile.ShortName = lines.NextLine();
    bool blockEnded = false;
    while (!lines.AtEnd()) {
        const QString line = lines.NextLine();
        if (line == EndOfText)
            break;
        // A block may end right after its text, with ">>>" in place of "...", and then no sections
        // are read.
        if (line == EndOfBlock) {
            blockEnded = true;
            break;
        }
        tile.Text << line;
    }
    int section = NoSection;
    while (!blockEnded && !lines.AtEnd()) {
        const QString line = lines.NextLine();
        if (line == EndOfBlock)
            break;
        const int header = sectionOf(line);
        if (section == NoSection) {
            section = header; // any other line outside a section is skipped
            continue;
        }
        // Only a later heading switches section; a heading at or before the current one is taken
        // as an object's name. Example: inside Items, "Events:" switches, while "NPCs:" becomes
        // the name of an item.
        if (header != NoSection && header > section) {
            section = header;
            continue;
        }
        // An object cut short by the end of the text abandons the whole block; parse then drops
        // this tile.
        if (!readObject(lines, section, line, tile))
            return false;
    }
    return true;
}

void writeObjectTail(QStringList &out, const KvObject &o)
{
    // Notes follow the fixed fields and are closed by "..." even when there are none, which
    // readObject needs to tell them from the next name.
    out << o.Notes << EndOfText;
}

} // namespace

QString MapFile::descriptionProblem(const KvTile &tile)
{
    // Lines are compared trimmed here while the reader compares them as they stand, so a marker
    // with blanks around it is refused as well.
    const auto endsText = [](const QString &line) { return FileStrings::trim(line) == EndOfText; };
    const auto lineProblem = [](const QString &line) {
        return QStringLiteral("The line \"%1\" cannot stand alone in a description: the map file reads it as "
                              "a mark of its own. Please change it.")
            .arg(FileStrings::trim(line));
    };
    // Text stops only at "..." or ">>>", so just those two are refused in it; a section heading in
    // the text reads back unchanged.
    for (const QString &line : tile.Text)
        if (endsText(line) || FileStrings::trim(line) == EndOfBlock)
            return lineProblem(line);
    QString problem;
    // Applied to each object list in section order; it returns at the first problem found, so the
    // message names the earliest one.
    const auto check = [&](const auto &objects) {
        for (const auto &object : objects) {
            if (!problem.isEmpty())
                return;
            const QString name = FileStrings::trim(object.Name);
            if (name == EndOfBlock || sectionOf(name) != NoSection)
                problem = QStringLiteral("\"%1\" cannot be a name in a description: the map file reads it as a "
                                         "heading. Please change it.")
                              .arg(name);
            for (const QString &line : object.Notes)
                if (problem.isEmpty() && endsText(line))
                    problem = lineProblem(line);
        }
    };
    check(tile.NPCs);
    check(tile.Creatures);
    check(tile.Items);
    check(tile.Events);
    check(tile.Portals);
    return problem;
}

bool MapFile::isRefusedMapName(const QString &mapName)
{
    const QString trimmed = FileStrings::trim(mapName);
    // Example: " 7 " trims to "7" and is refused, while "07" or "7a" is kept, as the reader takes
    // a first line for an index only when it is one digit.
    return trimmed.size() == 1 && trimmed[0] >= QLatin1Char('0') && trimmed[0] <= QLatin1Char('9');
}

QString MapFile::refusedNameMessage()
{
    return QStringLiteral("A map name of a single digit cannot be saved: it would read back as a tileset "
                          "number. Please choose another name.");
}

int MapFile::leadingInteger(const QString &text, int fallback)
{
    const QString t = FileStrings::trim(text);
    // Reads an optional sign, then ASCII digits only. Example: " -12ab" gives -12; "+x" and "abc"
    // give fallback.
    qsizetype end = 0;
    if (end < t.size() && (t[end] == QLatin1Char('-') || t[end] == QLatin1Char('+')))
        ++end;
    const qsizetype digits = end;
    while (end < t.size() && t[end].isDigit() && t[end].unicode() < 128)
        ++end;
    if (end == digits)
        return fallback;
    // A number too large for an int saturates, so that it stays out of every range it is checked against.
    bool ok = false;
    const int value = t.left(end).toInt(&ok);
    if (ok)
        return value;
    // Only overflow reaches here; the sign picks the limit, so "99999999999" gives the int
    // maximum.
    return t[0] == QLatin1Char('-') ? std::numeric_limits<int>::min() : std::numeric_limits<int>::max();
}

QList<int> MapFile::integers(const QString &text, int limit)
{
    // Read in place, token by token: a map has a thousand cell lines, each read with this.
    QList<int> values;
    const QStringView view(text);
    // Only spaces and tabs separate; a token with any other character fails toInt and ends the
    // list. Example: integers("3 0 7 1 x 5", 10) gives 3, 0, 7, 1.
    const auto isBlank = [](QChar c) { return c == u' ' || c == u'\t'; };
    qsizetype at = 0;
    while (values.size() < limit) {
        while (at < view.size() && isBlank(view[at]))
            ++at;
        if (at == view.size())
            break;
        const qsizetype start = at;
        while (at < view.size() && !isBlank(view[at]))
            ++at;
        bool ok = false;
        const int value = view.mid(start, at - start).toInt(&ok);
        if (!ok)
            break;
        values << value;
    }
    return values;
}

QString MapFile::cellLine(const TileMap &map, int x, int y)
{
    // Built by appending numbers, not by formatting: a map has a thousand of these lines.
    QString line;
    line.reserve(80);
    const auto append = [&line](int value) {
        char digits[16];
        // Each number is followed by one space: tile 5 turned 1 starts the line "5 1 ", and a cell
        // with doors continues with " : " after the last rotation's space.
        const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
        line += QLatin1String(digits, end - digits);
        line += u' ';
    };
    for (int layer = 0; layer < TileMap::Layers; ++layer) {
        append(map.tile(x, y, layer));
        append(map.rotation(x, y, layer));
    }
    // Door slots are written only for a cell that has doors; the reader leaves a line without a
    // colon with the empty cell's doors.
    if (map.hasDoors(x, y)) {
        line += QLatin1String(" : ");
        for (int slot = 0; slot < TileMap::DoorSlots; ++slot)
            append(map.door(x, y, slot));
    }
    return line;
}

QString MapFile::text(const TileMap &map, const QString &mapName, int tilesetIndex)
{
    QStringList out;
    out.reserve(1100);
    out << mapName << QString::number(tilesetIndex);
    // Cells go out column-major, x outer and y inner, the order parse reads them back in.
    for (int x = 0; x < TileMap::Size; ++x)
        for (int y = 0; y < TileMap::Size; ++y)
            out << cellLine(map, x, y);
    for (const KvTile &tile : map.Descriptions) {
        // Every block closes its text with "..." and ends with ">>>"; an empty section writes no
        // heading, and sections go in enum order so the reader only ever moves forward.
        out << QString::number(tile.Key) << tile.ShortName << tile.Text << EndOfText;
        if (!tile.NPCs.isEmpty()) {
            out << SectionHeaders[NPCs];
            for (const KvNPC &o : tile.NPCs) {
                out << o.Name << o.Align << o.Race << o.Class << o.Script;
                writeObjectTail(out, o);
            }
        }
        if (!tile.Creatures.isEmpty()) {
            out << SectionHeaders[Creatures];
            for (const KvCreature &o : tile.Creatures) {
                out << o.Name << o.Type << o.Weapon << o.Armor << o.Script;
                writeObjectTail(out, o);
            }
        }
        if (!tile.Items.isEmpty()) {
            out << SectionHeaders[Items];
            for (const KvItem &o : tile.Items) {
                out << o.Name << o.Value << o.Script
                    << (o.CanBeTaken ? QStringLiteral("1") : QStringLiteral("0"));
                writeObjectTail(out, o);
            }
        }
        if (!tile.Events.isEmpty()) {
            out << SectionHeaders[Events];
            for (const KvEvent &o : tile.Events) {
                out << o.Name << o.Location << o.Trigger << o.Script;
                writeObjectTail(out, o);
            }
        }
        if (!tile.Portals.isEmpty()) {
            out << SectionHeaders[Portals];
            for (const KvPortal &o : tile.Portals) {
                out << o.Name << o.Location << o.TargetMap << o.TargetTile << o.Restrictions;
                writeObjectTail(out, o);
            }
        }
        out << EndOfBlock;
    }
    return out.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

MapWriteResult MapFile::write(
    const QString &path, const TileMap &map, const QString &mapName, int tilesetIndex)
{
    // A refused name returns before anything is written, so the file on disk is untouched.
    if (isRefusedMapName(mapName))
        return { false, refusedNameMessage() };
    if (!TextFile::write(path, text(map, mapName, tilesetIndex)))
        return { false, CannotUse };
    return { true, {} };
}

void MapFile::ConvertSingleLayerCell(
    TileMap &map, int tilesetIndex, int x, int y, int oldTile, int oldRotation, int layerCount)
{
    // The old rotation is first copied to each layer the tileset has, capped at TileMap::Layers,
    // even when no conversion row applies.
    for (int layer = 0; layer < qMin(layerCount, int(TileMap::Layers)); ++layer)
        map.setRotation(x, y, layer, oldRotation);
    std::optional<Conversion> row;
    // Example: tileset 2, old tile 80 at rotation 2 gives tile 50 on layer 2 with rotation (2 + 1)
    // % 4 = 3, the other layers keeping rotation 2.
    if (tilesetIndex == 0 || tilesetIndex == 4)
        row = outdoorConversion(oldTile);
    else if (tilesetIndex == 1 || tilesetIndex == 3)
        row = indoorConversion(oldTile);
    else if (tilesetIndex == 2)
        row = caveConversion(oldTile);
    if (!row)
        return;
    for (int layer = 0; layer < 3; ++layer)
        if (row->tiles[layer] >= 0)
            map.setTile(x, y, layer, row->tiles[layer]);
    if (row->turnLayer >= 0)
        map.setRotation(x, y, row->turnLayer, (oldRotation + row->turn) % 4);
}

namespace {

QList<int> sameLayerCounts(int tilesetCount, int layerCount)
{
    // A negative count gives an empty list rather than a negative size.
    return QList<int>(qMax(tilesetCount, 0), layerCount);
}

} // namespace

MapReadResult MapFile::parse(const QByteArray &bytes, int tilesetCount, int layerCount)
{
    return parse(TextFile::decode(bytes), sameLayerCounts(tilesetCount, layerCount));
}

MapReadResult MapFile::parse(const QString &text, int tilesetCount, int layerCount)
{
    return parse(text, sameLayerCounts(tilesetCount, layerCount));
}

MapReadResult MapFile::read(const QString &path, int tilesetCount, int layerCount)
{
    return read(path, sameLayerCounts(tilesetCount, layerCount));
}

MapReadResult MapFile::parse(const QString &text, const QList<int> &layerCounts)
{
    const int tilesetCount = int(layerCounts.size());
    MapReadResult result;
    MapFileContent &content = result.content;
    FileStrings lines(text);
    if (lines.AtEnd()) {
        result.message = QStringLiteral("The map file is empty.");
        return result;
    }

    QString first = lines.NextLine();
    // A first line of one ASCII digit is the tileset index of a file without a name; any other
    // line, even an empty one, is the name and the index comes from the next line. Example:
    // "Harbour" then "3" gives name Harbour, tileset 3.
    if (first.size() == 1 && first[0].isDigit() && first[0].unicode() < 128) {
        content.tilesetIndex = first.toInt();
    } else {
        content.hasName = true;
        content.mapName = first;
        content.tilesetIndex = leadingInteger(lines.NextLine());
    }
    // With an empty layerCounts every index is outside, and tileset 0 is used with TileMap::Layers
    // as its layer count.
    if (content.tilesetIndex < 0 || content.tilesetIndex >= tilesetCount) {
        result.warnings << QStringLiteral("The map uses tileset %1, which the tileset list does not hold; "
                                          "tileset 0 is used instead.")
                               .arg(content.tilesetIndex);
        content.tilesetIndex = 0;
    }
    const int layerCount = layerCounts.value(content.tilesetIndex, int(TileMap::Layers));

    TileMap &map = content.map;
    for (int x = 0; x < TileMap::Size; ++x) {
        for (int y = 0; y < TileMap::Size; ++y) {
            // x * Size + y counts the cell lines read so far, as cells are read column-major.
            if (lines.AtEnd()) {
                result.message = QStringLiteral("The map file ends after %1 of its 1024 cell lines; "
                                                "the map was not opened.")
                                     .arg(x * TileMap::Size + y);
                return result;
            }
            QString layers, doors;
            bool hasColon = false;
            splitCellLine(lines.NextLine(), layers, doors, hasColon);
            // The first cell line decides the kind for the whole file: fewer than 12 characters
            // before its colon means single-layer.
            if (x == 0 && y == 0)
                content.singleLayer = layers.size() < 12;
            // Each cell is reset before filling, so values a short line leaves out, and a
            // converted cell's untouched layers, hold the empty cell's values.
            map.setEmptyCell(x, y);
            if (content.singleLayer) {
                const QList<int> old = integers(layers, 2);
                ConvertSingleLayerCell(
                    map, content.tilesetIndex, x, y, old.value(0), old.value(1), layerCount);
            } else {
                const QList<int> values = integers(layers, 2 * TileMap::Layers);
                // Values alternate tile and rotation: value i is the tile of layer i / 2 when i is
                // even, its rotation when odd.
                for (int i = 0; i < values.size(); ++i) {
                    if (i % 2 == 0)
                        map.setTile(x, y, i / 2, values[i]);
                    else
                        map.setRotation(x, y, i / 2, values[i]);
                }
            }
            if (hasColon)
                readDoors(map, x, y, doors);
        }
    }

    while (!lines.AtEnd()) {
        KvTile tile;
        tile.Key = leadingInteger(lines.NextLine());
        // A key line with nothing after it is dropped.
        if (lines.AtEnd())
            break;
        // A block cut short stops reading; the map and the earlier descriptions are kept and the
        // result is still ok.
        if (!readDescription(lines, tile)) {
            result.warnings << QStringLiteral("The map file ends inside the description of cell %1; the "
                                              "descriptions before it were read.")
                                   .arg(tile.Key);
            break;
        }
        map.Descriptions << tile;
    }
    result.ok = true;
    return result;
}

MapReadResult MapFile::read(const QString &path, const QList<int> &layerCounts)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        MapReadResult result;
        result.message = CannotOpen;
        return result;
    }
    return parse(TextFile::decode(file.readAll()), layerCounts);
}
