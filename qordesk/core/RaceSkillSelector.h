#pragma once

#include "qordesk/core/ListSelector.h"

// Picks rows of "skills.db" into the skills of a race.
class RaceSkillSelector : public ListSelector
{
public:
    explicit RaceSkillSelector(TDataSet *target);
    bool AddRecord(TDataSet *list) override;
};
