#pragma once

#include "qordesk/core/ListSelector.h"

// Picks rows of "skills.db" into the skills of a class.
class ClassSkillSelector : public ListSelector
{
public:
    explicit ClassSkillSelector(TDataSet *target);
    bool AddRecord(TDataSet *list) override;
};
