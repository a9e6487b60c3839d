/*
 * Builds the shared data sources from a fixed table, one per row, in row order. Each new source
 * gets the row's name and is stored in the member the row points to. It is then bound to the data
 * set that the row's "module.component" text names, looked up in either the creature detail module
 * or the game data module. Rows with empty text stay unbound. When every row is done, all the
 * sources are disabled together, and only then does the global pointer name the module.
 */
#include "qordesk/core/data/TdmAccessDb.h"

#include "platform/db/EDatabaseError.h"
#include "qordesk/core/data/DataSetModule.h"
#include "qorparts/data/QorDataSource.h"

// Set as the constructor's last step, so it stays null if construction throws. The destructor
// clears it only while it still names that object.
TdmAccessDb *dmAccessDb = nullptr;

namespace {

// One row of the shared-source table.
struct SharedSource
{
    // The pointer-to-member through which the constructor stores the new source.
    TDataSource *TdmAccessDb::*member;
    // Becomes the source's object name, which is also used in the error text when its data set is
    // missing.
    const char *name;
    const char *dataSet; // "module.component"; none when empty
    bool package = true; // a QorDataSource rather than the library's
};

// Mostly "dsX" over "tabX" (or "qryX") of the game data module, else of the creature module.
const SharedSource sharedSources[] = {
    { &TdmAccessDb::dsBeing, "dsBeing", "dmDb.tabBeing" },
    { &TdmAccessDb::dsChar, "dsChar", "dmDb.tabChar" },
    { &TdmAccessDb::dsBeingsView, "dsBeingsView", "dmDb.qryBeingsView" },
    { &TdmAccessDb::dsRace, "dsRace", "dmDb.tabRace" },
    { &TdmAccessDb::dsGroup, "dsGroup", "dmDb.tabGroup" },
    { &TdmAccessDb::dsConfig, "dsConfig", "dmDb.tabConfig" },
    { &TdmAccessDb::dsFeats, "dsFeats", "dmDb.tabFeats" },
    { &TdmAccessDb::dsClasses, "dsClasses", "dmDb.tabClasses" },
    { &TdmAccessDb::dsSkills, "dsSkills", "dmDb.tabSkills" },
    { &TdmAccessDb::dsCreat_Skills, "dsCreat_Skills", "dmDb.tabCreat_Skills" },
    { &TdmAccessDb::dsCharClasses, "dsCharClasses", "dmDb.tabCharClasses" },
    { &TdmAccessDb::dsMaps, "dsMaps", "dmDb.tabMaps" },
    { &TdmAccessDb::dsRaceModifier, "dsRaceModifier", "dmDb.tabRaceModifier" },
    { &TdmAccessDb::dsModifierType, "dsModifierType", "dmDb.tabModifierType" },
    { &TdmAccessDb::dsClassModifier, "dsClassModifier", "dmDb.tabClassModifier" },
    { &TdmAccessDb::dsSkillClassAllow, "dsSkillClassAllow", "dmDb.tabSkillClassAllow" },
    { &TdmAccessDb::dsGroupBeings, "dsGroupBeings", "dmDb.tabGroupBeings" },
    { &TdmAccessDb::dsAbilityModifier, "dsAbilityModifier", "dmDb.tabAbilityModifier" },
    { &TdmAccessDb::dsActionPri, "dsActionPri", "dmDb.tabActionPri" },
    { &TdmAccessDb::dsActions, "dsActions", "dmDb.tabActions" },
    { &TdmAccessDb::dsSpells, "dsSpells", "dmDb.tabSpells" },
    { &TdmAccessDb::dsConditions, "dsConditions", "dmDb.tabConditions" },
    { &TdmAccessDb::dsBeingCond, "dsBeingCond", "dmDb.tabBeingCond" },
    { &TdmAccessDb::dsBeingFields, "dsBeingFields", "dmDb.tabBeingFields" },
    { &TdmAccessDb::dsFightStyle, "dsFightStyle", "dmDb.tabFightStyle" },
    { &TdmAccessDb::dsClassFeatures, "dsClassFeatures", "dmDb.tabClassFeatures" },
    { &TdmAccessDb::dsMapGroups, "dsMapGroups", "dmDb.tabMapGroups" },
    { &TdmAccessDb::dsItems, "dsItems", "dmDb.tabItems" },
    { &TdmAccessDb::dsItemTypes, "dsItemTypes", "dmDb.tabItemTypes" },
    { &TdmAccessDb::dsItemInst, "dsItemInst", "dmDb.tabItemInst" },
    { &TdmAccessDb::dsCreat_Attacks, "dsCreat_Attacks", "dmDb.tabCreat_Attacks" },
    { &TdmAccessDb::dsCreat_AttackWeap, "dsCreat_AttackWeap", "dmDb.tabCreat_AttackWeap" },
    { &TdmAccessDb::dsCreatAttackItemWeap, "dsCreatAttackItemWeap", "dmDb.tabCreatAttackItemWeap" },
    { &TdmAccessDb::dsCreatAttackItemShield, "dsCreatAttackItemShield", "dmDb.tabCreatAttackItemShield" },
    { &TdmAccessDb::dsSkillLookup, "dsSkillLookup", "dmDb.tabSkillLookup" },
    { &TdmAccessDb::dsCreat_Feats, "dsCreat_Feats", "dmDb.tabCreat_Feats" },
    { &TdmAccessDb::dsFeatLookup, "dsFeatLookup", "dmDb.tabFeatLookup" },
    { &TdmAccessDb::dsItemsLookup, "dsItemsLookup", "dmDb.tabItemsLookup" },
    { &TdmAccessDb::dsClassSpells, "dsClassSpells", "dmDb.tabClassSpells" },
    { &TdmAccessDb::dsClassSpellLookup, "dsClassSpellLookup", "dmDb.tabClassSpellLookup" },
    { &TdmAccessDb::dsSpellClassMemo, "dsSpellClassMemo", "dmDb.tabSpellClassMemo" },
    { &TdmAccessDb::dsClassSkills, "dsClassSkills", "dmDb.tabClassSkills" },
    { &TdmAccessDb::dsClassFeats, "dsClassFeats", "dmDb.tabClassFeats" },
    { &TdmAccessDb::dsRaceSkills, "dsRaceSkills", "dmDb.tabRaceSkills" },
    { &TdmAccessDb::dsRaceAb, "dsRaceAb", "dmDb.tabRaceAb" },
    { &TdmAccessDb::dsMapLoc, "dsMapLoc", "dmDb.tabMapLoc" },
    { &TdmAccessDb::dsMapItems, "dsMapItems", "dmDb.tabMapItems" },
    { &TdmAccessDb::dsAdventure, "dsAdventure", "dmDb.tabAdventure" },
    { &TdmAccessDb::dsDef, "dsDef", "dmDb.tabDef" },
    { &TdmAccessDb::dsScripts, "dsScripts", "dmDb.tabScripts" },
    { &TdmAccessDb::dsSrc, "dsSrc", "dmDb.tabSrc" },
    { &TdmAccessDb::dsPlayers, "dsPlayers", "dmDb.tabPlayers" },
    { &TdmAccessDb::dsRaceType, "dsRaceType", "dmDb.tabRaceType" },
    { &TdmAccessDb::dsRaceTemplate, "dsRaceTemplate", "dmDb.tabRaceTemplate" },
    { &TdmAccessDb::dsRaceAdv, "dsRaceAdv", "dmDb.tabRaceAdv" },
    { &TdmAccessDb::dsClassLevel, "dsClassLevel", "dmDb.tabClassLevel" },
    { &TdmAccessDb::dsAbilities, "dsAbilities", "dmDb.tabAbilities" },
    { &TdmAccessDb::dsAdvDetails, "dsAdvDetails", "dmDb.tabAdvDetails", false },
    { &TdmAccessDb::dsRaceFeats, "dsRaceFeats", "dbCreature.tabRaceFeats" },
    { &TdmAccessDb::dsRaceWeap, "dsRaceWeap", "dbCreature.tabRaceWeap" },
    { &TdmAccessDb::dsClassItems, "dsClassItems", "dbCreature.tabClassItems" },
    { &TdmAccessDb::dsSecBeingsView, "dsSecBeingsView", "dbCreature.qrySecBeingsView", false },
    { &TdmAccessDb::dsRaceLookup, "dsRaceLookup", "dbCreature.tabRaceLookup" },
    { &TdmAccessDb::dsBeingInit, "dsBeingInit", "" },
    { &TdmAccessDb::dsDefDrag, "dsDefDrag", "" },
    { &TdmAccessDb::dsKnow, "dsKnow", "dmDb.tabSrc" },
    { &TdmAccessDb::dsClassLookup, "dsClassLookup", "dbCreature.tabClassesLookup" },
    { &TdmAccessDb::dsAdventureCurr, "dsAdventureCurr", "dmDb.tabAdventure" },
    { &TdmAccessDb::dsScrAdventure, "dsScrAdventure", "dmDb.tabAdventure" },
    { &TdmAccessDb::dsRepMapLoc, "dsRepMapLoc", "dbCreature.tabMapLocCurr" },
    { &TdmAccessDb::dsRepMapItems, "dsRepMapItems", "dbCreature.tabMapItemsCurr" },
    { &TdmAccessDb::dsRaceItems, "dsRaceItems", "dbCreature.tabRaceItemInst" },
    { &TdmAccessDb::dsRaceAttackWeapons, "dsRaceAttackWeapons", "dbCreature.tabRace_AttackWeap" },
    { &TdmAccessDb::dsRaceAttacks, "dsRaceAttacks", "dbCreature.tabRace_Attacks" },
    { &TdmAccessDb::dsGendata, "dsGendata", "dmDb.tabGenData" },
    { &TdmAccessDb::dsScrMaps, "dsScrMaps", "dbCreature.tabMapCurr" },
    { &TdmAccessDb::dsScrMapLocations, "dsScrMapLocations", "dmDb.tabMapLoc" },
    { &TdmAccessDb::dsScrMapEquip, "dsScrMapEquip", "dmDb.tabMapItems" },
    { &TdmAccessDb::dsScrMapGroups, "dsScrMapGroups", "dmDb.tabMapGroups" },
    { &TdmAccessDb::dsMapsCurr, "dsMapsCurr", "dmDb.tabMaps" },
    { &TdmAccessDb::dsMapGroupsCurr, "dsMapGroupsCurr", "dmDb.tabMapGroups" },
    { &TdmAccessDb::dsMapItemsCurr, "dsMapItemsCurr", "dmDb.tabMapItems" },
    { &TdmAccessDb::dsMapLocCurr, "dsMapLocCurr", "dmDb.tabMapLoc" },
};

} // namespace

