#pragma once

#include "qordesk/creatures/CreaturesGlobal.h"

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
};
