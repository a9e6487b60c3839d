/*
 * Picks skills for a race: each picked row's ID goes to Skill_id, and RanksFull starts at zero.
 */
#include "qordesk/core/RaceSkillSelector.h"

RaceSkillSelector::RaceSkillSelector(TDataSet *target)
{
    ListSkills(target);
}

bool RaceSkillSelector::AddRecord(TDataSet *list)
{
    Set(Target, "Skill_id", Get(list, "ID"));
    Set(Target, "RanksFull", 0);
    return true;
}
