/*
 * Converts a date, date-time or time text to a DayCount day number by trying fixed Qt formats in
 * turn: dates, then date-times, then times alone. The first valid parse wins.
 */
#include "platform/db/SqlDates.h"

#include "platform/db/DayCount.h"

#include <QDateTime>

namespace SqlDates {

std::optional<double> parseDays(const QString &text)
{
    // Spaces around the text are ignored. A text that matches no format gives nothing rather than
    // a number.
    const QString trimmed = text.trimmed();
    for (const char *format : { "yyyy-MM-dd", "M/d/yyyy" }) {
        const QDate date = QDate::fromString(trimmed, QLatin1String(format));
        if (date.isValid())
            return DayCount::fromDate(date);
    }
    for (const char *format : { "yyyy-MM-ddTHH:mm:ss", "yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd HH:mm",
             "M/d/yyyy H:mm:ss", "M/d/yyyy H:mm" }) {
        const QDateTime dateTime = QDateTime::fromString(trimmed, QLatin1String(format));
        if (dateTime.isValid())
            return DayCount::fromDateTime(dateTime);
    }
    // A time alone goes through DayCount::fromTime and so has no date part.
    for (const char *format : { "H:mm:ss", "H:mm" }) {
        const QTime time = QTime::fromString(trimmed, QLatin1String(format));
        if (time.isValid())
            return DayCount::fromTime(time);
    }
    return std::nullopt;
}

} // namespace SqlDates
