// Map pictures as the maps keep them, their export name and the calibration figures.

#include "qordesk/campaign/MapPicture.h"
#include "qordesk/campaign/MapCalibration.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Writes the bytes to a file of that name inside the temporary folder and returns its full path,
// so each case reads a real file from disk. The file is closed when it goes out of scope, before
// the caller opens the path.
QString writeFile(const QTemporaryDir &folder, const QString &name, const QByteArray &bytes)
{
    const QString path = folder.filePath(name);
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    return path;
}

// Encodes the image in the given Qt format into memory, giving the bytes a picture file of that
// format would hold, with no file involved.
QByteArray encoded(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

} // namespace

// Whatever format the source file has, the picture keeps its pixel size and holds its bytes as
// PNG. The extension comes from the format name in lower case, for example "map.jpeg", so each
// file looks like one a user would pick.
TEST(MapPictureTest, EveryReadablePictureIsStoredAsPng)
{
    QTemporaryDir folder;
    QImage image(30, 20, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    for (const char *format : { "BMP", "PNG", "JPEG" }) {
        const MapPicture picture = MapPicture::FromFile(writeFile(
            folder, QStringLiteral("map.") + QString::fromLatin1(format).toLower(), encoded(image, format)));
        ASSERT_TRUE(picture.ok()) << format << picture.error().toStdString();
        EXPECT_EQ(picture.image().size(), QSize(30, 20)) << format;
        // The four bytes checked are the start of the PNG signature, so the bytes are PNG even
        // when the source was BMP or JPEG.
        EXPECT_TRUE(picture.png().startsWith("\x89PNG")) << format;
    }
}

TEST(MapPictureTest, WhatIsNoPictureOrTooLargeIsRefusedWithAMessage)
{
    QTemporaryDir folder;
    // Plain text saved under a picture extension is refused. The message names the file by its
    // name alone, not by its folder path, and no PNG bytes are kept.
    const MapPicture text = MapPicture::FromFile(writeFile(folder, "notes.bmp", "this is not a picture"));
    EXPECT_FALSE(text.ok());
    EXPECT_EQ(text.error(), QStringLiteral("The file \"notes.bmp\" is not a picture that can be read."));
    EXPECT_TRUE(text.png().isEmpty());
    // A path with no file behind it is refused as well.
    EXPECT_FALSE(MapPicture::FromFile(folder.filePath("missing.png")).ok());

    // Refused from the header, before the pixels are decoded: a PNG of 20000 by 2 pixels.
    QImage wide(20000, 2, QImage::Format_Mono);
    wide.fill(0);
    const MapPicture tooWide = MapPicture::FromFile(writeFile(folder, "wide.png", encoded(wide, "PNG")));
    EXPECT_FALSE(tooWide.ok());
    // The message opens with the width and height read from the file, 20000 by 2, so the user
    // learns the picture's size as well as the refusal.
    EXPECT_TRUE(tooWide.error().startsWith(QStringLiteral("The picture is 20000 by 2 pixels")))
        << tooWide.error().toStdString();

    // Both limits the size check keeps. 16384 by 4096, about 67 megapixels, passes, so a side of
    // 16384 is allowed. A side of 16385 is refused however short the other side is. 9000 by 9000
    // is refused for its 81 megapixels, though each of its sides is under 16384.
    EXPECT_TRUE(MapPicture::SizeRefusal(QSize(16384, 4096)).isEmpty());
    EXPECT_FALSE(MapPicture::SizeRefusal(QSize(16385, 10)).isEmpty());
    EXPECT_FALSE(MapPicture::SizeRefusal(QSize(9000, 9000)).isEmpty()); // 81 megapixels
    // A null image, with no pixels, is refused too.
    EXPECT_FALSE(MapPicture::FromImage(QImage()).ok());
}

TEST(MapPictureTest, APictureWithinTheLimitsIsTakenHoweverMuchMemoryItDecodesTo)
{
    // 8192 by 8192 in 32 bits a pixel: 256 MB decoded, over the image reader's default limit.
    QTemporaryDir folder;
    // 8192 times 8192 pixels at 4 bytes each is 268,435,456 bytes, the 256 MB the comment above
    // names.
    QImage large(8192, 8192, QImage::Format_RGB32);
    large.fill(Qt::darkGreen);
    QByteArray png;
    {
        // The quickest compression: the test needs the size, not small bytes.
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "PNG");
        writer.setQuality(80);
        // The write is asserted because without valid bytes a refusal later on would say nothing
        // about the memory limit.
        ASSERT_TRUE(writer.write(large));
    }
    // Drops the source image so its 256 MB are freed before the picture decodes its own copy.
    large = QImage();
    const MapPicture picture = MapPicture::FromFile(writeFile(folder, "large.png", png));
    ASSERT_TRUE(picture.ok()) << picture.error().toStdString();
    EXPECT_EQ(picture.image().size(), QSize(8192, 8192));
    // A PNG source is kept byte for byte and is not encoded again.
    EXPECT_EQ(picture.png(), png);
}

