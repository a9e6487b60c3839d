#pragma once

#include "platform/ui/PlatformUiGlobal.h"

#include "platform/db/TableDescription.h"

#include <QStringList>
#include <QVariant>

#include <optional>

// How a check box reads and writes a numeric field. Values given as numbers ("1", "0") are compared as
// numbers; values given as words (the default "True"/"False") stand for nonzero and zero, so a box on an
// integer flag shows its state and writes 1 or 0 instead of a word the field cannot hold.
namespace CheckBoxValues {

PLATFORM_UI_EXPORT bool isNumeric(TFieldType type);
PLATFORM_UI_EXPORT bool isNumeric(const QVariant &value);
// Whether the number is the checked value; nullopt when number values are given and it is neither.
PLATFORM_UI_EXPORT std::optional<bool> isChecked(
    double value, const QStringList &checkedValues, const QStringList &uncheckedValues);
// The number a tick (or its removal) writes.
PLATFORM_UI_EXPORT QVariant written(bool checked, const QStringList &checkedValues, const QStringList &uncheckedValues);

} // namespace CheckBoxValues
