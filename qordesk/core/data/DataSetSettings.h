#pragma once

#include "qordesk/core/CoreGlobal.h"

#include "platform/db/TableDescription.h"

class QorQuery;
class QorTable;
class TDataSource;

// One table or query of a data module as the module declares it, with the data source over it. Empty
// texts mean "not set". A master or lookup data set in another module is named with that module's
// name in front ("dbCreature.dsClsFeatures").
template<class Module> struct DataSetSetting
{
    const char *name = "";
    QorTable *Module::*table = nullptr;
    QorQuery *Module::*query = nullptr;
    const char *sourceName = ""; // the data source over the data set; none when empty
    TDataSource *Module::*source = nullptr;
    bool packageSource = false; // a QorDataSource rather than the library's
    const char *tableName = "";
    const char *sql = ""; // a query's stored text, lines separated by "\n"
    const char *userDesc = "";
    const char *master = "";       // master data source
    const char *masterFields = ""; // also set without a master source
    const char *index = "";        // IndexFieldNames, or IndexName when indexIsName
    bool indexIsName = false;
    const char *fieldID = "";
    const char *counter = ""; // FieldIDGenerator
    const char *fieldDesc = "";
    const char *filter = ""; // Filtered when set
    const char *filterFields = "";
    const char *partner = ""; // another data source as partner; its own source when empty
    bool noPartner = false;
    bool errorHandlers = true; // OnDeleteError, OnEditError and OnPostError bound to DatasetError
};

// A lookup field a data module adds to one of its data sets.
struct QORDESK_CORE_EXPORT LookupFieldSetting
{
    const char *dataSet;
    const char *field;
    TFieldType type;
    int size;
    const char *lookupDataSet; // in this module, or "module.component"
    const char *keyFields;
    const char *lookupKeyFields;
    const char *resultField;
};

// The lookup fields of a creature's skills and feats. Both data modules keep a copy of those two tables,
// and both copies look up in the game data module's catalogues.
inline constexpr LookupFieldSetting creatureSkillAndFeatLookups[] = {
    { "tabCreat_Skills", "Ability", TFieldType::ftString, 3, "dmDb.tabSkillLookup", "skill_id", "ID", "att" },
    { "tabCreat_Skills", "Skill", TFieldType::ftString, 20, "dmDb.tabSkillLookup", "skill_id", "ID", "name" },
    { "tabCreat_Feats", "FeatName", TFieldType::ftString, 50, "dmDb.tabFeatLookup", "feat_id", "ID", "Name" },
};
