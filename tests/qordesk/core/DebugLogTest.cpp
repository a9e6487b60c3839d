#include "qordesk/core/services/DebugLog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Runs a test inside a fresh folder, since the log is a relative "Debug.log".
class DebugLogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        previous = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(folder.path()));
    }
    void TearDown() override { QDir::setCurrent(previous); }

    QByteArray logText() const
    {
        QFile file(folder.filePath(QStringLiteral("Debug.log")));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    QTemporaryDir folder;
    QString previous;
};

TEST_F(DebugLogTest, OpenStartsAFreshFileKeepingTheLastRunsAndLinesAreReadableAtOnce)
{
    const auto write = [this](const QString &name, const QByteArray &text) {
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    };
    write(QStringLiteral("Debug.old.log"), "two runs ago\n");
    write(QStringLiteral("Debug.log"), "the last run, which crashed\n");

    OpenDebugLog();
    EXPECT_EQ(logText(), QByteArray());
    QFile kept(folder.filePath(QStringLiteral("Debug.old.log")));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("the last run, which crashed\n"));
    WriteDebugLog(QStringLiteral("Start mainInit"));
    WriteDebugLog(QStringLiteral("Opening dataset: %1").arg(QStringLiteral("tabBeing")));
    WriteDebugLog(QString());
    WriteDebugLog(QStringLiteral("100% Ünïcode"));
    // Read while the log is still open: every line must already be flushed, with nothing added to it.
    EXPECT_EQ(logText(),
        QByteArray("Start mainInit\nOpening dataset: tabBeing\n\n100% \xC3\x9Cn\xC3\xAF"
                   "code\n"));
}

TEST_F(DebugLogTest, NothingIsWrittenWhenTheFileCannotBeOpened)
{
    // A folder in the way of the file: the open fails and later lines go nowhere, without a crash.
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("Debug.log")));
    OpenDebugLog();
    WriteDebugLog(QStringLiteral("lost"));
    EXPECT_TRUE(QFileInfo(folder.filePath(QStringLiteral("Debug.log"))).isDir());
}

TEST_F(DebugLogTest, ALogPastItsCapMovesToThePreviousNameAndGoesOnEmpty)
{
    OpenDebugLog();
    const QString line(1024 * 1024 - 1, u'x');
    const int lines = int(debugLogSizeLimit / (1024 * 1024)) + 1;
    for (int i = 0; i < lines; ++i)
        WriteDebugLog(line);
    EXPECT_EQ(QFileInfo(folder.filePath(previousDebugLogName)).size(), qint64(lines) * 1024 * 1024);
    EXPECT_EQ(logText(), QByteArray());
    WriteDebugLog(QStringLiteral("after"));
    EXPECT_EQ(logText(), QByteArray("after\n"));
    // Capped at twice the limit in all, however much is written.
    for (int i = 0; i < 3 * lines; ++i)
        WriteDebugLog(line);
    EXPECT_LE(QFileInfo(folder.filePath(previousDebugLogName)).size(), debugLogSizeLimit + 1024 * 1024);
    EXPECT_LE(
        QFileInfo(folder.filePath(QStringLiteral("Debug.log"))).size(), debugLogSizeLimit + 1024 * 1024);
}

} // namespace
