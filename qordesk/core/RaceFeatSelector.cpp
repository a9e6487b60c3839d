/*
 * Sets up a list selector over feats.db that shows the Name column in name order and filters on
 * InSource; each picked row's ID is written into the target's Feat_id.
 */
#include "qordesk/core/RaceFeatSelector.h"

RaceFeatSelector::RaceFeatSelector(TDataSet *target)
{
    Caption = QStringLiteral("Select Feats");
    TableName = QStringLiteral("feats.db");
    Columns = QStringLiteral("Name");
    ColumnWidths = QStringLiteral("200");
    IndexFields = QStringLiteral("Name");
    Filter = QStringLiteral("InSource");
    Target = target;
}

bool RaceFeatSelector::AddRecord(TDataSet *list)
{
    Set(Target, "Feat_id", Get(list, "ID"));
    return true;
}
