#pragma once

#include "qordesk/creatures/CreaturesGlobal.h"

#include <QVariant>

#include <functional>

class TDataSet;

// The row work behind the attack pages of the creature sheet and the attacks screen: a new attack is
// posted at once and gets its first weapon, a weapon row lives only when a weapon was chosen for it.
class QORDESK_CREATURES_EXPORT CreatureAttackRows
{
public:
    // Cancels the attack navigator's pending insert, appends and posts an attack row and puts it back
    // into edit, then inserts its weapon row; when that answers that no weapon row stays (the choice was
    // cancelled), the attack row is deleted again.
    static void InsertAttack(TDataSet *attacks, const std::function<bool()> &insertWeapon);
    // Whether the attack has a weapon row, stored or being inserted.
    static bool HasWeaponRow(TDataSet *weapons);
    // After a weapon row was inserted: the weapon choice; a cancelled choice removes the row, a chosen
    // weapon of a creature's attack has the creature recalculated at once. True when the row stays.
    static bool ChooseWeapon(TDataSet *weapons);
    // The attack uses no shield any more.
    static void ResetShield(TDataSet *attacks);
    // Posts the row when it is being edited or inserted.
    static void PostIfEditing(TDataSet *dataSet);
};
