// "personal.dat": the user's ID base and user ID, their defaults and start-up repairs, and lines of
// other names that survive a save.

#include "qordesk/core/services/PersonalData.h"
#include "platform/sys/TextFile.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class PersonalDataTest : public ::testing::Test
{
protected:
    QString path() const { return folder.filePath(QStringLiteral("personal.dat")); }
    // TextFile::write reports through an ok flag; a failed write stops the test before load can
    // read stale text.
    void writeFile(const QString &text) { ASSERT_TRUE(TextFile::write(path(), text).ok); }
    QTemporaryDir folder;
    // One PersonalData serves every case, so each load must replace all values left by the case
    // before; the fourth case, reading an empty user ID after a "(none)", shows it does.
    PersonalData data;
};

TEST_F(PersonalDataTest, AMissingFileLeavesTheDefaults)
{
    // A missing file is no error: ok is true, fileFound is false, and the defaults count as
    // usable.
    EXPECT_TRUE(data.load(path()).ok);
    EXPECT_FALSE(data.fileFound());
    EXPECT_EQ(data.idBase(), 100000);
    EXPECT_EQ(data.userId(), QStringLiteral("TRQ001"));
    EXPECT_TRUE(data.usable());
}

TEST_F(PersonalDataTest, ValuesAreReadAndRepairedForStart)
{
    struct Case
    {
        const char *file;
        int idBase;
        const char *userId;
        bool usable;
        int repairedBase;
        const char *repairedUser;
        const char *inForce; // the user ID records are stamped with
    };
    // Names match regardless of case, and "x=y" splits at the first "=". "12ab" reads as 12, and
    // "none" or no line as 0. Bases of 30, 12 and 0 are repaired to 50000, while 700 is kept. A
    // blank user ID is repaired to "(none)", which stamps records with an empty ID, and " Kim "
    // stamps the trimmed "Kim".
    const Case cases[] = {
        { "GenerateID=200000\r\nUserID=ABC042\r\n", 200000, "ABC042", true, 200000, "ABC042", "ABC042" },
        { "generateid=30\nuserid=Me\n", 30, "Me", true, 50000, "Me", "Me" },
        { "GenerateID=12ab\r\nUserID=  \r\n", 12, "  ", false, 50000, "(none)", "" },
        { "GenerateID=none\r\n", 0, "", false, 50000, "(none)", "" },
        { "UserID=x=y\r\n", 0, "x=y", false, 50000, "x=y", "x=y" },
        { "GenerateID=700\r\nUserID=(none)\r\n", 700, "(none)", true, 700, "(none)", "" },
        { "GenerateID=700\r\nUserID= Kim \r\n", 700, " Kim ", true, 700, " Kim ", "Kim" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        writeFile(QString::fromUtf8(c.file));
        ASSERT_TRUE(data.load(path()).ok);
        EXPECT_TRUE(data.fileFound());
        EXPECT_EQ(data.idBase(), c.idBase);
        EXPECT_EQ(data.userId(), QString::fromUtf8(c.userId));
        EXPECT_EQ(data.usable(), c.usable);
        data.repairForStart();
        EXPECT_EQ(data.idBase(), c.repairedBase);
        EXPECT_EQ(data.userId(), QString::fromUtf8(c.repairedUser));
        EXPECT_EQ(data.userIdInForce(), QString::fromUtf8(c.inForce));
    }
}

TEST_F(PersonalDataTest, SavingKeepsOtherLines)
{
    writeFile(QStringLiteral("Theme=dark\r\nGenerateID=30\r\nUserID=Me\r\n"));
    ASSERT_TRUE(data.load(path()).ok);
    // An empty user ID drops the UserID line on save, while the unknown "Theme" line keeps its
    // place and its CRLF ending.
    data.setValues(400000, QString());
    ASSERT_TRUE(data.save(path()).ok);
    QString text;
    ASSERT_TRUE(TextFile::read(path(), text).ok);
    EXPECT_EQ(text, QStringLiteral("Theme=dark\r\nGenerateID=400000\r\n"));
}

} // namespace
