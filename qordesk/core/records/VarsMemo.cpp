/*
 * Holds a memo's non-blank lines in their order and edits them in place. indexOf finds the first
 * line whose text before its first "=" trims to the name exactly, and setValue replaces, appends
 * or removes that one line; variables() and text() read the same list back.
 */
#include "qordesk/core/records/VarsMemo.h"

namespace {

const QString lineEnd = QStringLiteral("\r\n");

QString nameOf(const QString &line)
{
    const qsizetype equals = line.indexOf(QLatin1Char('='));
    return equals < 0 ? QString() : line.left(equals).trimmed();
}

} // namespace

VarsMemo::VarsMemo(const QString &text)
{
    QString normalised = text;
    // CR LF pairs become LF before splitting; a lone CR stays inside its line.
    normalised.replace(lineEnd, QStringLiteral("\n"));
    for (const QString &line : normalised.split(QLatin1Char('\n'))) {
        // Blank and whitespace-only lines are dropped, so text() never gives them back.
        if (!line.trimmed().isEmpty())
            m_lines.append(line);
    }
}

int VarsMemo::indexOf(const QString &name) const
{
    for (int i = 0; i < m_lines.size(); ++i) {
        // The first matching line wins; a later line with the same name is never read or changed.
        if (m_lines.at(i).contains(QLatin1Char('=')) && nameOf(m_lines.at(i)) == name)
            return i;
    }
    return -1;
}

QString VarsMemo::value(const QString &name) const
{
    const int index = indexOf(name);
    if (index < 0)
        return QString();
    const QString &line = m_lines.at(index);
    // Everything after the first "=", untrimmed: "hp = 12" gives " 12" here but "12" from
    // variables().
    return line.mid(line.indexOf(QLatin1Char('=')) + 1);
}

void VarsMemo::setValue(const QString &name, const QString &value)
{
    const int index = indexOf(name);
    // An empty value removes only the first line of that name.
    if (value.isEmpty()) {
        if (index >= 0)
            m_lines.removeAt(index);
        return;
    }
    const QString line = name + QLatin1Char('=') + value;
    if (index >= 0)
        m_lines[index] = line;
    else
        m_lines.append(line);
}

QList<std::pair<QString, QString>> VarsMemo::variables() const
{
    QList<std::pair<QString, QString>> result;
    for (const QString &line : m_lines) {
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals >= 0)
            result.append({ line.left(equals).trimmed(), line.mid(equals + 1).trimmed() });
    }
    return result;
}

QString VarsMemo::text() const
{
    QString joined;
    // Every line ends with CR LF, the last one too; an empty memo gives an empty string.
    for (const QString &line : m_lines)
        joined += line + lineEnd;
    return joined;
}
