/*
 * Tests PictureBlob, which turns images into stored picture bytes and back. Formats are recognised
 * from the bytes themselves, including behind a leading header or without a bitmap file header.
 * Writing defaults to BMP, and bytes that hold no readable picture give null images and write no
 * file.
 */
#include "platform/document/PictureBlob.h"

#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

namespace {

QImage testImage()
{
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(QColor(200, 40, 10));
    // One pixel in another colour makes a flipped or shifted read differ from the original.
    image.setPixelColor(1, 2, QColor(0, 0, 255));
    return image;
}

// The header that the desktop engine puts before a bitmap in a graphic field.
QByteArray withFieldHeader(const QByteArray &bitmap)
{
    // Eight bytes in all: two 16-bit values, then the bitmap's length as a little-endian 32-bit
    // value at offset 4.
    QByteArray header(8, '\0');
    qToLittleEndian<quint16>(1, header.data());
    qToLittleEndian<quint16>(0x0100, header.data() + 2);
    qToLittleEndian<quint32>(quint32(bitmap.size()), header.data() + 4);
    return header + bitmap;
}

TEST(PictureBlobTest, ReadsEveryStoredFormatByContent)
{
    const QImage image = testImage();
    const QByteArray bmp = PictureBlob::fromImage(image);
    const struct
    {
        const char *name;
        QByteArray blob;
        PictureBlob::Format format;
        bool exact;
    } cases[] = {
        { "bmp", bmp, PictureBlob::Format::Bmp, true },
        { "png", PictureBlob::fromImage(image, PictureBlob::Format::Png), PictureBlob::Format::Png, true },
        { "jpeg", PictureBlob::fromImage(image, PictureBlob::Format::Jpeg, 95), PictureBlob::Format::Jpeg,
            false },
        { "bmp behind the field header", withFieldHeader(bmp), PictureBlob::Format::Bmp, true },
        { "png behind a header",
            QByteArray(8, '\x7f') + PictureBlob::fromImage(image, PictureBlob::Format::Png),
            PictureBlob::Format::Png, true },
        { "bare device-independent bitmap", bmp.mid(14), PictureBlob::Format::Bmp, true },
    };
    // bmp.mid(14) drops the 14-byte bitmap file header, leaving a bare device-independent bitmap
    // that must still be recognised. JPEG is lossy, so only its size is compared; every other case
    // must match pixel for pixel once converted to one format.
    for (const auto &c : cases) {
        EXPECT_EQ(PictureBlob::detect(c.blob), c.format) << c.name;
        const QImage read = PictureBlob::toImage(c.blob);
        ASSERT_EQ(read.size(), image.size()) << c.name;
        if (c.exact) {
            EXPECT_EQ(read.convertToFormat(QImage::Format_RGB32), image) << c.name;
        }
        EXPECT_EQ(PictureBlob::toPixmap(c.blob).size(), image.size()) << c.name;
    }
}

TEST(PictureBlobTest, WritesBmpByDefaultAndJpegThroughThePlugin)
{
    const QImage image = testImage();
    // Each blob must open with its format's signature, and a null image gives an empty blob.
    EXPECT_TRUE(PictureBlob::fromImage(image).startsWith("BM"));
    EXPECT_TRUE(PictureBlob::fromImage(image, PictureBlob::Format::Jpeg).startsWith("\xFF\xD8\xFF"));
    EXPECT_TRUE(PictureBlob::fromImage(image, PictureBlob::Format::Png).startsWith("\x89PNG"));
    EXPECT_TRUE(PictureBlob::fromPixmap(QPixmap::fromImage(image)).startsWith("BM"));
    EXPECT_TRUE(PictureBlob::fromImage(QImage()).isEmpty());
}

TEST(PictureBlobTest, NothingReadableGivesANullImage)
{
    // Bare signatures, garbage behind a JPEG signature and a field header around plain text must
    // each read as nothing, not as a broken image.
    const QByteArray cases[] = { QByteArray(), "BM", "\xFF\xD8\xFF garbage", "\x89PNG\r\n\x1A\n",
        "plain text", withFieldHeader("not a bitmap") };
    for (const QByteArray &blob : cases) {
        EXPECT_TRUE(PictureBlob::toImage(blob).isNull()) << blob.toHex().constData();
        EXPECT_TRUE(PictureBlob::toPixmap(blob).isNull()) << blob.toHex().constData();
    }
    EXPECT_EQ(PictureBlob::detect("plain text"), PictureBlob::Format::Unknown);
}

TEST(PictureBlobTest, SavesAsBmpFile)
{
    QTemporaryDir folder;
    const QImage image = testImage();
    const QByteArray bmp = PictureBlob::fromImage(image);

    const QString fromBmp = folder.filePath("imgD_being_1.bmp");
    // The field header is stripped and the stored bitmap is written byte for byte.
    ASSERT_TRUE(PictureBlob::saveAsBmp(withFieldHeader(bmp), fromBmp));
    QFile file(fromBmp);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), bmp) << "a stored bitmap is written as it is, without the field header";

    const QString fromPng = folder.filePath("from_png.bmp");
    // A PNG blob is decoded and written out as a BMP, which reads back as the same pixels.
    ASSERT_TRUE(PictureBlob::saveAsBmp(PictureBlob::fromImage(image, PictureBlob::Format::Png), fromPng));
    EXPECT_EQ(QImage(fromPng, "BMP").convertToFormat(QImage::Format_RGB32), image);

    const QString fromGarbage = folder.filePath("garbage.bmp");
    // Unreadable bytes give false and leave no file behind. A folder that does not exist also
    // gives false.
    EXPECT_FALSE(PictureBlob::saveAsBmp("garbage", fromGarbage));
    EXPECT_FALSE(QFile::exists(fromGarbage));
    EXPECT_FALSE(PictureBlob::saveAsBmp(bmp, folder.filePath("missing/folder.bmp")));
}

} // namespace
