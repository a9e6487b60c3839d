#pragma once

#include "qordesk/core/CoreGlobal.h"

#include <QList>
#include <QString>

class TDatabase;

// Rule data that a campaign made before the shipped rules gained it lacks, completed from the shipped rules
// (the rules folder's files) when the campaign opens: a race's "V_Quadruped" line (a four-legged creature's
// carrying capacity), a race's AbilityAdj text (the racial adjustments a monster race's rolled scores take;
// no stored creature changes) and a core action's "Available" expression (Cast a Spell offered only to a
// creature that knows spells). Only a row that is the shipped one (the same ID and name) and has no such value is
// completed; a value the game master set stays, and a further start finds nothing to do.
class QORDESK_CORE_EXPORT RuleDataCompletion
{
public:
    struct Completed
    {
        QList<int> races;
        QList<int> raceAdjustments;
        QList<int> actions;
    };
    // All of it in one transaction. A rules folder without the files completes nothing.
    static Completed Complete(TDatabase &database, const QString &rulesFolder);
};
