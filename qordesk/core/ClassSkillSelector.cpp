/*
 * Skill selector for a class; each chosen skill's "ID" goes into the target's "Skill_id".
 */
#include "qordesk/core/ClassSkillSelector.h"

ClassSkillSelector::ClassSkillSelector(TDataSet *target)
{
    ListSkills(target);
}

bool ClassSkillSelector::AddRecord(TDataSet *list)
{
    Set(Target, "Skill_id", Get(list, "ID"));
    return true;
}
