/*
 * Builds the creature data module on the game database and wires it to the game data module. The
 * constructor creates every table, query and data source from a settings array and adds lookup
 * fields from tables of rows. It links masters within the module and in both directions with
 * TdmDb, and routes data-set errors to the game data. Only then does it publish itself as the
 * global dbCreature and a script object. bindHandlers installs the insert and post handlers that
 * fill defaults, compile modifier expressions, forward posts to the game data and follow the
 * current adventure's map.
 */
#include "qordesk/core/data/TdbCreature.h"

#include "platform/db/TDataSource.h"
#include "platform/db/TDatabase.h"
#include "platform/db/TField.h"
#include "qordesk/core/data/CreatureListQuery.h"
#include "qordesk/core/data/TdmDb.h"
#include "qordesk/core/records/CreatureRecords.h"
#include "qordesk/core/records/ModifierLine.h"
#include "qordesk/core/script/ScriptObjects.h"
#include "qordesk/core/services/ProgramFrame.h"
#include "qordesk/core/services/QORmanager.h"

// Set by the most recently constructed module and cleared only by that module's destructor.
TdbCreature *dbCreature = nullptr;

namespace {

// Each macro stringizes its argument, so a setting's name and its member pointer cannot drift
// apart: TABLE(tabCls) gives .name = "tabCls", .table = &TdbCreature::tabCls.
#define TABLE(component) .name = #component, .table = &TdbCreature::component
#define QUERY(component) .name = #component, .query = &TdbCreature::component
// The master strings of the settings name these sources, either of this module ("dsCls") or of the
// game data module ("dmDb.dsBeing"). In the array each master of this module comes before its
// details; for example tabSpellUse follows dsSpellsKnown, which follows dsCreatSpellClass.
#define SOURCE(component) .sourceName = #component, .source = &TdbCreature::component

// Every data set of the module in component order, the order they open in.
const DataSetSetting<TdbCreature> dataSetSettings[] = {
    { TABLE(tabBeingLookup), SOURCE(dsBeingLookup), .packageSource = true, .tableName = "being.DB",
        .userDesc = "CreatureLookup", .index = "ID", .fieldDesc = "Name" },
    { TABLE(tabBeingInitiative), SOURCE(dsBeingInitiative), .tableName = "being.DB",
        .userDesc = "CreatureInitiative", .index = "Init_Order;ID", .fieldDesc = "Name" },
    { QUERY(qrySecBeingsView), SOURCE(dsSecBeingsView), .packageSource = true,
        .sql = CreatureListQuery::storedSql, .userDesc = "CreatureSecList", .fieldID = "ID",
        .fieldDesc = "LkName" },
    { TABLE(tabCls), SOURCE(dsCls), .packageSource = true, .tableName = "classes.DB", .userDesc = "Classes",
        .index = "name", .fieldDesc = "name", .filter = "inSource = true" },
    { TABLE(tabClsFeatures), SOURCE(dsClsFeatures), .packageSource = true, .tableName = "class_features.DB",
        .userDesc = "ClassAbilities", .master = "dsCls", .masterFields = "name", .index = "Class_ID",
        .fieldID = "ID", .counter = "idClassMisc" },
    { TABLE(tabClsFeats), SOURCE(dsClsFeats), .packageSource = true, .tableName = "class_feats.db",
        .userDesc = "ClassFeats", .master = "dsCls", .masterFields = "name",
        .index = "Class_id;Feat_id;SubType" },
    { TABLE(tabSpellCls), SOURCE(dsSpellCls), .packageSource = true, .tableName = "spell_classes.DB",
        .userDesc = "ClassSpellClasses", .master = "dsCls", .masterFields = "name", .index = "Class_ID" },
    { TABLE(tabClassItems), SOURCE(dsClassItems), .packageSource = true, .tableName = "itemclass.DB",
        .userDesc = "ClassItems", .master = "dsCls", .masterFields = "name", .index = "o_class",
        .indexIsName = true, .fieldID = "ID", .counter = "idRaceItem", .fieldDesc = "Name" },
    { TABLE(tabClassesLookup), SOURCE(dsClassesLookup), .packageSource = true, .tableName = "classes.DB",
        .userDesc = "ClassesLookup", .index = "name", .fieldDesc = "name" },
    { TABLE(tabCreatSpellClass), SOURCE(dsCreatSpellClass), .packageSource = true,
        .tableName = "creat_spell_class.DB", .userDesc = "CreatureSpellClasses", .master = "dmDb.dsBeing",
        .masterFields = "ID", .index = "Creat_id;Class_ID" },
    { TABLE(tabSpellsKnown), SOURCE(dsSpellsKnown), .packageSource = true, .tableName = "spells_known.DB",
        .userDesc = "CreatureSpellsKnown", .master = "dsCreatSpellClass", .masterFields = "Creat_id;Class_ID",
        .index = "Creat_id;Class_ID;Level;Spell_id" },
    { TABLE(tabSpellUse), SOURCE(dsSpellUse), .packageSource = true, .tableName = "spell_use.db",
        .userDesc = "CreatureSpellUse", .master = "dsSpellsKnown",
        .masterFields = "Creat_id;Class_ID;Spell_id", .index = "Creat_id;Class_ID;Spell_id;Use_id",
        .fieldID = "Use_ID", .counter = "idSpellUse" },
    { TABLE(tabCreatAbilities), SOURCE(dsCreatAbilities), .packageSource = true,
        .tableName = "char_Abilities.DB", .userDesc = "CreatureAbilities", .master = "dmDb.dsBeing",
        .masterFields = "ID", .index = "BeingID" },
    { TABLE(tabCreatAbilitiesCalc), SOURCE(dsCreatAbilitiesCalc), .packageSource = true,
        .tableName = "char_Abilities.DB", .userDesc = "CreatureAbilitiesCalc", .master = "dmDb.dsBeing",
        .masterFields = "ID", .index = "BeingID" },
    { TABLE(tabCreat_Feats), SOURCE(dsCreat_Feats), .packageSource = true, .tableName = "char_feats.DB",
        .userDesc = "CreatureFeatList", .master = "dmDb.dsBeing", .masterFields = "ID",
        .index = "char_id;feat_id;SubType" },
    { TABLE(tabCreat_Skills), SOURCE(dsCreat_Skills), .packageSource = true, .tableName = "char_skills.DB",
        .userDesc = "CreatureSkillList", .master = "dmDb.dsBeing", .masterFields = "ID",
        .index = "Creat_id;skill_id;SubType" },
    { TABLE(tabModifierCat), SOURCE(dsModifierCat), .packageSource = true, .tableName = "modifier_type.DB",
        .userDesc = "ModifierCategories", .index = "Name", .fieldDesc = "Name" },
    { TABLE(tabModifiers), SOURCE(dsModifiers), .packageSource = true, .tableName = "modifiers.DB",
        .userDesc = "Modifiers", .master = "dsModifierCat", .masterFields = "CatId;SrcId", .index = "o_cat",
        .indexIsName = true, .fieldID = "ID", .fieldDesc = "Attribute" },
    { TABLE(tabModifierLookup), SOURCE(dsModifierLookup), .packageSource = true, .tableName = "modifiers.DB",
        .userDesc = "ModifierLookup", .index = "ID", .fieldID = "ID", .fieldDesc = "Attribute" },
    { TABLE(tabModifierInst), SOURCE(dsModifierInst), .packageSource = true, .tableName = "Modifier_Inst.DB",
        .userDesc = "ModifierInstances", .master = "dsModifierCat", .masterFields = "SrcId;CatId",
        .index = "OwnerID;MiscID;ModID", .fieldID = "MiscID" },
    { TABLE(tabModInstModifier), SOURCE(dsModInstModifier), .packageSource = true,
        .tableName = "modifiers.DB", .userDesc = "ModifierOfInstance", .master = "dsModifierInst",
        .masterFields = "ModID", .index = "ID", .fieldID = "ID", .fieldDesc = "Attribute" },
    { TABLE(tabTypeAttributes), SOURCE(dsTypeAttributes), .packageSource = true,
        .tableName = "typeAttributes.DB", .userDesc = "TypeAttributes",
        .index = "Category;TypeAtt;Attribute" },
    { TABLE(tabRaceLookup), SOURCE(dsRaceLookup), .packageSource = true, .tableName = "race.DB",
        .userDesc = "RaceLookup", .index = "ID", .fieldID = "ID", .fieldDesc = "Name" },
    { TABLE(tabRaceFeats), SOURCE(dsRaceFeats), .packageSource = true, .tableName = "race_feats.DB",
        .userDesc = "RaceFeats", .master = "dmDb.dsRace", .masterFields = "ID",
        .index = "race_id;feat_id;SubType" },
    { TABLE(tabRaceItemInst), SOURCE(dsRaceItemInst), .packageSource = true, .tableName = "itemrace.DB",
        .userDesc = "RaceItems", .master = "dmDb.dsRace", .masterFields = "ID", .index = "o_creature",
        .indexIsName = true, .fieldID = "ID", .counter = "idRaceItem", .fieldDesc = "Name" },
    { TABLE(tabRaceWeap), SOURCE(dsRaceWeap), .packageSource = true, .tableName = "itemrace.DB",
        .userDesc = "RaceWeapons", .master = "dmDb.dsRace", .masterFields = "ID", .index = "o_creature",
        .indexIsName = true, .fieldID = "ID", .counter = "idRace", .fieldDesc = "Name",
        .filter = "IsWeapon" },
    { TABLE(tabRace_Attacks), SOURCE(dsRace_Attacks), .packageSource = true, .tableName = "race_attacks.DB",
        .userDesc = "RaceAttacks", .master = "dmDb.dsRace", .masterFields = "ID", .index = "IDbeing",
        .fieldID = "ID", .counter = "idRace", .fieldDesc = "Desc" },
    { TABLE(tabRace_AttackWeap), SOURCE(dsRace_AttackWeap), .packageSource = true,
        .tableName = "race_attacks_weap.DB", .userDesc = "RaceAttackWeapons", .master = "dsRace_Attacks",
        .masterFields = "ID", .index = "AttackID" },
    { TABLE(tabRaceItemWeap), SOURCE(dsRaceItemWeap), .packageSource = true, .tableName = "itemrace.DB",
        .userDesc = "RaceItemWeapons", .master = "dmDb.dsRace", .masterFields = "ID", .index = "o_creature",
        .indexIsName = true, .fieldID = "ID", .fieldDesc = "Name", .filter = "IsWeapon" },
    { TABLE(tabLocLookup), SOURCE(dsLocLookup), .packageSource = true, .tableName = "map_loc.db",
        .userDesc = "LocationLookup", .index = "ID", .fieldID = "ID", .fieldDesc = "Name" },
    { TABLE(tabAdventureCurr), SOURCE(dsAdventureCurr), .packageSource = true, .tableName = "adventure.db",
        .userDesc = "AdventureCurrent", .master = "dmDb.dsConfig", .masterFields = "CurrentAdventure",
        .index = "ID", .fieldID = "ID", .fieldDesc = "Name" },
    { TABLE(tabMapCurr), SOURCE(dsMapCurr), .packageSource = true, .tableName = "maps.DB",
        .userDesc = "AdventuresList", .master = "dsAdventureCurr", .masterFields = "ID;CurrentMap",
        .index = "Adv_ID;Map_ID", .fieldID = "Map_ID", .fieldDesc = "map" },
    { TABLE(tabMapLocCurr), SOURCE(dsMapLocCurr), .packageSource = true, .tableName = "map_loc.db",
        .userDesc = "RepMapLocations", .master = "dsMapCurr", .masterFields = "Map_ID", .index = "MapID",
        .fieldID = "ID", .counter = "idBeing", .fieldDesc = "Name" },
    { TABLE(tabMapItemsCurr), SOURCE(dsMapItemsCurr), .packageSource = true, .tableName = "itemmaps.DB",
        .userDesc = "RepMapItems", .master = "dsMapLocCurr", .masterFields = "ID", .index = "o_creature",
        .indexIsName = true, .fieldID = "ID", .counter = "idBeing", .fieldDesc = "Name" },
    { TABLE(tabGenTables), SOURCE(dsGenTables), .packageSource = true, .tableName = "gen_tables.DB",
        .userDesc = "GenTables", .index = "Table;Name", .fieldDesc = "Name" },
};

#undef TABLE
#undef QUERY
#undef SOURCE

using enum TFieldType;

// Each row names the data set, the new field with its type and width (0 for non-text types), the
// data set it reads from, the joining fields on each side, and the field shown. The
// tabModifierInst rows show the columns of the modifier its ModID points to, read from
// tabModifierLookup by ID.
const LookupFieldSetting lookupFields[] = {
    { "tabClsFeatures", "Name", ftString, 40, "dmDb.tabAbilitiesLookup", "Ab_ID", "ID", "Name" },
    { "tabClsFeats", "FeatName", ftString, 50, "dmDb.tabFeatLookup", "Feat_id", "ID", "Name" },
    { "tabSpellsKnown", "spellName", ftString, 40, "dmDb.tabSpellsLookup", "Spell_id", "ID", "Name" },
    { "tabCreatAbilities", "Name", ftString, 40, "dmDb.tabAbilitiesLookup", "Ab_ID", "ID", "Name" },
    { "tabCreatAbilitiesCalc", "Name", ftString, 40, "dmDb.tabAbilitiesLookup", "Ab_ID", "ID", "Name" },
    { "tabModifierInst", "Attribute", ftString, 30, "tabModifierLookup", "ModID", "ID", "Attribute" },
    { "tabModifierInst", "Rank", ftInteger, 0, "tabModifierLookup", "ModID", "ID", "Rank" },
    { "tabModifierInst", "ActiveExpr", ftString, 1000, "tabModifierLookup", "ModID", "ID", "ActiveExpr" },
    { "tabModifierInst", "AdjustType", ftString, 10, "tabModifierLookup", "ModID", "ID", "AdjustType" },
    { "tabModifierInst", "Reason", ftString, 1000, "tabModifierLookup", "ModID", "ID", "Reason" },
    { "tabModifierInst", "Stacks", ftBoolean, 0, "tabModifierLookup", "ModID", "ID", "Stacks" },
    { "tabModifierInst", "ValueExpr", ftString, 1000, "tabModifierLookup", "ModID", "ID", "ValueExpr" },
    { "tabModifierInst", "EffectType", ftString, 20, "tabModifierLookup", "ModID", "ID", "EffectType" },
    { "tabModifierInst", "ModType", ftString, 30, "tabModifierLookup", "ModID", "ID", "ModType" },
    { "tabRaceFeats", "FeatName", ftString, 50, "dmDb.tabFeatLookup", "feat_id", "ID", "Name" },
    { "tabRace_AttackWeap", "WeapName", ftString, 20, "tabRaceItemWeap", "WeaponID", "ID", "Name" },
};

} // namespace

