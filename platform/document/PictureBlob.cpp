/*
 * Reads and writes pictures held in graphic fields. payload strips an eight-byte field header when
 * one is recognised, and detectAt names a format by its leading signature; detect, toImage and
 * saveAsBmp build on both. A bare device-independent bitmap is recognised by its info-header size
 * and is given a file header by bmpFromDib before decoding. Writing goes through Qt's image
 * writers into an in-memory buffer.
 */
#include "platform/document/PictureBlob.h"

#include <QBuffer>
#include <QFile>
#include <QSaveFile>
#include <QtEndian>

namespace {

// The header of the desktop engine's graphic fields: a count of 1, the type 0x0100 and the size of the
// bitmap that follows, little-endian.
constexpr qsizetype fieldHeaderSize = 8;
constexpr qsizetype bmpFileHeaderSize = 14;

const char *formatName(PictureBlob::Format format)
{
    switch (format) {
    case PictureBlob::Format::Jpeg:
        return "JPEG";
    case PictureBlob::Format::Png:
        return "PNG";
    default:
        return "BMP";
    }
}

bool isDib(QByteArrayView bytes)
{
    // Fewer than 16 bytes are refused before the first four are read as the info-header size,
    // which must be one of the sizes listed.
    if (bytes.size() < 16)
        return false;
    const quint32 headerSize = qFromLittleEndian<quint32>(bytes.data());
    return headerSize == 12 || headerSize == 40 || headerSize == 52 || headerSize == 56 || headerSize == 64
        || headerSize == 108 || headerSize == 124;
}

} // namespace

PictureBlob::Format PictureBlob::detectAt(QByteArrayView bytes)
{
    if (bytes.startsWith("BM"))
        return Format::Bmp;
    if (bytes.startsWith("\xFF\xD8\xFF"))
        return Format::Jpeg;
    if (bytes.startsWith("\x89PNG\r\n\x1A\n"))
        return Format::Png;
    return Format::Unknown;
}

QByteArrayView PictureBlob::payload(const QByteArray &blob)
{
    const QByteArrayView bytes(blob);
    // Bytes that already start with a known signature, or are no longer than the header, are taken
    // whole; otherwise the first eight bytes are skipped when they match the header or when what
    // follows them has a signature.
    if (detectAt(bytes) != Format::Unknown || bytes.size() <= fieldHeaderSize)
        return bytes;
    const QByteArrayView rest = bytes.sliced(fieldHeaderSize);
    const bool header = qFromLittleEndian<quint16>(bytes.data()) == 1
        && qFromLittleEndian<quint16>(bytes.data() + 2) == 0x0100;
    if (header || detectAt(rest) != Format::Unknown)
        return rest;
    return bytes;
}

PictureBlob::Format PictureBlob::detect(const QByteArray &blob)
{
    const QByteArrayView bytes = payload(blob);
    const Format format = detectAt(bytes);
    if (format == Format::Unknown && isDib(bytes))
        return Format::Bmp;
    return format;
}

QImage PictureBlob::toImage(const QByteArray &blob)
{
    const QByteArrayView bytes = payload(blob);
    const Format format = detectAt(bytes);
    if (format != Format::Unknown)
        return QImage::fromData(bytes, formatName(format));
    // A bare bitmap gets a file header from bmpFromDib and is then read as a BMP file.
    if (isDib(bytes))
        return QImage::fromData(bmpFromDib(bytes.toByteArray()), "BMP");
    return QImage::fromData(bytes); // any other format Qt knows by its content
}

QPixmap PictureBlob::toPixmap(const QByteArray &blob)
{
    return QPixmap::fromImage(toImage(blob));
}

QByteArray PictureBlob::fromImage(const QImage &image, Format format, int quality)
{
    QByteArray bytes;
    if (image.isNull())
        return bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Quality is passed only for JPEG; a failed write clears the buffer so the caller gets empty
    // bytes.
    if (!image.save(&buffer, formatName(format), format == Format::Jpeg ? quality : -1))
        bytes.clear();
    return bytes;
}

QByteArray PictureBlob::fromPixmap(const QPixmap &pixmap, Format format)
{
    return fromImage(pixmap.toImage(), format);
}

bool PictureBlob::saveAsBmp(const QByteArray &blob, const QString &path)
{
    // The blob is decoded first, so one holding no readable picture writes no file.
    const QImage image = toImage(blob);
    if (image.isNull())
        return false;
    // A stored BMP is written as it is; other pictures are converted.
    const QByteArrayView bytes = payload(blob);
    // The payload drops any field header; a bare bitmap has no signature, so it is encoded afresh
    // from the decoded image.
    const QByteArray bmp
        = detectAt(bytes) == Format::Bmp ? bytes.toByteArray() : fromImage(image, Format::Bmp);
    if (bmp.isEmpty())
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(bmp);
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves any old file in place.
    return file.commit();
}

QByteArray PictureBlob::bmpFromDib(const QByteArray &dib)
{
    if (!isDib(dib))
        return {};
    const quint32 headerSize = qFromLittleEndian<quint32>(dib.constData());
    quint32 paletteSize = 0;
    if (headerSize == 12) {
        const quint16 bitCount = qFromLittleEndian<quint16>(dib.constData() + 10);
        // The short header has three-byte palette entries: 8 bits per pixel gives 256 × 3 = 768
        // bytes.
        paletteSize = bitCount <= 8 ? (1u << bitCount) * 3 : 0;
    } else {
        const quint16 bitCount = qFromLittleEndian<quint16>(dib.constData() + 14);
        const quint32 compression = qFromLittleEndian<quint32>(dib.constData() + 16);
        // Longer headers have four-byte entries; a colour count of 0 means the full palette for 8
        // bits or fewer, and the count is capped at 256, so 8 bits gives 1024 bytes.
        quint32 colours = dib.size() >= 36 ? qFromLittleEndian<quint32>(dib.constData() + 32) : 0;
        if (colours == 0 && bitCount <= 8)
            colours = 1u << bitCount;
        if (colours > 256)
            colours = 256;
        paletteSize = colours * 4;
        if (compression == 3 && headerSize == 40) // BI_BITFIELDS masks follow the short header
            paletteSize += 12;
    }
    QByteArray bmp(bmpFileHeaderSize, '\0');
    bmp[0] = 'B';
    bmp[1] = 'M';
    qToLittleEndian<quint32>(quint32(bmpFileHeaderSize + dib.size()), bmp.data() + 2);
    // The pixel offset counts file header, info header and palette: 14 + 40 + 1024 = 1078 for an
    // 8-bit bitmap with the 40-byte header.
    qToLittleEndian<quint32>(quint32(bmpFileHeaderSize + headerSize + paletteSize), bmp.data() + 10);
    bmp.append(dib);
    return bmp;
}
