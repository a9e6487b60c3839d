/*
 * Keeps a creature record's target fields consistent and passes its creature target on to the rule
 * scripts. Update works on the record the data set stands on, inside the edit scope
 * DbEnsureEditable holds: it normalises Target_type through TypeIndex and TypeText, fills Target_x
 * and Target_y from a given point or from the target creature's row read by openCreature, then
 * writes Target_range and Target_desc. StoreRuleTarget reads the same fields and runs a script
 * from ActionScripts. Both read the module-wide dmDb, and StoreRuleTarget also reads manager.
 */
#include "qordesk/encounters/CreatureTarget.h"

#include "platform/db/TDataSet.h"
#include "platform/db/TField.h"
#include "platform/db/TQuery.h"
#include "qordesk/core/data/DbEnsureEditable.h"
#include "qordesk/core/data/TdmDb.h"
#include "qordesk/core/services/QORmanager.h"
#include "qordesk/encounters/ActionScripts.h"

#include <cmath>

namespace {
// Callers dereference the result without a check, so each name passed must be a field of the data
// set.
TField *field(TDataSet &data, const char *name)
{
    return data.FieldByName(QLatin1String(name));
}

// The creature's row (Name, loc_x, loc_y); false when the ID names no creature.
bool openCreature(TQuery &row, int id)
{
    // No query runs without a database or for an ID of 0 or below, so a Target_id left at 0 always
    // reads as no creature.
    if (!dmDb || !dmDb->db || id <= 0)
        return false;
    row.SetDatabase(dmDb->db);
    row.SetSQL(QStringLiteral("select Name, loc_x, loc_y from being where ID = :id"));
    row.ParamByName(QStringLiteral("id")).SetAsInteger(id);
    row.Open();
    return row.Active() && !row.Eof();
}

double cutToTenths(double value)
{
    // Truncates toward zero rather than rounding: 12.37 gives 123.7, then 123, then 12.3; -12.37
    // gives -12.3.
    return std::trunc(value * 10) * 0.1;
}
} // namespace

QString CreatureTarget::TypeText(int type)
{
    // These texts are what Target_type stores and what TypeIndex compares against, so renaming one
    // would make stored records read as -1.
    switch (type) {
    case Creature:
        return QStringLiteral("Creature");
    case Location:
        return QStringLiteral("Location");
    default:
        return QStringLiteral("None");
    }
}

int CreatureTarget::TypeIndex(const QString &text)
{
    // Case-insensitive, so "location" gives 1; any other text gives -1, which Update turns into
    // None.
    for (const int type : { Creature, Location, None })
        if (text.compare(TypeText(type), Qt::CaseInsensitive) == 0)
            return type;
    return -1;
}

CreatureTarget::Result CreatureTarget::Update(TDataSet &creature, int type, double x, double y)
{
    Result result;
    // With no record nothing is written, and the default Result (range 0, found true) comes back.
    if (!creature.Active() || creature.IsEmpty())
        return result;
    DbEnsureEditable editable(&creature);
    // With type -1 and a stored "creature", type becomes 0.
    if (type < 0)
        type = TypeIndex(field(creature, "Target_type")->AsString());
    if (type != Creature && type != Location)
        type = None;
    field(creature, "Target_type")->SetAsString(TypeText(type));
    QString desc = TypeText(type);
    // Until a creature or a point is picked there is nothing to measure to: no range, never the
    // distance to the map's corner.
    bool picked = true;
    if (type != None) {
        desc += QStringLiteral(": ");
        if (type == Location) {
            // Both -1 keeps the stored point; if only one is -1, both are still written, so (-1,
            // 5.55) stores -1 and 5.5.
            if (x != -1 || y != -1) {
                field(creature, "Target_x")->SetAsFloat(cutToTenths(x));
                field(creature, "Target_y")->SetAsFloat(cutToTenths(y));
            }
            // A point left from an earlier target still counts as picked.
            picked = !field(creature, "Target_x")->IsNull() && !field(creature, "Target_y")->IsNull();
            desc += QString::asprintf("(%0.1lf,%0.1lf)", field(creature, "Target_x")->AsFloat(),
                field(creature, "Target_y")->AsFloat());
        } else {
            // Only a creature can be a creature target: an ID of anything else keeps the stored point.
            TQuery target;
            result.found = openCreature(target, field(creature, "Target_id")->AsInteger());
            picked = result.found;
            if (result.found) {
                // The target creature's current place is copied, so the range below measures to
                // where that creature stands now.
                field(creature, "Target_x")->SetAsFloat(target.FieldByName(QStringLiteral("loc_x"))->AsFloat());
                field(creature, "Target_y")->SetAsFloat(target.FieldByName(QStringLiteral("loc_y"))->AsFloat());
                desc += target.FieldByName(QStringLiteral("Name"))->AsString();
            } else {
                desc += QStringLiteral("?");
            }
        }
        // Plain Euclidean distance: a creature at (0,0) and a target at (3,4) gives 5.
        if (picked)
            result.range
                = std::hypot(field(creature, "Target_x")->AsFloat() - field(creature, "loc_x")->AsFloat(),
                    field(creature, "Target_y")->AsFloat() - field(creature, "loc_y")->AsFloat());
    }
    // For None, picked stays true, so 0 is stored rather than an empty field. The stored range
    // drops the fraction (7.9 becomes 7), while result.range keeps it.
    if (picked)
        field(creature, "Target_range")->SetAsFloat(std::trunc(result.range));
    else
        field(creature, "Target_range")->Clear();
    // The field holds 40 characters.
    field(creature, "Target_desc")->SetAsString(desc.left(40));
    return result;
}

void CreatureTarget::StoreRuleTarget(TDataSet &creature)
{
    // Without manager or a record, no script runs, so the rule target keeps its previous value.
    if (!manager || !creature.Active() || creature.IsEmpty())
        return;
    int target = 0;
    // Only a Creature target whose ID still finds a row is passed on; every other case sends an
    // empty text.
    if (TypeIndex(field(creature, "Target_type")->AsString()) == Creature) {
        TQuery row;
        if (openCreature(row, field(creature, "Target_id")->AsInteger()))
            target = field(creature, "Target_id")->AsInteger();
    }
    manager->RunScript(ActionScripts::StoreTargetIds(target > 0 ? QString::number(target) : QString()));
}
