/*
 * The game data module. Its constructor makes the database object, every data set from the
 * settings table, the lookup fields, the master links, the error handler and the event handlers.
 * It then attaches the creature bookkeeping and the record handlers, the record-ID counters kept
 * in the configuration table, and a refresh action. The database's connect hook makes or checks
 * the file before anything opens, and its disconnect hook writes the counters back. OpenDatasets
 * either opens a module's data sets or only collects their table names. Most public methods
 * forward to CreatureRecords or RecordHandlers, while the handlers here fill new records, guard
 * the single configuration record, hide notes while an adventure is unsaved, clear a deleted
 * current adventure and report changes of the current race or item.
 */
#include "qordesk/core/data/TdmDb.h"

#include "platform/db/EAbort.h"
#include "platform/db/EDatabaseError.h"
#include "platform/db/SqliteStatement.h"
#include "platform/db/TDatabase.h"
#include "platform/db/TField.h"
#include "platform/db/TDataSource.h"
#include "platform/db/TQuery.h"
#include "platform/db/TTable.h"
#include "platform/sys/Dialogs.h"
#include "qordesk/core/data/CreatureListQuery.h"
#include "qordesk/core/data/NewDatabase.h"
#include "qordesk/core/data/WriteRecord.h"
#include "qordesk/core/records/CreatureRecords.h"
#include "qordesk/core/records/RecordHandlers.h"
#include "qordesk/core/script/ScriptHost.h"
#include "qordesk/core/services/CampaignServices.h"
#include "qordesk/core/services/DebugLog.h"
#include "qordesk/core/services/ProgramFrame.h"
#include "qordesk/core/services/QORmanager.h"

#include <QAction>
#include <QGuiApplication>
#include <QDir>
#include <utility>

// Set as the constructor's last step. The destructor clears it only while it still names that
// object.
TdmDb *dmDb = nullptr;

// The constructor joins these under the program folder, giving programFolder/db/game.db, and
// passes the folder alone as the PATH parameter.
const char *const TdmDb::databaseFolder = "db";
const char *const TdmDb::databaseFileName = "game.db";

