/*
 * Builds, searches and edits a class's ":"-delimited skill text, and ranks a skill by a class's
 * class and cross-class texts.
 */
#include "qordesk/creatures/ClassSkillText.h"

bool ClassSkillText::Contains(const QString &text, const QString &name)
{
    // Both colons are matched, so "Swim" is not found in ":Swimming:".
    return text.contains(u':' + name + u':');
}

QString ClassSkillText::Join(const QStringList &names)
{
    QString text = QStringLiteral(":");
    for (const QString &name : names)
        text += name + u':';
    return text;
}

QString ClassSkillText::WithName(const QString &text, const QString &name, bool on)
{
    // Every copy of the name is removed first, so a name turned on appears once, at the end.
    QStringList names = text.split(u':', Qt::SkipEmptyParts);
    names.removeAll(name);
    if (on)
        names.append(name);
    return Join(names);
}

int ClassSkillText::Kind(const QString &classSkills, const QString &crossSkills, const QString &name)
{
    if (Contains(classSkills, name))
        return 0;
    return Contains(crossSkills, name) ? 1 : 2;
}
