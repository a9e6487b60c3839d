#pragma once

#include "tilemap/KvTile.h"
#include "tilemap/TileMap.h"

#include <array>
#include <optional>

// One cell of the region clipboard: where it lies in the cut or copied region, its layers and doors, and
// its description: a cut one stays in the map's list detached (key -1) at descriptionPosition until a
// paste places it (descriptionCopy then recognises it there); a copied one (position -1) is held here as
// a copy, so the source cell keeps its own.
struct RegionCell
{
    int dx = 0;
    int dy = 0;
    std::array<int, TileMap::Layers> tiles {};
    std::array<int, TileMap::Layers> rotations {};
    std::array<int, TileMap::DoorSlots> doors {};
    int descriptionPosition = -1;
    std::optional<KvTile> descriptionCopy;

    bool operator==(const RegionCell &) const = default;
};
