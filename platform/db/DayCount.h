#pragma once

#include <QDateTime>

// Date-times as the program stores them: days since 30 December 1899, the whole part the date and the
// fraction the time of day. The QDateTime side holds the wall-clock components with the UTC spec, so
// no daylight-saving rule shifts a stored time.
namespace DayCount {

double fromDateTime(const QDateTime &dateTime); // the components as given, whatever the time spec
double fromDate(const QDate &date);             // midnight of the date
double fromTime(const QTime &time);             // the fraction of a day alone
QDateTime toDateTime(double days);

} // namespace DayCount
