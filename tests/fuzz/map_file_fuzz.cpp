// fuzz-links: tilemap
// Fuzz target: the map file reader over arbitrary bytes, and the writer over what it read.
#include "tilemap/MapFile.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const MapReadResult read = MapFile::parse(bytes, 3, 3);
    if (!read.ok)
        return 0;
    if (read.content.tilesetIndex < 0 || read.content.tilesetIndex >= 3)
        __builtin_trap();
    MapFile::text(read.content.map, read.content.mapName, read.content.tilesetIndex);
    return 0;
}
