#include "qordesk/creatures/CreatureSpellFilters.h"

#include "qordesk/core/script/LeadingInteger.h"

#include <QStringList>

const QString CreatureSpellFilters::allLevels = QStringLiteral("All");

QString CreatureSpellFilters::quoted(const QString &text)
{
    QString escaped = text;
    escaped.replace(u'\'', QStringLiteral("''"));
    return u'\'' + escaped + u'\'';
}

QString CreatureSpellFilters::ClassFilter(
    bool hasSpellClasses, const QString &classId, const QString &spellClasses, const QString &level)
{
    if (!hasSpellClasses)
        return QStringLiteral("(Class_ID = '(none)')");
    QString filter = QStringLiteral("(Class_ID = %1)").arg(quoted(classId));
    for (const QString &entry : spellClasses.split(u',')) {
        const QString further = entry.trimmed();
        if (!further.isEmpty())
            filter += QStringLiteral(" OR (Class_ID = %1)").arg(quoted(further));
    }
    if (level != allLevels)
        filter = QStringLiteral("(Level = %1) AND (%2)").arg(leadingInteger(level)).arg(filter);
    return filter;
}

QString CreatureSpellFilters::KnownFilter(const QString &level, bool memorisedOnly)
{
    QString filter;
    if (memorisedOnly)
        filter = QStringLiteral("(Num > 0 )");
    if (level != allLevels) {
        if (memorisedOnly)
            filter += QStringLiteral(" AND ");
        filter += QStringLiteral(" (Level = %1)").arg(leadingInteger(level));
    }
    return filter;
}
