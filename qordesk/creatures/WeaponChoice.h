#pragma once

#include "qordesk/creatures/CreaturesGlobal.h"

#include <QVariant>

#include <functional>

class TDataSet;

// The weapon choice for a new weapon row of an attack: the chooser sets the row's weapon and answers its
// WeaponID, or -1 when the user cancelled. The program installs the chooser once its window exists.
class QORDESK_CREATURES_EXPORT WeaponChoice
{
public:
    using Chooser = std::function<int(TDataSet *weapons)>;

    static void Install(Chooser chooser);
    static bool Installed();
    // -1 while no chooser is installed.
    static int SelectWeapon(TDataSet *weapons);

    // The row work around the chooser's window. Begin gives the row's weapon as it was; a row without a
    // weapon (0 or less) gets the current listed weapon item, when there is one, so that Ok alone
    // chooses it.
    static QVariant Begin(TDataSet *weapons, TDataSet *weaponItems);
    // The row's WeaponID when accepted; otherwise the weapon as it was is put back and -1 given.
    static int Finish(TDataSet *weapons, bool accepted, const QVariant &before);
};
