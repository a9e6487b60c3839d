#pragma once

#include "qordesk/core/ListSelector.h"

// Picks rows of "skills.db" into the creature skills.
class CreatSkillSelector : public ListSelector
{
public:
    explicit CreatSkillSelector(TDataSet *target);
    bool AddRecord(TDataSet *list) override;
};
