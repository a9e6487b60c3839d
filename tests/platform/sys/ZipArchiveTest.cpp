/*
 * Checks ZipArchive against archives built directly with libzip, so entry names the program's own
 * writer never produces can be tested. Unpacking writes only inside the target folder. It refuses
 * the whole archive if any entry escapes, passes through a link, is damaged or breaks the entry,
 * size or packing-ratio limits, and it deletes the archive only after success. Creating stores
 * files under their bare names, refuses two files with the same name, and leaves an existing
 * archive as it was when it fails.
 */
#include "platform/sys/ZipArchive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <zip.h>

#include <map>

namespace {

using Entries = std::vector<std::pair<QByteArray, QByteArray>>; // name in the archive, content

// Writes an archive with exactly the given entry names, stored uncompressed (or deflated, as a packed bomb
// is), through libzip itself, so that the tests can build archives our own writer would never make.
void writeArchive(const QString &path, const Entries &entries, zip_int32_t compression = ZIP_CM_STORE)
{
    int error = 0;
    // ZIP_TRUNCATE discards any archive already at the path, so each call starts clean.
    zip_t *archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(archive, nullptr);
    for (const auto &[name, content] : entries) {
        // With freep 0 libzip borrows the bytes without freeing them, and zip_close reads them
        // later. The caller's entries must stay alive until then.
        zip_source_t *source = zip_source_buffer(archive, content.constData(), content.size(), 0);
        // Names ending in / become folder entries, which take no data.
        const zip_int64_t index = name.endsWith('/') ? zip_dir_add(archive, name.constData(), 0)
                                                     : zip_file_add(archive, name.constData(), source, 0);
        ASSERT_GE(index, 0) << name.constData();
        // The buffer source was made before knowing the entry is a folder, so a folder entry frees
        // it here because zip_dir_add did not take it.
        if (name.endsWith('/'))
            zip_source_free(source);
        else
            zip_set_file_compression(archive, index, compression, compression == ZIP_CM_STORE ? 0 : 9);
    }
    // zip_close writes the archive to disk.
    ASSERT_EQ(zip_close(archive), 0);
}

QByteArray contentOf(const QString &path)
{
    QFile file(path);
    // The marker makes a missing file compare unequal to any expected content.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void writeFile(const QString &path, const QByteArray &content)
{
    // Missing parent folders are created first so the open can succeed.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

// Every file below a folder, as relative path and content.
std::map<QString, QByteArray> filesBelow(const QString &folder)
{
    std::map<QString, QByteArray> files;
    QDir root(folder);
    // The lambda receives itself as self, because a lambda cannot name itself to recurse.
    const auto walk = [&](const auto &self, const QString &path) -> void {
        for (const QFileInfo &info :
            QDir(path).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
            if (info.isDir())
                self(self, info.filePath());
            else
                files[root.relativeFilePath(info.filePath())] = contentOf(info.filePath());
        }
    };
    walk(walk, folder);
    return files;
}

class ZipArchiveTest : public ::testing::Test
{
protected:
    QTemporaryDir work;
    // The target lies one level down, so an escaping entry would land in work, where the test sees it.
    QString target() const { return work.filePath(QStringLiteral("inside/tables")); }
    QString archive() const { return work.filePath(QStringLiteral("tables.zip")); }
};

struct UnpackCase
{
    const char *label;
    Entries entries;
    bool succeeds;
    // Folder entries add nothing here, since only files are collected.
    std::map<QString, QByteArray> expectedFiles; // below the target folder
};

void PrintTo(const UnpackCase &c, std::ostream *os)
{
    *os << c.label;
}

class ZipUnpackCases : public ZipArchiveTest, public ::testing::WithParamInterface<UnpackCase>
{
};

TEST_P(ZipUnpackCases, UnpacksConfinedOrRefusesWholeAndDeletesOnlyOnSuccess)
{
    const UnpackCase &c = GetParam();
    writeArchive(archive(), c.entries);

    // The default limits apply.
    const SysResult result = ZipArchive::unpackAndDelete(archive(), target());

    EXPECT_EQ(result.ok, c.succeeds) << result.message.toStdString();
    EXPECT_EQ(filesBelow(target()), c.expectedFiles);
    // The archive is deleted exactly when unpacking succeeds. That is why the final count allows
    // one extra file, the kept archive, on failure.
    EXPECT_EQ(QFile::exists(archive()), !c.succeeds);
    if (!c.succeeds) {
        EXPECT_FALSE(result.message.isEmpty());
    }
    // Nothing ever lands beside the target folder or above it.
    EXPECT_EQ(filesBelow(work.path()).size(), c.expectedFiles.size() + (c.succeeds ? 0 : 1));
}

// "parentStepInsidePath" climbs one level above the target, and the "absolute", "driveLetter" and
// "parentStep" rows show that the harmless ok.txt is not written either. In "nested" the folder
// entry names/ yields no file.
INSTANTIATE_TEST_SUITE_P(Entries, ZipUnpackCases,
    ::testing::Values(UnpackCase { "normal", { { "names.txt", "Aldo\r\nBrin" }, { "empty.txt", "" } }, true,
                          { { "names.txt", "Aldo\r\nBrin" }, { "empty.txt", "" } } },
        UnpackCase { "nested",
            { { "names/", "" }, { "names/elf/first.txt", "A" }, { "treasure/gems/deep/x.txt", "B" } }, true,
            { { "names/elf/first.txt", "A" }, { "treasure/gems/deep/x.txt", "B" } } },
        UnpackCase { "windowsSeparators", { { "names\\elf.txt", "C" } }, true, { { "names/elf.txt", "C" } } },
        UnpackCase { "dotStepsInside", { { "./a/./b.txt", "D" } }, true, { { "a/b.txt", "D" } } },
        UnpackCase { "absolute", { { "ok.txt", "1" }, { "/tmp/veldrakon-absolute.txt", "2" } }, false, {} },
        UnpackCase { "driveLetter", { { "ok.txt", "1" }, { "C:/evil.txt", "2" } }, false, {} },
        UnpackCase { "parentStep", { { "ok.txt", "1" }, { "../escaped.txt", "2" } }, false, {} },
        UnpackCase { "parentStepInsidePath", { { "a/../../escaped.txt", "2" } }, false, {} },
        UnpackCase { "parentStepWindows", { { "a\\..\\..\\escaped.txt", "2" } }, false, {} }),
    [](const auto &row) { return std::string(row.param.label); });

TEST_F(ZipArchiveTest, AbsoluteEntryWritesNothingAtItsPath)
{
    // An absolute path that lies in work, where the test can see whether anything was written.
    const QString outside = work.filePath(QStringLiteral("absolute-target.txt"));
    writeArchive(archive(), { { outside.toUtf8(), "evil" } });
    EXPECT_FALSE(ZipArchive::unpack(archive(), target()));
    EXPECT_FALSE(QFile::exists(outside));
}

TEST_F(ZipArchiveTest, RefusesToWriteThroughALinkInTheTarget)
{
    const QString outside = work.filePath(QStringLiteral("outside"));
    QDir().mkpath(outside);
    QDir().mkpath(target());
    // A link inside the target that points outside it. An entry under link/ would otherwise land
    // in outside.
    ASSERT_TRUE(QFile::link(outside, QDir(target()).filePath(QStringLiteral("link"))));
    writeArchive(archive(), { { "link/x.txt", "evil" } });

    EXPECT_FALSE(ZipArchive::unpack(archive(), target()));
    EXPECT_TRUE(QDir(outside).isEmpty());
}

TEST_F(ZipArchiveTest, ReplacesExistingFilesAndKeepsOthers)
{
    writeFile(QDir(target()).filePath(QStringLiteral("names.txt")), "old");
    writeFile(QDir(target()).filePath(QStringLiteral("keep.txt")), "kept");
    // The archive holds only names.txt, so keep.txt must survive untouched.
    writeArchive(archive(), { { "names.txt", "new" } });

    ASSERT_TRUE(ZipArchive::unpack(archive(), target()));
    EXPECT_EQ(contentOf(QDir(target()).filePath(QStringLiteral("names.txt"))), "new");
    EXPECT_EQ(contentOf(QDir(target()).filePath(QStringLiteral("keep.txt"))), "kept");
}

TEST_F(ZipArchiveTest, MissingArchiveIsReported)
{
    const SysResult result = ZipArchive::unpackAndDelete(archive(), target());
    EXPECT_FALSE(result);
    // The message names the archive path.
    EXPECT_TRUE(result.message.contains(archive()));
}

TEST_F(ZipArchiveTest, FileThatIsNoArchiveIsReportedAndKept)
{
    writeFile(archive(), "this is not a zip archive");
    const SysResult result = ZipArchive::unpackAndDelete(archive(), target());
    EXPECT_FALSE(result);
    EXPECT_TRUE(result.message.contains(archive()));
    // A file that is no archive is reported and kept.
    EXPECT_TRUE(QFile::exists(archive()));
}

TEST_F(ZipArchiveTest, DamagedEntryIsReportedWithoutAHalfWrittenFile)
{
    const QByteArray content = "the creature names of the northern wastes";
    writeArchive(archive(), { { "names.txt", content } });
    QByteArray bytes = contentOf(archive());
    // The entry is stored uncompressed, so its content appears verbatim in the archive bytes.
    const qsizetype at = bytes.indexOf(content);
    ASSERT_GE(at, 0);
    // Changing one byte of the content makes it disagree with the checksum the zip format stores
    // for the entry.
    bytes[at + 4] = 'X';
    writeFile(archive(), bytes);

    const SysResult result = ZipArchive::unpackAndDelete(archive(), target());
    EXPECT_FALSE(result);
    EXPECT_TRUE(result.message.contains(QStringLiteral("names.txt"))) << result.message.toStdString();
    // The damaged entry leaves no partial file behind, and the archive is kept.
    EXPECT_FALSE(QFile::exists(QDir(target()).filePath(QStringLiteral("names.txt"))));
    EXPECT_TRUE(QFile::exists(archive()));
}

TEST_F(ZipArchiveTest, ArchivesPastTheLimitsAreRefusedWholeAndKept)
{
    // Small limits let each case be built from a few bytes.
    ZipArchive::Limits small;
    small.maxEntries = 3;
    small.maxEntryBytes = 1000;
    small.maxTotalBytes = 1500;
    small.ratioFloorBytes = 100;
    small.maxRatio = 20;
    struct Case
    {
        const char *label;
        Entries entries;
        bool deflated;
        const char *reason;
    };
    // Zeros deflate to very little, while the noise barely packs.
    const QByteArray zeros(900, '\0');
    // A fixed byte pattern that deflate cannot shrink much.
    const QByteArray noise = [] {
        QByteArray bytes;
        for (int i = 0; i < 900; ++i)
            bytes += char((i * 7919 + i / 3) % 251);
        return bytes;
    }();
    for (const Case &refused : {
             // Four entries exceed maxEntries 3, 1001 bytes exceed maxEntryBytes 1000, and 900 +
             // 900 = 1800 exceeds maxTotalBytes 1500. 900 deflated zeros pack to far fewer than 45
             // bytes, so the ratio passes 20.
             Case { "too many entries", { { "a", "1" }, { "b", "2" }, { "c", "3" }, { "d", "4" } }, false,
                 "4 entries" },
             Case { "an entry too large", { { "a", QByteArray(1001, 'x') } }, false, "more than 1000 bytes" },
             Case { "too much in all", { { "a", noise }, { "b", noise } }, false, "more than 1500 bytes" },
             Case { "a bomb", { { "a", zeros } }, true, "packed more than 20 to 1" },
         }) {
        SCOPED_TRACE(refused.label);
        writeArchive(archive(), refused.entries, refused.deflated ? ZIP_CM_DEFLATE : ZIP_CM_STORE);
        const SysResult result = ZipArchive::unpackAndDelete(archive(), target(), small);
        EXPECT_FALSE(result);
        EXPECT_TRUE(result.message.contains(QLatin1String(refused.reason))) << result.message.toStdString();
        // A refused archive writes nothing into the target and stays in place.
        EXPECT_TRUE(filesBelow(target()).empty());
        EXPECT_TRUE(QFile::exists(archive()));
    }
    // Within the limits, noise that does not pack and a small run of zeros unpack.
    writeArchive(archive(), { { "a", noise }, { "b", QByteArray(90, '\0') } }, ZIP_CM_DEFLATE);
    // 900 + 90 = 990 bytes in two entries fit the limits. The 90 zeros pack well but are below the
    // 100-byte ratioFloorBytes, and the test expects them to unpack.
    EXPECT_TRUE(ZipArchive::unpack(archive(), target(), small));
    EXPECT_EQ(filesBelow(target()).size(), 2u);
}

TEST_F(ZipArchiveTest, TheDefaultLimitsRefuseAPackedBomb)
{
    // 64 MiB of zeros pack into some 64 KiB.
    writeArchive(archive(), { { "names.txt", QByteArray(64 * 1024 * 1024, '\0') } }, ZIP_CM_DEFLATE);
    // Confirms the archive really packed small, so the refusal comes from the ratio.
    EXPECT_LT(QFileInfo(archive()).size(), 1024 * 1024);
    const SysResult result = ZipArchive::unpackAndDelete(archive(), target());
    EXPECT_FALSE(result);
    EXPECT_TRUE(result.message.contains(QLatin1String("packed more than"))) << result.message.toStdString();
    EXPECT_TRUE(filesBelow(target()).empty());
}

TEST_F(ZipArchiveTest, CreatedArchiveUnpacksToTheFilesUnderTheirOwnNames)
{
    const QString source = work.filePath(QStringLiteral("export"));
    writeFile(source + QStringLiteral("/being.db"), QByteArray(100000, 'b'));
    writeFile(source + QStringLiteral("/maps.db"), "maps");
    const QString package = work.filePath(QStringLiteral("qor_export.zip"));

    // Sources are given by full path, but their entries carry only the file names, as the expected
    // map shows.
    ASSERT_TRUE(ZipArchive::create(package, { source + "/being.db", source + "/maps.db" }));
    ASSERT_TRUE(ZipArchive::unpack(package, target()));
    const std::map<QString, QByteArray> expected { { "being.db", QByteArray(100000, 'b') },
        { "maps.db", "maps" } };
    EXPECT_EQ(filesBelow(target()), expected);
}

TEST_F(ZipArchiveTest, CreateReplacesAnExistingArchive)
{
    writeFile(work.filePath(QStringLiteral("a.txt")), "A");
    writeArchive(archive(), { { "old.txt", "old" } });

    ASSERT_TRUE(ZipArchive::create(archive(), { work.filePath(QStringLiteral("a.txt")) }));
    ASSERT_TRUE(ZipArchive::unpack(archive(), target()));
    // Only a.txt unpacks, so old.txt from the replaced archive is gone.
    EXPECT_EQ(filesBelow(target()), (std::map<QString, QByteArray> { { "a.txt", "A" } }));
}

TEST_F(ZipArchiveTest, FailedCreateKeepsTheExistingArchive)
{
    writeArchive(archive(), { { "old.txt", "old" } });
    const QByteArray before = contentOf(archive());

    // A missing source fails creation with a message naming it, and the old archive's bytes stay
    // the same.
    const SysResult result = ZipArchive::create(archive(), { work.filePath(QStringLiteral("missing.db")) });
    EXPECT_FALSE(result);
    EXPECT_TRUE(result.message.contains(QStringLiteral("missing.db")));
    EXPECT_EQ(contentOf(archive()), before);
}

TEST_F(ZipArchiveTest, FilesOfTheSameNameAreRefused)
{
    writeFile(work.filePath(QStringLiteral("one/a.txt")), "1");
    writeFile(work.filePath(QStringLiteral("two/a.txt")), "2");
    // Both sources would be stored as a.txt, so creation is refused.
    EXPECT_FALSE(ZipArchive::create(archive(), { work.filePath("one/a.txt"), work.filePath("two/a.txt") }));
}

TEST_F(ZipArchiveTest, EmptyArchiveIsWrittenAndUnpacksToNothing)
{
    // An empty list still writes an archive file, and it unpacks to no files.
    ASSERT_TRUE(ZipArchive::create(archive(), {}));
    ASSERT_TRUE(QFile::exists(archive()));
    ASSERT_TRUE(ZipArchive::unpack(archive(), target()));
    EXPECT_TRUE(filesBelow(target()).empty());
}

} // namespace
