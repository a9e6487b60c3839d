#pragma once

#include "qordesk/encounters/EncountersGlobal.h"

#include <QString>

class TDataSet;

// The target a creature's record holds (Target_type, Target_id, Target_x, Target_y, Target_range,
// Target_desc) and its range from the creature, in world feet.
class QORDESK_ENCOUNTERS_EXPORT CreatureTarget
{
public:
    // The kinds in the order the targeting dialog lists them.
    enum Type { Creature = 0, Location = 1, None = 2 };
    static QString TypeText(int type);
    // The kind of a stored Target_type text; -1 for none of the three.
    static int TypeIndex(const QString &text);

    struct Result
    {
        double range = 0;
        // False when a creature target names no creature: its stored point is kept.
        bool found = true;
    };

    // Recomputes the target of the creature the data set stands on, in one edit it posts: a location
    // target takes the point (x, y) cut to tenths unless both are -1; a creature target follows the
    // target creature's place. `type` below 0 means the stored Target_type, and one that names no kind
    // gives "None". A creature target that names no creature, or a location without a point, has no
    // range (Target_range empty, 0 returned).
    static Result Update(TDataSet &creature, int type, double x = -1, double y = -1);
    // The rules attack the creatures of the current creature's V_Target: a creature target chosen for
    // the record the data set stands on (the current creature) becomes it, any other kind empties it.
    static void StoreRuleTarget(TDataSet &creature);
};
