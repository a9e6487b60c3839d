#pragma once

#include "qordesk/creatures/screens/CreaturesScreensGlobal.h"

// Completes a creature made by the text import through the recalculation window, unseen: every step
// ticked, the ability method and re-roll box set from the race, the update run, and hit points rolled
// for a creature that has none.
class QORDESK_CREATURES_SCREENS_EXPORT ImportedCreatureUpdate
{
public:
    static void Run();
};
