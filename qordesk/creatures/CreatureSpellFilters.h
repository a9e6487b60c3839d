#pragma once

#include "qordesk/creatures/CreaturesGlobal.h"

#include <QString>

// The filter texts of the spells window: which class spell lists and known spells a creature's spell
// class shows, and which known spells the level and memorised choices leave.
class QORDESK_CREATURES_EXPORT CreatureSpellFilters
{
public:
    // The level choice that filters nothing.
    static const QString allLevels; // "All"

    // The spell class's own class and each further class of its comma list, optionally one level only;
    // a creature without spell classes matches the class "(none)". Class names are quoted for the
    // filter syntax, so a quote inside one stays part of the name.
    static QString ClassFilter(
        bool hasSpellClasses, const QString &classId, const QString &spellClasses, const QString &level);

    // Memorised spells only and/or one level; empty when neither is chosen (no filter).
    static QString KnownFilter(const QString &level, bool memorisedOnly);

private:
    static QString quoted(const QString &text);
};
