/*
 * Adds a chosen list row to a target table through the ListSelector dialog. Each Kind maps to one
 * entry of a static table that gives the caption, the source table, its columns and filter, and
 * the fills, which turn the chosen list row into the field values of the new target record. The
 * constructor copies that entry into the inherited settings, and AddRecord applies the fills once
 * the user picks a row.
 */
#include "qordesk/core/records/RecordSelector.h"

#include "platform/db/TField.h"
#include "platform/db/TQuery.h"
#include "qordesk/core/data/TdmDb.h"

#include <functional>
#include <initializer_list>

namespace {

// Where a field of the new target record takes its value from.
struct Fill
{
    const char *field;
    // Called with the chosen list row, and returns what the target field is set to.
    std::function<QVariant(const TDataSet *list)> value;
};

// A field of the chosen row.
Fill fromList(const char *field, const char *listField)
{
    // The listField pointer is kept, not copied, so it must name a string that lives as long as
    // the table, as the literals here do.
    return { field, [listField](const TDataSet *list) { return ListSelector::Get(list, listField); } };
}

Fill constant(const char *field, const QVariant &value)
{
    return { field, [value](const TDataSet *) { return value; } };
}

Fill currentCreature(const char *field)
{
    return { field, [](const TDataSet *) { return QVariant(ListSelector::CurrentCreatureId()); } };
}

struct SelectorRow
{
    RecordSelector::Kind kind;
    const char *caption;
    const char *table;
    const char *columns;
    const char *widths;
    const char *headings; // empty: the field names
    // A filter without "%1" is used unchanged.
    const char *filter; // "%1" stands for the spell class, quoted
    std::vector<Fill> fills;
};

const char *const skillsCaption = "Select Skills";
const char *const featsCaption = "Select Feats";

const std::vector<SelectorRow> &rows()
{
    using K = RecordSelector::Kind;
    static const std::vector<SelectorRow> table {
        { K::ClassFeat, featsCaption, "feats.db", "Name;TypeFeat", "150;80", "Name;Type", "InSource",
            { fromList("Feat_id", "ID") } },
        { K::ClassSkill, skillsCaption, "skills.db", "Att;Name", "30;150", "", "InSource",
            { fromList("Skill_id", "ID") } },
        { K::CreatClass, "Select Classes", "classes.db", "Name;Desc", "30;150", "", "InSource",
            { currentCreature("Being_ID"), fromList("Class_ID", "Name"), constant("Level", 1),
                constant("Level_Base", 1) } },
        { K::CreatFeat, featsCaption, "feats.db", "Name;TypeFeat", "150;80", "Name;Type", "InSource",
            { fromList("Feat_id", "ID"), constant("Active", 1),
                { "RepeatNo",
                    [](const TDataSet *list) {
                        // A feat that may be taken again counts up to 99 times.
                        return QVariant(ListSelector::Get(list, "Multiples").toBool() ? 99 : 1);
                    } },
                constant("From", QStringLiteral("Chosen")) } },
        { K::CreatSkill, skillsCaption, "skills.db", "Att;Name", "30;150", "", "InSource",
            { fromList("Skill_id", "ID"), constant("Ranks_Inherent", 0), constant("Ranks", 0),
                constant("RanksFull", 0) } },
        { K::KnownSpell, "Select Known Spells", "class_spells.db", "Level;Name", "40;100", "",
            "Class_ID = %1",
            { currentCreature("Creat_id"), fromList("Spell_id", "Spell_id"), fromList("Level", "Level"),
                fromList("CasterLevel", "Level"), fromList("Class_ID", "Class_ID"), constant("Num", 0) } },
        { K::RaceFeat, featsCaption, "feats.db", "Name", "200", "", "InSource",
            { fromList("Feat_id", "ID") } },
        { K::RaceSkill, skillsCaption, "skills.db", "Att;Name", "30;150", "", "InSource",
            { fromList("Skill_id", "ID"), constant("RanksFull", 0) } },
        { K::SpellClass, "Select Spell Class(es)", "classes.db", "Name;Desc", "80;200", "", "SpellAtt <> ''",
            { currentCreature("Creat_id"), fromList("Class_ID", "Name"), constant("Class_Level", 1) } },
    };
    return table;
}

const SelectorRow &rowOf(RecordSelector::Kind kind)
{
    for (const SelectorRow &row : rows()) {
        if (row.kind == kind)
            return row;
    }
    // A kind that is missing from the table falls back to the first entry, ClassFeat.
    return rows().front();
}

} // namespace

RecordSelector::RecordSelector(Kind kind, TDataSet *target, const QString &spellClass)
    : m_kind(kind)
{
    const SelectorRow &row = rowOf(kind);
    Caption = QLatin1String(row.caption);
    TableName = QLatin1String(row.table);
    Columns = QLatin1String(row.columns);
    ColumnWidths = QLatin1String(row.widths);
    ColumnHeadings = QLatin1String(row.headings);
    // Known spells are indexed by their class, and every other list by name.
    IndexFields = kind == Kind::KnownSpell ? QStringLiteral("Class_ID") : QStringLiteral("Name");
    Filter = QLatin1String(row.filter);
    if (Filter.contains(QLatin1String("%1"))) {
        // The filter language's string literal: single quotes, doubled inside.
        Filter = Filter.arg(u'\'' + QString(spellClass).replace(u'\'', QStringLiteral("''")) + u'\'');
    }
    Target = target;
}

bool RecordSelector::AddRecord(TDataSet *list)
{
    // A creature's spell classes have no key that would refuse the same class twice.
    if (m_kind == Kind::SpellClass && dmDb) {
        TQuery query;
        query.SetDatabase(dmDb->db);
        TdmDb::SetQuery(&query,
            QStringLiteral("select count(*) from creat_spell_class where Creat_id = :creature and "
                           "lower(Class_ID) = lower(:name)"),
            { { QStringLiteral("creature"), CurrentCreatureId() },
                { QStringLiteral("name"), Get(list, "Name") } });
        query.Open();
        if (query.Fields().at(0)->AsInteger() > 0)
            return false;
    }
    // The fills are applied in the table's order, and each writes one field of the target record.
    for (const Fill &fill : rowOf(m_kind).fills)
        Set(Target, fill.field, fill.value(list));
    return true;
}
