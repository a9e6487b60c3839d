#pragma once

#include "qordesk/core/CoreGlobal.h"

#include "platform/db/TDatabase.h"
#include "qordesk/core/data/DataSetModule.h"
#include "qordesk/core/data/RecordIdCounters.h"

#include <QPointer>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>

class CreatureRecords;
class QAction;
class EDatabaseError;
class QORmanager;
class RecordHandlers;
class ScriptHost;
class TDCScripter;
class TField;
class TQuery;

// The game data module: the database connection, the tables and queries over every game table that
// is not a creature detail table, one data source per data set, the record-ID counters and the shared
// handlers that keep records consistent. Screens reach the data through these components (or the
// shared data sources of TdmAccessDb); scripts, reports and messages know each data set by its user
// description.
//
// The database is the file "db/game.db" below the program's folder. Connecting creates it from the
// shipped schema and starter rows when there is none; one that is not a game database, or lacks a table
// or field of the schema, is refused with a message naming what is wrong and left as it is.
class QORDESK_CORE_EXPORT TdmDb : public DataSetModule
{
    Q_OBJECT
public:
    static const char *const databaseFolder;   // "db"
    static const char *const databaseFileName; // "game.db"

    // `programFolder` holds "db" and the shipped "schema" folder; the database stays disconnected.
    explicit TdmDb(const QString &programFolder, QObject *owner = nullptr);
    ~TdmDb() override;

    // Hands the module the script host whose engines and variable search it serves; done once, by the
    // program context, right after the module was made.
    void AttachScriptHost(ScriptHost &host);

