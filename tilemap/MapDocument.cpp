/*
 * Keeps the edited map, its file name, caption, unsaved flag and undo history in step with the
 * palette and renderer it holds by reference. Opening and both kinds of new map load the palette
 * first, then copy its layer count into the renderer and pass its tileset index to the door marks
 * before drawing, so the renderer never draws with another tileset's layers. Opening and both
 * kinds of new map also clear the history, while undo and redo draw the map they restore.
 */
#include "tilemap/MapDocument.h"

const QString MapDocument::CaptionBase = QStringLiteral("Tessellor");

MapDocument::MapDocument(
    TilesetList &tilesetList, PaletteModel &paletteModel, MapRenderer &mapRenderer, QString startDir)
    : tilesets(tilesetList)
    , palette(paletteModel)
    , renderer(mapRenderer)
    , StartDir(std::move(startDir))
{
}

MapReadResult MapDocument::open(const QString &path, const std::function<bool()> &updateSingleLayer)
{
    // A single-layer map is converted for the layers of its own tileset, not of the one shown before.
    QList<int> layerCounts;
    // Each tileset's layer count is its page count plus one, one entry per record in list order,
    // so the index read from the file picks its own count.
    for (const TilesetRecord &record : tilesets.records())
        layerCounts << TilesetList::pageCount(record) + 1;
    MapReadResult result = MapFile::read(path, layerCounts);
    // A failed read returns before any member is touched.
    if (!result.ok)
        return result;
    const MapFileContent &content = result.content;
    // Asked only for a single-layer file; declining returns before the map is replaced.
    if (content.singleLayer && updateSingleLayer && !updateSingleLayer()) {
        result.ok = false;
        result.declined = true;
        return result;
    }
    map = content.map;
    // A file without a name line gives a map without a name: the one before is not this map's.
    MapName = content.hasName ? content.mapName : QString();
    Caption = CaptionBase + QStringLiteral(": ") + (content.hasName ? MapName : path);
    FileName = path;
    palette.LoadTileset(tilesets, StartDir, content.tilesetIndex);
    renderer.LayerCount = palette.LayerCount;
    renderer.doors.PlaceDoorMarks(palette.TilesetIndex);
    renderer.DrawMap(map);
    // Cleared after the map is replaced, so undo cannot bring back the previous map.
    history.clear();
    Modified = content.singleLayer;
    return result;
}

MapWriteResult MapDocument::save()
{
    const MapWriteResult result = MapFile::write(FileName, map, MapName, palette.TilesetIndex);
    if (result.ok)
        Modified = false;
    return result;
}

bool MapDocument::undo()
{
    if (!history.undo(map))
        return false;
    Modified = true;
    renderer.DrawMap(map);
    return true;
}

bool MapDocument::redo()
{
    if (!history.redo(map))
        return false;
    Modified = true;
    renderer.DrawMap(map);
    return true;
}

bool MapDocument::loadTileset(int tilesetIndex)
{
    // The index is checked first, so an unknown index never reaches the palette.
    if (!tilesets.isIndex(tilesetIndex) || !palette.LoadTileset(tilesets, StartDir, tilesetIndex))
        return false;
    renderer.LayerCount = palette.LayerCount;
    renderer.doors.PlaceDoorMarks(palette.TilesetIndex);
    return true;
}

void MapDocument::afterNew()
{
    FileName.clear();
    renderer.DrawMap(map);
    Modified = false;
    history.clear();
}

bool MapDocument::newMap(int tilesetIndex)
{
    // Loading comes before the reset, so a failed load leaves the map as it was.
    if (!loadTileset(tilesetIndex))
        return false;
    Caption = CaptionBase;
    map.reset();
    afterNew();
    return true;
}

bool MapDocument::newFilledMap(int tilesetIndex)
{
    if (!loadTileset(tilesetIndex))
        return false;
    Caption = CaptionBase;
    map.reset();
    const int fill = palette.selectedTile();
    for (int x = 0; x < TileMap::Size; ++x)
        for (int y = 0; y < TileMap::Size; ++y)
            for (int k = 0; k < TileMap::Layers; ++k)
                if (k != TileMap::TransitionLayer)
                    map.setTile(x, y, k, fill);
    afterNew();
    return true;
}