// The module keeps a reference to the game data and uses it in its destructor, so it must not
// outlive that module.
TdbCreature::TdbCreature(TdmDb &gameData, QObject *owner)
    : DataSetModule(QStringLiteral("dbCreature"), owner)
    , m_gameData(gameData)
{
    // Data sets must exist before lookup fields and links can refer to them; they are created in
    // array order.
    createDataSets<TdbCreature>(*this, dataSetSettings, gameData.db);
    addLookupFields(lookupFields);
    addLookupFields(creatureSkillAndFeatLookups);
    // Adds the creature list query's own lookup fields, attached to qrySecBeingsView and reading
    // from tabBeingLookup.
    addLookupFields(CreatureListQuery::lookupFields("qrySecBeingsView", "tabBeingLookup"));
    // Links are made after all fields exist. Both modules link to each other, because settings
    // here name dmDb sources such as dmDb.dsBeing.
    linkWithin();
    linkTo(gameData);
    gameData.linkTo(*this);
    // Every data-set error goes to the game data's handler, which receives the error and the
    // action by reference.
    bindErrorHandler([this](TDataSet *dataSet, EDatabaseError &error, TDataAction &action) {
        m_gameData.DatasetError(dataSet, error, action);
    });
    gameData.Creatures().BindCreatureModule(*this);
    // Handlers are bound after linking, because they refer to data sets of both modules.
    bindHandlers();
    // The database stays closed until the manager opens it.
    gameData.db->SetConnected(false);
    // The module is published last, so a constructor that throws earlier leaves the global and the
    // script objects unchanged.
    dbCreature = this;
    AddScriptObject(this, QStringLiteral("dbCreature"));
}

