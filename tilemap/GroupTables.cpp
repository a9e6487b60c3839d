/*
 * Parses a group file into the brush and structure tables and returns the group lines in file
 * order. Each line starting with B fills one brush's tile and rotation pairs; each line starting
 * with S fills one structure's pieces plus its replace and adopt rules. Both kinds take the next
 * mode from 2 upward in GroupOfMode, positive for brushes and negative for structures. groupNames
 * and modeOfTile then read the result: the first pads the names, the second finds the mode a tile
 * belongs to.
 */
#include "tilemap/GroupTables.h"

#include "platform/sys/TextFile.h"

#include <QRegularExpression>

namespace {

// The integers at the start of a blank-separated field, up to the first that is not one.
QList<int> fieldIntegers(const QString &field, int limit)
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    QList<int> values;
    // Example: "5 0 x 7" gives 5 and 0; at most limit values are taken.
    for (const QString &token : field.split(blanks, Qt::SkipEmptyParts)) {
        if (values.size() >= limit)
            break;
        bool ok = false;
        const int value = token.toInt(&ok);
        if (!ok)
            break;
        values << value;
    }
    return values;
}

// Fields after the line's kind letter: what stands before the first colon is dropped, the fields are
// trimmed, and the last one keeps any further colons.
QStringList fields(const QString &line, int count)
{
    const QString rest = line.mid(1).trimmed();
    QStringList parts;
    // A line without any colon yields no fields, so its group's tables are left unchanged and its
    // names are empty.
    qsizetype start = rest.indexOf(QLatin1Char(':'));
    if (start < 0)
        return parts;
    ++start;
    for (int i = 0; i < count; ++i) {
        // Only the last field ignores colons: with count 3, "B 1: 4 0 : Wall : a:b" gives "4 0",
        // "Wall" and "a:b".
        const qsizetype colon = i + 1 < count ? rest.indexOf(QLatin1Char(':'), start) : -1;
        if (colon < 0) {
            parts << rest.mid(start).trimmed();
            break;
        }
        parts << rest.mid(start, colon - start).trimmed();
        start = colon + 1;
    }
    return parts;
}

void fillPairs(const QString &field, GroupTables::Table &tiles, GroupTables::Table &rotations, int group)
{
    const QList<int> values = fieldIntegers(field, 8);
    // Values alternate tile then rotation, so "5 0 6 1" sets pieces 0 and 1 to tiles 5 and 6
    // turned 0 and 1; entries without values keep what they held.
    for (int i = 0; i < values.size(); ++i)
        (i % 2 == 0 ? tiles : rotations)[group][i / 2] = values[i];
}

void fillRules(const QString &field, GroupTables::Table &match, GroupTables::Table &tile,
    GroupTables::Table &turn, int group)
{
    const QList<int> values = fieldIntegers(field, 12);
    GroupTables::Table *tables[3] = { &match, &tile, &turn };
    // Values are taken in triples of match, tile and turn, for rules 0 to 3.
    for (int i = 0; i < values.size(); ++i)
        (*tables[i % 3])[group][i / 3] = values[i];
}

} // namespace

QList<GroupLine> GroupTables::read(const QByteArray &bytes)
{
    return read(TextFile::decode(bytes));
}

QList<GroupLine> GroupTables::read(const QString &text)
{
    QList<GroupLine> taken;
    int brushes = 0;
    int structures = 0;
    for (QString line : text.split(QLatin1Char('\n'))) {
        // Once MaxGroups brush and structure lines together are taken, the rest of the text is
        // ignored; other lines are skipped without using a mode.
        if (taken.size() >= MaxGroups)
            break;
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.startsWith(QLatin1Char('B'))) {
            const QStringList f = fields(line, 3);
            const int b = brushes++;
            // Modes follow file order from 2 across both kinds: B, S, B lines get modes 2, 3, 4
            // holding 1, -1 and 2, while brushes and structures keep separate table indexes.
            GroupOfMode[taken.size() + 2] = b + 1;
            fillPairs(f.value(0), BrushTiles, BrushRotations, b);
            taken << GroupLine { false, b, f.value(1), f.value(2) };
        } else if (line.startsWith(QLatin1Char('S'))) {
            const QStringList f = fields(line, 5);
            const int c = structures++;
            GroupOfMode[taken.size() + 2] = -(c + 1);
            fillPairs(f.value(0), PieceTiles, PieceRotations, c);
            fillRules(f.value(1), ReplaceMatch, ReplaceTile, ReplaceTurn, c);
            fillRules(f.value(2), AdoptMatch, AdoptTile, AdoptTurn, c);
            taken << GroupLine { true, c, f.value(3), f.value(4) };
        }
    }
    return taken;
}

QStringList GroupTables::groupNames(const QList<GroupLine> &lines)
{
    QStringList names;
    for (const GroupLine &line : lines)
        names << line.name;
    // Padding gives one name for every possible group.
    while (names.size() < MaxGroups)
        names << QStringLiteral("junk");
    return names;
}

int GroupTables::modeOfTile(int tile, bool &structure) const
{
    structure = false;
    // Groups are searched in order, each piece 0 to 3 checking the brush table before the
    // structure table; the first matching piece whose group holds a mode wins, and a match whose
    // group has none is passed over.
    for (int g = 0; g < MaxGroups; ++g)
        for (int k = 0; k < 4; ++k) {
            for (bool isStructure : { false, true }) {
                const Table &pieces = isStructure ? PieceTiles : BrushTiles;
                if (pieces[g][k] != tile)
                    continue;
                const int wanted = isStructure ? -(g + 1) : g + 1;
                for (int mode = 2; mode < Modes; ++mode)
                    if (GroupOfMode[mode] == wanted) {
                        structure = isStructure;
                        return mode;
                    }
            }
        }
    // Reached, with structure still false, when no group holding a mode uses the tile.
    return -1;
}
