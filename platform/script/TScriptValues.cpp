#include "platform/script/TScriptValues.h"

#include "platform/db/DayCount.h"

// The scripts count days as the database stores them, so one conversion serves both.
double TScriptValues::DateTimeToDays(const QDateTime &dateTime)
{
    return DayCount::fromDateTime(dateTime);
}

QDateTime TScriptValues::DaysToDateTime(double days)
{
    return DayCount::toDateTime(days);
}