namespace {
// Matches no note: the encyclopaedia's entries stand under adventure -1, so no adventure number serves.
QString noNotes()
{
    // The filter followShownAdventure puts on the notes while an adventure is being inserted. It
    // also serves as the marker it compares against when it later restores the kept filter.
    return QStringLiteral("ID = -1");
}


// Each macro fills a name and its member pointer from one token, so the string name and the member
// can never disagree. For example, TABLE(tabChar) gives .name = "tabChar", .table =
// &TdmDb::tabChar.
#define TABLE(component) .name = #component, .table = &TdmDb::component
#define QUERY(component) .name = #component, .query = &TdmDb::component
#define SOURCE(component) .sourceName = #component, .source = &TdmDb::component

// Every data set of the module in component order, the order they open in.
const DataSetSetting<TdmDb> dataSetSettings[] = {
    { TABLE(tabChar), SOURCE(dsChar), .tableName = "character", .userDesc = "Character", .master = "dsBeing",
        .masterFields = "ID", .index = "ID" },
    { QUERY(qryBeingsView), SOURCE(dsBeingsView), .sql = CreatureListQuery::storedSql,
        .userDesc = "CreatureList", .fieldID = "ID", .fieldDesc = "LkName" },
    { TABLE(tabRace), SOURCE(dsRace), .tableName = "race", .userDesc = "Race", .index = "name",
        .fieldID = "ID", .counter = "idRace", .filter = "inSource = true", .filterFields = "Name" },
    { TABLE(tabMaps), SOURCE(dsMaps), .tableName = "maps", .userDesc = "Maps", .master = "dsAdventure",
        .masterFields = "ID", .index = "Adv_ID", .fieldID = "Map_ID", .counter = "idBeing" },
    { TABLE(tabGroup), SOURCE(dsGroup), .tableName = "groups", .userDesc = "Group", .master = "dsConfig",
        .masterFields = "CurrentAdventure", .index = "adventure", .indexIsName = true, .fieldID = "ID",
        .counter = "idBeing" },
    { TABLE(tabFeats), SOURCE(dsFeats), .tableName = "feats", .userDesc = "Feats", .index = "Name",
        .fieldID = "ID", .counter = "idFeat", .filter = "inSource = true", .filterFields = "Name" },
    { TABLE(tabClasses), SOURCE(dsClasses), .tableName = "classes", .userDesc = "CreatureClassDetails",
        .master = "dsCharClasses", .masterFields = "Class_ID", .index = "name", .filter = "inSource = true" },
    { TABLE(tabSkills), SOURCE(dsSkills), .tableName = "skills", .userDesc = "Skills", .index = "name",
        .fieldID = "ID", .counter = "idSkill", .filter = "inSource = true", .filterFields = "Name" },
    { TABLE(tabCreat_Skills), SOURCE(dsCreat_Skills), .tableName = "char_skills.DB",
        .userDesc = "CreatureSkills", .master = "dsBeing", .masterFields = "ID",
        .index = "Creat_id;skill_id;SubType" },
    { TABLE(tabCharClasses), SOURCE(dsCharClasses), .tableName = "char_classes",
        .userDesc = "CreatureClasses", .master = "dsBeing", .masterFields = "ID",
        .index = "being_id;Class_ID" },
    { TABLE(tabMapsLookup), SOURCE(dsMapsLookup), .tableName = "maps", .userDesc = "MapsLookup",
        .masterFields = "ID", .index = "map" },
    { TABLE(tabBeing), SOURCE(dsBeing), .tableName = "being", .userDesc = "Creature", .master = "dsConfig",
        .masterFields = "CurrentCreature", .index = "ID", .fieldID = "ID", .counter = "idBeing" },
    { TABLE(tabRaceModifier), SOURCE(dsRaceModifier), .tableName = "race_modifier",
        .userDesc = "RaceModifier", .master = "dsRace", .masterFields = "ID", .index = "race_id" },
    { TABLE(tabModifierType), SOURCE(dsModifierType), .tableName = "modifier_type",
        .userDesc = "ModifierType" },
    { TABLE(tabClassModifier), SOURCE(dsClassModifier), .tableName = "class_modifiers",
        .userDesc = "ClassModifier", .master = "dsClasses", .masterFields = "name", .index = "Class_ID" },
    { TABLE(tabSkillClassAllow), SOURCE(dsSkillClassAllow), .tableName = "skill_class_allow",
        .userDesc = "SkillsClassAllow", .master = "dsSkills", .masterFields = "ID", .index = "skill_id" },
    { TABLE(tabAbilityModifier), SOURCE(dsAbilityModifier), .tableName = "abililty_modifier.DB",
        .userDesc = "AbilityModifier" },
    { TABLE(tabActionPri), SOURCE(dsActionPri), .tableName = "actionPri.DB", .userDesc = "ActionPrimary" },
    { TABLE(tabActions), SOURCE(dsActions), .tableName = "actionSec.DB", .userDesc = "Actions",
        .index = "ID" },
    { TABLE(tabSpells), SOURCE(dsSpells), .tableName = "spells.DB", .userDesc = "Spells", .index = "Name",
        .fieldID = "ID", .counter = "idSpell", .filter = "inSource = true", .filterFields = "Name;TypeSp" },
    { TABLE(tabConditions), SOURCE(dsConditions), .tableName = "conditions.db", .userDesc = "Conditions",
        .index = "Name", .fieldID = "ID", .counter = "idCondition" },
    { TABLE(tabBeingCond), SOURCE(dsBeingCond), .tableName = "beingConditions.DB",
        .userDesc = "CreatureConditions", .master = "dsBeing", .masterFields = "ID", .index = "BeingID",
        .fieldID = "SrcID", .counter = "idCondition" },
    { TABLE(tabBeingFields), SOURCE(dsBeingFields), .tableName = "being_fields.DB",
        .userDesc = "CreatureFields" },
    { TABLE(tabFightStyle), SOURCE(dsFightStyle), .tableName = "fight_style.db", .userDesc = "FightStyle" },
    { TABLE(tabClassFeatures), SOURCE(dsClassFeatures), .tableName = "class_features.DB",
        .userDesc = "ClassFeatures", .master = "dsClasses", .masterFields = "name", .index = "Class_ID",
        .fieldID = "ID", .counter = "idClassMisc" },
    { TABLE(tabMapGroups), SOURCE(dsMapGroups), .tableName = "groups.DB", .userDesc = "MapGroups",
        .master = "dsMaps", .masterFields = "Map_ID", .index = "maps", .indexIsName = true },
    { TABLE(tabGroupBeings), SOURCE(dsGroupBeings), .tableName = "being.DB", .userDesc = "GroupCreatures",
        .master = "dsGroup", .masterFields = "ID", .index = "group_id" },
    { TABLE(tabItems), SOURCE(dsItems), .tableName = "items.DB", .userDesc = "Items", .master = "dsItemTypes",
        .masterFields = "Name", .index = "TypeItem;Name;ID", .fieldID = "ID", .counter = "idItem",
        .fieldDesc = "Name", .filterFields = "Name;TypeItem" },
    { TABLE(tabItemTypes), SOURCE(dsItemTypes), .tableName = "itemTypes.DB", .userDesc = "ItemTypes",
        .index = "Order;Name" },
    { TABLE(tabItemInst), SOURCE(dsItemInst), .tableName = "itemInst.DB", .userDesc = "CreatureItems",
        .master = "dsBeing", .masterFields = "ID", .index = "o_creature", .indexIsName = true,
        .fieldID = "ID", .counter = "idBeing", .fieldDesc = "Name", .filterFields = "Name" },
    { TABLE(tabCreat_Attacks), SOURCE(dsCreat_Attacks), .tableName = "creat_attacks.DB",
        .userDesc = "CreatureAttacks", .master = "dsBeing", .masterFields = "ID", .index = "IDbeing",
        .fieldID = "ID", .counter = "idItem" },
    { TABLE(tabCreat_AttackWeap), SOURCE(dsCreat_AttackWeap), .tableName = "creat_attacks_weap.DB",
        .userDesc = "CreatureAttackWeapons", .master = "dsCreat_Attacks", .masterFields = "IDbeing;ID",
        .index = "BeingID;AttackID" },
    { TABLE(tabCreatAttackItemWeap), SOURCE(dsCreatAttackItemWeap), .tableName = "itemInst.DB",
        .userDesc = "CreatureWeapons", .master = "dsBeing", .masterFields = "ID", .index = "OwnerCreatID",
        .fieldID = "ID", .counter = "idBeing", .fieldDesc = "Name", .filter = "IsWeapon" },
    { TABLE(tabCreatAttackItemShield), SOURCE(dsCreatAttackItemShield), .tableName = "itemInst.DB",
        .userDesc = "CreatureShields", .master = "dsBeing", .masterFields = "ID", .index = "OwnerCreatID",
        .fieldID = "ID", .counter = "idBeing", .fieldDesc = "Name", .filter = "TypeItem = 'Shield'" },
    { TABLE(tabSkillLookup), SOURCE(dsSkillLookup), .tableName = "skills.DB", .userDesc = "SkillsLookup",
        .index = "ID" },
    { TABLE(tabCreat_Feats), SOURCE(dsCreat_Feats), .tableName = "char_feats.DB", .userDesc = "CreatureFeats",
        .master = "dsBeing", .masterFields = "ID", .index = "char_id;feat_id;SubType" },
    { TABLE(tabFeatLookup), SOURCE(dsFeatLookup), .tableName = "feats.DB", .userDesc = "FeatsLookup",
        .masterFields = "feat_id" },
    { TABLE(tabItemsLookup), SOURCE(dsItemsLookup), .tableName = "items.DB", .userDesc = "ItemsLookup",
        .masterFields = "TypeItem;Name;OriginItemID", .index = "ID", .fieldID = "ID", .counter = "idItem",
        .fieldDesc = "Name" },
    { TABLE(tabClassSpells), SOURCE(dsClassSpells), .tableName = "class_spells.DB", .userDesc = "ClassSpells",
        .master = "dsSpellClasses", .masterFields = "Class_ID", .index = "Class_ID;Level;Name;Spell_id" },
    { TABLE(tabClassSpellLookup), SOURCE(dsClassSpellLookup), .tableName = "spells.DB",
        .userDesc = "ClassSpellsLookup", .master = "dsClassSpells", .masterFields = "Spell_id", .index = "ID",
        .fieldID = "ID", .counter = "idSpell" },
    { TABLE(tabSpellClassMemo), SOURCE(dsSpellClassMemo), .tableName = "spell_class_memo.DB",
        .userDesc = "SpellClassMemorize", .master = "dbCreature.dsCreatSpellClass",
        .masterFields = "Class_ID;Class_Level", .index = "Class_ID;Level" },
    { TABLE(tabClassSkills), SOURCE(dsClassSkills), .tableName = "class_skills.DB",
        .userDesc = "CreatureClassSkills", .master = "dsClasses", .masterFields = "name",
        .index = "class_id;skill_id" },
    { TABLE(tabClassFeats), SOURCE(dsClassFeats), .tableName = "class_feats.db",
        .userDesc = "CreatureClassFeats", .master = "dsClasses", .masterFields = "name",
        .index = "Class_id;Feat_id;SubType" },
    { TABLE(tabRaceSkills), SOURCE(dsRaceSkills), .tableName = "race_skills.DB", .userDesc = "RaceSkills",
        .master = "dsRace", .masterFields = "ID", .index = "Race_id" },
    { TABLE(tabRaceAb), SOURCE(dsRaceAb), .tableName = "race_ab.DB", .userDesc = "RaceAbilities",
        .master = "dsRace", .masterFields = "ID", .index = "Race_id" },
    { TABLE(tabMapLoc), SOURCE(dsMapLoc), .tableName = "map_loc.db", .userDesc = "MapLocations",
        .master = "dsMaps", .masterFields = "Map_ID", .index = "MapID;Name", .fieldID = "ID",
        .counter = "idBeing", .fieldDesc = "Name" },
    { TABLE(tabMapItems), SOURCE(dsMapItems), .tableName = "itemmaps.DB", .userDesc = "MapItems",
        .master = "dsMapLoc", .masterFields = "ID", .index = "o_creature", .indexIsName = true,
        .fieldID = "ID", .counter = "idMapItem", .fieldDesc = "Name" },
    { TABLE(tabAdventure), SOURCE(dsAdventure), .tableName = "adventure.db", .userDesc = "Adventures",
        .master = "dsConfig", .masterFields = "CurrentAdventure", .index = "ID", .fieldID = "ID",
        .counter = "idBeing" },
    { TABLE(tabDef), SOURCE(dsDef), .tableName = "tabDef.DB", .userDesc = "Definitions",
        .index = "ProgName" },
    { TABLE(DefinitionsDrag), .tableName = "tabDrag.db", .userDesc = "DefnDrag", .master = "dsDef",
        .masterFields = "TabName", .index = "Src", .partner = "dsDefDrag" },
    { TABLE(tabClassAttacks), SOURCE(dsClassAttacks), .tableName = "class_attack.DB",
        .userDesc = "CreatureClassInfo", .masterFields = "Level;AttackColumn",
        .index = "level;attack_column" },
    { TABLE(tabItemInstLookup), SOURCE(dsItemInstLookup), .tableName = "itemInst.DB",
        .userDesc = "ItemInstanceLookup", .index = "ID", .fieldID = "ID", .counter = "idBeing",
        .fieldDesc = "Name" },
    { TABLE(tabConfig), SOURCE(dsConfig), .tableName = "config", .userDesc = "Configuration" },
    { TABLE(tabScripts), SOURCE(dsScripts), .tableName = "scripts.db", .userDesc = "Scripts",
        .index = "Name" },
    { QUERY(qryGen), .noPartner = true },
    { TABLE(tabSrc), SOURCE(dsSrc), .packageSource = true, .tableName = "sources.DB", .userDesc = "Sources",
        .index = "Source" },
    { TABLE(tabKnow), SOURCE(dsKnow), .packageSource = true, .tableName = "Knowledge.DB",
        .userDesc = "Encyclopaedia", .index = "Adventure;Parent;Order;Entry",
        .filter = "(inSource = true) AND (adventure = 0)", .noPartner = true },
    { TABLE(tabPlayers), SOURCE(dsPlayers), .packageSource = true, .tableName = "players.db",
        .userDesc = "Players", .fieldID = "ID", .counter = "idRace", .noPartner = true },
    { TABLE(tabRaceType), SOURCE(dsRaceType), .tableName = "race_type.DB", .userDesc = "RaceTypesLookup",
        .index = "Name" },
    { TABLE(tabRaceTemplate), SOURCE(dsRaceTemplate), .tableName = "race_template.db",
        .userDesc = "RaceTemplates", .index = "name", .fieldID = "ID", .counter = "idRace" },
    { TABLE(tabRaceAdv), SOURCE(dsRaceAdv), .tableName = "race_advance.DB", .userDesc = "RaceAdvance",
        .master = "dsRace", .masterFields = "ID", .index = "Race_id", .fieldID = "ID", .counter = "idRace" },
    { TABLE(tabClassLevel), SOURCE(dsClassLevel), .tableName = "class_bonus.DB", .userDesc = "ClassDetails",
        .masterFields = "ID", .index = "Level" },
    { TABLE(tabGenData), SOURCE(dsGenData), .tableName = "gen_data.DB", .userDesc = "ClassLevels",
        .index = "Cat;Entry" },
    { TABLE(tabEffects), SOURCE(dsEffects), .tableName = "effects.DB", .userDesc = "Effects" },
    { TABLE(tabSpellsLookup), SOURCE(dsSpellsLookup), .tableName = "spells.DB", .userDesc = "SpellsLookup",
        .index = "ID", .fieldID = "ID", .counter = "idSpell", .filter = "inSource = true" },
    { TABLE(tabMapGroupCreatures), SOURCE(dsMapGroupCreatures), .tableName = "being.DB",
        .userDesc = "MapGroupCreatures", .master = "dsMapGroups", .masterFields = "ID", .index = "group",
        .indexIsName = true },
    { TABLE(tabCreatureItemList), SOURCE(dsCreatureItemList), .tableName = "itemInst.DB",
        .userDesc = "CreatureItemsList", .master = "dsBeing", .masterFields = "ID", .index = "o_creature",
        .indexIsName = true, .fieldID = "ID", .counter = "idBeing", .fieldDesc = "Name" },
    { TABLE(tabSpellEffects), SOURCE(dsSpellEffects), .tableName = "spellEffects.db",
        .userDesc = "SpellEffects", .fieldID = "ID", .fieldDesc = "Name" },
    { TABLE(tabSpellClasses), SOURCE(dsSpellClasses), .tableName = "spell_classes.DB",
        .userDesc = "SpellClasses", .master = "dsClasses", .masterFields = "name", .index = "Class_ID" },
    { TABLE(tabAbilities), SOURCE(dsAbilities), .tableName = "abilities.DB", .userDesc = "Abilities",
        .master = "dbCreature.dsClsFeatures", .masterFields = "Ab_ID", .index = "ID", .fieldID = "ID",
        .counter = "idAbilities" },
    { TABLE(tabAbilitiesLookup), SOURCE(dsAbilitiesLookup), .tableName = "abilities.DB",
        .userDesc = "AbilitiesLookup", .index = "ID", .fieldID = "ID", .counter = "idAbilities" },
    { TABLE(tabCreatAttacks2), SOURCE(dsCreatAttacks2), .tableName = "creat_attacks.DB",
        .userDesc = "CreatureAttacks2", .master = "dsBeing", .masterFields = "ID", .index = "IDbeing" },
    { TABLE(tabCreatAttackWeaps2), SOURCE(dsCreatAttackWeaps2), .tableName = "creat_attacks_weap.DB",
        .userDesc = "CreatureAttackWeapons2", .master = "dsCreatAttacks2", .masterFields = "IDbeing;ID",
        .index = "BeingID;AttackID" },
    { TABLE(tabPlanner), SOURCE(dsPlanner), .tableName = "plandb.DB", .userDesc = "Planner" },
    { TABLE(tabAdvDetails), SOURCE(dsAdvDetails), .packageSource = true, .tableName = "Knowledge.DB",
        .userDesc = "AdventureDetails", .index = "Adventure;Parent;Order;Entry",
        .filter = "(inSource = true) AND (adventure = 0)", .noPartner = true },
    { TABLE(tabEntryLookup), SOURCE(dsEntryLookup), .packageSource = true, .tableName = "Knowledge.DB",
        .userDesc = "EntryLookup", .index = "Adventure;Parent;Order;Entry", .fieldID = "ID",
        .counter = "idEncyc", .noPartner = true, .errorHandlers = false },
    { TABLE(tabAlias), SOURCE(dsAlias), .tableName = "alias_conv.db", .userDesc = "Alias", .index = "Name",
        .fieldDesc = "Name" },
    { TABLE(tabRaceTypes), SOURCE(dsRaceTypes), .tableName = "raceType_ab.DB",
        .userDesc = "RaceTypeAbilities", .master = "dsRaceType", .masterFields = "Name",
        .index = "RaceType" },
};

#undef TABLE
#undef QUERY
#undef SOURCE

using enum TFieldType;

// Each row adds a lookup field to the named data set of this module. A lookup data set with the
// "dbCreature." prefix, such as tabBeing's RaceDesc taking from dbCreature.tabRaceLookup, is found
// in the creature detail module.
const LookupFieldSetting lookupFields[] = {
    { "tabBeing", "GroupDesc", ftString, 40, "tabGroup", "group_id", "ID", "Name" },
    { "tabBeing", "LkGroupColor", ftInteger, 0, "tabGroup", "group_id", "ID", "Color" },
    { "tabBeing", "RaceDesc", ftString, 40, "dbCreature.tabRaceLookup", "race_id", "ID", "Name" },
    { "tabBeing", "PlayerName", ftString, 20, "tabPlayers", "PlayerID", "ID", "Name" },
    { "tabBeingCond", "LkName", ftString, 40, "dbCreature.tabBeingLookup", "BeingID", "ID", "Name" },
    { "tabCreat_AttackWeap", "WeapName", ftString, 40, "tabCreatAttackItemWeap", "WeaponID", "ID", "Name" },
    { "tabCreatAttackWeaps2", "WeapName", ftString, 40, "tabCreatAttackItemWeap", "WeaponID", "ID", "Name" },
    { "tabRaceSkills", "SkillName", ftString, 40, "tabSkillLookup", "skill_id", "ID", "name" },
    { "tabRaceAb", "Name", ftString, 40, "tabAbilitiesLookup", "Ab_ID", "ID", "Name" },
    { "tabClassFeatures", "Name", ftString, 40, "tabAbilitiesLookup", "Ab_ID", "ID", "Name" },
    { "tabClassFeats", "FeatName", ftString, 50, "tabFeatLookup", "Feat_id", "ID", "Name" },
    { "tabClassSkills", "skillName", ftString, 40, "tabSkillLookup", "skill_id", "ID", "name" },
    { "tabClassSpells", "SpellName", ftString, 50, "tabSpellsLookup", "Spell_id", "ID", "Name" },
    { "tabGroup", "mapName", ftString, 40, "tabMapsLookup", "MapID", "Map_ID", "map" },
    // An effects group is named by the item type that offers it.
    { "tabEffects", "OwnerName", ftString, 30, "tabItemTypes", "Owner", "EffectGroup", "Name" },
};

// Fixed values of new records; fields taken from other records are filled in AfterInsert itself.
struct FieldDefault
{
    // The data set's object name. AfterInsert compares it by name, and bindHandlers passes it to
    // findDataSet.
    const char *dataSet;
    const char *field;
    // Written as it stands into each new record, so tabClasses starts with a null-string Name.
    QVariant value;
};

// A data set may appear in several rows, and AfterInsert applies all of its rows in table order.
// Every name must resolve, since bindHandlers uses the lookup result without a null check.
const FieldDefault newRecordDefaults[] = {
    { "tabRace", "IsCharacterRace", false },
    { "tabRace", "IsTemplate", false },
    { "tabRace", "AdvanceRace", true },
    { "tabRace", "AdvanceClass", true },
    { "tabCharClasses", "level", 1 },
    { "tabCharClasses", "level_base", 1 },
    { "tabCharClasses", "can_advance", true },
    { "tabClasses", "Name", QString() },
    { "tabClasses", "IsKit", false },
    { "tabClasses", "KnownSpellLimits", false },
    { "tabBeingCond", "Active", true },
    { "tabBeingCond", "Src", QStringLiteral("Condition") },
    { "tabCreat_AttackWeap", "NumRepeat", 1 },
    { "tabCreatAttackWeaps2", "NumRepeat", 1 },
    { "tabCreat_Feats", "Active", true },
    { "tabCreat_Feats", "RepeatNo", 99 },
};

} // namespace