// Both modules must already hold their data sets, because each reference is resolved once here and
// never again. A reference that resolves to nothing throws EDatabaseError, and dmAccessDb is then
// left unset.
TdmAccessDb::TdmAccessDb(const DataSetModule &gameData, const DataSetModule &creatureData, QObject *owner)
    : QObject(owner)
{
    setObjectName(QStringLiteral("dmAccessDb"));
    for (const SharedSource &shared : sharedSources) {
        // The flag defaults to true, so only the rows that say false (dsAdvDetails,
        // dsSecBeingsView) get the library's plain TDataSource.
        TDataSource *source = shared.package ? new QorDataSource(this) : new TDataSource(this);
        source->setObjectName(QString::fromUtf8(shared.name));
        // Stored before the reference is checked, so a source whose row has no data set still
        // exists and can be reached through its member.
        this->*(shared.member) = source;
        const QString reference = QString::fromUtf8(shared.dataSet);
        // dsBeingInit and dsDefDrag take this branch. They are made and later disabled, but no
        // data set is given to them here.
        if (reference.isEmpty())
            continue;
        // For "dbCreature.tabRaceFeats" the dot is at index 10, so left(10) is "dbCreature" and
        // mid(11) is "tabRaceFeats".
        const qsizetype dot = reference.indexOf(u'.');
        // Only the creature module's object name is compared. Any other prefix, "dmDb" included,
        // resolves in the game data module without being checked.
        const DataSetModule &module
            = reference.left(dot) == creatureData.objectName() ? creatureData : gameData;
        TDataSet *dataSet = module.findDataSet(reference.mid(dot + 1));
        if (!dataSet)
            throw EDatabaseError(
                QStringLiteral("dmAccessDb: no data set %1 for %2").arg(reference, source->objectName()));
        // Several sources may share one data set: dsAdventure, dsAdventureCurr and dsScrAdventure
        // all point at dmDb.tabAdventure.
        source->SetDataSet(dataSet);
    }
    // Sources left without a data set are disabled too. Nothing shown by a screen through these
    // sources is live until EnableDataSources(true) runs.
    EnableDataSources(false);
    dmAccessDb = this;
}

TdmAccessDb::~TdmAccessDb()
{
    if (dmAccessDb == this)
        dmAccessDb = nullptr;
}

// Reaches only direct children of the TDataSource type, which includes each QorDataSource made
// above. Both values may be applied any number of times.
void TdmAccessDb::EnableDataSources(bool enabled)
{
    for (TDataSource *source : findChildren<TDataSource *>(QString(), Qt::FindDirectChildrenOnly))
        source->SetEnabled(enabled);
}
