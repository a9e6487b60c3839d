#pragma once

#include "qordesk/creatures/CreaturesGlobal.h"

#include <QString>
#include <functional>

// Creatures made from plain-text statistic blocks ("addCreatures"): each block read by StatBlockParser
// becomes a creature through StatBlockWriter, is completed (its figures recalculated, "updtCreature")
// and handed to the rule scripts ("g_reAddCreature();"). While it runs, the creature list is not
// rebuilt and the creature table does not follow the configuration record; both are put back at the
// end, also after an error.
class QORDESK_CREATURES_EXPORT CreatureTextImport
{
public:
    using Completion = std::function<void()>;

    // Offers "addCreatures" and "updtCreature" to the scripts; `completion` completes the current
    // creature (the creature update window's way); none keeps the headless one.
    static void Install(Completion completion);

    // The most a text imported at once may have: what the import holds of a text of millions of names
    // would otherwise pass the script memory limit, which stops the run after the creatures were stored
    // and reads as a failed import.
    static qsizetype maxTextChars; // 8 Mi characters
    static qsizetype maxNames;     // 400,000 items of lists (skills, feats, spells, possessions)
    // Why the text is not imported; empty when it is.
    static QString TooLarge(const QString &text);

    // Imports every block of the text; a text over the bounds is refused whole, with a message. A block
    // with a line it cannot read is left out and named with the other notes; the blocks after it are
    // imported. A write that fails ends the import: the blocks before it stay, its own is not written,
    // and the error is raised after everything was put back.
    static void AddCreatures(const QString &text);

    // How many blocks the last import made into creatures, and how many it left out (unreadable, or of
    // a race the rules lack); when it ended before its last block, the block it ended at and why.
    struct Outcome
    {
        int imported = 0;
        int notImported = 0;
        int blocks = 0;
        // "Name (line N)" of the block the import ended at; empty when it went through.
        QString endedAt;
        // The game master stopped it before that block; otherwise that block's work failed or was stopped
        // by the script limits.
        bool stoppedByUser = false;
    };
    static const Outcome &LastOutcome();
    // What the game master is told of the last import once it is over: the creatures stored and, when it
    // ended early, where.
    static QString OutcomeText();

    // Told before each block with its number (from 1) and the number of blocks; answering false stops
    // the import there, the creatures stored so far staying. Told block 0 once the blocks are done, before
    // the import says what it found, so that a progress shown for it is out of the way. None by default.
    using Progress = std::function<bool(int block, int blocks)>;
    static void SetProgress(Progress progress);

    // Whether completing a creature brings up its conditions review: not during an import begun while the
    // game master had the review open, which keeps its place and is not brought forward over the import.
    static bool BringsUpConditionsReview();

    // Completes the current creature through the installed completion.
    static void UpdateCreature();
    // The headless completion: the record's own figures from its race, then a full recalculation,
    // and hit points rolled when it has none.
    static void CompleteCurrentCreature();

    // The data steps of completing the current creature: IsPureCharacter from its race, its race's size
    // and base speed where it has none and, when its Str, Dex and Wis bases are all 0, the six bases
    // from the race. Answers IsPureCharacter; `copied` says whether the bases were taken from the race.
    static bool TakeFromRace(bool *copied = nullptr);

    // Runs the work with the feat and skill tables ordered as before the last import (the order the
    // recalculation expects), then puts their order back.
    static void WithRememberedIndexes(const std::function<void()> &work);

private:
    static void ImportBlocks(const QString &text);
};
