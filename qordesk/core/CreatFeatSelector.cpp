/*
 * Feat selector for a creature; each pick is active and marked "Chosen".
 */
#include "qordesk/core/CreatFeatSelector.h"

CreatFeatSelector::CreatFeatSelector(TDataSet *target)
{
    ListFeats(target);
}

bool CreatFeatSelector::AddRecord(TDataSet *list)
{
    Set(Target, "Feat_id", Get(list, "ID"));
    Set(Target, "Active", 1);
    // Feats whose "Multiples" is true get a repeat count of 99, all others 1.
    Set(Target, "RepeatNo", Get(list, "Multiples").toBool() ? 99 : 1);
    Set(Target, "From", QStringLiteral("Chosen"));
    return true;
}
