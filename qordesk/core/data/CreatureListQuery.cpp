#include "qordesk/core/data/CreatureListQuery.h"

namespace CreatureListQuery {

const char *const storedSql = "Select Being.ID, Being.Init_Order from Being, config\n"
                              " Where being.ID_map = config.currentMap\n"
                              " Order by Being.Init_Order";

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

} // namespace CreatureListQuery
