/*
 * Sets cells, doors and descriptions back to the empty map and finds a cell's description by a
 * linear scan.
 */
#include "tilemap/TileMap.h"

TileMap::TileMap()
{
    reset();
}

void TileMap::setEmptyCell(int x, int y)
{
    for (int layer = 0; layer < Layers; ++layer) {
        MapTiles[x][y][layer] = emptyTile(layer);
        MapRotations[x][y][layer] = 0;
    }
}

bool TileMap::hasDoors(int x, int y) const
{
    for (int value : MapDoors[x][y])
        if (value != 0)
            return true;
    return false;
}

void TileMap::ClearDoors()
{
    for (auto &column : MapDoors)
        for (auto &cell : column)
            cell.fill(0);
}

void TileMap::reset()
{
    for (int x = 0; x < Size; ++x)
        for (int y = 0; y < Size; ++y)
            setEmptyCell(x, y);
    ClearDoors();
    Descriptions.clear();
}

int TileMap::firstDescriptionAt(int key) const
{
    // Several descriptions may share a key; the earliest in the list wins.
    for (int i = 0; i < Descriptions.size(); ++i)
        if (Descriptions[i].Key == key)
            return i;
    return -1;
}
