#pragma once

#include "qordesk/core/CoreGlobal.h"

#include <QString>
#include <QStringList>

// The trimmed pieces of a text between its separators; empty pieces are skipped. The list grows with the
// text, so there is no limit on the number of pieces.
QORDESK_CORE_EXPORT QStringList SplitText(const QString &text, const QString &separator);
