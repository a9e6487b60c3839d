#include "qordesk/creatures/screens/CreatureScreens.h"

#include "qordesk/creatures/screens/ModifierWindows.h"

void CreatureScreens::Install()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    // The modifier editor and viewer, and the commands that open them.
    ModifierWindows::Install();
}
