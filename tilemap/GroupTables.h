#pragma once

#include "tilemap/TilemapGlobal.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <array>

// One group line taken from a group file: its kind, its number among the lines of that kind, its name and
// the file name of its button glyph.
struct GroupLine
{
    bool structure = false;
    int group = 0;
    QString name;
    QString glyph;
};

// The brush and structure groups of the palette, filled from the group files (".grp") of the sheets.
// One set of tables serves the whole palette: each file starts again at group 0 and overwrites what it
// reaches, so entries it does not reach keep an earlier file's values.
class TILEMAP_EXPORT GroupTables
{
public:
    static constexpr int MaxGroups = 16;
    static constexpr int Modes = MaxGroups + 2;
    using Table = std::array<std::array<int, 4>, MaxGroups>;

    // Reads a group file's text into the tables; returns the lines taken, in order.
    QList<GroupLine> read(const QString &text);
    QList<GroupLine> read(const QByteArray &bytes);
    // The names of the taken lines, padded with "junk" to sixteen.
    static QStringList groupNames(const QList<GroupLine> &lines);

    // Brush group k as k + 1, structure group k as -(k + 1), none as 0, for drawing modes 2 to 17.
    int groupOfMode(int mode) const { return mode >= 0 && mode < Modes ? GroupOfMode[mode] : 0; }
    // The drawing mode whose group has the tile as one of its pieces (brush groups before structure groups
    // of the same number), with structure set for a structure group; -1 when no group has it.
    int modeOfTile(int tile, bool &structure) const;

    std::array<int, Modes> GroupOfMode {};
    Table BrushTiles {}, BrushRotations {};
    Table PieceTiles {}, PieceRotations {};
    Table ReplaceMatch {}, ReplaceTile {}, ReplaceTurn {};
    Table AdoptMatch {}, AdoptTile {}, AdoptTurn {};
};
