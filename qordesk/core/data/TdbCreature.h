#pragma once

#include "qordesk/core/CoreGlobal.h"

#include "qordesk/core/data/DataSetModule.h"

class TdmDb;

// The creature detail data module: the tables over a creature's detail rows (spell classes, spells
// known and used, abilities, feats, skills), the modifier tables, the typed attributes, the race and
// class detail tables of the rule editors, lookups, the current adventure and map, and the second
// creature-list query. Its masters and lookups in the game data module are linked both ways when it is
// made; its data-set errors are recorded by the game data module.
class QORDESK_CORE_EXPORT TdbCreature : public DataSetModule
{
    Q_OBJECT
public:
    explicit TdbCreature(TdmDb &gameData, QObject *owner = nullptr);
    ~TdbCreature() override;

    QorTable *tabBeingLookup = nullptr, *tabCls = nullptr, *tabClsFeatures = nullptr, *tabClsFeats = nullptr,
             *tabSpellCls = nullptr, *tabClassItems = nullptr, *tabClassesLookup = nullptr,
             *tabCreatSpellClass = nullptr, *tabSpellsKnown = nullptr, *tabSpellUse = nullptr,
             *tabCreatAbilities = nullptr, *tabCreatAbilitiesCalc = nullptr, *tabCreat_Feats = nullptr,
             *tabCreat_Skills = nullptr, *tabModifierCat = nullptr, *tabModifiers = nullptr,
             *tabModifierLookup = nullptr, *tabModifierInst = nullptr, *tabModInstModifier = nullptr,
             *tabTypeAttributes = nullptr, *tabRaceLookup = nullptr, *tabRaceFeats = nullptr,
             *tabRaceItemInst = nullptr, *tabRaceWeap = nullptr, *tabRace_Attacks = nullptr,
             *tabRace_AttackWeap = nullptr, *tabRaceItemWeap = nullptr, *tabLocLookup = nullptr,
             *tabAdventureCurr = nullptr, *tabMapCurr = nullptr, *tabMapLocCurr = nullptr,
             *tabMapItemsCurr = nullptr, *tabGenTables = nullptr;
    // Every creature in initiative order, for the encounter report.
    QorTable *tabBeingInitiative = nullptr;
    QorQuery *qrySecBeingsView = nullptr;
    TDataSource *dsBeingLookup = nullptr, *dsSecBeingsView = nullptr, *dsCls = nullptr,
                *dsClsFeatures = nullptr, *dsClsFeats = nullptr, *dsSpellCls = nullptr,
                *dsClassItems = nullptr, *dsClassesLookup = nullptr, *dsCreatSpellClass = nullptr,
                *dsSpellsKnown = nullptr, *dsSpellUse = nullptr, *dsCreatAbilities = nullptr,
                *dsCreatAbilitiesCalc = nullptr, *dsCreat_Feats = nullptr, *dsCreat_Skills = nullptr,
                *dsModifierCat = nullptr, *dsModifiers = nullptr, *dsModifierLookup = nullptr,
                *dsModifierInst = nullptr, *dsModInstModifier = nullptr, *dsTypeAttributes = nullptr,
                *dsRaceLookup = nullptr, *dsRaceFeats = nullptr, *dsRaceItemInst = nullptr,
                *dsRaceWeap = nullptr, *dsRace_Attacks = nullptr, *dsRace_AttackWeap = nullptr,
                *dsRaceItemWeap = nullptr, *dsLocLookup = nullptr, *dsAdventureCurr = nullptr,
                *dsMapCurr = nullptr, *dsMapLocCurr = nullptr, *dsMapItemsCurr = nullptr,
                *dsGenTables = nullptr, *dsBeingInitiative = nullptr;

private:
    void bindHandlers();
    void classFeatureAfterInsert();

    TdmDb &m_gameData;
    int m_lastCurrentMap = -1; // the current adventure's map the creature list was last asked for
};

// The single creature detail module; none while it does not exist.
extern QORDESK_CORE_EXPORT TdbCreature *dbCreature;
