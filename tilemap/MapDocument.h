#pragma once

#include "tilemap/MapFile.h"
#include "tilemap/MapRenderer.h"
#include "tilemap/PaletteModel.h"
#include "tilemap/RegionCell.h"
#include "tilemap/TileMap.h"
#include "tilemap/TilemapGlobal.h"
#include "tilemap/TilesetList.h"
#include "tilemap/UndoHistory.h"

#include <QString>

#include <functional>

// The map being edited with its name, file, unsaved-changes flag and undo history, tied to the palette
// and the renderer it is drawn with: what opening and saving a map file and undoing an edit do besides
// reading and writing the file. The editor window shows it and forwards its commands here.
class TILEMAP_EXPORT MapDocument
{
public:
    static const QString CaptionBase;

    MapDocument(TilesetList &tilesets, PaletteModel &palette, MapRenderer &renderer, QString startDir);

    // Reads the file into the map, loads its tileset into the palette, places the door marks and redraws.
    // A file that cannot be read leaves everything as it was. A converted single-layer map counts as
    // changed, so that it is offered for saving in the layered kind.
    // updateSingleLayer is asked, when the file is of the older single-layer kind, whether to convert it;
    // false leaves the file and the map in memory as they were (the result says declined).
    MapReadResult open(const QString &path, const std::function<bool()> &updateSingleLayer = {});
    // Writes the map to FileName; a failure leaves it marked changed.
    MapWriteResult save();

    // New from the File menu: the empty map on tileset i, no file name, the bare caption; the map name
    // stays. False, with nothing changed, when i names no tileset.
    bool newMap(int tilesetIndex);
    // New from the tool bar: tileset i, every layer filled with the palette's selected tile of its page
    // (the transition layer left empty, as its empty value is 99), no file name; caption and name stay.
    bool newFilledMap(int tilesetIndex);

    // An edit's snapshot, taken before the edit changes the map.
    void PushUndo() { history.PushUndo(map, true); }
    // Undo and redo change the map in memory, so it counts as changed: closing then still asks to save.
    bool undo();
    bool redo();

    TileMap map;
    UndoHistory history;
    QString MapName;
    QString FileName;
    QString Caption = CaptionBase;
    bool Modified = false;
    // The clipboards survive opening another map.
    QList<RegionCell> RegionClipboard;
    KvTile DescClipboard;

private:
    bool loadTileset(int tilesetIndex);
    void afterNew();

    TilesetList &tilesets;
    PaletteModel &palette;
    MapRenderer &renderer;
    QString StartDir;
};
