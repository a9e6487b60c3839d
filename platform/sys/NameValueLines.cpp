/*
 * Holds the file as raw lines and looks names up through a lazily built index from folded name to
 * first line number. A removal clears m_indexed so the next lookup rebuilds the index, while
 * append keeps a built index current.
 */
#include "platform/sys/NameValueLines.h"

#include "platform/sys/TextFile.h"

#include <QFileInfo>

SysResult NameValueLines::load(const QString &path)
{
    // Cleared first, so a failed read leaves no lines.
    clear();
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
    // Trailing empty lines are dropped: "a=1" followed by CR LF splits into "a=1" and an empty
    // line, and only "a=1" stays.
    while (!m_lines.isEmpty() && m_lines.last().isEmpty())
        m_lines.removeLast();
    m_indexed = false;
}

void NameValueLines::clear()
{
    m_lines.clear();
    m_index.clear();
    m_indexed = false;
}

void NameValueLines::append(const QString &line)
{
    m_lines.append(line);
    if (!m_indexed || !line.contains(u'='))
        return;
    const QString name = nameOf(line);
    if (!m_index.contains(name))
        m_index.insert(name, int(m_lines.size()) - 1);
}

QString NameValueLines::nameOf(const QString &line)
{
    const qsizetype equals = line.indexOf(u'=');
    return equals < 0 ? QString() : line.left(equals).toCaseFolded();
}

const QHash<QString, int> &NameValueLines::index() const
{
    if (!m_indexed) {
        m_index.clear();
        // From the last line up, so that the first line of a name is the one kept.
        for (int i = int(m_lines.size()) - 1; i >= 0; --i) {
            if (m_lines[i].contains(u'='))
                m_index.insert(nameOf(m_lines[i]), i);
        }
        m_indexed = true;
    }
    return m_index;
}

int NameValueLines::lineOf(const QString &name) const
{
    return index().value(name.toCaseFolded(), -1);
}

QString NameValueLines::value(const QString &name) const
{
    const int line = lineOf(name);
    // The value runs from just after the first "=", so a=b=c gives b=c.
    return line < 0 ? QString() : m_lines[line].mid(m_lines[line].indexOf(u'=') + 1);
}

void NameValueLines::setValue(const QString &name, const QString &value)
{
    const int line = lineOf(name);
    if (value.isEmpty()) {
        if (line >= 0) {
            // Only the first line of the name goes; a later line of the same name, if there is
            // one, becomes the one found.
            m_lines.removeAt(line);
            m_indexed = false; // the lines after it moved up
        }
    } else if (line >= 0) {
        // The line is rewritten with the caller's spelling of the name; its position is unchanged,
        // so the index stays right.
        m_lines[line] = name + u'=' + value;
    } else {
        append(name + u'=' + value);
    }
}
