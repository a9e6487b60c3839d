/*
 * Builds one table per code page that maps each byte to a character, cached for the life of the
 * process and shared between threads. Each table starts as Windows-1252, and the bytes 0x80 to
 * 0xFF are then overwritten with what the system's decoder gives for each byte alone.
 */
#include "platform/document/RtfCodePage.h"

#include "platform/sys/TextFile.h"

#include <QMutex>
#include <QStringDecoder>

#include <map>
#include <memory>

namespace {

// Code pages 437, 850, 852 and 866 take "IBM" names, 10000 "macintosh", and any other "windows-"
// with its number.
QByteArray converterName(int codePage)
{
    switch (codePage) {
    case 10000:
        return "macintosh";
    case 437:
    case 850:
    case 852:
    case 866:
        return "IBM" + QByteArray::number(codePage);
    default:
        return "windows-" + QByteArray::number(codePage);
    }
}

} // namespace

const RtfCodePage &RtfCodePage::forCodePage(int codePage)
{
    static QMutex mutex;
    static std::map<int, std::unique_ptr<RtfCodePage>> pages;
    // The lock covers both lookup and construction; entries are never removed, so references
    // handed out stay valid after unlocking.
    QMutexLocker lock(&mutex);
    std::unique_ptr<RtfCodePage> &page = pages[codePage];
    if (page)
        return *page;

    page = std::make_unique<RtfCodePage>();
    for (int byte = 0; byte < 256; ++byte)
        page->m_table[byte] = TextFile::windows1252Char(static_cast<unsigned char>(byte));
    if (codePage == 1252)
        return *page;

    QStringDecoder decoder(converterName(codePage).constData());
    // An unknown converter leaves the page as plain Windows-1252.
    if (!decoder.isValid())
        return *page;
    for (int byte = 0x80; byte < 256; ++byte) {
        const char raw = static_cast<char>(byte);
        const QString decoded = decoder.decode(QByteArrayView(&raw, 1));
        // Resetting keeps an incomplete byte from joining the next one.
        decoder.resetState();
        // A byte that yields nothing, several characters or the replacement keeps its Windows-1252
        // character.
        if (decoded.size() == 1 && decoded.at(0) != QChar::ReplacementCharacter)
            page->m_table[byte] = decoded.at(0);
    }
    return *page;
}

int RtfCodePage::codePageOfCharset(int charset, int documentCodePage)
{
    switch (charset) {
    case 77:
        return 10000;
    case 161:
        return 1253;
    case 162:
        return 1254;
    case 163:
        return 1258;
    case 177:
        return 1255;
    case 178:
        return 1256;
    case 186:
        return 1257;
    case 204:
        return 1251;
    case 222:
        return 874;
    case 238:
        return 1250;
    case 255:
        return 437;
    default: // ANSI, default, symbol and the double-byte sets
        return documentCodePage;
    }
}

int RtfCodePage::encode1252(char16_t c)
{
    // Below 0x80 and from 0xA0 to 0xFF, byte and code point match, so only 0x80 to 0x9F need
    // searching.
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return c;
    for (int byte = 0x80; byte < 0xA0; ++byte) {
        if (TextFile::windows1252Char(static_cast<unsigned char>(byte)) == QChar(c))
            return byte;
    }
    return -1;
}
