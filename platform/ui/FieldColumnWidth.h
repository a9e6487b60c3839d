#pragma once

#include "platform/db/TField.h"

#include <QFontMetrics>

#include <algorithm>

// The width a grid gives a column of the field when it makes the column itself: the field's display width
// in characters, within bounds.
inline int FieldColumnWidth(const TField &field, const QFontMetrics &metrics)
{
    return std::clamp(field.DisplayWidth(), 4, 40) * metrics.averageCharWidth() + 8;
}
