#include "platform/db/SqlDates.h"

#include <QDateTime>

namespace SqlDates {

double daysOf(const QDate &date, const QTime &time)
{
    static const QDate dayZero(1899, 12, 30);
    return double(dayZero.daysTo(date)) + (time.isValid() ? time.msecsSinceStartOfDay() / 86400000.0 : 0.0);
}

std::optional<double> parseDays(const QString &text)
{
    const QString trimmed = text.trimmed();
    for (const char *format : { "yyyy-MM-dd", "M/d/yyyy" }) {
        const QDate date = QDate::fromString(trimmed, QLatin1String(format));
        if (date.isValid())
            return daysOf(date, QTime());
    }
    for (const char *format : { "yyyy-MM-ddTHH:mm:ss", "yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd HH:mm",
             "M/d/yyyy H:mm:ss", "M/d/yyyy H:mm" }) {
        const QDateTime dateTime = QDateTime::fromString(trimmed, QLatin1String(format));
        if (dateTime.isValid())
            return daysOf(dateTime.date(), dateTime.time());
    }
    for (const char *format : { "H:mm:ss", "H:mm" }) {
        const QTime time = QTime::fromString(trimmed, QLatin1String(format));
        if (time.isValid())
            return time.msecsSinceStartOfDay() / 86400000.0;
    }
    return std::nullopt;
}

} // namespace SqlDates
