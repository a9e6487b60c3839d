#include "qordesk/core/services/PersonalData.h"

#include "qordesk/core/script/LeadingInteger.h"

#include <QFileInfo>

const char *const PersonalData::fileName = "personal.dat";
const QString PersonalData::defaultUserId = QStringLiteral("TRQ001");

namespace {
const QString generateIdKey = QStringLiteral("GenerateID");
const QString userIdKey = QStringLiteral("UserID");
} // namespace

SysResult PersonalData::load(const QString &path)
{
    m_idBase = defaultIdBase;
    m_userId = defaultUserId;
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
    if (m_idBase < lowestIdBase)
        m_idBase = 50000;
    if (m_userId.trimmed().isEmpty())
        m_userId = QStringLiteral("(none)");
}

void PersonalData::setValues(int idBase, const QString &userId)
{
    m_idBase = idBase;
    m_userId = userId;
    m_lines.setValue(generateIdKey, QString::number(idBase));
    m_lines.setValue(userIdKey, userId);
}

SysResult PersonalData::save(const QString &path) const
{
    return m_lines.save(path);
}
