/*
 * Converts between Qt dates and times and a day count stored as a double. The whole part counts
 * days from dayZero and the fraction is the time of day; toDateTime splits the two apart again.
 */
#include "platform/db/DayCount.h"

#include <cmath>

namespace {
const QDate dayZero(1899, 12, 30);
constexpr double msecsPerDay = 86400000.0;
} // namespace

double DayCount::fromDateTime(const QDateTime &dateTime)
{
    const double days = double(dayZero.daysTo(dateTime.date()));
    const double fraction = dateTime.time().msecsSinceStartOfDay() / msecsPerDay;
    // Before day zero the fraction still counts forward from midnight, as the original clock did.
    return days < 0 ? days - fraction : days + fraction;
}

double DayCount::fromDate(const QDate &date)
{
    return double(dayZero.daysTo(date));
}

double DayCount::fromTime(const QTime &time)
{
    return time.msecsSinceStartOfDay() / msecsPerDay;
}

QDateTime DayCount::toDateTime(double days)
{
    // For example, -1.25 gives whole -1 and fraction 0.25, which is 29 December 1899 at 06:00.
    const double whole = std::trunc(days);
    const double fraction = std::fabs(days - whole);
    qint64 msecs = qint64(std::llround(fraction * msecsPerDay));
    QDate date = dayZero.addDays(qint64(whole));
    // Rounding can reach a full day of milliseconds, so the time rolls into the next day, or the
    // previous one for negative counts.
    if (msecs >= qint64(msecsPerDay)) {
        msecs -= qint64(msecsPerDay);
        date = date.addDays(days < 0 ? -1 : 1);
    }
    return QDateTime(date, QTime::fromMSecsSinceStartOfDay(int(msecs)), Qt::UTC);
}
