#pragma once

#include "qordesk/creatures/screens/CreaturesScreensGlobal.h"

#include <QString>

class QWidget;
class TDataSet;
class TDataSource;
class TDBLookupComboBox;
class TDBNavigator;

// The steps the creature windows share: opening other screens (those not in the program yet are said to
// be so), the item screens over the creature's item instances, and the weapon navigators' behaviour.
namespace CreatureScreenLinks {

// The item editor bound to the item-instance source.
QORDESK_CREATURES_SCREENS_EXPORT void editItem(TDataSource *items);
// The same asked from a window: while that window holds the program modally, an editor docked in the main
// window could not be used, so it floats above the caller, modally, until it is closed.
QORDESK_CREATURES_SCREENS_EXPORT void editItemFrom(const QWidget *caller, TDataSource *items);
// The item effects dialog of the item-instance table.
QORDESK_CREATURES_SCREENS_EXPORT void itemEffects(TDataSet *items);
// The item selection adding instances into the table.
QORDESK_CREATURES_SCREENS_EXPORT void selectItems(TDataSet *items);
// Runs "Activate Item" for the creature's current item instance, then the action execution window.
QORDESK_CREATURES_SCREENS_EXPORT void activateItem(TDataSet *creature, TDataSet *items);
// The attack navigator's insert posts a new attack and inserts its first weapon; the weapon navigator's
// insert asks for the weapon and removes the row when none is chosen.
// A race's natural attacks (a bite, a claw) need no weapon: its new attack stays when no weapon is chosen.
enum class AttackWithoutWeapon { Removed, Kept };
QORDESK_CREATURES_SCREENS_EXPORT void bindAttackNavigators(
    TDBNavigator *attacks, TDBNavigator *weapons, AttackWithoutWeapon withoutWeapon = AttackWithoutWeapon::Removed);
// A creature chosen in the header's list becomes the current creature at once.
QORDESK_CREATURES_SCREENS_EXPORT void bindCreatureChoice(TDBLookupComboBox *creatures);
// Finds the instance that is the current weapon row's weapon; a weapon no instance has is reported.
QORDESK_CREATURES_SCREENS_EXPORT bool locateWeaponItem(TDataSet *weapons, TDataSet *items);

} // namespace CreatureScreenLinks
