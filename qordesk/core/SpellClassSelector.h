#pragma once

#include "qordesk/core/ListSelector.h"

// Picks rows of "classes.db" into the spell classes of the current creature.
class SpellClassSelector : public ListSelector
{
public:
    explicit SpellClassSelector(TDataSet *target);
    bool AddRecord(TDataSet *list) override;
};
