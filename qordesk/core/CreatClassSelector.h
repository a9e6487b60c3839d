#pragma once

#include "qordesk/core/ListSelector.h"

// Picks rows of "classes.db" into the classes of the current creature.
class CreatClassSelector : public ListSelector
{
public:
    explicit CreatClassSelector(TDataSet *target);
    bool AddRecord(TDataSet *list) override;
};
