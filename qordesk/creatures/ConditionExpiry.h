#pragma once

#include "qordesk/creatures/CreaturesGlobal.h"

#include <QString>

#include <optional>

// The expiry a user types for a creature's condition, read as a game date-time.
class QORDESK_CREATURES_EXPORT ConditionExpiry
{
public:
    // A whole number of rounds ("2"); a whole number with a unit, "r" rounds, "m" minutes, "h" hours,
    // "d" days or their words ("5m", "3 days"), counted from `now`; or a game date and time as the game
    // clock shows it. In days; nothing for any other text, which is never read as a guess.
    static std::optional<double> Read(const QString &answer, double now);

    // The forms Read takes, with the game time `now` as the example of a date and time.
    static QString Forms(double now);
};
