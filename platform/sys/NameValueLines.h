#pragma once

#include "platform/PlatformCoreGlobal.h"

#include "platform/sys/SysResult.h"

#include <QHash>
#include <QString>
#include <QStringList>

// A text of name=value lines, as the program's small settings files keep them: names are matched
// without regard to case, lines of other names (and lines without "=") are kept as they are, and setting
// a name to an empty value removes its line.
class PLATFORM_CORE_EXPORT NameValueLines
{
public:
    // A missing file reads as no lines; false (and no lines) only for a file that cannot be read.
    SysResult load(const QString &path);
    // Writes every line, each ended by CR LF, replacing the file only once it is complete.
    SysResult save(const QString &path) const;

    void setText(const QString &text);
    const QStringList &lines() const { return m_lines; }
    void clear();

    // The index of the first line of that name, -1 when there is none.
    int lineOf(const QString &name) const;
    // The text after the first "=" of that name's line; empty when there is none.
    QString value(const QString &name) const;
    void setValue(const QString &name, const QString &value);
    void append(const QString &line);

private:
    // Folded name to its first line, built at the first lookup: a file of many lines is read in time
    // that grows with its lines, not with their square.
    const QHash<QString, int> &index() const;
    static QString nameOf(const QString &line);

    QStringList m_lines;
    mutable QHash<QString, int> m_index;
    mutable bool m_indexed = false;
};