// The order of steps matters. The data sets exist before the lookup fields and links that name
// them, the handlers are bound after the links, and the counters come last because they need
// tabConfig. dmDb is set only once everything above has succeeded.
TdmDb::TdmDb(const QString &programFolder, QObject *owner)
    : DataSetModule(QStringLiteral("dmDb"), owner)
    , m_programFolder(programFolder)
{
    db = new TDatabase(this);
    db->setObjectName(QStringLiteral("db"));
    db->SetDatabaseName(QStringLiteral("db"));
    const QDir folder(programFolder);
    // Resolved against the program folder, so the database never depends on the working directory.
    db->SetFileName(folder.filePath(
        QStringLiteral("%1/%2").arg(QLatin1String(databaseFolder), QLatin1String(databaseFileName))));
    // Only these lines, never a stored path.
    db->SetParams(
        { QStringLiteral("PATH=") + QDir::toNativeSeparators(folder.filePath(QLatin1String(databaseFolder))),
            QStringLiteral("DEFAULT DRIVER=PARADOX"), QStringLiteral("BLOB SIZE=64"),
            QStringLiteral("ENABLE BCD=FALSE") });
    // dbBeforeConnect may throw, and the connection then does not go ahead. The file is either
    // ensured or refused before any data set opens.
    db->SetBeforeConnect([this](TDatabase *) { dbBeforeConnect(); });
    // Writes the counters back on every disconnect, the destructor's Close included.
    db->SetBeforeDisconnect([this](TDatabase *) { dbBeforeDisconnect(); });

    // Creates every data set in the table's order, on db. OpenDatasets later opens them in that
    // same order.
    createDataSets<TdmDb>(*this, dataSetSettings, db);
    // The drag rules' partner shows the table definitions.
    dsDefDrag = createDataSource(QStringLiteral("dsDefDrag"), false);
    // Made by hand rather than from the settings table: DefinitionsDrag names it as its partner,
    // yet the source shows tabDef, not the drag table.
    dsDefDrag->SetDataSet(tabDef);
    addLookupFields(lookupFields);
    addLookupFields(creatureSkillAndFeatLookups);
    // The creature list query's lookups take their values from the creature module's
    // tabBeingLookup, which the query's own code supplies.
    addLookupFields(CreatureListQuery::lookupFields("qryBeingsView", "dbCreature.tabBeingLookup"));
    linkWithin();
    // Every data set error goes through DatasetError before it takes its normal course.
    bindErrorHandler([this](TDataSet *dataSet, EDatabaseError &error, TDataAction &action) {
        DatasetError(dataSet, error, action);
    });
    // Bound before CreatureRecords and RecordHandlers bind their own handlers.
    bindHandlers();
    m_creatureRecords = std::make_unique<CreatureRecords>(*this);
    m_creatureRecords->Bind();
    m_recordHandlers = std::make_unique<RecordHandlers>(*this);
    m_recordHandlers->Bind();

    // Needs tabConfig to exist already, because the counters live in the configuration record.
    m_counters = std::make_unique<RecordIdCounters>(tabConfig);

    // A plain holder for the module's actions; it exists even when no action is made.
    actDb = new QObject(this);
    actDb->setObjectName(QStringLiteral("actDb"));
    // An action needs the GUI application; the module also runs without one (tools, benchmarks).
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        actUpdateBeingView = new QAction(QStringLiteral("actUpdateBeingView"), actDb);
        actUpdateBeingView->setObjectName(QStringLiteral("actUpdateBeingView"));
        // Asks the manager, if one exists, to refresh the creature list. The false argument is
        // passed through unchanged.
        connect(actUpdateBeingView, &QAction::triggered, this, [] {
            if (manager)
                manager->RequestRefresh(QStringLiteral("CreatureList"), false);
        });
    }
    dmDb = this;
}

