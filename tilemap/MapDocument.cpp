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

MapReadResult MapDocument::open(const QString &path)
{
    MapReadResult result = MapFile::read(path, int(tilesets.count()), palette.LayerCount);
    if (!result.ok)
        return result;
    const MapFileContent &content = result.content;
    map = content.map;
    Caption = CaptionBase + QStringLiteral(": ") + path;
    if (content.hasName) {
        MapName = content.mapName;
        Caption = CaptionBase + QStringLiteral(": ") + MapName;
    }
    FileName = path;
    palette.LoadTileset(tilesets, StartDir, content.tilesetIndex);
    renderer.LayerCount = palette.LayerCount;
    renderer.doors.PlaceDoorMarks(palette.TilesetIndex);
    renderer.DrawMap(map);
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
