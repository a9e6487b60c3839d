#pragma once

#include "qordesk/core/CoreGlobal.h"

#include "qordesk/core/services/DiceRoller.h"

#include <QString>

class TDataSet;
class TdmDb;

// The game data module's handlers that complete rows as they are posted: the shared BeforePost with the
// rule objects' hook and a condition's expiry, the time left of a condition, repeated feats, a race
// weapon filled from its item; and the maintenance of the class spell lists and the ability roll.
class QORDESK_CORE_EXPORT RecordHandlers
{
public:
    explicit RecordHandlers(TdmDb &gameData);

    // Binds the post handlers and the condition rows' calculated field; done once, by the module.
    void Bind();

    void BeforePost(TDataSet *dataSet);
    void tabCreat_SkillsBeforePost(TDataSet *dataSet);
    void tabCreat_FeatsBeforePost(TDataSet *dataSet);
    void tabBeingCondCalcFields(TDataSet *dataSet);
    // Fills the weapon row from the race's item it names; a nested call does nothing.
    void FillWeaponFromItem(TDataSet *weapons, TDataSet *attacks);
    void UpdateSpellLevels();
    // Rolls the current creature's six ability bases: 4d6 less the lowest die, or 3d6.
    void RollAbilities(bool dropLowest);

    // The value of a variable of a Vars text ("name=value" lines); empty when it is missing.
    static QString VarsValue(const QString &vars, const QString &name);

    // The dice of the ability roll; the program's generator unless a test sets its own.
    DiceRoller Dice;

private:
    // A creature moved to another race takes the new race's size and speed where it had the old one's.
    void FollowRaceChange(TDataSet *being);
    // A class row's base level typed (the add-creature wizard's "Level") moves the level the rules count
    // with it, unless the level was changed in the same edit.
    static void FollowBaseLevel(TDataSet *classRow);
    // A new adventure stored becomes the current one: it stays on show and its notes, maps and groups
    // are the ones worked on.
    void tabAdventureAfterPost();

    TdmDb &m_data;
    bool m_fillingWeapon = false;
    bool m_adventureInserted = false;
};
