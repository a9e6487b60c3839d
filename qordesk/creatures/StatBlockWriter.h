#pragma once

#include "qordesk/creatures/CreaturesGlobal.h"
#include "qordesk/creatures/StatBlock.h"

class TTable;

// Writes one statistic block into the game data: the creature with its classes, skills, feats, known
// spells and possessions, looked up by name in the rule tables. Everything of one creature is written in one
// transaction: a failure leaves none of it, and a block whose race is unknown writes nothing at all.
class QORDESK_CREATURES_EXPORT StatBlockWriter
{
public:
    // The new creature's ID (the creature table is on it, browsing); 0 when its race is not found. What the
    // rules lack (the race, skills, feats, spells, possessions) is added to `notes`, a line for the block,
    // for the caller to tell once for the whole text. Raises the data layer's error after undoing the
    // creature's writes.
    static int Write(const StatBlock &block, QStringList &notes);

    // The notes of an import as one message: a line each, the longest lists and the lines beyond
    // maxNoteLines shortened, so that a text naming thousands of unknown names still fits a window.
    static QString NotesMessage(const QStringList &notes);
    static constexpr int maxNoteLines = 40;
    static constexpr int maxNamesListed = 20;

    // True at once when the current record's field already holds the text; otherwise a search for it.
    // Names match in any case. Any error gives false.
    static bool LocateByName(TTable *table, const QString &fieldName, const QString &text);

    // One item of the "Possessions" line: the catalogue names it may stand for, most likely first, and
    // how many; or coins ("25 gp") as gold pieces, with no names.
    struct Possession
    {
        QStringList names;
        int quantity = 1;
        double gold = 0;
    };
    static Possession ReadPossession(const QString &text);

private:
    static void WriteCreature(const StatBlock &block, int raceId, bool characterRace);
    // Writes what the rules hold; the names they lack are appended to `missing`, by kind.
    struct Missing
    {
        QStringList skills, feats, spells;
    };
    static void WriteDetails(const StatBlock &block, int creatureId, Missing &missing);
    // Gives the creature the possessions the item catalogue holds and their coins as gold; the texts of
    // those it does not hold are returned.
    static QStringList WritePossessions(const StatBlock &block, int creatureId);

};