    TDatabase *db = nullptr;
    QorTable *tabChar = nullptr, *tabRace = nullptr, *tabMaps = nullptr, *tabGroup = nullptr,
             *tabFeats = nullptr, *tabClasses = nullptr, *tabSkills = nullptr, *tabCreat_Skills = nullptr,
             *tabCharClasses = nullptr, *tabMapsLookup = nullptr, *tabBeing = nullptr,
             *tabRaceModifier = nullptr, *tabModifierType = nullptr, *tabClassModifier = nullptr,
             *tabSkillClassAllow = nullptr, *tabAbilityModifier = nullptr, *tabActionPri = nullptr,
             *tabActions = nullptr, *tabSpells = nullptr, *tabConditions = nullptr, *tabBeingCond = nullptr,
             *tabBeingFields = nullptr, *tabFightStyle = nullptr, *tabClassFeatures = nullptr,
             *tabMapGroups = nullptr, *tabGroupBeings = nullptr, *tabItems = nullptr, *tabItemTypes = nullptr,
             *tabItemInst = nullptr, *tabCreat_Attacks = nullptr, *tabCreat_AttackWeap = nullptr,
             *tabCreatAttackItemWeap = nullptr, *tabCreatAttackItemShield = nullptr,
             *tabSkillLookup = nullptr, *tabCreat_Feats = nullptr, *tabFeatLookup = nullptr,
             *tabItemsLookup = nullptr, *tabClassSpells = nullptr, *tabClassSpellLookup = nullptr,
             *tabSpellClassMemo = nullptr, *tabClassSkills = nullptr, *tabClassFeats = nullptr,
             *tabRaceSkills = nullptr, *tabRaceAb = nullptr, *tabMapLoc = nullptr, *tabMapItems = nullptr,
             *tabAdventure = nullptr, *tabDef = nullptr, *DefinitionsDrag = nullptr,
             *tabClassAttacks = nullptr, *tabItemInstLookup = nullptr, *tabConfig = nullptr,
             *tabScripts = nullptr, *tabSrc = nullptr, *tabKnow = nullptr, *tabPlayers = nullptr,
             *tabRaceType = nullptr, *tabRaceTemplate = nullptr, *tabRaceAdv = nullptr,
             *tabClassLevel = nullptr, *tabGenData = nullptr, *tabEffects = nullptr,
             *tabSpellsLookup = nullptr, *tabMapGroupCreatures = nullptr, *tabCreatureItemList = nullptr,
             *tabSpellEffects = nullptr, *tabSpellClasses = nullptr, *tabAbilities = nullptr,
             *tabAbilitiesLookup = nullptr, *tabCreatAttacks2 = nullptr, *tabCreatAttackWeaps2 = nullptr,
             *tabPlanner = nullptr, *tabAdvDetails = nullptr, *tabEntryLookup = nullptr, *tabAlias = nullptr,
             *tabRaceTypes = nullptr;
    QorQuery *qryBeingsView = nullptr, *qryGen = nullptr;
    TDataSource *dsChar = nullptr, *dsBeingsView = nullptr, *dsRace = nullptr, *dsMaps = nullptr,
                *dsGroup = nullptr, *dsFeats = nullptr, *dsClasses = nullptr, *dsSkills = nullptr,
                *dsCreat_Skills = nullptr, *dsCharClasses = nullptr, *dsMapsLookup = nullptr,
                *dsBeing = nullptr, *dsRaceModifier = nullptr, *dsModifierType = nullptr,
                *dsClassModifier = nullptr, *dsSkillClassAllow = nullptr, *dsAbilityModifier = nullptr,
                *dsActionPri = nullptr, *dsActions = nullptr, *dsSpells = nullptr, *dsConditions = nullptr,
                *dsBeingCond = nullptr, *dsBeingFields = nullptr, *dsFightStyle = nullptr,
                *dsClassFeatures = nullptr, *dsMapGroups = nullptr, *dsGroupBeings = nullptr,
                *dsItems = nullptr, *dsItemTypes = nullptr, *dsItemInst = nullptr, *dsCreat_Attacks = nullptr,
                *dsCreat_AttackWeap = nullptr, *dsCreatAttackItemWeap = nullptr,
                *dsCreatAttackItemShield = nullptr, *dsSkillLookup = nullptr, *dsCreat_Feats = nullptr,
                *dsFeatLookup = nullptr, *dsItemsLookup = nullptr, *dsClassSpells = nullptr,
                *dsClassSpellLookup = nullptr, *dsSpellClassMemo = nullptr, *dsClassSkills = nullptr,
                *dsClassFeats = nullptr, *dsRaceSkills = nullptr, *dsRaceAb = nullptr, *dsMapLoc = nullptr,
                *dsMapItems = nullptr, *dsAdventure = nullptr, *dsDef = nullptr, *dsClassAttacks = nullptr,
                *dsItemInstLookup = nullptr, *dsConfig = nullptr, *dsScripts = nullptr, *dsSrc = nullptr,
                *dsKnow = nullptr, *dsPlayers = nullptr, *dsRaceType = nullptr, *dsRaceTemplate = nullptr,
                *dsRaceAdv = nullptr, *dsClassLevel = nullptr, *dsGenData = nullptr, *dsEffects = nullptr,
                *dsSpellsLookup = nullptr, *dsMapGroupCreatures = nullptr, *dsCreatureItemList = nullptr,
                *dsSpellEffects = nullptr, *dsSpellClasses = nullptr, *dsAbilities = nullptr,
                *dsAbilitiesLookup = nullptr, *dsCreatAttacks2 = nullptr, *dsCreatAttackWeaps2 = nullptr,
                *dsPlanner = nullptr, *dsAdvDetails = nullptr, *dsEntryLookup = nullptr, *dsAlias = nullptr,
                *dsRaceTypes = nullptr, *dsDefDrag = nullptr;

    // The module's action list; its one action asks for the creature list to be read again on the next
    // tick of the main window.
    QObject *actDb = nullptr;
    QAction *actUpdateBeingView = nullptr; // none without a GUI application

    // The rule-script engines of the script host attached to this module: `script` serves the
    // expression console, `script2` runs the rule scripts.
    TDCScripter *script = nullptr;
    TDCScripter *script2 = nullptr;

    // The stack of data-set lists whose fields the scripts see by name; only the top list is searched.
    // At creation it holds the current creature, then its current condition row.
    void PushVarSearch();
    void AddVarSearchSet(TDataSet *dataSet);
    void PopVarSearch();
    TDataSet *CurrentVarSearchSet() const;
    TField *FindVarSearchField(const QString &name) const;

    // The data set whose last delete, edit or post failed; the exception handler names it by its
    // user description.
    QPointer<TDataSet> LastFailingDataSet;
    // The master a new row of the detail would belong to while that master is not yet saved, else null.
    TDataSet *UnsavedMasterOf(TDataSet *detail) const;

