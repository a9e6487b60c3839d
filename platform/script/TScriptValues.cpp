/*
 * Converts values between their host and script forms: date-times go through the database's day
 * count, and script numbers become int where they are whole and fit.
 */
#include "platform/script/TScriptValues.h"

#include "platform/db/DayCount.h"

#include <cmath>
#include <limits>

// The scripts count days as the database stores them, so one conversion serves both.
double TScriptValues::DateTimeToDays(const QDateTime &dateTime)
{
    return DayCount::fromDateTime(dateTime);
}

QDateTime TScriptValues::DaysToDateTime(double days)
{
    return DayCount::toDateTime(days);
}

QVariant TScriptValues::FromScriptNumber(double number)
{
    // Negative zero stays a double so its sign survives. For example, 3.0 gives int 3, while 2.5
    // and 3e10 stay doubles.
    const bool whole = std::trunc(number) == number && !(number == 0 && std::signbit(number));
    if (whole && number >= std::numeric_limits<int>::min() && number <= std::numeric_limits<int>::max())
        return int(number);
    return number;
}

QVariant TScriptValues::WithDatesAsDays(const QVariant &value)
{
    // Only QDateTime and QDate become days; a QTime or any other type passes through unchanged.
    switch (value.typeId()) {
    case QMetaType::QDateTime:
        return DateTimeToDays(value.toDateTime());
    case QMetaType::QDate:
        return DayCount::fromDate(value.toDate());
    default:
        return value;
    }
}
