/*
 * Wraps one QSettings INI file and guards against damaged content. The constructor checks the raw
 * bytes and then the parse status, and on either fault sets the file aside through DamagedFile.
 * When that fails, the store is frozen with no QSettings at all. Every method checks m_frozen
 * first and then returns the default, false or an empty list, writing nothing.
 */
#include "platform/sys/SettingsStore.h"

#include "platform/sys/DamagedFile.h"

#include <QDir>
#include <QFile>
#include <QSettings>

namespace {

QString normalisedKey(const QString &key)
{
    QString path = key;
    // Backslashes become the slash that QSettings uses between groups, so A\B\C and A/B/C name the
    // same key.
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
{
    QFile file(filePath);
    if (file.open(QIODevice::ReadOnly)) {
        const QByteArray bytes = file.readAll();
        file.close();
        // Checked on the raw bytes before any QSettings object exists; a file that cannot be
        // opened skips these checks and is left for QSettings to report.
        if (DamagedFile::holdsBinary(bytes) || DamagedFile::badUtf8(bytes) || DamagedFile::holdsStreamedValue(bytes))
            setDamagedAside(filePath);
    }
    if (!m_frozen)
        m_settings = std::make_unique<QSettings>(filePath, QSettings::IniFormat);
    // A file that passed the byte checks can still fail to parse. The object is dropped before the
    // file is set aside, then opened again on the same path unless setting aside froze the store.
    if (!m_frozen && m_settings->status() == QSettings::FormatError) {
        m_settings.reset();
        setDamagedAside(filePath);
        if (!m_frozen)
            m_settings = std::make_unique<QSettings>(filePath, QSettings::IniFormat);
    }
    // A frozen store has no settings object: it reads defaults and writes nowhere.
    m_filePath = filePath;
}

void SettingsStore::setDamagedAside(const QString &filePath)
{
    const QString keptAs = DamagedFile::setAside(filePath);
    // An empty name for the kept copy means the file could not be set aside, so it stays in place
    // and is never written.
    m_frozen = keptAs.isEmpty();
    m_damageMessage = DamagedFile::message(filePath, keptAs);
}

SettingsStore::~SettingsStore() = default;

QString SettingsStore::filePath() const
{
    return m_settings ? m_settings->fileName() : m_filePath;
}

QVariant SettingsStore::value(const QString &key, const QVariant &defaultValue) const
{
    if (m_frozen)
        return defaultValue;
    return m_settings->value(normalisedKey(key), defaultValue);
}

bool SettingsStore::contains(const QString &key) const
{
    if (m_frozen)
        return false;
    return m_settings->contains(normalisedKey(key));
}

void SettingsStore::setValue(const QString &key, const QVariant &value)
{
    if (!m_frozen)
        m_settings->setValue(normalisedKey(key), value);
}

void SettingsStore::remove(const QString &key)
{
    if (!m_frozen)
        m_settings->remove(normalisedKey(key));
}

QStringList SettingsStore::valueNames(const QString &keyPath) const
{
    if (m_frozen)
        return {};
    // The group must be ended again, or every later key would be resolved under this path.
    m_settings->beginGroup(normalisedKey(keyPath));
    const QStringList names = m_settings->childKeys();
    m_settings->endGroup();
    return names;
}

QStringList SettingsStore::subKeyNames(const QString &keyPath) const
{
    if (m_frozen)
        return {};
    m_settings->beginGroup(normalisedKey(keyPath));
    const QStringList names = m_settings->childGroups();
    m_settings->endGroup();
    return names;
}

bool SettingsStore::sync()
{
    if (m_frozen)
        return false;
    m_settings->sync();
    return m_settings->status() == QSettings::NoError;
}

QString SettingsStore::errorString() const
{
    if (m_frozen)
        return m_damageMessage;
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
