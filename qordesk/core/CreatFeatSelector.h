#pragma once

#include "qordesk/core/ListSelector.h"

// Picks rows of "feats.db" into the creature feats.
class CreatFeatSelector : public ListSelector
{
public:
    explicit CreatFeatSelector(TDataSet *target);
    bool AddRecord(TDataSet *list) override;
};
