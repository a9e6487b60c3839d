// fuzz-links: tilemap
// Fuzz target: the tile hint file parser over arbitrary bytes.
#include "tilemap/TileHints.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QStringList hints = TileHints::parse(bytes);
    for (int tile = -1; tile <= 100; ++tile)
        TileHints::hint(hints, tile);
    return 0;
}
