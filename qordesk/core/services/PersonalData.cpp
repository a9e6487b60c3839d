/*
 * Loads and saves the user's ID base and user ID through a NameValueLines store, which also
 * carries every other line of the file. load resets both values to the defaults before reading.
 * repairForStart fixes values that start-up cannot use. setValues changes both the fields and the
 * stored lines, and save then writes them.
 */
#include "qordesk/core/services/PersonalData.h"

#include "qordesk/core/script/LeadingInteger.h"

#include <QFileInfo>

const char *const PersonalData::fileName = "personal.dat";
const QString PersonalData::defaultUserId = QStringLiteral("TRQ001");
const QString PersonalData::noUserId = QStringLiteral("(none)");

namespace {
const QString generateIdKey = QStringLiteral("GenerateID");
const QString userIdKey = QStringLiteral("UserID");
} // namespace

SysResult PersonalData::load(const QString &path)
{
    // The defaults are set again on each load, so a later load of a missing file does not keep
    // values from an earlier one.
    m_idBase = defaultIdBase;
    m_userId = defaultUserId;
    // Existence is checked before reading, and a failed read clears the flag again.
    m_fileFound = QFileInfo::exists(path);
    const SysResult read = m_lines.load(path);
    if (!read) {
        m_fileFound = false;
        return read;
    }
    if (!m_fileFound)
        return SysResult::success();
    m_idBase = leadingInteger(m_lines.value(generateIdKey));
    m_userId = m_lines.value(userIdKey);
    return SysResult::success();
}

void PersonalData::repairForStart()
{
    // The repair value is 50000, not defaultIdBase: a base of 49 becomes 50000, while 50 stays as
    // it is.
    if (m_idBase < lowestIdBase)
        m_idBase = 50000;
    if (m_userId.trimmed().isEmpty())
        m_userId = noUserId;
}

QString PersonalData::userName(const QString &typed)
{
    const QString name = typed.trimmed();
    // For example, "  (none) " gives an empty name, so the placeholder shown for a missing ID is
    // never stored as one.
    return name == noUserId ? QString() : name;
}

void PersonalData::setValues(int idBase, const QString &userId)
{
    m_idBase = idBase;
    m_userId = userName(userId);
    m_lines.setValue(generateIdKey, QString::number(idBase));
    m_lines.setValue(userIdKey, m_userId);
}

SysResult PersonalData::save(const QString &path) const
{
    return m_lines.save(path);
}
