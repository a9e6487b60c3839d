// fuzz-links: qordesk_campaign
// The check a map picture passes before it is stored (the maps window, a note, an imported package), over
// any bytes: a picture that is taken decodes within the size limits and has PNG bytes to store.

#include "qordesk/campaign/MapPicture.h"

#include <QCoreApplication>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    // The picture formats other than PNG come from plugins, which the application finds.
    static QCoreApplication application(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const MapPicture picture = MapPicture::FromBytes(bytes, QStringLiteral("The input"));
    if (picture.ok()) {
        if (picture.image().isNull() || !MapPicture::SizeRefusal(picture.image().size()).isEmpty()
            || !picture.png().startsWith("\x89PNG"))
            __builtin_trap();
    } else if (picture.error().isEmpty() || !picture.png().isEmpty()) {
        __builtin_trap();
    }
    return 0;
}
