#pragma once

#include "platform/PlatformCoreGlobal.h"

#include <QDateTime>

// Date-times as the program stores them: days since 30 December 1899, the whole part the date and the
// fraction the time of day. The QDateTime side holds the wall-clock components with the UTC spec, so
// no daylight-saving rule shifts a stored time.
namespace DayCount {

PLATFORM_CORE_EXPORT double fromDateTime(
    const QDateTime &dateTime);                          // the components as given, whatever the time spec
PLATFORM_CORE_EXPORT double fromDate(const QDate &date); // midnight of the date
PLATFORM_CORE_EXPORT double fromTime(const QTime &time); // the fraction of a day alone
PLATFORM_CORE_EXPORT QDateTime toDateTime(double days);

} // namespace DayCount
