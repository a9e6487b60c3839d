#pragma once

#include "qordesk/encounters/EncountersGlobal.h"

#include <functional>

class TdmDb;

// The turn window's choices, which the main window keeps for the run.
struct TurnOptions
{
    bool reRollInitiative = false;  // each new round rolls initiative again
    bool rebuildCreatureList = false; // "First Round" rebuilds the creature list first
    bool addRoundTime = true;       // each new round moves the clock by a round (6 s)
    bool reviewConditions = false;  // each new round opens the creature conditions
};

// The steps of the turn window's "First Round" and "Start New Round": the round counter in the
// configuration record, the fight's creatures' to-do and flat-footed marks, the clock (through the game
// clock, so timed conditions come up for expiry) and the rule library's initiative pass, which stores the
// rolls, results, order and marks in the creature records.
class QORDESK_ENCOUNTERS_EXPORT RoundSteps
{
public:
    // What the steps ask of windows; unset ones are skipped.
    struct Windows
    {
        std::function<void()> showCreatureConditions;
        std::function<void()> showInitiativeColumns;
        // Gives the first in the order its turn, stored with the round, before any expiry list shows.
        std::function<void()> giveFirstTurn;
    };

    // RoundNo := 0, the list rebuilt when asked, every creature of the fight not to act and not
    // flat-footed, initiative rolled for all, the initiative columns shown, then a new round; all or
    // nothing of it is written; false when it was not.
    static bool FirstRound(TdmDb &db, const TurnOptions &options, const Windows &windows = {});
    // RoundNo + 1, the clock a round on when asked, the conditions shown when asked, every creature of
    // the fight to act again in initiative order (rolled anew when asked), and the creature list read
    // again. A rule script that fails leaves the round before as it was, and the user is told; false then.
    static bool NewRound(TdmDb &db, const TurnOptions &options, const Windows &windows = {});

    // The round counter; 0 without a configuration record.
    static int Round(TdmDb &db);
};
