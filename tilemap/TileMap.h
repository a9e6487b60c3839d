#pragma once

#include "tilemap/KvTile.h"
#include "tilemap/TilemapGlobal.h"

#include <QList>

#include <array>

// The 32 by 32 map: six tile layers with rotations, five door values and the cell descriptions. Arrays
// are indexed column first, [x][y][...]. A TileMap is a value; an undo snapshot is a copy of one.
class TILEMAP_EXPORT TileMap
{
public:
    static constexpr int Size = 32;
    static constexpr int Layers = 6;
    static constexpr int DoorSlots = 5; // North, East, South, West, centre
    static constexpr int TransitionLayer = 1;
    static constexpr int EmptyTransitionTile = 99;

    enum DoorSlot { North = 0, East = 1, South = 2, West = 3, Centre = 4 };

    TileMap();

    static bool isInside(int x, int y) { return x >= 0 && x < Size && y >= 0 && y < Size; }
    static int cellKey(int x, int y) { return y * Size + x; }
    // The tile that marks a layer as empty: 99 on the transition layer, 0 elsewhere.
    static int emptyTile(int layer) { return layer == TransitionLayer ? EmptyTransitionTile : 0; }

    int tile(int x, int y, int layer) const { return MapTiles[x][y][layer]; }
    int rotation(int x, int y, int layer) const { return MapRotations[x][y][layer]; }
    int door(int x, int y, int slot) const { return MapDoors[x][y][slot]; }
    void setTile(int x, int y, int layer, int tile) { MapTiles[x][y][layer] = tile; }
    void setRotation(int x, int y, int layer, int rotation) { MapRotations[x][y][layer] = rotation; }
    void setDoor(int x, int y, int slot, int value) { MapDoors[x][y][slot] = value; }

    // The cell as the empty map has it: tile 99 on the transition layer, 0 elsewhere, rotations 0.
    void setEmptyCell(int x, int y);
    void emptyLayer(int x, int y, int layer) { MapTiles[x][y][layer] = emptyTile(layer); }
    bool hasDoors(int x, int y) const;
    void ClearDoors();
    // Every cell empty, no doors, no descriptions.
    void reset();

    // List position of the first description of the cell key, or -1.
    int firstDescriptionAt(int key) const;

    QList<KvTile> Descriptions;

    bool operator==(const TileMap &) const = default;

private:
    using LayerArray = std::array<std::array<std::array<int, Layers>, Size>, Size>;
    using DoorArray = std::array<std::array<std::array<int, DoorSlots>, Size>, Size>;
    LayerArray MapTiles {};
    LayerArray MapRotations {};
    DoorArray MapDoors {};
};
