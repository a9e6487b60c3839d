#pragma once

#include "tilemap/KvTile.h"

#include "tilemap/TileMap.h"
#include "tilemap/TilemapGlobal.h"

#include <QString>
#include <QStringList>

// What a map file holds besides the map itself.
struct MapFileContent
{
    bool hasName = false; // false for a file whose first line is the tileset index
    QString mapName;
    int tilesetIndex = 0;
    bool singleLayer = false; // the file was of the older single-layer kind and was converted
    TileMap map;
};

struct MapReadResult
{
    bool ok = false;
    QString message;      // why the file could not be read; the map in memory stays as it was
    QStringList warnings; // what was read but had to be mended
    bool declined = false; // the user chose to leave a single-layer map alone: it was not opened
    MapFileContent content;
};

struct MapWriteResult
{
    bool ok = false;
    QString message;
};

// The map files (*.kvm): a name line, the tileset index, 1024 cell lines in column-major order and the
// description blocks. Written as UTF-8 with CRLF line ends; read as UTF-8, or Windows-1252 for old files.
class TILEMAP_EXPORT MapFile
{
public:
    static const QString CannotUse;
    static const QString CannotOpen;
    static const QString SingleLayerQuestion;
    static const QString SingleLayerUpdate;
    static const QString SingleLayerLeave;
    // The file dialogs' filter, in the dialogs' own notation.
    static const QString FileFilter;

    // A name the file could not give back: one digit reads back as a tileset index.
    // A description is written line by line as typed; a line the reader takes for a marker ("...", ">>>",
    // a section heading) would cut it short and turn what follows into other objects. The message that
    // names the first such line, empty when there is none.
    static QString descriptionProblem(const KvTile &tile);
    static bool isRefusedMapName(const QString &mapName);
    static QString refusedNameMessage();

    static QString cellLine(const TileMap &map, int x, int y);
    static QString text(const TileMap &map, const QString &mapName, int tilesetIndex);
    // Replaces the file only once it is written whole.
    static MapWriteResult write(
        const QString &path, const TileMap &map, const QString &mapName, int tilesetIndex);

    // layerCounts holds the layer count of each tileset of the list: their number bounds the index read
    // from the file (an index outside is reported and tileset 0 used), and the single-layer conversion
    // uses the count of the map's own tileset.
    static MapReadResult parse(const QString &text, const QList<int> &layerCounts);
    static MapReadResult read(const QString &path, const QList<int> &layerCounts);
    // As above, for a list of tilesetCount tilesets of layerCount layers each.
    static MapReadResult parse(const QString &text, int tilesetCount, int layerCount);
    static MapReadResult parse(const QByteArray &bytes, int tilesetCount, int layerCount);
    static MapReadResult read(const QString &path, int tilesetCount, int layerCount);

    // Fills cell (x, y), already set to the empty cell, from a cell of a single-layer map.
    static void ConvertSingleLayerCell(
        TileMap &map, int tilesetIndex, int x, int y, int oldTile, int oldRotation, int layerCount);

    // The leading integer of a text, or fallback when it starts with none.
    static int leadingInteger(const QString &text, int fallback = 0);
    // The integers at the start of a blank-separated text, up to the first that is not one.
    static QList<int> integers(const QString &text, int limit);
};
