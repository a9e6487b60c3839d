/*
 * Skill selector for a creature; each chosen skill starts with zero in all three rank fields.
 */
#include "qordesk/core/CreatSkillSelector.h"

CreatSkillSelector::CreatSkillSelector(TDataSet *target)
{
    ListSkills(target);
}

bool CreatSkillSelector::AddRecord(TDataSet *list)
{
    Set(Target, "Skill_id", Get(list, "ID"));
    Set(Target, "Ranks_Inherent", 0);
    Set(Target, "Ranks", 0);
    Set(Target, "RanksFull", 0);
    return true;
}
