#include "platform/db/SqlDates.h"

#include "platform/db/DayCount.h"

#include <QDateTime>

namespace {

double daysOf(const QDate &date, const QTime &time)
{
    return DayCount::fromDateTime(QDateTime(date, time.isValid() ? time : QTime(0, 0), Qt::UTC));
}

} // namespace

namespace SqlDates {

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
