/*
 * Splits a class's skill list into names at each ":", and can read that list from a class's Vars
 * text first.
 */
#include "qordesk/creatures/ClassSkillNames.h"

#include "qordesk/core/records/VarsMemo.h"

QStringList ClassSkillNames::Split(const QString &value)
{
    QStringList names;
    qsizetype start = 0;
    // Only text up to a ":" counts: "Climb:Swim" gives Climb alone, and the empty piece before the
    // first ":" of ":Climb:" is dropped.
    for (qsizetype colon = value.indexOf(u':'); colon >= 0; colon = value.indexOf(u':', start)) {
        const QString piece = value.mid(start, colon - start);
        if (!piece.isEmpty())
            names.append(piece);
        start = colon + 1;
    }
    return names;
}

QStringList ClassSkillNames::FromVars(const QString &vars, const QString &variable)
{
    return Split(VarsMemo(vars).value(variable));
}
