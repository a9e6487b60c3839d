/*
 * Checks the folder the build assembles: the program is there and executable, its library sits
 * beside it, and each file under the source tree's content folder has a copy of the same size
 * where TestFolders::contentFile looks for it.
 */
#include "TestFolders.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <gtest/gtest.h>

// The build assembles a runnable folder: the program, its libraries and every shipped content file.
TEST(ProgramFolder, HoldsTheProgramAndItsLibraries)
{
    const QDir folder(TestFolders::programFolder());
    EXPECT_TRUE(QFileInfo(folder.filePath("qordesk")).isExecutable());
    EXPECT_TRUE(QFileInfo::exists(folder.filePath("libqorparts.so")));
}

TEST(ProgramFolder, HoldsEveryContentFile)
{
    const QDir content(QDir(TestFolders::sourceFolder()).filePath("content"));
    QDirIterator it(content.path(), QDir::Files, QDirIterator::Subdirectories);
    int files = 0;
    while (it.hasNext()) {
        const QString relative = content.relativeFilePath(it.next());
        const QFileInfo copy(TestFolders::contentFile(relative));
        EXPECT_TRUE(copy.exists()) << relative.toStdString();
        EXPECT_EQ(copy.size(), QFileInfo(content.filePath(relative)).size()) << relative.toStdString();
        ++files;
    }
    // Without this check, a missing or empty content folder would let the loop pass having checked
    // nothing.
    EXPECT_GT(files, 0);
}
