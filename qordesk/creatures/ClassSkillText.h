#pragma once

#include "qordesk/creatures/CreaturesGlobal.h"

#include <QString>
#include <QStringList>

// A class's skill assignment text: the names, each preceded by ":" and the whole closed by ":"
// (":Climb:Swim:"; an empty list is ":").
class QORDESK_CREATURES_EXPORT ClassSkillText
{
public:
    static bool Contains(const QString &text, const QString &name);
    static QString Join(const QStringList &names);
    // The text with the name in it (on) or out of it (off); the other names keep their order.
    static QString WithName(const QString &text, const QString &name, bool on);
    // What a skill is to a class by its two texts: 0 class skill, 1 cross-class skill, 2 neither. A
    // skill named in both is a class skill.
    static int Kind(const QString &classSkills, const QString &crossSkills, const QString &name);
};
