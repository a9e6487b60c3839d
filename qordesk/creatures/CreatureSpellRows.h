#pragma once

#include "qordesk/creatures/CreaturesGlobal.h"

#include <QString>

class TDataSet;
class TTable;

// The rows the spells window writes for a creature: a spell of a class list becomes a known spell, and a
// known spell gets a use (memorised or cast) at a spell slot.
class QORDESK_CREATURES_EXPORT CreatureSpellRows
{
public:
    // What names one known spell of a creature.
    struct KnownSpell
    {
        QString classId;
        int level = 0;
        int spellId = 0;
    };

    // The known spell a class spell list row stands for.
    static KnownSpell FromAvailable(const TDataSet &available);
    // The known spell of a spells_known row.
    static KnownSpell FromKnown(const TDataSet &known);

    // Adds the spell to the creature's known spells (Num and CasterLevel 0) unless it is known already;
    // either way the known table ends on that spell when its view shows it. True when a row was added.
    static bool AddToKnown(TTable &known, int creatureId, const KnownSpell &spell);

    // Appends and posts a use of the known spell at its level's slot, cast at the spell class's level.
    // The fields are set after the master link filled its own, so the use belongs to this spell whichever
    // known spell the table's master shows.
    static void AddUse(TDataSet &uses, int creatureId, const KnownSpell &spell, int casterLevel);

private:
    static bool isKnown(TTable &known, int creatureId, const KnownSpell &spell);
};
