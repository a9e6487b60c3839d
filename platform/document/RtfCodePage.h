#pragma once

#include "platform/PlatformCoreGlobal.h"

#include <QChar>

#include <array>

// A single-byte code page of RTF text: the characters of the bytes 0 to 255. Windows-1252 is built in;
// other code pages come from the system's converters, and one that is not known reads as Windows-1252.
class PLATFORM_CORE_EXPORT RtfCodePage
{
public:
    static const RtfCodePage &forCodePage(int codePage);
    // The code page that a font's \fcharset selects; the document's own for ANSI and default.
    static int codePageOfCharset(int charset, int documentCodePage);
    // The Windows-1252 byte of a character, or -1 when it has none.
    static int encode1252(char16_t c);

    QChar decode(unsigned char byte) const { return m_table[byte]; }

private:
    std::array<QChar, 256> m_table {};
};
