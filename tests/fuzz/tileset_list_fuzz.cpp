// fuzz-links: tilemap
// Fuzz target: the tileset list parser over arbitrary bytes.
#include "tilemap/TilesetList.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    for (const TilesetRecord &record : TilesetList::parse(bytes)) {
        // Every parsed record must carry exactly five layer files; any other count traps, which
        // the fuzzer reports as a crash.
        if (record.layerFiles.size() != 5)
            __builtin_trap();
        TilesetList::pageCount(record);
        // Each layer file name also goes through companionFile with a fixed extension, exercising
        // the derived names.
        for (const QString &file : record.layerFiles)
            TilesetList::companionFile(file, QStringLiteral("grp"));
    }
    return 0;
}
