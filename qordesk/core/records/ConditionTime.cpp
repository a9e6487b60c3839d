#include "qordesk/core/records/ConditionTime.h"

#include "platform/db/TField.h"
#include "qordesk/core/script/LeadingInteger.h"

#include <cmath>

namespace ConditionTime {

double DurationDays(const QString &duration)
{
    const QString text = duration.trimmed().toLower();
    const double n = leadingInteger(text);
    // The unit is the word after the number, so "10 rounds" is never read as days.
    qsizetype at = 0;
    while (at < text.size() && !text.at(at).isLetter())
        ++at;
    const QChar unit = at < text.size() ? text.at(at) : QChar();
    if (unit == u'm')
        return n / 24 / 60;
    if (unit == u'h')
        return n / 24;
    if (unit == u'd')
        return n;
    return n / 24 / 60 / 10;
}

QString TimeLeft(const QString &duration, double expireTime, double currentTime)
{
    if (duration == QLatin1String("N/A"))
        return duration;
    double days = expireTime - currentTime;
    const bool past = days < 0;
    days = std::fabs(days);
    // Whole units; the slack keeps a difference of game times that is a whole unit from reading as one less.
    auto whole = [days](double perDay, char unit) {
        return QString::number(qint64(days * perDay + 1e-6)) + QLatin1Char(unit);
    };
    // The same slack at the limits: ten rounds stay ten rounds, not "1m".
    const double slack = 1e-9;
    QString text;
    if (days >= 1 - slack)
        text = whole(1, 'd');
    else if (days > 1.0 / 24 + slack)
        text = whole(24, 'h');
    else if (days > 1.0 / 1440 + slack)
        text = whole(1440, 'm');
    else
        text = whole(14400, 'r');
    return past ? u'-' + text : text;
}

QString ShownTimeLeft(const QString &duration, const TField &expireTime, double currentTime)
{
    if (expireTime.IsNull())
        return QString();
    return TimeLeft(duration, expireTime.AsFloat(), currentTime);
}

} // namespace ConditionTime
