#pragma once

#include "qordesk/creatures/CreaturesGlobal.h"

#include <QList>

// The creatures of the creature list, for work that goes through them one after the other. The work
// may rebuild the list, so it keeps the IDs and finds each creature again before it acts on it.
class QORDESK_CREATURES_EXPORT ListedCreatures
{
public:
    // The IDs of the list's rows, in list order.
    static QList<int> Ids();
    // Moves the list onto the creature, which makes it current; false when it is no longer listed (or
    // could not be made current), so nothing is done to another creature by mistake.
    static bool MakeCurrent(int creatureId);
};
