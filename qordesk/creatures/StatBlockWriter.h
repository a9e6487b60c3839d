#pragma once

#include "qordesk/creatures/CreaturesGlobal.h"
#include "qordesk/creatures/StatBlock.h"

class TTable;

// Writes one statistic block into the game data: the creature with its classes, skills, feats and known
// spells, looked up by name in the rule tables. Everything of one creature is written in one
// transaction: a failure leaves none of it, and a block whose race is unknown writes nothing at all.
class QORDESK_CREATURES_EXPORT StatBlockWriter
{
public:
    // The new creature's ID (the creature table is on it, browsing); 0 when its race is not found (the
    // notice was given). Raises the data layer's error after undoing the creature's writes.
    static int Write(const StatBlock &block);

    // True at once when the current record's field already holds the text (exact case); otherwise a
    // key search on the table's current index for it. Any error gives false.
    static bool LocateByName(TTable *table, const QString &fieldName, const QString &text);

private:
    static void WriteCreature(const StatBlock &block, int raceId, bool characterRace);
    static void WriteDetails(const StatBlock &block, int creatureId);
};
