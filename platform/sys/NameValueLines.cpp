#include "platform/sys/NameValueLines.h"

#include "platform/sys/TextFile.h"

#include <QFileInfo>

SysResult NameValueLines::load(const QString &path)
{
    m_lines.clear();
    if (!QFileInfo::exists(path))
        return SysResult::success();
    QString text;
    const SysResult read = TextFile::read(path, text);
    if (!read)
        return read;
    setText(text);
    return SysResult::success();
}

SysResult NameValueLines::save(const QString &path) const
{
    QString text;
    for (const QString &line : m_lines)
        text += line + QLatin1String("\r\n");
    return TextFile::write(path, text);
}

void NameValueLines::setText(const QString &text)
{
    QString normal = text;
    normal.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    m_lines = normal.split(u'\n');
    while (!m_lines.isEmpty() && m_lines.last().isEmpty())
        m_lines.removeLast();
}

int NameValueLines::lineOf(const QString &name) const
{
    for (int i = 0; i < m_lines.size(); ++i) {
        const qsizetype equals = m_lines[i].indexOf(u'=');
        if (equals >= 0 && m_lines[i].left(equals).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QString NameValueLines::value(const QString &name) const
{
    const int line = lineOf(name);
    return line < 0 ? QString() : m_lines[line].mid(m_lines[line].indexOf(u'=') + 1);
}

void NameValueLines::setValue(const QString &name, const QString &value)
{
    const int line = lineOf(name);
    if (value.isEmpty()) {
        if (line >= 0)
            m_lines.removeAt(line);
    } else if (line >= 0) {
        m_lines[line] = name + u'=' + value;
    } else {
        m_lines.append(name + u'=' + value);
    }
}
