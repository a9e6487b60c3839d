#pragma once

#include "qordesk/encounters/EncountersGlobal.h"

#include <QString>

#include <functional>

class TdmDb;

// The fixed table of experience by party level (rows) and challenge rating (columns), 20 by 20, built
// at the first lookup. Used when the rule library gives no award of its own.
class QORDESK_ENCOUNTERS_EXPORT XPTable
{
public:
    // A CR below 3 counts as 3; levels and CRs past 19 use the last row or column; a level below 0 row 0.
    static double Lookup(double cr, int partyLevel);
};

// What "Calculate" shows on the experience page.
struct ExperienceShare
{
    int players = 0;      // players in the encounter
    int partyLevel = 0;   // their average CR (a character without one: his level), fraction dropped
    double total = 0;     // experience of the opponents defeated and not yet processed
    int perMember = 0;    // multiplier x (bonus + total) / players, fraction dropped; 0 without players
};

// The experience award of an encounter: worked out from the defeated opponents, and paid to every player
// of the encounter, the opponents then marked processed so that they are never counted twice.
class QORDESK_ENCOUNTERS_EXPORT ExperienceAward
{
public:
    // The experience of one defeated creature of a CR for a party of a level.
    using Valuer = std::function<double(double cr, int partyLevel)>;

    // The rule library's award ("g_experienceAward"), or the fixed table when the library gives none.
    static double RuleValue(double cr, int partyLevel);

    // Bonus and multiplier are the page's texts: a whole number and a decimal, 0 when not a number.
    static ExperienceShare Calculate(
        TdmDb &db, const QString &bonus, const QString &multiplier, const Valuer &value = &RuleValue);

    struct Outcome
    {
        int paid = 0;      // players whose XP rose
        int processed = 0; // opponents marked "Defeated (XP processed)"
        QString refusal;   // why nothing was done; empty when it was
    };
    // Adds the award (the page's text) to each player in the encounter and marks the defeated opponents
    // processed, in one transaction. An award that is not a positive whole number, or an encounter
    // without players, is refused and changes nothing.
    static Outcome Apply(TdmDb &db, const QString &award);
};
