/*
 * Builds the SQL of the creature list. One stored text and one lookup table are shared by both
 * data modules. A separate statement per view takes its WHERE clause and bound parameters from the
 * view number and the current context, and the order argument chooses its ORDER BY. Callers bind
 * the params map to the named placeholders in sql.
 */
#include "qordesk/core/data/CreatureListQuery.h"

namespace CreatureListQuery {

const char *const storedSql = "Select Being.ID, Being.Init_Order from Being, config\n"
                              " Where being.ID_map = config.currentMap\n"
                              " Order by Being.Init_Order";

// Expands the fixed table into one LookupFieldSetting per entry, each keyed from the query's ID to
// the creature data set's ID and reading the named creature field; every integer entry has size 0.
std::vector<LookupFieldSetting> lookupFields(const char *query, const char *creatureLookup)
{
    struct Field
    {
        const char *name;
        TFieldType type;
        int size;
        const char *creatureField;
    };
    using enum TFieldType;
    static const Field fields[] = {
        { "LkActive", ftInteger, 0, "Activ" },
        { "LkHp", ftInteger, 0, "Hp" },
        { "LkAC", ftInteger, 0, "AC" },
        { "LkInitResult", ftInteger, 0, "Init_Result" },
        { "LkFlatFt", ftInteger, 0, "FlatFooted" },
        { "LkInitRoll", ftInteger, 0, "Init_Roll" },
        { "LkInitMod", ftInteger, 0, "Init_mod" },
        { "LkInitTodo", ftInteger, 0, "Init_ToDo" },
        { "LkName", ftString, 50, "Name" },
        { "LkEncStatus", ftInteger, 0, "InEncounter" },
        { "LkPlayerEnc", ftInteger, 0, "PlayerEncounter" },
        { "LkConditions", ftString, 500, "CondSummary" },
    };
    std::vector<LookupFieldSetting> lookups;
    for (const Field &f : fields)
        lookups.push_back({ query, f.name, f.type, f.size, creatureLookup, "ID", "ID", f.creatureField });
    return lookups;
}

Statement statement(int view, int order, const Context &context)
{
    const QString columns = QStringLiteral("Select Being.ID, Being.Name, Being.Init_Order from Being");
    const QString plain = QStringLiteral("Select Being.ID, Being.Init_Order from Being");
    // Order 0 sorts by Init_Order and any other value by Name; for example, order 1 gives " Order
    // by Being.Name ".
    const QString orderBy = QStringLiteral(" Order by Being.")
        + (order == 0 ? QStringLiteral("Init_Order ") : QStringLiteral("Name "));
    // A missing key reads as 0, as an integer read of an empty field does.
    auto id = [](const QVariant &value) { return value.isNull() ? QVariant(0) : QVariant(value.toInt()); };
    Statement result;
    switch (view) {
    case BattleMap:
        result.sql = columns + QStringLiteral(", config Where being.ID_map = :map") + orderBy;
        result.params.insert(QStringLiteral("map"), id(context.currentMap));
        break;
    case CurrentAdventure:
        result.sql = columns + QStringLiteral(", config Where being.ID_adventure = :adventure") + orderBy;
        result.params.insert(QStringLiteral("adventure"), id(context.currentAdventure));
        break;
    case ActiveGroups:
        result.sql = columns
            + QStringLiteral(", groups g1 Where being.group_id = g1.ID AND g1.IsActive = true") + orderBy;
        break;
    case Group:
        // A null group, or one whose text is empty, lists every creature with the plain two-column
        // select, with no ordering and no parameter.
        if (context.groupId.isNull() || context.groupId.toString().isEmpty()) {
            result.sql = plain;
        } else {
            result.sql = columns
                + QStringLiteral(", groups g1 Where (Being.group_id = g1.id) \tAND (group_id = :group)")
                + orderBy;
            // id() turns a group text that is not a number into 0, because toInt fails to 0; for
            // example, "12" binds 12 and "x" binds 0.
            result.params.insert(QStringLiteral("group"), id(context.groupId));
        }
        break;
    case Race:
        if (context.raceId.isNull() || context.raceId.toString().isEmpty()) {
            result.sql = plain + orderBy;
        } else {
            result.sql = columns + QStringLiteral("  Where (Being.race_id  = :race)") + orderBy;
            result.params.insert(QStringLiteral("race"), id(context.raceId));
        }
        break;
    case All:
        result.sql = columns + QStringLiteral(" Where Being.ID  > 0") + orderBy;
        break;
    case InEncounter:
        result.sql = columns + QStringLiteral(" Where InEncounter > 0") + orderBy;
        break;
    case AllUngrouped:
        result.sql = columns + QStringLiteral(" Where Group_id = 0") + orderBy;
        break;
    // An unknown view returns here, before the semicolon is added, so both sql and params stay
    // empty.
    default:
        return result;
    }
    // Every known view ends with a terminating semicolon.
    result.sql += u';';
    return result;
}

} // namespace CreatureListQuery
