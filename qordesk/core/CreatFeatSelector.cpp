#include "qordesk/core/CreatFeatSelector.h"

CreatFeatSelector::CreatFeatSelector(TDataSet *target)
{
    Caption = QStringLiteral("Select Feats");
    TableName = QStringLiteral("feats.db");
    Columns = QStringLiteral("Name;Type");
    ColumnWidths = QStringLiteral("150;80");
    IndexFields = QStringLiteral("Name");
    Filter = QStringLiteral("InSource");
    Target = target;
}

bool CreatFeatSelector::AddRecord(TDataSet *list)
{
    Set(Target, "Feat_id", Get(list, "ID"));
    Set(Target, "Active", 1);
    Set(Target, "RepeatNo", Get(list, "Multiples").toBool() ? 99 : 1);
    Set(Target, "From", QStringLiteral("Chosen"));
    return true;
}
