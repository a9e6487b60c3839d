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
        EXPECT_EQ(store.value(configKey, QStringLiteral("none")).toString(), QStringLiteral("none"));
        store.setValue(configKey, QStringLiteral("/opt/veldrakon/IDAPI.CFG"));
        ASSERT_TRUE(store.sync()) << store.errorString().toStdString();
    }
    ASSERT_TRUE(QFile::exists(path));

    SettingsStore reopened(path);
    EXPECT_TRUE(reopened.contains(configKey));
    // Registry paths and slash paths name the same key.
    EXPECT_EQ(reopened.value(QStringLiteral("SOFTWARE/Borland/Database Engine/CONFIGFILE01")).toString(),
        QStringLiteral("/opt/veldrakon/IDAPI.CFG"));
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

    SettingsStore store(folder.filePath(QStringLiteral("blocked/settings.ini")));
    store.setValue(configKey, QStringLiteral("x"));
    EXPECT_FALSE(store.sync());
    EXPECT_TRUE(store.errorString().contains(QStringLiteral("settings.ini")));
}

} // namespace
