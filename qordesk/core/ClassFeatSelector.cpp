#include "qordesk/core/ClassFeatSelector.h"

ClassFeatSelector::ClassFeatSelector(TDataSet *target)
{
    Caption = QStringLiteral("Select Feats");
    TableName = QStringLiteral("feats.db");
    Columns = QStringLiteral("Name;Type");
    ColumnWidths = QStringLiteral("150;80");
    IndexFields = QStringLiteral("Name");
    Filter = QStringLiteral("InSource");
    Target = target;
}

bool ClassFeatSelector::AddRecord(TDataSet *list)
{
    Set(Target, "Feat_id", Get(list, "ID"));
    return true;
}
