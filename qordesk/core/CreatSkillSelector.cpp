#include "qordesk/core/CreatSkillSelector.h"

CreatSkillSelector::CreatSkillSelector(TDataSet *target)
{
    Caption = QStringLiteral("Select Skills");
    TableName = QStringLiteral("skills.db");
    Columns = QStringLiteral("Att;Name");
    ColumnWidths = QStringLiteral("30;150");
    IndexFields = QStringLiteral("Name");
    Filter = QStringLiteral("InSource");
    Target = target;
}

bool CreatSkillSelector::AddRecord(TDataSet *list)
{
    Set(Target, "Skill_id", Get(list, "ID"));
    Set(Target, "Ranks_Inherent", 0);
    Set(Target, "Ranks", 0);
    Set(Target, "RanksFull", 0);
    return true;
}
