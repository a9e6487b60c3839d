#pragma once

#include "qordesk/core/ListSelector.h"

// Picks rows of "feats.db" into the feats of a race.
class RaceFeatSelector : public ListSelector
{
public:
    explicit RaceFeatSelector(TDataSet *target);
    bool AddRecord(TDataSet *list) override;
};