TEST(MapPictureTest, ExportNamesAreOneSafeFileName)
{
    // Each pair holds a map name and the export file name expected from it.
    const struct
    {
        const char *mapName;
        const char *fileName;
    } cases[] = {
        { "Keep", "Keep" },
        { "Thorn Hill", "Thorn Hill" },
        { "../../etc/passwd", "_._etc_passwd" },
        { "..\\..\\boot.ini", "_._boot.ini" },
        { "a/b", "a_b" },
        { "..", "map" },
        { "", "map" },
        { "C:evil", "C_evil" },
    };
    // Slashes, backslashes and the colon become underscores. "../../etc/passwd" ends as
    // "_._etc_passwd", and a name of only dots, or an empty name, falls back to "map".
    for (const auto &c : cases) {
        const QString name = MapPicture::ExportFileName(QString::fromUtf8(c.mapName));
        EXPECT_EQ(name, QString::fromUtf8(c.fileName)) << c.mapName;
        // Checked for every case, not only the expected text: the result never holds a separator
        // or "..", so it stays one file name inside the export folder.
        EXPECT_FALSE(name.contains(u'/') || name.contains(u'\\') || name.contains(QStringLiteral("..")));
    }
}

// A side of 50 pixels is 10 feet, so the scale is 10 / 50 = 0.2 feet a pixel. x runs from 0 to 500
// * 0.2 = 100. World y falls as pixel rows go down, so the picture's bottom is 0 - 400 * 0.2 = -80
// and its top is 0.
TEST(MapCalibrationTest, ASquareDrawnOnThePictureGivesTheMapsWorldFeet)
{
    // A 10 by 10 feet square from pixel (0, 0) to (50, 50) of a 500 by 400 picture at (0, 0).
    const auto made
        = MapCalibration::FromSquare(QRect(QPoint(0, 0), QPoint(50, 50)), QSizeF(500, 400), 0, 0, 10);
    ASSERT_TRUE(made);
    EXPECT_DOUBLE_EQ(made->scale, 0.2);
    EXPECT_DOUBLE_EQ(made->xStart, 0);
    EXPECT_DOUBLE_EQ(made->xEnd, 100);
    EXPECT_DOUBLE_EQ(made->yStart, -80);
    EXPECT_DOUBLE_EQ(made->yEnd, 0);
    // The world point under a pixel, cut to tenths.
    EXPECT_EQ(made->WorldPoint(QPointF(50, 50), QSizeF(500, 400)), QPointF(10, -10));
    EXPECT_EQ(made->WorldPoint(QPointF(3, 0), QSizeF(500, 400)), QPointF(0.6, 0));

    // A square with an upper-left corner off the origin keeps reals.
    const auto off
        = MapCalibration::FromSquare(QRect(QPoint(20, 30), QPoint(60, 70)), QSizeF(400, 300), 5, 2.5, 5);
    ASSERT_TRUE(off);
    EXPECT_DOUBLE_EQ(off->scale, 0.125);
    EXPECT_DOUBLE_EQ(off->xStart, 2.5);
    EXPECT_DOUBLE_EQ(off->yStart, 2.5 - 0.125 * 270);

    // No square, no width: nothing to calibrate from.
    EXPECT_FALSE(
        MapCalibration::FromSquare(QRect(QPoint(10, 10), QPoint(10, 20)), QSizeF(100, 100), 0, 0, 10));
    EXPECT_FALSE(MapCalibration::FromSquare(QRect(QPoint(0, 0), QPoint(50, 50)), QSizeF(100, 100), 0, 0, 0));
    EXPECT_FALSE(MapCalibration::FromSquare(QRect(QPoint(0, 0), QPoint(50, 50)), QSizeF(100, 100), 0, 0, -5));
}

TEST(MapCalibrationTest, ANewMapStartsAtOneFootPerPixel)
{
    // A fresh calibration spans the picture one foot a pixel, from 1 to the pixel count on each
    // axis. A 0 by 0 picture gives one that Usable() rejects.
    const MapCalibration pixels = MapCalibration::PixelSquare(QSize(640, 640));
    EXPECT_EQ(pixels.xStart, 1);
    EXPECT_EQ(pixels.yStart, 1);
    EXPECT_EQ(pixels.xEnd, 640);
    EXPECT_EQ(pixels.yEnd, 640);
    EXPECT_TRUE(pixels.Usable());
    EXPECT_FALSE(MapCalibration::PixelSquare(QSize(0, 0)).Usable());
}
