#pragma once

#include "platform/PlatformCoreGlobal.h"

#include <QDateTime>
#include <QVariant>

// How values that have no plain QVariant form look on the C++ side of the script engine.
// Script null is QVariant::fromValue(nullptr); script undefined is an invalid QVariant.
// Date-times reach the scripts as days since 30 December 1899: the whole part is the date, the
// fraction the time of day, both taken from the date-time's own components (no time zone is
// applied). A number turns back into those components under the UTC spec.
class PLATFORM_CORE_EXPORT TScriptValues
{
public:
    static QVariant Null() { return QVariant::fromValue(nullptr); }
    static bool IsNull(const QVariant &value) { return value.metaType().id() == QMetaType::Nullptr; }
    static bool IsUndefined(const QVariant &value) { return !value.isValid(); }

    static double DateTimeToDays(const QDateTime &dateTime);
    static QDateTime DaysToDateTime(double days);
    // A script number as the host takes it: a whole number that fits is an int, any other a double.
    static QVariant FromScriptNumber(double number);
    // A host value as the scripts see it: a date or date-time as its day count, anything else as it is.
    static QVariant WithDatesAsDays(const QVariant &value);
};
