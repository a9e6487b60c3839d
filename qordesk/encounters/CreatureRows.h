#pragma once

#include "qordesk/encounters/EncountersGlobal.h"

#include <QList>
#include <QString>

class TdmDb;

// One row of the add-creatures grid: how many creatures of a race to make, and how to name them.
struct CreatureRow
{
    QString quantity;     // as typed: must be a whole number above 0
    QString race;         // the race's name
    QString subRace;
    QString classes;      // such as "Fighter1"
    QString name;         // a name, or "(race and number)" for automatic names
    int raceId = 0;
};

// Making creatures from rows: one statistics-block header per creature, handed to the rule engine's
// creature import, all of it in one transaction, so that a failure leaves no creature half-made.
class QORDESK_ENCOUNTERS_EXPORT CreatureRows
{
public:
    // The name that asks for the race's name and a number.
    static QString AutomaticName();

    // The headers joined by the block separator, the counter running across rows.
    static QString HeaderText(const QList<CreatureRow> &rows);

    // The rows (from 0) that ask for creatures of a race whose name no race of the race table has.
    static QList<qsizetype> RowsWithoutRace(TdmDb &db, const QList<CreatureRow> &rows);
    // Why the rows cannot be made (empty when they can): no rows, a quantity that is not a whole number
    // of 0 or more, more than mostCreatures in all. The rows `leftOut` are counted as asking for none.
    static QString Check(const QList<CreatureRow> &rows, const QList<qsizetype> &leftOut = {});
    // Each creature is built by the rule scripts in the one transaction of the whole list: far more than an
    // encounter needs would hold the program for minutes.
    static constexpr int mostCreatures = 1000;

    struct Outcome
    {
        QString message; // the refusal or error, or the rows left out; empty when every row was made
        int made = 0;    // the creatures made
    };
    // Stores the encounter status (0 to 3) and party (0, 10, 11) new creatures get, then makes the
    // creatures. A row whose race is gone is left out and named in the message; the other rows are made.
    static Outcome Create(TdmDb &db, const QList<CreatureRow> &rows, int status, int party);
};
