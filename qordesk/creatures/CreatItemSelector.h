#pragma once

#include "qordesk/creatures/CreaturesGlobal.h"

#include "qordesk/core/records/ListSelector.h"

// The list selection's row operation for items: each chosen catalogue item becomes an item instance of
// the target.
class QORDESK_CREATURES_EXPORT CreatItemSelector : public ListSelector
{
public:
    bool AddRecord(TDataSet *list) override;
};
