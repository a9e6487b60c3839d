#include "platform/script/TScriptValues.h"

#include <cmath>

namespace {

const QDate dayZero(1899, 12, 30);
constexpr double msecsPerDay = 24.0 * 60 * 60 * 1000;

} // namespace

// Before day zero the whole part still counts the days and the fraction is the time of day with
// the whole part's sign: -1.25 is 29 December 1899, 06:00. Campaign calendars go back that far.
double TScriptValues::DateTimeToDays(const QDateTime &dateTime)
{
    const auto wholeDays = double(dayZero.daysTo(dateTime.date()));
    const double timeOfDay = dateTime.time().msecsSinceStartOfDay() / msecsPerDay;
    return wholeDays < 0 ? wholeDays - timeOfDay : wholeDays + timeOfDay;
}

QDateTime TScriptValues::DaysToDateTime(double days)
{
    const double wholeDays = std::trunc(days);
    QDate date = dayZero.addDays(qint64(wholeDays));
    auto msecs = std::llround(std::fabs(days - wholeDays) * msecsPerDay);
    // A fraction that rounds to a whole day is the day the number is nearest to.
    if (msecs >= qint64(msecsPerDay)) {
        date = date.addDays(days < 0 ? -1 : 1);
        msecs = 0;
    }
    // Wall-clock components under the UTC spec, as the data-set layer keeps them: no daylight-saving
    // rule can shift the time of day.
    return QDateTime(date, QTime::fromMSecsSinceStartOfDay(int(msecs)), Qt::UTC);
}
