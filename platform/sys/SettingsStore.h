#pragma once

#include "platform/PlatformCoreGlobal.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

class QSettings;

// Keys and values the program would otherwise keep in the system registry.
//
// They live in one INI file in the program's folder ("settings.ini"): the program keeps all of its state
// beside the executable, and what it stores there (the database engine's configuration path) belongs to
// the installation, not to one user. Keys are paths of names; "\" and "/" both separate the levels, so
// registry paths can be used as they are ("SOFTWARE\Borland\Database Engine\CONFIGFILE01"). Names are
// compared with regard to case.
class PLATFORM_CORE_EXPORT SettingsStore
{
public:
    static QString defaultFileName();
    static QString filePathIn(const QString &programFolder);

    // A damaged file (binary bytes, text that is not UTF-8, or what the INI reader cannot parse) is set
    // aside as DamagedFile says and the store starts empty; when it cannot be set aside, the store leaves
    // the file alone and saves nothing.
    explicit SettingsStore(const QString &filePath);
    ~SettingsStore();
    SettingsStore(const SettingsStore &) = delete;
    SettingsStore &operator=(const SettingsStore &) = delete;

    QString filePath() const;

    QVariant value(const QString &key, const QVariant &defaultValue = {}) const;
    bool contains(const QString &key) const;
    void setValue(const QString &key, const QVariant &value);
    void remove(const QString &key);
    // Names directly below a key path: the values, and the keys that hold further levels.
    QStringList valueNames(const QString &keyPath = {}) const;
    QStringList subKeyNames(const QString &keyPath = {}) const;

    // Writes pending changes to the file and reads changes made by others. False when the file cannot be
    // read or written; errorString() then says why.
    bool sync();
    QString errorString() const;
    // What was done with a damaged file at the opening; empty when it was sound.
    QString damageMessage() const { return m_damageMessage; }

private:
    void setDamagedAside(const QString &filePath);

    std::unique_ptr<QSettings> m_settings; // none while frozen
    QString m_filePath;
    QString m_damageMessage;
    bool m_frozen = false; // a damaged file that stayed in place: nothing is written to it
};
