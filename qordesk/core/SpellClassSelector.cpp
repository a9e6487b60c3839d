/*
 * Sets up a selector over classes.db that lists, by Name with its Desc, only classes whose
 * SpellAtt is not empty.
 */
#include "qordesk/core/SpellClassSelector.h"

SpellClassSelector::SpellClassSelector(TDataSet *target)
{
    Caption = QStringLiteral("Select Spell Class(es)");
    TableName = QStringLiteral("classes.db");
    Columns = QStringLiteral("Name;Desc");
    ColumnWidths = QStringLiteral("80;200");
    IndexFields = QStringLiteral("Name");
    Filter = QStringLiteral("SpellAtt <> ''");
    Target = target;
}

bool SpellClassSelector::AddRecord(TDataSet *list)
{
    // Each pick adds a spell class for the current creature at level 1 with cast type 0; Class_ID
    // takes the class's Name, not an ID.
    Set(Target, "Creat_id", CurrentCreatureId());
    Set(Target, "Class_ID", Get(list, "Name"));
    Set(Target, "Class_Level", 1);
    Set(Target, "Cast_Type", 0);
    return true;
}
