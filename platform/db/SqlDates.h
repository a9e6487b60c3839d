#pragma once

#include "platform/PlatformCoreGlobal.h"

#include <QString>
#include <optional>

// Date texts as the filter expressions and the SQL translation read them, as day numbers (DayCount).
namespace SqlDates {

// A date text as the original accepted it: ISO ("2000-12-31", "2000-12-31T18:00:00", "2000-12-31
// 18:00") or US ("12/31/2000", "12/31/2000 18:00:00"); a time alone ("18:00:00") is a fraction of a day.
PLATFORM_CORE_EXPORT std::optional<double> parseDays(const QString &text);

} // namespace SqlDates
