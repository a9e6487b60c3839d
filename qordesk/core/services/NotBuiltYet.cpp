/*
 * Writes each name's "not built yet" line to the debug log only the first time that name is
 * reported, remembering logged names in a static set for the rest of the run.
 */
#include "qordesk/core/services/NotBuiltYet.h"

#include "qordesk/core/services/DebugLog.h"

#include <QSet>
#include <QString>

void NotBuiltYet(const char *name)
{
    static QSet<QString> logged;
    const QString text = QString::fromLatin1(name);
    if (logged.contains(text))
        return;
    logged.insert(text);
    WriteDebugLog(QStringLiteral("%1: not built yet").arg(text));
}
