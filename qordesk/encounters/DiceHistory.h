#pragma once

#include "qordesk/encounters/EncountersGlobal.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>

// The dice roller's text and its row of recent rolls: a dice text built from counts of the common dice
// and a modifier, and up to 13 remembered dice texts, the least recently used one giving way to a new one.
class QORDESK_ENCOUNTERS_EXPORT DiceHistory
{
public:
    static constexpr int Size = 13;
    // The die types of the roller's counts, in the order their counts are given.
    static const std::array<int, 7> Sides;

    // Counts of the die types in Sides order (missing ones count 0) and a modifier: "2d6+1d20-3".
    static QString BuildText(const QList<int> &counts, int modifier);
    // A roll is remembered when it is more than one die or a sum: "2d20", "1d20+5", "1d20-1", not "d20".
    static bool Remembers(const QString &diceText);

    // Takes the text into the button that shows it already, else into the least recently used one
    // (never used ones first, then the first in the row); the text becomes the most recent.
    void Use(const QString &diceText);
    // The remembered texts, most recently used first.
    QStringList RecentFirst() const;

private:
    struct Slot
    {
        QString text;
        int stamp = 0; // 0 while never used
    };
    std::array<Slot, Size> m_slots;
    int m_counter = 0;
};
