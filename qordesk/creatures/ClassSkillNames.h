#pragma once

#include "qordesk/creatures/CreaturesGlobal.h"

#include <QString>
#include <QStringList>

// The skill names a class keeps in a Vars value ("V_Class", "V_Cross"), each closed by ":".
class QORDESK_CREATURES_EXPORT ClassSkillNames
{
public:
    // Every non-empty name followed by ":"; a last piece without its ":" is not a name.
    static QStringList Split(const QString &value);
    // The names of the class's Vars variable.
    static QStringList FromVars(const QString &vars, const QString &variable);
};
