#pragma once

#include "qordesk/core/ListSelector.h"

// Picks rows of "feats.db" into the feats of a class.
class ClassFeatSelector : public ListSelector
{
public:
    explicit ClassFeatSelector(TDataSet *target);
    bool AddRecord(TDataSet *list) override;
};
