/*
 * Reads the key of a known spell from a class list row or a spells_known row, and writes
 * spells_known and use rows for it. AddToKnown checks the open view first and then a count over
 * the whole table before it appends. Both writers cancel their appended row when Post throws and
 * then rethrow, so the data set is not left in insert state.
 */
#include "qordesk/creatures/CreatureSpellRows.h"

#include "platform/db/TField.h"
#include "platform/db/TQuery.h"
#include "platform/db/TTable.h"

#include <QVariantList>

CreatureSpellRows::KnownSpell CreatureSpellRows::FromAvailable(const TDataSet &available)
{
    // The braces follow KnownSpell's order: class, then level, then spell.
    return { available.FieldByName(QStringLiteral("Class_ID"))->AsString(),
        available.FieldByName(QStringLiteral("Level"))->AsInteger(),
        available.FieldByName(QStringLiteral("Spell_id"))->AsInteger() };
}

CreatureSpellRows::KnownSpell CreatureSpellRows::FromKnown(const TDataSet &known)
{
    return FromAvailable(known); // the same three fields
}

bool CreatureSpellRows::isKnown(TTable &known, int creatureId, const KnownSpell &spell)
{
    TQuery query;
    // The query runs on the table's own database, so it counts rows the table's view filters out.
    query.SetDatabase(known.Database());
    query.SetSQL(QStringLiteral("select count(*) as n from spells_known where Creat_id = :creature and "
                                "Class_ID = :class and Level = :level and Spell_id = :spell"));
    query.ParamByName(QStringLiteral("creature")).SetAsInteger(creatureId);
    query.ParamByName(QStringLiteral("class")).SetAsString(spell.classId);
    query.ParamByName(QStringLiteral("level")).SetAsInteger(spell.level);
    query.ParamByName(QStringLiteral("spell")).SetAsInteger(spell.spellId);
    query.Open();
    // Any count above 0 means the spell is already known.
    return query.FieldByName(QStringLiteral("n"))->AsInteger() > 0;
}

bool CreatureSpellRows::AddToKnown(TTable &known, int creatureId, const KnownSpell &spell)
{
    const QVariantList key { creatureId, spell.classId, spell.level, spell.spellId };
    const QString keyFields = QStringLiteral("Creat_id;Class_ID;Level;Spell_id");
    // A match found here also leaves the table on that row.
    if (known.Locate(keyFields, QVariant(key)))
        return false;
    // A level or memorised filter may hide the known row from the view: the table decides.
    if (isKnown(known, creatureId, spell))
        return false;
    known.Append();
    known.FieldByName(QStringLiteral("Creat_id"))->SetAsInteger(creatureId);
    known.FieldByName(QStringLiteral("Class_ID"))->SetAsString(spell.classId);
    known.FieldByName(QStringLiteral("Level"))->SetAsInteger(spell.level);
    known.FieldByName(QStringLiteral("Spell_id"))->SetAsInteger(spell.spellId);
    // A new known spell starts with no memorised count and caster level 0.
    known.FieldByName(QStringLiteral("Num"))->SetAsInteger(0);
    known.FieldByName(QStringLiteral("CasterLevel"))->SetAsInteger(0);
    try {
        known.Post();
    } catch (...) {
        // The half-written row is dropped before the error goes on to the caller.
        known.Cancel();
        throw;
    }
    return true;
}

void CreatureSpellRows::AddUse(TDataSet &uses, int creatureId, const KnownSpell &spell, int casterLevel)
{
    uses.Append();
    uses.FieldByName(QStringLiteral("Creat_id"))->SetAsInteger(creatureId);
    uses.FieldByName(QStringLiteral("Class_ID"))->SetAsString(spell.classId);
    // The slot is the spell's own level, not the caster's.
    uses.FieldByName(QStringLiteral("Level_Slot"))->SetAsInteger(spell.level);
    uses.FieldByName(QStringLiteral("Spell_id"))->SetAsInteger(spell.spellId);
    uses.FieldByName(QStringLiteral("Level_caster"))->SetAsInteger(casterLevel);
    try {
        uses.Post();
    } catch (...) {
        uses.Cancel();
        throw;
    }
}
