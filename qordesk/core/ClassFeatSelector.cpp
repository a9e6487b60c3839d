/*
 * Feat selector for a class; each chosen feat's "ID" goes into the target's "Feat_id".
 */
#include "qordesk/core/ClassFeatSelector.h"

ClassFeatSelector::ClassFeatSelector(TDataSet *target)
{
    ListFeats(target);
}

bool ClassFeatSelector::AddRecord(TDataSet *list)
{
    Set(Target, "Feat_id", Get(list, "ID"));
    return true;
}
