#pragma once

#include <QDate>
#include <QString>
#include <QTime>
#include <optional>

// Date-times as the database keeps them: days since 30 December 1899, the fraction the time of day.
// Shared by the filter expressions and the SQL translation, which both read date texts.
namespace SqlDates {

double daysOf(const QDate &date, const QTime &time);

// A date text as the original accepted it: ISO ("2000-12-31", "2000-12-31T18:00:00", "2000-12-31
// 18:00") or US ("12/31/2000", "12/31/2000 18:00:00"); a time alone ("18:00:00") is a fraction of a day.
std::optional<double> parseDays(const QString &text);

} // namespace SqlDates
