#pragma once

#include "qordesk/encounters/screens/EncountersScreensGlobal.h"

class TformGenEncounter;

// The commands that prepare an encounter: "EncounterGen" (the set-up dialog's choices carried out) and
// "GenerateList" (the add-creatures window filled from the race generator tables).
class QORDESK_ENCOUNTERS_SCREENS_EXPORT EncounterSetup
{
public:
    // Shows the set-up dialog; on Ok carries out its choices. Either way the encounter window comes up.
    static void Run();
    // The choices of a dialog answered Ok, in the dialog's order.
    static void Apply(const TformGenEncounter &dialog);
    // The add-creatures window, floating, its rows replaced by a roll of the race tables.
    static void GenerateList();
};
