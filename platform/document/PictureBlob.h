#pragma once

#include "platform/PlatformCoreGlobal.h"

#include <QByteArray>
#include <QImage>
#include <QPixmap>

// Pictures stored in graphic fields. A field holds the plain bytes of an image file, BMP unless said
// otherwise; reading accepts BMP, JPEG and PNG by their content, also behind the small header that the
// desktop engine's graphic fields put before a bitmap, and a bare device-independent bitmap.
class PLATFORM_CORE_EXPORT PictureBlob
{
public:
    enum class Format { Unknown, Bmp, Jpeg, Png };

    static Format detect(const QByteArray &blob);

    // A null image when the bytes hold no picture that can be read.
    static QImage toImage(const QByteArray &blob);
    static QPixmap toPixmap(const QByteArray &blob);

    // The image file bytes of a picture; empty for a null image. JPEG quality -1 is the library's default.
    static QByteArray fromImage(const QImage &image, Format format = Format::Bmp, int quality = -1);
    static QByteArray fromPixmap(const QPixmap &pixmap, Format format = Format::Bmp);

    // Writes the picture as a BMP file; false when the blob holds no picture or the file cannot be written.
    static bool saveAsBmp(const QByteArray &blob, const QString &path);

    // A BMP file made of a device-independent bitmap (an info header, palette and pixels).
    static QByteArray bmpFromDib(const QByteArray &dib);

private:
    // The picture bytes without the field header, when one is there.
    static QByteArrayView payload(const QByteArray &blob);
    static Format detectAt(QByteArrayView bytes);
};