// Must be called before any var-search method, since each of those dereferences m_scriptHost
// without a check.
void TdmDb::AttachScriptHost(ScriptHost &host)
{
    m_scriptHost = &host;
    script = &host.script;
    script2 = &host.script2;
    // The scripts find the current creature's fields first, then those of its current condition.
    PushVarSearch();
    // Added in this order, so a field that both tables hold is found in tabBeing.
    AddVarSearchSet(tabBeing);
    AddVarSearchSet(tabBeingCond);
}

// If the configuration record is still in edit, it is posted first so that no counter change is
// lost. Closing then runs the disconnect hook, which writes the counters back. Database errors
// raised here are swallowed.
TdmDb::~TdmDb()
{
    // Nothing may escape a destructor; each counter was written through when it was handed out.
    try {
        if (tabConfig->State() == TDataSetState::dsEdit)
            tabConfig->Post();
        db->Close();
    } catch (const EDatabaseError &) {
    }
    if (dmDb == this)
        dmDb = nullptr;
}

// This method and the four below forward to the script host's variable search stack, so all of
// them need AttachScriptHost first.
void TdmDb::PushVarSearch()
{
    m_scriptHost->Variables().SearchStack().PushVarSearch();
}

void TdmDb::AddVarSearchSet(TDataSet *dataSet)
{
    m_scriptHost->Variables().SearchStack().AddVarSearchSet(dataSet);
}

