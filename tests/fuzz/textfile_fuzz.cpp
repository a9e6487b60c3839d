// fuzz-links: platform_core
// The text-file decoding: UTF-8, or Windows-1252 when the bytes are not valid UTF-8.

#include "platform/sys/TextFile.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString text = TextFile::decode(bytes);
    // Whatever the bytes, the text has at most one character per byte.
    if (text.size() > qsizetype(size))
        __builtin_trap();
    return 0;
}
