#include "qordesk/core/RaceSkillSelector.h"

RaceSkillSelector::RaceSkillSelector(TDataSet *target)
{
    Caption = QStringLiteral("Select Skills");
    TableName = QStringLiteral("skills.db");
    Columns = QStringLiteral("Att;Name");
    ColumnWidths = QStringLiteral("30;150");
    IndexFields = QStringLiteral("Name");
    Filter = QStringLiteral("InSource");
    Target = target;
}

bool RaceSkillSelector::AddRecord(TDataSet *list)
{
    Set(Target, "Skill_id", Get(list, "ID"));
    Set(Target, "RanksFull", 0);
    return true;
}
