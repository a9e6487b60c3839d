#pragma once

#include "qordesk/core/CoreGlobal.h"

#include <QList>
#include <QString>

#include <functional>

// Rolls dice texts: terms of a count, "d" and sides ("3d6", "d20") or whole numbers, joined by "+" or
// "-"; case does not matter and white space is ignored. Every term keeps its sign, so "1d20-1d4"
// subtracts the d4 and "5+1d6" is 5 plus one d6. Reading stops at the first character that fits no
// term ("12 apples" gives 12, a text without any term 0).
class QORDESK_CORE_EXPORT DiceRoller
{
public:
    // A uniform random integer from 0 to n - 1, for n of 1 or more.
    using RandomSource = std::function<int(int n)>;

    struct Term
    {
        int sign = 1;  // +1 or -1
        int count = 0; // dice in the group, or the number itself for a constant
        int sides = 0; // 0 for a constant
        bool isDice() const { return sides > 0; }
        bool operator==(const Term &) const = default;
    };

    // A stray or hostile text must not keep the program rolling for minutes: a roll reads at most this
    // many groups and rolls at most this many dice in all (a group's count is cut to it), and problem()
    // names a text over these bounds or with larger dice.
    static constexpr int maxDiceInGroup = 100000;
    static constexpr int maxDiceInText = maxDiceInGroup;
    static constexpr int maxTerms = 1000;
    static constexpr int maxSides = 1000000;
    // Asked now and then during a roll; true ends the roll at once (its sum is then of no use).
    using StopCheck = std::function<bool()>;

    // Rolls with the process-wide generator unless a source is given.
    explicit DiceRoller(RandomSource random = {});

    // The terms of a dice text as the roll reads them. A group without a count ("d6") or with count 0
    // rolls one die; sides below 2 give a one-sided die.
    static QList<Term> parse(const QString &diceText);
    // Why the text is not rolled as it stands (too many groups or dice, too many sides); empty when it is.
    static QString problem(const QString &diceText);
    void setStopCheck(StopCheck stop) { m_stop = std::move(stop); }

    // The sum of every term. Each die is perDieAdd + a roll of 1 to sides; a die below perDieFloor
    // counts as the floor, unless the floor is -1 (no floor).
    int roll(const QString &diceText, int perDieAdd = 0, int perDieFloor = -1) const;

    // A uniform random integer from 0 to n - 1; 0 when n is 0 or less.
    int randomBelow(int n) const;

private:
    RandomSource m_random;
    StopCheck m_stop;
};

// The program's dice roll, shared by the host functions, ability and hit-point rolls and generators.
QORDESK_CORE_EXPORT int RollDice(const QString &diceText, int perDieAdd, int perDieFloor);

// A uniform random integer from 0 to n - 1 from the process-wide generator; 0 when n is 0 or less.
QORDESK_CORE_EXPORT int RandomBelow(int n);
