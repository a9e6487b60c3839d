#pragma once

#include "qordesk/creatures/CreatureOptionLines.h"
#include "qordesk/encounters/EncountersGlobal.h"

// The current creature's rule options on the action window: read from the rule library, and the
// changed choices written back with the creature's modifiers and attacks marked for recalculation.
class QORDESK_ENCOUNTERS_EXPORT ActionOptions
{
public:
    // The options as the rule library lists them now; none without a manager.
    static QList<CreatureOption> Load();
    // Writes every changed choice of the current creature; unchanged options run nothing. Gives the
    // captions of number options whose choice was no number (kept as they were).
    static QStringList Update(QList<CreatureOption> &options);
};