void TdmDb::PopVarSearch()
{
    m_scriptHost->Variables().SearchStack().PopVarSearch();
}

TDataSet *TdmDb::CurrentVarSearchSet() const
{
    return m_scriptHost->Variables().SearchStack().CurrentVarSearchSet();
}

TField *TdmDb::FindVarSearchField(const QString &name) const
{
    return m_scriptHost->Variables().SearchStack().FindVarSearchField(name);
}

// The shipped schema and starter rows come from programFolder/schema.
void TdmDb::dbBeforeConnect()
{
    // Before anything opens: a missing database is made from the shipped schema and starter rows; a
    // file that does not fit is refused and stays untouched.
    const NewDatabase::Result result = NewDatabase::ensureShipped(
        db->FileName(), QDir(m_programFolder).filePath(QStringLiteral("schema")));
    // Thrown from the connect hook, so the connection fails and the refused file is not opened.
    if (result.outcome == NewDatabase::Outcome::Refused)
        throw EDatabaseError(result.message);
    // Once a connect has created the file, the flag stays true for the rest of the run, even
    // through later connects that find the file.
    m_createdThisRun = m_createdThisRun || result.outcome == NewDatabase::Outcome::Created;
    // Each connect replaces the delete restrictions with the ones that the check of the file
    // returned.
    db->SetDeleteRestrictions(result.deleteRestrictions);
}

