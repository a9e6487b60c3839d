#include "qordesk/core/ClassSkillSelector.h"

ClassSkillSelector::ClassSkillSelector(TDataSet *target)
{
    Caption = QStringLiteral("Select Skills");
    TableName = QStringLiteral("skills.db");
    Columns = QStringLiteral("Att;Name");
    ColumnWidths = QStringLiteral("30;150");
    IndexFields = QStringLiteral("Name");
    Filter = QStringLiteral("InSource");
    Target = target;
}

bool ClassSkillSelector::AddRecord(TDataSet *list)
{
    Set(Target, "Skill_id", Get(list, "ID"));
    return true;
}
