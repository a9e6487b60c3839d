#pragma once

#include "qor/QorGlobal.h"

#include <QString>

// The form under which two player names count as the same name: after Unicode compatibility
// normalisation (full-width and styled letters become plain ones), case folding, and with the Cyrillic
// and Greek letters that look like Latin ones taken as those Latin letters. "ＤＭ" and a name written
// with a Cyrillic "а" for the Latin "a" thus cannot pass for the game master or a joined player.
class QOR_EXPORT PlayerNameSkeleton
{
public:
    static QString of(const QString &name);
    static bool same(const QString &a, const QString &b) { return of(a) == of(b); }
};
