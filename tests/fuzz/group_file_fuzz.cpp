// fuzz-links: tilemap
// Fuzz target: the group file parser and the group lookups over arbitrary bytes.
#include "tilemap/GroupTables.h"
#include "tilemap/MapPainter.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    GroupTables groups;
    const QList<GroupLine> lines = groups.read(bytes);
    if (lines.size() > GroupTables::MaxGroups
        || GroupTables::groupNames(lines).size() != GroupTables::MaxGroups)
        __builtin_trap();
    bool structure = false;
    for (int tile = -1; tile <= 100; ++tile)
        groups.modeOfTile(tile, structure);
    for (int mode = -1; mode <= GroupTables::Modes; ++mode)
        groups.groupOfMode(mode);
    // Whatever the file holds, painting its structure groups stays inside the map and ends.
    TileMap map;
    for (const GroupLine &line : lines) {
        if (!line.structure)
            continue;
        MapPainter painter(map, 2 + line.group % 4);
        for (int x : { 0, 1, 2, 31 })
            painter.PaintStructure(x, 1, groups, line.group);
    }
    return 0;
}