void TdmDb::dbBeforeDisconnect()
{
    // A null name makes NextID write every counter back instead of handing one out.
    NextID(QString());
}

// With rebuild set, nothing is opened: only the lowercase names of TTable data sets are appended
// to tableNames, each name once, and queries are ignored. Without rebuild, each data set opens in
// the module's order, except qryGen and any query whose statement is blank.
void TdmDb::OpenDatasets(DataSetModule &module, bool rebuild, QStringList &tableNames)
{
    for (TDBDataSet *dataSet : module.DataSets()) {
        // The splash stays drawn during the long opening.
        ProgramFrame::Current().RepaintSplash();
        auto *table = qobject_cast<TTable *>(dataSet);
        if (rebuild) {
            if (!table)
                continue;
            // Names as written, extension included: "being" and "being.DB" stand once each.
            const QString name = table->TableName().toLower();
            if (!tableNames.contains(name))
                tableNames.append(name);
            continue;
        }
        // The general query holds whatever statement ran last (a delete, an update): never opened here.
        if (dataSet == qryGen)
            continue;
        // The statement's lines are joined without a separator, so a query made up only of blank
        // lines counts as empty and stays closed.
        if (auto *query = qobject_cast<TQuery *>(dataSet);
            query && query->SQL().join(QString()).trimmed().isEmpty())
            continue;
        WriteDebugLog(QStringLiteral("Opening dataset: %1").arg(dataSet->objectName()));
        dataSet->Open();
    }
}

// Closes first, so the statement is never changed on an open query.
void TdmDb::SetQuery(TQuery *query, const QString &sql, const QVariantMap &params)
{
    query->Close();
    query->SetSQL(sql);
    // Values of an earlier statement never carry over into this one, even when its text is the same.
    TParams &given = query->Params();
    // Every parameter of the new statement is cleared first, and then only the parameters named in
    // params get a value.
    for (int i = 0; i < given.Count(); ++i)
        given.Items(i).Clear();
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        query->ParamByName(it.key()).SetValue(it.value());
}

// Uses qryGen, which is why OpenDatasets never opens it: it holds the last statement run here.
void TdmDb::ExecSQL(const QString &sql, const QVariantMap &params)
{
    SetQuery(qryGen, sql, params);
    qryGen->ExecSQL();
}

// Deletes from the first record until the data set is empty. For example, 3 records drop to 2, 1
// and 0. If a delete leaves the count at or above its earlier value, the loop stops and the
// remaining rows stay.
void TdmDb::DeleteAllRecords(TDataSet *dataSet)
{
    dataSet->First();
    while (!dataSet->IsEmpty()) {
        const int before = dataSet->RecordCount();
        dataSet->Delete();
        // A row the view keeps (another data set deleted it first) must not loop forever.
        if (dataSet->RecordCount() >= before)
            break;
    }
}

int TdmDb::NextID(const QString &counterName)
{
    // Only a null QString takes this branch. An empty but non-null name goes on to next(), like
    // any other name.
    if (counterName.isNull()) {
        m_counters->writeBack();
        return 0;
    }
    return m_counters->next(counterName);
}

void TdmDb::SetID(const QString &counterName, const QVariant &value)
{
    m_counters->set(counterName, value);
}

// Called for errors of every kind on every data set that the constructor's error handler covers.
// The action is left as given.
void TdmDb::DatasetError(TDataSet *dataSet, EDatabaseError &, TDataAction &)
{
    // Recorded; the error takes its normal course, and a failed delete undoes its cascade.
    LastFailingDataSet = dataSet;
    m_creatureRecords->DeleteFailed(dataSet);
}

// This method and the creature-list methods below forward to the creature bookkeeping made in the
// constructor.
QString TdmDb::CreatureListText()
{
    return m_creatureRecords->CreatureListText();
}

void TdmDb::UpdateCreatureList()
{
    m_creatureRecords->UpdateCreatureList();
}

void TdmDb::RefreshCreatureList()
{
    m_creatureRecords->RefreshCreatureList();
}

