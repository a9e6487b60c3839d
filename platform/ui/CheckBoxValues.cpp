/*
 * Maps a check box to numeric field values. When either list of checked or unchecked values holds
 * a number, values are compared as numbers; otherwise any nonzero value counts as checked. Writing
 * gives the first listed value of the chosen side as an integer or a double, or else 1 or 0.
 */
#include "platform/ui/CheckBoxValues.h"

#include <cmath>

namespace CheckBoxValues {

namespace {

std::optional<double> number(const QString &text)
{
    bool ok = false;
    // Surrounding spaces are ignored, so " 1 " is the number 1; words such as "True" give nullopt.
    const double value = text.trimmed().toDouble(&ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

bool holdsNumbers(const QStringList &values)
{
    return std::any_of(values.begin(), values.end(), [](const QString &v) { return number(v).has_value(); });
}

bool holds(const QStringList &values, double value)
{
    // An optional compared with a double is false when empty, so word entries never match.
    return std::any_of(values.begin(), values.end(), [value](const QString &v) { return number(v) == value; });
}

} // namespace

bool isNumeric(TFieldType type)
{
    using enum TFieldType;
    switch (type) {
    case ftInteger:
    case ftSmallint:
    case ftWord:
    case ftAutoInc:
    case ftFloat:
    case ftCurrency:
        return true;
    default:
        return false;
    }
}

bool isNumeric(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

std::optional<bool> isChecked(double value, const QStringList &checkedValues, const QStringList &uncheckedValues)
{
    // With only words in both lists, such as "True"/"False", zero is unchecked and any other
    // number checked.
    if (!holdsNumbers(checkedValues) && !holdsNumbers(uncheckedValues))
        return value != 0;
    if (holds(checkedValues, value))
        return true;
    if (holds(uncheckedValues, value))
        return false;
    return std::nullopt;
}

QVariant written(bool checked, const QStringList &checkedValues, const QStringList &uncheckedValues)
{
    const QStringList &values = checked ? checkedValues : uncheckedValues;
    // Only the first listed value counts; an empty list, or a word in first place, falls back to 1
    // or 0 below.
    if (const std::optional<double> given = values.isEmpty() ? std::nullopt : number(values.first()))
        return *given == std::floor(*given) ? QVariant(qlonglong(*given)) : QVariant(*given);
    return checked ? 1 : 0;
}

} // namespace CheckBoxValues
