// fuzz-links: platform_core
// The settings file reader: any bytes as "settings.ini", every key and value read back.

#include "platform/sys/SettingsStore.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

namespace {

void readAll(const SettingsStore &settings, const QString &keyPath, int depth)
{
    for (const QString &name : settings.valueNames(keyPath))
        settings.value(keyPath.isEmpty() ? name : keyPath + u'/' + name).toString();
    if (depth < 8) {
        for (const QString &name : settings.subKeyNames(keyPath))
            readAll(settings, keyPath.isEmpty() ? name : keyPath + u'/' + name, depth + 1);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static QTemporaryDir folder;
    static quint64 counter = 0;
    // A fresh name each time: the settings cache keeps a file's contents by its path.
    const QString path = folder.filePath(QStringLiteral("settings%1.ini").arg(++counter));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return 0;
        file.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    {
        SettingsStore settings(path);
        readAll(settings, QString(), 0);
        settings.contains(QStringLiteral("SOFTWARE\\Borland\\Database Engine\\CONFIGFILE01"));
    }
    QFile::remove(path);
    QFile::remove(path + QStringLiteral(".damaged")); // where a damaged file is set aside
    return 0;
}
