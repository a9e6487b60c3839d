#pragma once

#include "qordesk/core/CoreGlobal.h"

#include <QString>

class TField;

// The game time of a creature's conditions, in days (whole days plus the fraction of the day).
namespace ConditionTime {

// The length of a condition's Duration text: a whole number and a unit word read by its first letter,
// "m" minutes, "h" hours, "d" days; rounds of 6 seconds otherwise ("10", "10 rounds"). No number is 0.
QORDESK_CORE_EXPORT double DurationDays(const QString &duration);

// The time left shown for a condition: "N/A" for a Duration of "N/A"; else the whole days, hours,
// minutes or rounds until the expiry ("1d", "3h", "1m", "5r"), with "-" in front when it is past.
QORDESK_CORE_EXPORT QString TimeLeft(const QString &duration, double expireTime, double currentTime);

// The time left a list shows for a condition row: nothing while the row has no expiry time yet.
QORDESK_CORE_EXPORT QString ShownTimeLeft(const QString &duration, const TField &expireTime, double currentTime);

} // namespace ConditionTime
