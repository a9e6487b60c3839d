#include "platform/sys/SettingsStore.h"

#include <QDir>
#include <QSettings>

namespace {

QString normalisedKey(const QString &key)
{
    QString path = key;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return path;
}

} // namespace

QString SettingsStore::defaultFileName()
{
    return QStringLiteral("settings.ini");
}

QString SettingsStore::filePathIn(const QString &programFolder)
{
    return QDir(programFolder).filePath(defaultFileName());
}

SettingsStore::SettingsStore(const QString &filePath)
    : m_settings(std::make_unique<QSettings>(filePath, QSettings::IniFormat))
{
}

SettingsStore::~SettingsStore() = default;

QString SettingsStore::filePath() const
{
    return m_settings->fileName();
}

QVariant SettingsStore::value(const QString &key, const QVariant &defaultValue) const
{
    return m_settings->value(normalisedKey(key), defaultValue);
}

bool SettingsStore::contains(const QString &key) const
{
    return m_settings->contains(normalisedKey(key));
}

void SettingsStore::setValue(const QString &key, const QVariant &value)
{
    m_settings->setValue(normalisedKey(key), value);
}

void SettingsStore::remove(const QString &key)
{
    m_settings->remove(normalisedKey(key));
}

QStringList SettingsStore::valueNames(const QString &keyPath) const
{
    m_settings->beginGroup(normalisedKey(keyPath));
    const QStringList names = m_settings->childKeys();
    m_settings->endGroup();
    return names;
}

QStringList SettingsStore::subKeyNames(const QString &keyPath) const
{
    m_settings->beginGroup(normalisedKey(keyPath));
    const QStringList names = m_settings->childGroups();
    m_settings->endGroup();
    return names;
}

bool SettingsStore::sync()
{
    m_settings->sync();
    return m_settings->status() == QSettings::NoError;
}

QString SettingsStore::errorString() const
{
    switch (m_settings->status()) {
    case QSettings::NoError:
        return {};
    case QSettings::AccessError:
        return QStringLiteral("The settings file \"%1\" cannot be read or written.").arg(filePath());
    case QSettings::FormatError:
        return QStringLiteral("The settings file \"%1\" is not a valid settings file.").arg(filePath());
    }
    return {};
}
