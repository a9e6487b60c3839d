#pragma once

#include "qordesk/creatures/screens/CreaturesScreensGlobal.h"

// The creature windows' part of the start-up: each window offers itself to the screen registry and the
// commands that act on creatures get their handlers.
class QORDESK_CREATURES_SCREENS_EXPORT CreatureScreens
{
public:
    // Done once, after the program's windows are made.
    static void Install();
    // The creature list, its options, the recalculation window and the creature options offer
    // themselves; the commands that act on them get their handlers; the list is made.
    static void InstallCreatureList();
    // The creature list of the program's run, made at start-up when there is none.
    static void CreateCreatureList();
};
