#pragma once

#include "tilemap/GroupTables.h"
#include "tilemap/TileMap.h"
#include "tilemap/TilemapGlobal.h"

#include <functional>

// Terrain and structure painting: tiles chosen by the neighbours of the painted cell. The painter changes
// the map and names every cell it changed, so that the caller can redraw them.
class TILEMAP_EXPORT MapPainter
{
public:
    using CellChanged = std::function<void(int x, int y)>;

    static constexpr int NeighbourDX[4] = { 0, 1, 0, -1 };
    static constexpr int NeighbourDY[4] = { -1, 0, 1, 0 };
    static constexpr int NeighbourBit[4] = { 1, 2, 4, 8 };
    // South-east, south-west, north-west, north-east.
    static constexpr int DiagonalDX[4] = { 1, -1, -1, 1 };
    static constexpr int DiagonalDY[4] = { 1, 1, -1, -1 };

    MapPainter(TileMap &map, int layer, CellChanged changed = {});

    // Blends terrain tile s, already laid at (x, y) with an empty layer above, into its neighbours.
    void PaintTerrain(int x, int y, int s);
    // Lays structure group g at (x, y) and reshapes the neighbours that hold its pieces.
    void PaintStructure(int x, int y, const GroupTables &groups, int g);
    void ShapeStructureCell(int x, int y, const GroupTables &groups, int g);

    // A rule's match value: up to 100 a tile on the painted layer, above it layer * 100 + tile.
    // False for a layer that the map does not have.
    bool decodeMatch(int match, int &layer, int &tile) const;

private:
    void changed(int x, int y);
    int tileOnLayer(int x, int y) const { return map.tile(x, y, layer); }

    TileMap &map;
    int layer;
    CellChanged onChanged;
};
