#include "qordesk/creatures/ConditionExpiry.h"

#include "platform/db/DayCount.h"

#include <QRegularExpression>

namespace {

// The game clock's date forms: the date pickers' and the stored field's; then a time of day.
const char *const dateForms[] = { "dd/MM/yyyy", "yyyy-MM-dd" };
const char *const timeForms[] = { "HH:mm:ss", "HH:mm" };

// Days per unit, by the unit's first letter; no unit is rounds of six seconds.
double unitDays(QChar unit)
{
    switch (unit.toLower().unicode()) {
    case u'm':
        return 1.0 / 24 / 60;
    case u'h':
        return 1.0 / 24;
    case u'd':
        return 1;
    default:
        return 1.0 / 24 / 60 / 10;
    }
}

} // namespace

std::optional<double> ConditionExpiry::Read(const QString &answer, double now)
{
    const QString text = answer.trimmed();
    // At most six digits: a million days is far beyond any campaign, and the date stays a date.
    static const QRegularExpression amount(QStringLiteral("^([+-]?\\d{1,6})\\s*"
                                                          "(r|rounds?|m|mins?|minutes?|h|hours?|d|days?)?$"),
        QRegularExpression::CaseInsensitiveOption);
    if (const QRegularExpressionMatch match = amount.match(text); match.hasMatch()) {
        const QString unit = match.captured(2);
        return now + match.captured(1).toInt() * unitDays(unit.isEmpty() ? QChar(u'r') : unit.at(0));
    }
    // Read apart and joined as UTC: no local daylight-saving gap makes a game time invalid.
    const QStringList parts = text.split(u' ', Qt::SkipEmptyParts);
    if (parts.size() != 2)
        return std::nullopt;
    for (const char *dateForm : dateForms) {
        const QDate date = QDate::fromString(parts.at(0), QLatin1String(dateForm));
        if (!date.isValid())
            continue;
        for (const char *timeForm : timeForms)
            if (const QTime time = QTime::fromString(parts.at(1), QLatin1String(timeForm)); time.isValid())
                return DayCount::fromDateTime(QDateTime(date, time, Qt::UTC));
    }
    return std::nullopt;
}

QString ConditionExpiry::Forms(double now)
{
    const QDateTime clock = DayCount::toDateTime(now);
    const QString time = clock.time().toString(QLatin1String(timeForms[0]));
    return QStringLiteral("Enter a number of rounds (2), a number with r, m, h or d for rounds, minutes, hours "
                          "or days (10r, 5m, 2h, 3d), or a game date and time (%1 %3 or %2 %3).")
        .arg(clock.date().toString(QLatin1String(dateForms[0])),
            clock.date().toString(QLatin1String(dateForms[1])), time);
}
