#pragma once

#include "qordesk/creatures/screens/CreaturesScreensGlobal.h"

// The creature windows' part of the start-up: each window offers itself to the screen registry and the
// commands that act on creatures get their handlers.
class QORDESK_CREATURES_SCREENS_EXPORT CreatureScreens
{
public:
    // Done once, after the program's windows are made.
    static void Install();
};
