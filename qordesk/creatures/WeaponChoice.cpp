#include "qordesk/creatures/WeaponChoice.h"

#include "qordesk/core/services/NotBuiltYet.h"

namespace {

WeaponChoice::Chooser &installed()
{
    static WeaponChoice::Chooser chooser;
    return chooser;
}

} // namespace

void WeaponChoice::Install(Chooser chooser)
{
    installed() = std::move(chooser);
}

bool WeaponChoice::Installed()
{
    return bool(installed());
}

int WeaponChoice::SelectWeapon(TDataSet *weapons)
{
    if (!installed()) {
        NotBuiltYet("SelectWeapon");
        return -1;
    }
    return installed()(weapons);
}
