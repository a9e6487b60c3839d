#pragma once

#include "tilemap/TileMap.h"

#include <array>

// One cell of the region clipboard: where it lies in the cut or copied region, its layers and doors, and
// the list position of its description (-1 for none).
struct RegionCell
{
    int dx = 0;
    int dy = 0;
    std::array<int, TileMap::Layers> tiles {};
    std::array<int, TileMap::Layers> rotations {};
    std::array<int, TileMap::DoorSlots> doors {};
    int descriptionPosition = -1;

    bool operator==(const RegionCell &) const = default;
};
