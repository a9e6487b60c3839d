#pragma once

#include "qordesk/core/CoreGlobal.h"

#include <QObject>
#include <QString>

class TDataSource;
class DataSetModule;

// The shared data sources: screens bind their controls here rather than to the data modules' own
// sources, so that every control can be kept detached while the database opens. Each source is bound
// to its data set in the game data module or the creature detail module when the module is made, and
// all of them stay disabled until EnableDataSources(true).
class QORDESK_CORE_EXPORT TdmAccessDb : public QObject
{
    Q_OBJECT
public:
    TdmAccessDb(const DataSetModule &gameData, const DataSetModule &creatureData, QObject *owner = nullptr);
    ~TdmAccessDb() override;

    void EnableDataSources(bool enabled);

    TDataSource *dsBeing
        = nullptr,
        *dsChar = nullptr, *dsBeingsView = nullptr, *dsRace = nullptr, *dsGroup = nullptr,
        *dsConfig = nullptr, *dsFeats = nullptr, *dsClasses = nullptr, *dsSkills = nullptr,
        *dsCreat_Skills = nullptr, *dsCharClasses = nullptr, *dsMaps = nullptr, *dsRaceModifier = nullptr,
        *dsModifierType = nullptr, *dsClassModifier = nullptr, *dsSkillClassAllow = nullptr,
        *dsGroupBeings = nullptr, *dsAbilityModifier = nullptr, *dsActionPri = nullptr, *dsActions = nullptr,
        *dsSpells = nullptr, *dsConditions = nullptr, *dsBeingCond = nullptr, *dsBeingFields = nullptr,
        *dsFightStyle = nullptr, *dsClassFeatures = nullptr, *dsMapGroups = nullptr, *dsItems = nullptr,
        *dsItemTypes = nullptr, *dsItemInst = nullptr, *dsCreat_Attacks = nullptr,
        *dsCreat_AttackWeap = nullptr, *dsCreatAttackItemWeap = nullptr, *dsCreatAttackItemShield = nullptr,
        *dsSkillLookup = nullptr, *dsCreat_Feats = nullptr, *dsFeatLookup = nullptr, *dsItemsLookup = nullptr,
        *dsClassSpells = nullptr, *dsClassSpellLookup = nullptr, *dsSpellClassMemo = nullptr,
        *dsClassSkills = nullptr, *dsClassFeats = nullptr, *dsRaceSkills = nullptr, *dsRaceAb = nullptr,
        *dsMapLoc = nullptr, *dsMapItems = nullptr, *dsAdventure = nullptr, *dsDef = nullptr,
        *dsScripts = nullptr, *dsSrc = nullptr, *dsPlayers = nullptr, *dsRaceType = nullptr,
        *dsRaceTemplate = nullptr, *dsRaceAdv = nullptr, *dsClassLevel = nullptr, *dsAbilities = nullptr,
        *dsAdvDetails = nullptr, *dsRaceFeats = nullptr, *dsRaceWeap = nullptr, *dsClassItems = nullptr,
        *dsSecBeingsView = nullptr, *dsRaceLookup = nullptr, *dsBeingInit = nullptr, *dsDefDrag = nullptr,
        *dsKnow = nullptr, *dsClassLookup = nullptr, *dsAdventureCurr = nullptr, *dsScrAdventure = nullptr,
        *dsRepMapLoc = nullptr, *dsRepMapItems = nullptr, *dsRaceItems = nullptr,
        *dsRaceAttackWeapons = nullptr, *dsRaceAttacks = nullptr, *dsGendata = nullptr, *dsScrMaps = nullptr,
        *dsScrMapLocations = nullptr, *dsScrMapEquip = nullptr, *dsScrMapGroups = nullptr,
        *dsMapsCurr = nullptr, *dsMapGroupsCurr = nullptr, *dsMapItemsCurr = nullptr, *dsMapLocCurr = nullptr;
};

// The single shared data-sources module; none while it does not exist.
extern QORDESK_CORE_EXPORT TdmAccessDb *dmAccessDb;