bool TdmDb::LocateInCreatureList(int creatureId)
{
    return m_creatureRecords->LocateInCreatureList(creatureId);
}

bool TdmDb::SetCurrentCreature(int creatureId)
{
    return m_creatureRecords->SetCurrentCreature(creatureId);
}

void TdmDb::MarkCreatureChanged(TDataSet *dataSet)
{
    m_creatureRecords->MarkCreatureChanged(dataSet);
}

bool TdmDb::CheckCreatureIdentity()
{
    return m_creatureRecords->CheckCreatureIdentity();
}

void TdmDb::FlushAdventureDefaults()
{
    m_creatureRecords->FlushAdventureDefaults();
}

// This method and the three below forward to the record handlers made in the constructor.
void TdmDb::BeforePost(TDataSet *dataSet)
{
    m_recordHandlers->BeforePost(dataSet);
}

void TdmDb::FillWeaponFromItem(TDataSet *weapons, TDataSet *attacks)
{
    m_recordHandlers->FillWeaponFromItem(weapons, attacks);
}

void TdmDb::UpdateSpellLevels()
{
    m_recordHandlers->UpdateSpellLevels();
}

void TdmDb::RollAbilities(bool dropLowest)
{
    m_recordHandlers->RollAbilities(dropLowest);
}

// Accepts every argument and does nothing.
void TdmDb::PrefixedFieldsHook(TDataSet *, const QString &, bool) { }

void TdmDb::bindHandlers()
{
    // The setter is a pointer to a TDataSet member that takes a callback, and the handler is a
    // TdmDb member. Each data set gets its own callback, which calls the handler with that data
    // set.
    auto bindAll = [this](std::initializer_list<TDataSet *> dataSets, auto setter, auto handler) {
        for (TDataSet *dataSet : dataSets)
            (dataSet->*setter)([this, handler](TDataSet *d) { (this->*handler)(d); });
    };
    // Neither of these has a row in newRecordDefaults; they are bound because AfterInsert copies
    // fields into them from other records.
    bindAll({ tabMapItems, tabAdvDetails }, &TDataSet::SetAfterInsert, &TdmDb::AfterInsert);
    for (const FieldDefault &fieldDefault : newRecordDefaults) {
        auto *dataSet = qobject_cast<TDataSet *>(findDataSet(QString::fromUtf8(fieldDefault.dataSet)));
        // A data set is bound only if it has no AfterInsert yet, so the four tabRace rows bind it
        // once. The loop depends on every default row's data set being found.
        if (!dataSet->AfterInsert())
            dataSet->SetAfterInsert([this](TDataSet *d) { AfterInsert(d); });
    }
    bindAll({ tabCreat_AttackWeap, tabAdvDetails }, &TDataSet::SetBeforeInsert, &TdmDb::BeforeInsert);
    // Runs on every state change of the adventures, so the notes filter tracks whether an
    // adventure is being inserted.
    dsAdventure->SetOnStateChange([this](TDataSource *) { followShownAdventure(); });
    bindAll({ tabAdventure }, &TDataSet::SetAfterDelete, &TdmDb::AfterDelete);
    // The campaign keeps its settings and counters in one configuration record: the program follows
    // a second one, and without it nothing can be kept.
    tabConfig->SetBeforeInsert([](TDataSet *config) {
        // An empty table may take its first record. Any later insert is stopped by Abort.
        if (config->IsEmpty())
            return;
        Dialogs::notice(QStringLiteral("The configuration is a single record: another one cannot be added."));
        Abort();
    });
    tabConfig->SetBeforeDelete([](TDataSet *) {
        Dialogs::notice(QStringLiteral("The configuration record cannot be deleted: the campaign keeps its "
                                       "settings and record counters in it."));
        Abort();
    });
    // Every post of the configuration record goes through the counters first.
    tabConfig->SetBeforePost([this](TDataSet *) { m_counters->takePosted(); });
    // A planner row deleted here is dropped from the planner window's days as well.
    tabPlanner->SetAfterDelete([](TDataSet *) {
        // The planner window may not be open, and then nothing is reloaded.
        if (CampaignServices::PlannerScreen *planner = CampaignServices::Planner())
            planner->ReloadItems();
    });
    // The race and five related sources share one handler. That handler acts only when tabRace's
    // current ID differs from the last one it saw, so an edit that keeps the same race stays
    // silent.
    dsRace->SetOnDataChange([this](TDataSource *, TField *) { dsRaceDataChange(); });
    for (TDataSource *source : { dsRaceType, dsRaceTemplate, dsRaceAdv, dsClassLevel, dsGenData })
        source->SetOnDataChange([this](TDataSource *, TField *) { dsRaceDataChange(); });
    dsItems->SetOnDataChange([this](TDataSource *, TField *) { dsItemsDataChange(); });

    // The creature bookkeeping (the creature table's events, its AfterScroll giving the current creature
    // its recalculation entry) and the record handlers bind theirs next. Bound later, with the parts that
    // own them: the script variable callbacks and the error windows of the two script engines.
}

// First applies every default row whose name matches, then copies the keys from the current master
// records. For example, a new tabBeingCond row gets Active true, Src "Condition", BeingID taken
// from the current being's ID, and SrcID taken from the next idCondition counter.
void TdmDb::AfterInsert(TDataSet *dataSet)
{
    for (const FieldDefault &fieldDefault : newRecordDefaults)
        if (dataSet->objectName() == QLatin1String(fieldDefault.dataSet))
            dataSet->FieldByName(QString::fromUtf8(fieldDefault.field))->SetValue(fieldDefault.value);
    // The notes have no master link, so their Adventure comes from the configuration's
    // CurrentAdventure.
    if (dataSet == tabAdvDetails)
        tabAdvDetails->FieldByName(QStringLiteral("Adventure"))
            ->SetValue(tabConfig->FieldByName(QStringLiteral("CurrentAdventure"))->Value());
    else if (dataSet == tabMapItems)
        tabMapItems->FieldByName(QStringLiteral("OwnerCreatID"))
            ->SetValue(tabMapLoc->FieldByName(QStringLiteral("ID"))->Value());
    else if (dataSet == tabCharClasses)
        tabCharClasses->FieldByName(QStringLiteral("being_id"))
            ->SetValue(tabBeing->FieldByName(QStringLiteral("ID"))->Value());
    else if (dataSet == tabBeingCond) {
        tabBeingCond->FieldByName(QStringLiteral("BeingID"))
            ->SetValue(tabBeing->FieldByName(QStringLiteral("ID"))->Value());
        // The counter value is taken at insert time, so an insert that is later cancelled still
        // uses it up.
        tabBeingCond->FieldByName(QStringLiteral("SrcID"))
            ->SetAsInteger(NextID(QStringLiteral("idCondition")));
    }
}

