#include "qordesk/creatures/screens/CreatureScreens.h"

void CreatureScreens::Install()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
}
