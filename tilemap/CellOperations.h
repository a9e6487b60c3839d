#pragma once

#include "tilemap/GroupTables.h"
#include "tilemap/RegionCell.h"
#include "tilemap/TileMap.h"
#include "tilemap/TilemapGlobal.h"

#include <QList>
#include <QRect>

#include <functional>

// The editing operations of the map's cells that the editor window's commands run: regions and
// descriptions through their clipboards, doors, rotations and group rectangles. Each changes the map only;
// the caller takes the undo snapshot before and redraws the cells named to it after.
class TILEMAP_EXPORT CellOperations
{
public:
    using CellChanged = std::function<void(int x, int y)>;

    // Records the cells of the selection (right and bottom exclusive), columns outer, rows inner. Cut
    // empties the cells and detaches their descriptions (key -1) so that a paste moves them; copy leaves
    // the cells as they are and keeps copies of their descriptions.
    static QList<RegionCell> cutRegion(
        TileMap &map, const QRect &selection, bool cut, const CellChanged &changed);
    // Lays the records with their top-left at (x, y); cells off the map are skipped. A cut description
    // moves to its latest target (when its list position still names a detached description); a copied
    // one is appended as a new copy keyed to its target.
    static void pasteRegion(
        TileMap &map, const QList<RegionCell> &region, int x, int y, const CellChanged &changed);

    // Puts a described cell's working copy into the list at location ID locationId (list position + 1),
    // in place of the cell's present description: just before the description that held the ID, or at
    // the end when the ID lies beyond it. Returns the first list position whose label changed.
    static int placeDescription(TileMap &map, KvTile description, int locationId);
    // Removes the first description of the key; its old position, or -1 when there is none.
    static int removeDescription(TileMap &map, int key);
    // Appends a copy of the description keyed to the cell; its list position.
    static int pasteDescription(TileMap &map, KvTile description, int key);

    // Door keys: a side toggles between none and "Door"; the centre goes none, horizontal, vertical, none.
    static int toggledSideDoor(int value) { return value == 0 ? 1 : 0; }
    static int toggledCentreDoor(int value) { return value == 0 ? 1 : value == 1 ? -1 : 0; }
    // One quarter turn: left counterclockwise (3 after 0), right clockwise (0 after 3).
    static int turned(int rotation, bool right) { return right ? (rotation + 1) % 4 : (rotation + 3) % 4; }

    // A selection's corners in either order, as a rectangle of at least two by two cells (inclusive).
    static QRect normalisedRectangle(int col1, int row1, int col2, int row2);
    // Stamps brush group g over the inclusive rectangle on the layer: corner pieces in the corners, edge
    // pieces along the edges, piece 0 inside (unless it is tile 0, which leaves the inside alone). The
    // rectangle is clamped to the map.
    static void stampGroup(TileMap &map, int layer, QRect rectangle, const GroupTables &groups, int g,
        const CellChanged &changed);
};
