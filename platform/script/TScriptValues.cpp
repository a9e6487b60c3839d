#include "platform/script/TScriptValues.h"

#include <cmath>

namespace {

const QDate dayZero(1899, 12, 30);
constexpr double msecsPerDay = 24.0 * 60 * 60 * 1000;

} // namespace

double TScriptValues::DateTimeToDays(const QDateTime &dateTime)
{
    return double(dayZero.daysTo(dateTime.date())) + dateTime.time().msecsSinceStartOfDay() / msecsPerDay;
}

QDateTime TScriptValues::DaysToDateTime(double days)
{
    // The time of day is set on the wall clock, not added to midnight, so a day with a
    // daylight-saving change keeps its fraction.
    auto wholeDays = qint64(std::floor(days));
    auto msecs = std::llround((days - double(wholeDays)) * msecsPerDay);
    if (msecs >= qint64(msecsPerDay)) {
        ++wholeDays;
        msecs = 0;
    }
    return QDateTime(dayZero.addDays(wholeDays), QTime::fromMSecsSinceStartOfDay(int(msecs)));
}
