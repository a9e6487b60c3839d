// fuzz-links: platform_ui
// The RTF reader, from bytes (a file) and from text (a memo field).

#include "platform/document/RtfReader.h"

#include <QGuiApplication>
#include <QTextDocument>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    // Documents measure their fonts, which needs a GUI application.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication application(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    // The first byte picks the overload; the rest is the input.
    const QByteArrayView bytes(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    QTextDocument document;
    if (data[0] & 1)
        RtfReader::read(QString::fromLatin1(bytes), document);
    else
        RtfReader::read(bytes, document);
    document.toPlainText();
    return 0;
}
