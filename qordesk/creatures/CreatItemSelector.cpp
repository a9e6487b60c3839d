/*
 * Turns a chosen catalogue row into an item instance row of the target data set.
 */
#include "qordesk/creatures/CreatItemSelector.h"

#include "platform/db/TDataSet.h"
#include "qordesk/creatures/ItemInstances.h"

bool CreatItemSelector::AddRecord(TDataSet *list)
{
    if (!Target || !list)
        return false;
    // A row already being inserted or edited is filled as it is; otherwise a new row is appended.
    if (Target->State() != TDataSetState::dsInsert && Target->State() != TDataSetState::dsEdit)
        Target->Append();
    ItemInstances::FillFromCatalogue(*Target, *list, QStringLiteral(":ID:"));
    return true;
}
