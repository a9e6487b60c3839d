#pragma once

#include "qordesk/core/CoreGlobal.h"

#include <QVariant>

#include <optional>

class TDataSet;

// A new creature's size and base speed come from its race: the rules' size modifiers (armour class,
// attacks, grapple) and its movement on the sheet and the battle map need both.
class QORDESK_CORE_EXPORT RaceSizeAndSpeed
{
public:
    enum class Keep {
        Nothing,    // the race's figures replace the creature's
        OwnFigures, // only a figure the creature lacks is taken
    };

    // Copies `Size_base` and `Speed_base` of the creature's race (its `race_id`, located in `races`)
    // into `size` and `Speed_base` of the current record of `being`, which must be editable. False,
    // with nothing changed, when the race is not in `races`.
    static bool Copy(TDataSet *being, TDataSet *races, Keep keep);

    // A race's size and base speed.
    struct Figures
    {
        QVariant size;
        QVariant speed;
    };
    // The creature of the current record of `being` (editable) changed its race from one with the figures
    // `before` (none when that race is unknown) to one with `after`: a size or base speed that was the old
    // race's, or that the creature lacks, becomes the new race's; a figure of its own stays.
    static void FollowRaceChange(TDataSet *being, const std::optional<Figures> &before, const Figures &after);
};
