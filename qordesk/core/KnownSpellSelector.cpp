/*
 * Known-spell selector: lists the class_spells.db rows of one spell class and adds each as a known
 * spell of the current creature.
 */
#include "qordesk/core/KnownSpellSelector.h"

KnownSpellSelector::KnownSpellSelector(TDataSet *target, const QString &spellClass)
{
    Caption = QStringLiteral("Select Known Spells");
    TableName = QStringLiteral("class_spells.db");
    Columns = QStringLiteral("Level;Name");
    ColumnWidths = QStringLiteral("40;100");
    IndexFields = QStringLiteral("Class_ID");
    // Single quotes are doubled so the class name stays inside the filter literal, e.g. a'b gives
    // Class_ID = 'a''b'.
    Filter = QStringLiteral("Class_ID = '%1'").arg(QString(spellClass).replace(u'\'', QStringLiteral("''")));
    Target = target;
}

bool KnownSpellSelector::AddRecord(TDataSet *list)
{
    Set(Target, "Creat_id", CurrentCreatureId());
    Set(Target, "Spell_id", Get(list, "Spell_id"));
    Set(Target, "Level", Get(list, "Level"));
    // The caster level starts equal to the spell's level from the list row, and Num starts at 0.
    Set(Target, "CasterLevel", Get(list, "Level"));
    Set(Target, "Class_ID", Get(list, "Class_ID"));
    Set(Target, "Num", 0);
    return true;
}
