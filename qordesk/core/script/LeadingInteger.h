#pragma once

#include "qordesk/core/CoreGlobal.h"

#include <QString>
#include <QStringView>

// A number as a standard text-to-integer conversion reads it: blanks, an optional sign and the
// leading decimal digits; 0 when there are none. Values beyond 32 bits are clamped.
QORDESK_CORE_EXPORT int leadingInteger(QStringView text);