    // The creature list as text, as players' clients ask for it; empty while no list is open.
    QString CreatureListText();

    const QString &ProgramFolder() const { return m_programFolder; }
    // Whether this run made the game database from the shipped schema and starter rows.
    bool CreatedThisRun() const { return m_createdThisRun; }

    // Opens the data sets of a module in component order, each announced in the debug log as
    // "Opening dataset: %s"; queries without SQL stay closed; errors go to the caller. In rebuild mode
    // nothing opens: each table's lower-cased TableName is added to `tableNames` once. A start-up window
    // that shows is painted again before each data set.
    void OpenDatasets(DataSetModule &module, bool rebuild, QStringList &tableNames);
    // Runs a statement that gives no rows through qryGen. Values go in as bound parameters (":name").
    void ExecSQL(const QString &sql, const QVariantMap &params = {});
    // Closes the query and gives it the statement with these values bound, none kept from before.
    static void SetQuery(TQuery *query, const QString &sql, const QVariantMap &params = {});
    // Deletes the records of a data set from the first until it is empty.
    static void DeleteAllRecords(TDataSet *dataSet);

    // Record-ID counters: the next ID of a named counter; a null name writes every cached counter into
    // the configuration record and gives 0.
    int NextID(const QString &counterName);
    void SetID(const QString &counterName, const QVariant &value);
    int IdBase() const { return m_counters->IdBase(); }
    void SetIdBase(int idBase) { m_counters->SetIdBase(idBase); }
    RecordIdCounters &counters() { return *m_counters; }

    void DatasetError(TDataSet *dataSet, EDatabaseError &error, TDataAction &action);

    // The creature bookkeeping and the record handlers, which the module's data sets are bound to.
    CreatureRecords &Creatures() { return *m_creatureRecords; }
    RecordHandlers &Handlers() { return *m_recordHandlers; }
    // Rebuilds the creature-list queries for the current view and order.
    void UpdateCreatureList();
    void RefreshCreatureList();
    bool LocateInCreatureList(int creatureId);
    // Makes the creature current through the configuration record; true.
    bool SetCurrentCreature(int creatureId);
    // The recalculation bits and side effects of a row being posted or deleted.
    void MarkCreatureChanged(TDataSet *dataSet);
    bool CheckCreatureIdentity();
    // The group last posted or deleted becomes the current adventure's default group; on the main
    // window's timer.
    void FlushAdventureDefaults();
    void BeforePost(TDataSet *dataSet);
    void FillWeaponFromItem(TDataSet *weapons, TDataSet *attacks);
    void UpdateSpellLevels();
    void RollAbilities(bool dropLowest);

    // Called for returning only.
    void RebuildCreatureListHook() { }
    void BattleMapOpenedHook() { }
    void PrefixedFieldsHook(TDataSet *table, const QString &fieldPrefix, bool flag);

    // Windows that follow the current rule records set these; unset ones are skipped.
    std::function<void()> raceVarsChanged;                 // reload the race variables editor
    std::function<void()> itemVarsChanged;                 // reload the item variables editor

private:
    void dbBeforeConnect();
    void dbBeforeDisconnect();
    void bindHandlers();
    void AfterInsert(TDataSet *dataSet);
    void BeforeInsert(TDataSet *dataSet);
    void AfterDelete(TDataSet *dataSet);
    void followShownAdventure();
    void dsRaceDataChange();
    void dsItemsDataChange();

    // The notes' filter while a new adventure is on show, given back when it is saved or cancelled.
    std::optional<QString> m_notesFilterBeforeNewAdventure;
    QString m_programFolder;
    bool m_createdThisRun = false;
    std::unique_ptr<RecordIdCounters> m_counters;
    std::unique_ptr<CreatureRecords> m_creatureRecords;
    std::unique_ptr<RecordHandlers> m_recordHandlers;
    ScriptHost *m_scriptHost = nullptr;
    // The records the Vars editors show, by ID: a view of another item type can have another item at
    // the same row number.
    QVariant m_lastRaceId;
    QVariant m_lastItemId;
};

// The single game data module; none while it does not exist.
extern QORDESK_CORE_EXPORT TdmDb *dmDb;
