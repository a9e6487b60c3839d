/*
 * Checks SettingsStore, an ini file named settings.ini in the given folder. Values synced to it
 * survive reopening, backslash and slash key paths name the same key, and sync reports a path it
 * cannot create. A file it cannot read safely is moved unchanged to settings.ini.damaged with a
 * message, and the store starts empty. A stored string beginning with @Variant( must read back as
 * plain text.
 */
#include "platform/sys/SettingsStore.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QString configKey = QStringLiteral("SOFTWARE\\Borland\\Database Engine\\CONFIGFILE01");

TEST(SettingsStoreTest, ValuesSurviveInTheProgramFolderFile)
{
    QTemporaryDir folder;
    const QString path = SettingsStore::filePathIn(folder.path());
    EXPECT_EQ(path, folder.filePath(QStringLiteral("settings.ini")));
    {
        SettingsStore store(path);
        // A key not yet stored returns the given default.
        EXPECT_EQ(store.value(configKey, QStringLiteral("none")).toString(), QStringLiteral("none"));
        store.setValue(configKey, QStringLiteral("/opt/veldrakon/IDAPI.CFG"));
        // sync must write the file before the store is destroyed at the end of this scope.
        ASSERT_TRUE(store.sync()) << store.errorString().toStdString();
    }
    ASSERT_TRUE(QFile::exists(path));

    SettingsStore reopened(path);
    EXPECT_TRUE(reopened.contains(configKey));
    // Registry paths and slash paths name the same key.
    EXPECT_EQ(reopened.value(QStringLiteral("SOFTWARE/Borland/Database Engine/CONFIGFILE01")).toString(),
        QStringLiteral("/opt/veldrakon/IDAPI.CFG"));
    // subKeyNames lists only the direct children of SOFTWARE.
    EXPECT_EQ(reopened.subKeyNames(QStringLiteral("SOFTWARE")), QStringList { QStringLiteral("Borland") });
    EXPECT_EQ(reopened.valueNames(QStringLiteral("SOFTWARE\\Borland\\Database Engine")),
        QStringList { QStringLiteral("CONFIGFILE01") });

    reopened.remove(configKey);
    EXPECT_FALSE(reopened.contains(configKey));
}

TEST(SettingsStoreTest, UnwritableFileIsReported)
{
    QTemporaryDir folder;
    // A plain file where the folder should be: nothing can be created below it, not even by root.
    QFile blocker(folder.filePath(QStringLiteral("blocked")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    // The parent path is a plain file, so no folder can be created there.
    SettingsStore store(folder.filePath(QStringLiteral("blocked/settings.ini")));
    store.setValue(configKey, QStringLiteral("x"));
    EXPECT_FALSE(store.sync());
    // The failure message names the file it could not write.
    EXPECT_TRUE(store.errorString().contains(QStringLiteral("settings.ini")));
}

TEST(SettingsStoreTest, ADamagedFileIsSetAsideAsItIsAndTheStoreStartsEmpty)
{
    struct Case
    {
        const char *what;
        QByteArray bytes;
    };
    // The explicit length of 27 keeps the bytes after the embedded NUL in the binary case.
    for (const Case &damaged : { Case { "binary", QByteArray("[General]\nkey=1\n\0\x01\x02garbage", 27) },
             Case { "not UTF-8", QByteArray("[General]\nkey=caf\xe9\xff\n") },
             // A list of 2^31 values: reading it back would ask for 64 GB at once.
             Case { "streamed value", QByteArray("[General]\nkey=@Variant(\\0\\0\\0\\t\\x7f\\xff\\xff\\xff)\n") },
             Case { "streamed date", QByteArray("[General]\nkey=1, @DateTime(\\0\\0)\n") } }) {
        SCOPED_TRACE(damaged.what);
        QTemporaryDir folder;
        const QString path = SettingsStore::filePathIn(folder.path());
        {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(damaged.bytes);
        }
        {
            SettingsStore store(path);
            // Opening the damaged file reports that it was set aside, and the store starts without
            // its key.
            EXPECT_TRUE(store.damageMessage().contains(QStringLiteral("settings.ini.damaged")))
                << store.damageMessage().toStdString();
            EXPECT_FALSE(store.contains(QStringLiteral("General/key")));
            store.setValue(configKey, QStringLiteral("fresh"));
            // The emptied store still writes a new file at the same path.
            EXPECT_TRUE(store.sync());
        }
        QFile kept(path + QStringLiteral(".damaged"));
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        // The set-aside copy holds exactly the bytes that were there before.
        EXPECT_EQ(kept.readAll(), damaged.bytes);
        SettingsStore reopened(path);
        // The newly written file reads without damage and holds only the fresh value.
        EXPECT_TRUE(reopened.damageMessage().isEmpty());
        EXPECT_EQ(reopened.value(configKey).toString(), QStringLiteral("fresh"));
    }
}

TEST(SettingsStoreTest, AnEscapedAtSignIsPlainTextAndNotTakenForAStreamedValue)
{
    QTemporaryDir folder;
    const QString path = SettingsStore::filePathIn(folder.path());
    {
        SettingsStore store(path);
        // The value looks like a streamed value at its start. The test expects it written so that
        // reopening finds no damage and returns the same text.
        store.setValue(configKey, QStringLiteral("@Variant(not a stream)"));
        ASSERT_TRUE(store.sync());
    }
    SettingsStore reopened(path);
    EXPECT_TRUE(reopened.damageMessage().isEmpty()) << reopened.damageMessage().toStdString();
    EXPECT_EQ(reopened.value(configKey).toString(), QStringLiteral("@Variant(not a stream)"));
}

} // namespace
