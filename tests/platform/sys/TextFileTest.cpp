/*
 * Checks TextFile. decode takes UTF-8 and drops a leading byte-order mark; when the bytes are not
 * valid UTF-8 it decodes the whole buffer as Windows-1252. write stores UTF-8 and keeps line
 * endings as they are. A failed read or write returns a false SysResult whose message names the
 * file, and a failed read leaves the output string untouched.
 */
#include "platform/sys/TextFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct DecodeCase
{
    const char *label;
    QByteArray bytes;
    QString text;
};

void PrintTo(const DecodeCase &c, std::ostream *os)
{
    *os << c.label;
}

class TextFileDecode : public ::testing::TestWithParam<DecodeCase>
{
};

TEST_P(TextFileDecode, TakesUtf8OrFallsBackToWindows1252)
{
    EXPECT_EQ(TextFile::decode(GetParam().bytes), GetParam().text);
}

// 0x81 and 0x9D have no Windows-1252 character and come back as code points of the same value.
// "ab\xc3" is cut off mid-sequence, so it is not UTF-8 and 0xC3 decodes as Ã.
INSTANTIATE_TEST_SUITE_P(Encodings, TextFileDecode,
    ::testing::Values(DecodeCase { "ascii", "Orc\r\n", QStringLiteral("Orc\r\n") },
        DecodeCase { "utf8",
            "Gr\xc3\xbc\xc3\x9f"
            "e \xe2\x82\xac",
            QStringLiteral("Grüße €") },
        DecodeCase { "utf8ByteOrderMark", "\xef\xbb\xbfOrc", QStringLiteral("Orc") },
        DecodeCase {
            "windows1252", "caf\xe9 \x80 \x93quoted\x94", QStringLiteral("café € \u201Cquoted\u201D") },
        DecodeCase { "windows1252Unassigned", "\x81\x9d", QString(QChar(0x81)) + QChar(0x9D) },
        DecodeCase { "truncatedUtf8", "ab\xc3", QStringLiteral("ab\u00C3") }),
    [](const auto &row) { return std::string(row.param.label); });

TEST(TextFileTest, WritesUtf8AndReadsItBack)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("qor.cfg"));
    ASSERT_TRUE(TextFile::write(path, QStringLiteral("PrefSelected=Grüße\r\n")));

    QFile raw(path);
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    // The raw bytes are UTF-8 with no byte-order mark, and the \r\n is kept.
    EXPECT_EQ(raw.readAll(),
        QByteArray("PrefSelected=Gr\xc3\xbc\xc3\x9f"
                   "e\r\n"));
    QString text;
    ASSERT_TRUE(TextFile::read(path, text));
    EXPECT_EQ(text, QStringLiteral("PrefSelected=Grüße\r\n"));
}

TEST(TextFileTest, FailuresNameTheFile)
{
    QTemporaryDir folder;
    QString text = QStringLiteral("unchanged");
    const SysResult missing = TextFile::read(folder.filePath(QStringLiteral("missing.txt")), text);
    EXPECT_FALSE(missing);
    EXPECT_TRUE(missing.message.contains(QStringLiteral("missing.txt")));
    EXPECT_EQ(text, QStringLiteral("unchanged"));

    // The missing folders are not created, so the write fails and names the file.
    const SysResult unwritable = TextFile::write(folder.filePath(QStringLiteral("no/such/folder.txt")), text);
    EXPECT_FALSE(unwritable);
    EXPECT_TRUE(unwritable.message.contains(QStringLiteral("folder.txt")));
}

} // namespace