TdbCreature::~TdbCreature()
{
    RemoveScriptObject(this);
    // Undoes the link made in the constructor. The global is cleared only if no later module has
    // replaced it.
    m_gameData.unlinkFrom(*this);
    if (dbCreature == this)
        dbCreature = nullptr;
}

void TdbCreature::bindHandlers()
{
    // A new spell use copies the caster level from the current creature spell class and the slot
    // level from the current known spell, the two masters above it.
    tabSpellUse->SetAfterInsert([this](TDataSet *) {
        tabSpellUse->FieldByName(QStringLiteral("Level_Caster"))
            ->SetValue(tabCreatSpellClass->FieldByName(QStringLiteral("Class_Level"))->Value());
        tabSpellUse->FieldByName(QStringLiteral("Level_Slot"))
            ->SetValue(tabSpellsKnown->FieldByName(QStringLiteral("Level"))->Value());
    });
    // The three data sets on modifiers.DB each insert on their own, so each gets the same
    // defaults: rank 5, value "1", adjustment Add and active expression true.
    for (QorTable *modifiers : { tabModifiers, tabModifierLookup, tabModInstModifier })
        modifiers->SetAfterInsert([](TDataSet *dataSet) {
            dataSet->FieldByName(QStringLiteral("Rank"))->SetAsInteger(5);
            dataSet->FieldByName(QStringLiteral("Value"))->SetAsString(QStringLiteral("1"));
            dataSet->FieldByName(QStringLiteral("AdjustType"))->SetAsString(QStringLiteral("Add"));
            dataSet->FieldByName(QStringLiteral("ActiveExpr"))->SetAsString(QStringLiteral("true"));
        });
    // ModExp is recompiled on every post from Attribute, AdjustType, Value and ActiveExpr.
    // Attribute, AdjustType and ActiveExpr are lookups through ModID, so the expression follows
    // the modifier chosen.
    tabModifierInst->SetBeforePost([](TDataSet *instance) {
        const auto text = [instance](const char *field) {
            return instance->FieldByName(QLatin1String(field))->AsString();
        };
        instance->FieldByName(QStringLiteral("ModExp"))
            ->SetAsString(ModifierLine::compile(
                text("Attribute"), text("AdjustType"), text("Value"), text("ActiveExpr")));
    });

    // An item inserted for a race is owned by the race that is current in the game data module.
    tabRaceItemInst->SetAfterInsert([this](TDataSet *) {
        tabRaceItemInst->FieldByName(QStringLiteral("OwnerCreatID"))
            ->SetValue(m_gameData.tabRace->FieldByName(QStringLiteral("ID"))->Value());
    });
    tabRace_AttackWeap->SetAfterInsert(
        [](TDataSet *weapon) { weapon->FieldByName(QStringLiteral("NumRepeat"))->SetAsInteger(1); });
    // Inserting a class feature opens the ability selection at once; see classFeatureAfterInsert.
    tabClsFeatures->SetAfterInsert([this](TDataSet *) { classFeatureAfterInsert(); });
    // A weapon row always has its attack row.
    tabRace_AttackWeap->SetBeforeInsert([this](TDataSet *) {
        // Append and Post create a default attack row, and Edit keeps it open. The state check
        // stops a second attack while one is already being inserted.
        if (tabRace_Attacks->IsEmpty() && tabRace_Attacks->State() != TDataSetState::dsInsert) {
            tabRace_Attacks->Append();
            tabRace_Attacks->Post();
            tabRace_Attacks->Edit();
        }
    });

    // These five hand their posts to the game data's BeforePost; a race attack weapon only marks
    // the creature as changed.
    for (QorTable *forwarded :
        { tabSpellUse, tabSpellsKnown, tabCls, tabRace_Attacks, tabCreatAbilitiesCalc })
        forwarded->SetBeforePost([this](TDataSet *dataSet) { m_gameData.BeforePost(dataSet); });
    tabRace_AttackWeap->SetBeforePost([this](TDataSet *weapon) { m_gameData.MarkCreatureChanged(weapon); });

    // Each post of a creature lookup row runs the program's BeingRefresh command.
    tabBeingLookup->SetAfterPost(
        [](TDataSet *) { ProgramFrame::Current().ExecuteCommand(QStringLiteral("BeingRefresh")); });
    dsAdventureCurr->SetOnDataChange([this](TDataSource *, TField *) {
        // The creature list follows the current adventure onto another map.
        if (!tabAdventureCurr->Active() || tabAdventureCurr->IsEmpty())
            return;
        const int map = tabAdventureCurr->FieldByName(QStringLiteral("CurrentMap"))->AsInteger();
        // The data source fires on any change of the current record, but the list view is reset
        // only when the map number differs from the last one seen.
        if (map == m_lastCurrentMap)
            return;
        m_lastCurrentMap = map;
        // As the main window's creature-list handler does.
        if (manager)
            manager->SetCreatureListViewAsChosen();
    });
}

// Detaches the abilities table from its master so the selection covers every ability. The master
// is restored whether the selection returns or throws.
void TdbCreature::classFeatureAfterInsert()
{
    // A class feature is a special ability: the user picks it, or the new row goes.
    QorTable *abilities = m_gameData.tabAbilities;
    TDataSource *master = abilities->MasterSource();
    abilities->SetMasterSource(nullptr);
    int chosen = -1;
    try {
        // Without a manager there is no selection, and the new feature row is cancelled.
        chosen = manager ? manager->SelectAbility(dsClsFeatures, true) : -1;
    } catch (...) {
        abilities->SetMasterSource(master);
        throw;
    }
    abilities->SetMasterSource(master);
    // If the abilities table was left in insert state by the selection, that row is posted before
    // the feature row is decided.
    if (abilities->State() == TDataSetState::dsInsert)
        abilities->Post();
    // A choice of 0 or less cancels the new feature row; a choice of 12 sets Ab_ID to 12 and posts
    // the row.
    if (chosen <= 0) {
        tabClsFeatures->Cancel();
        return;
    }
    tabClsFeatures->FieldByName(QStringLiteral("Ab_ID"))->SetAsInteger(chosen);
    tabClsFeatures->Post();
}
