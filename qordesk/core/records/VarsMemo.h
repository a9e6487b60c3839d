#pragma once

#include "qordesk/core/CoreGlobal.h"

#include <QString>
#include <QStringList>

// A Vars memo: one "name=value" line per variable, each ended by a carriage return and line feed. The
// first "=" of a line separates name and value; names are compared with regard to case. Lines without
// "=" are kept as they stand.
class QORDESK_CORE_EXPORT VarsMemo
{
public:
    explicit VarsMemo(const QString &text = QString());

    // The value of a variable; null when the memo has none of that name.
    QString value(const QString &name) const;
    // Sets a variable, appending it when missing; an empty value removes it.
    void setValue(const QString &name, const QString &value);

    // Each line holding "=" as name (trimmed) and value (trimmed).
    QList<std::pair<QString, QString>> variables() const;

    QString text() const;

private:
    int indexOf(const QString &name) const;

    QStringList m_lines;
};
