#include "qordesk/core/services/PersonalData.h"

#include "platform/sys/TextFile.h"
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
    m_lines.clear();
    m_idBase = defaultIdBase;
    m_userId = defaultUserId;
    m_fileFound = QFileInfo::exists(path);
    if (!m_fileFound)
        return SysResult::success();
    QString text;
    const SysResult read = TextFile::read(path, text);
    if (!read) {
        m_fileFound = false;
        return read;
    }
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    m_lines = text.split(u'\n');
    while (!m_lines.isEmpty() && m_lines.last().isEmpty())
        m_lines.removeLast();
    m_idBase = leadingInteger(valueOf(generateIdKey));
    m_userId = valueOf(userIdKey);
    return SysResult::success();
}

void PersonalData::repairForStart()
{
    if (m_idBase < 50)
        m_idBase = 50000;
    if (m_userId.trimmed().isEmpty())
        m_userId = QStringLiteral("(none)");
}

void PersonalData::setValues(int idBase, const QString &userId)
{
    m_idBase = idBase;
    m_userId = userId;
    setLine(generateIdKey, QString::number(idBase));
    if (userId.isEmpty()) {
        const int line = lineOf(userIdKey);
        if (line >= 0)
            m_lines.removeAt(line);
    } else {
        setLine(userIdKey, userId);
    }
}

SysResult PersonalData::save(const QString &path) const
{
    QString text;
    for (const QString &line : m_lines)
        text += line + QLatin1String("\r\n");
    return TextFile::write(path, text);
}

int PersonalData::lineOf(const QString &name) const
{
    for (int i = 0; i < m_lines.size(); ++i) {
        const qsizetype equals = m_lines[i].indexOf(u'=');
        if (equals >= 0 && m_lines[i].left(equals).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QString PersonalData::valueOf(const QString &name) const
{
    const int line = lineOf(name);
    return line < 0 ? QString() : m_lines[line].mid(m_lines[line].indexOf(u'=') + 1);
}

void PersonalData::setLine(const QString &name, const QString &value)
{
    const int line = lineOf(name);
    if (line >= 0)
        m_lines[line] = name + u'=' + value;
    else
        m_lines.append(name + u'=' + value);
}
