#include "qordesk/creatures/ConditionExpiry.h"

#include "qordesk/core/script/LeadingInteger.h"

double ConditionExpiry::OffsetDays(const QString &answer)
{
    const double n = leadingInteger(answer);
    if (answer.contains(u'm'))
        return n / 24 / 60;
    if (answer.contains(u'h'))
        return n / 24;
    if (answer.contains(u'd'))
        return n;
    return n / 24 / 60 / 10;
}
