#pragma once

#include "qordesk/creatures/CreaturesGlobal.h"

#include <QString>

// The expiry a user types for a creature's condition, read as an amount of game time.
class QORDESK_CREATURES_EXPORT ConditionExpiry
{
public:
    // The leading whole number of the answer, in the unit its lower-case letters name anywhere in it:
    // "m" minutes, else "h" hours, else "d" days, else rounds of six seconds. In days; no number is 0.
    static double OffsetDays(const QString &answer);
};
