#pragma once

#include "qordesk/encounters/EncountersGlobal.h"

#include <QList>
#include <QString>

class TdmDb;

// A creature condition whose end the game clock has reached, as the expiry update offers it.
struct ExpiredCondition
{
    qint64 row = 0;        // the condition row's record number in "beingConditions"
    int creatureId = 0;    // its BeingID
    QString creatureName;  // empty when the creature no longer exists
    QString name;          // the condition's Name
    bool remove = true;    // ticked: the row goes at "Process"
};

// The timed conditions of the creatures against the game clock: which have ended, how long each has
// left, and removing the ended ones the game master keeps ticked.
class QORDESK_ENCOUNTERS_EXPORT ExpiredConditions
{
public:
    // Every condition whose ExpireTime is at or before `now` and whose Duration is not "N/A", in the
    // order of the expiry list (creature, source, source ID, reference time). A row without an
    // ExpireTime never ends.
    static QList<ExpiredCondition> List(TdmDb &db, double now);

    struct Outcome
    {
        int removed = 0;
        int skipped = 0;              // ticked rows already gone (deleted elsewhere meanwhile)
        QList<int> recalculated;      // each creature that lost a condition, once, in the order first met
    };
    // Deletes the ticked rows in one transaction, skipping any that no longer exists, then recalculates
    // each creature that lost a condition once (its conditions step marked), and gives the current
    // creature back its place.
    static Outcome Process(TdmDb &db, const QList<ExpiredCondition> &conditions);

    // The rounds from the reference time to the clock, cut to hundredths toward zero (the figure the
    // expiry list writes into RoundsLeft and Duration when a row is posted).
    static double RoundsSince(double expiry, double now);
};
