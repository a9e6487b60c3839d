/*
 * Class selector for the current creature: lists classes.db rows passing "InSource", indexed on
 * "Name", and adds each pick at level 1.
 */
#include "qordesk/core/CreatClassSelector.h"

CreatClassSelector::CreatClassSelector(TDataSet *target)
{
    Caption = QStringLiteral("Select Classes");
    TableName = QStringLiteral("classes.db");
    Columns = QStringLiteral("Name;Desc");
    ColumnWidths = QStringLiteral("30;150");
    IndexFields = QStringLiteral("Name");
    Filter = QStringLiteral("InSource");
    Target = target;
}

bool CreatClassSelector::AddRecord(TDataSet *list)
{
    Set(Target, "Being_ID", CurrentCreatureId());
    // The class is stored by its "Name", not an ID; Level and Level_Base both start at 1.
    Set(Target, "Class_ID", Get(list, "Name"));
    Set(Target, "Level", 1);
    Set(Target, "Level_Base", 1);
    return true;
}