void TdmDb::BeforeInsert(TDataSet *dataSet)
{
    // A note belongs to a stored adventure; one made now would land under the current one instead.
    if (dataSet == tabAdvDetails && UnsavedMasterOf(tabAdvDetails)) {
        LastFailingDataSet = tabAdvDetails;
        throw EDatabaseError(QString::fromLatin1(masterRecordMissing));
    }
    // A weapon row always belongs to an attack: the first one is made before it.
    if (dataSet == tabCreat_AttackWeap && tabCreat_Attacks->IsEmpty()
        && tabCreat_Attacks->State() != TDataSetState::dsInsert) {
        tabCreat_Attacks->Append();
        tabCreat_Attacks->Post();
        tabCreat_Attacks->Edit();
    }
}

// Returns the master data set when it is in any state other than browse, such as insert or edit.
// It returns null for a null detail, for a data set that is not a TTable, and for one without a
// master source.
TDataSet *TdmDb::UnsavedMasterOf(TDataSet *detail) const
{
    if (!detail)
        return nullptr;
    // The notes follow the adventure on show by a filter, not a master link.
    if (detail == tabAdvDetails)
        return tabAdventure->State() == TDataSetState::dsInsert ? tabAdventure : nullptr;
    // For the notes, only an adventure being inserted counts, because an adventure in edit is
    // already stored.
    auto *table = qobject_cast<TTable *>(detail);
    TDataSource *masterSource = table ? table->MasterSource() : nullptr;
    TDataSet *master = masterSource ? masterSource->DataSet() : nullptr;
    return master && master->State() != TDataSetState::dsBrowse ? master : nullptr;
}

// The optional holds the kept filter while the noNotes filter put on here is in place, so a second
// insert state never overwrites it. For example, with the filter "Adventure = 3", Append keeps
// that text and shows no notes; after Post or Cancel the filter goes back to "Adventure = 3".
void TdmDb::followShownAdventure()
{
    // An adventure not yet saved has no notes: the current adventure's are not shown as its own.
    const bool unsaved = tabAdventure->State() == TDataSetState::dsInsert;
    if (unsaved && !m_notesFilterBeforeNewAdventure) {
        m_notesFilterBeforeNewAdventure = tabAdvDetails->Filter();
        tabAdvDetails->SetFilter(noNotes());
    } else if (!unsaved && m_notesFilterBeforeNewAdventure) {
        // std::exchange empties the optional, so the next insert keeps the filter afresh.
        const QString kept = *std::exchange(m_notesFilterBeforeNewAdventure, std::nullopt);
        // A change of the current adventure meanwhile set the filter already.
        if (tabAdvDetails->Filter() == noNotes())
            tabAdvDetails->SetFilter(kept);
    }
}

// Reacts only to tabAdventure deletions. If the current adventure has a number, a fresh count
// checks whether it is still stored; a count of zero clears CurrentAdventure in the configuration
// record.
void TdmDb::AfterDelete(TDataSet *dataSet)
{
    if (dataSet != tabAdventure)
        return;
    // Only the current adventure's deletion leaves the campaign without one; another adventure (one just
    // made and still on show) takes nothing else with it.
    TField *current = tabConfig->FieldByName(QStringLiteral("CurrentAdventure"));
    // Zero already means that no adventure is current.
    if (current->AsInteger() == 0)
        return;
    // A local query on db, so qryGen's statement and the shown data sets stay untouched. For
    // example, with current adventure 5, deleting adventure 7 counts 1 and changes nothing, while
    // deleting adventure 5 counts 0 and sets the current adventure to 0.
    TQuery stillThere;
    stillThere.SetDatabase(db);
    SetQuery(&stillThere, QStringLiteral("select count(*) as n from adventure where ID = :id"),
        { { QStringLiteral("id"), current->AsInteger() } });
    stillThere.Open();
    if (stillThere.FieldByName(QStringLiteral("n"))->AsInteger() > 0)
        return;
    WriteRecord(*tabConfig, [current] { current->SetAsInteger(0); });
}

// An empty table gives an invalid id. Since the early return needs a valid last id, every change
// seen while the table is empty notifies again. For example, with the last id 4, staying on 4
// returns early, while moving to 6 stores 6 and notifies.
void TdmDb::dsRaceDataChange()
{
    if (!tabRace->Active())
        return;
    const QVariant id = tabRace->IsEmpty() ? QVariant() : tabRace->FieldByName(QStringLiteral("ID"))->Value();
    if (id == m_lastRaceId && m_lastRaceId.isValid())
        return;
    m_lastRaceId = id;
    if (raceVarsChanged)
        raceVarsChanged();
}

// Follows the same rule as dsRaceDataChange, applied to tabItems and itemVarsChanged.
void TdmDb::dsItemsDataChange()
{
    if (!tabItems->Active())
        return;
    const QVariant id = tabItems->IsEmpty() ? QVariant() : tabItems->FieldByName(QStringLiteral("ID"))->Value();
    if (id == m_lastItemId && m_lastItemId.isValid())
        return;
    m_lastItemId = id;
    if (itemVarsChanged)
        itemVarsChanged();
}
