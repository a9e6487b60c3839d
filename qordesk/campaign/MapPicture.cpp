#include "qordesk/campaign/MapPicture.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>

namespace {

// A quick compression: a map of several megapixels must be stored while the game master waits.
constexpr int pngQuality = 80;

QByteArray encodePng(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "PNG");
    writer.setQuality(pngQuality);
    if (!writer.write(image))
        bytes.clear();
    return bytes;
}

} // namespace

MapPicture MapPicture::Refused(const QString &message)
{
    MapPicture picture;
    picture.m_error = message;
    return picture;
}

QString MapPicture::SizeRefusal(QSize size)
{
    if (size.width() <= MaxSide && size.height() <= MaxSide
        && qint64(size.width()) * size.height() <= MaxPixels)
        return QString();
    // Maps and notes share the limits: the message names neither.
    return QStringLiteral("The picture is %1 by %2 pixels: a picture may have at most %3 pixels a side "
                          "and 64 megapixels.")
        .arg(size.width())
        .arg(size.height())
        .arg(MaxSide);
}

MapPicture MapPicture::FromFile(const QString &path)
{
    QFile file(path);
    const QString name = QFileInfo(path).fileName();
    if (!file.open(QIODevice::ReadOnly))
        return Refused(QStringLiteral("The file \"%1\" cannot be read.").arg(name));
    return FromBytes(file.readAll(), QStringLiteral("The file \"%1\"").arg(name));
}

MapPicture MapPicture::FromBytes(const QByteArray &bytes, const QString &what)
{
    // The reader's own limit on the memory of a decoded picture is below what the limits here allow: 64
    // megapixels at the eight bytes a pixel that the deepest pictures decode to.
    constexpr int allocationLimitMb = int(MaxPixels * 8 / (1024 * 1024));
    if (QImageReader::allocationLimit() < allocationLimitMb)
        QImageReader::setAllocationLimit(allocationLimitMb);
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QString notPicture = QStringLiteral("%1 is not a picture that can be read.").arg(what);
    if (!reader.canRead())
        return Refused(notPicture);
    // The size is known from the header: a huge picture is refused before it is decoded.
    const QSize size = reader.size();
    if (size.isValid()) {
        const QString tooLarge = SizeRefusal(size);
        if (!tooLarge.isEmpty())
            return Refused(tooLarge);
    }
    const bool storedAsPng = reader.format() == "png";
    const QImage image = reader.read();
    if (image.isNull()) {
        // A picture whose size shows only while it decodes is stopped by the reader's limit: too large.
        const QString tooLarge = size.isValid() ? QString() : SizeRefusal(reader.size());
        return Refused(tooLarge.isEmpty() ? notPicture : tooLarge);
    }
    // A PNG that decoded is kept as it came, which saves encoding it again.
    return accept(image, storedAsPng ? bytes : QByteArray());
}

MapPicture MapPicture::FromImage(const QImage &image)
{
    return accept(image, QByteArray());
}

MapPicture MapPicture::accept(const QImage &image, const QByteArray &png)
{
    if (image.isNull())
        return Refused(QStringLiteral("There is no picture to take."));
    const QString tooLarge = SizeRefusal(image.size());
    if (!tooLarge.isEmpty())
        return Refused(tooLarge);
    MapPicture picture;
    picture.m_image = image;
    picture.m_png = png.isEmpty() ? encodePng(image) : png;
    if (picture.m_png.isEmpty())
        return Refused(QStringLiteral("The picture cannot be stored."));
    return picture;
}

QString MapPicture::ExportFileName(const QString &mapName)
{
    QString name = mapName;
    for (QChar &c : name)
        if (c == u'/' || c == u'\\' || c == u':' || c.unicode() < 0x20)
            c = u'_';
    while (name.contains(QStringLiteral("..")))
        name.replace(QStringLiteral(".."), QStringLiteral("."));
    name = name.trimmed();
    while (name.startsWith(u'.'))
        name.remove(0, 1);
    return name.isEmpty() ? QStringLiteral("map") : name;
}
