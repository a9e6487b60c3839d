#pragma once

#include "qordesk/core/CoreGlobal.h"

#include <QString>

class TdmDb;

// The creature the add-creature wizard is making is noted in the program folder's settings from the
// wizard's start to its end. A run that ends half-way (a crash, a killed process) leaves the note, and the
// next start removes that creature with its detail rows, so no half-made creature stays in the campaign.
class QORDESK_CORE_EXPORT UnfinishedCreature
{
public:
    static void Note(const QString &programFolder, int creatureId);
    static void Clear(const QString &programFolder);
    // Removes the creature a previous run left unfinished, on the open database, and clears the note;
    // its ID, 0 when there was none.
    static int RemoveLeftOver(TdmDb &data);
};
