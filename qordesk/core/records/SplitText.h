#pragma once

#include "qordesk/core/CoreGlobal.h"

#include <QString>
#include <QStringList>
#include <QStringView>

// The trimmed pieces of a text between its separators; empty pieces are skipped. The list grows with the
// text, so there is no limit on the number of pieces.
QORDESK_CORE_EXPORT QStringList SplitText(const QString &text, const QString &separator);
// The same pieces as views into the text, which must outlive them.
QORDESK_CORE_EXPORT QList<QStringView> SplitTextViews(QStringView text, QStringView separator);
