#pragma once

#include "qordesk/creatures/CreaturesGlobal.h"

// A deep copy of the current race with its racial skills, feats, abilities and items.
class QORDESK_CREATURES_EXPORT RaceCopy
{
public:
    // Appends the copy (new IDs; the details follow the new race), names it after the source with
    // " (copy)" and leaves it current. All of it stands or falls together. False without a race.
    static bool CopyCurrent();
};
