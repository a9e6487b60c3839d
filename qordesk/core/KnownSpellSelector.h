#pragma once

#include "qordesk/core/ListSelector.h"

// Picks rows of "class_spells.db" into the known spells of the current creature;
// the list holds the spells of one spell class.
class KnownSpellSelector : public ListSelector
{
public:
    KnownSpellSelector(TDataSet *target, const QString &spellClass);
    bool AddRecord(TDataSet *list) override;
};
