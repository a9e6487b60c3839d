#pragma once

#include "qordesk/creatures/screens/CreaturesScreensGlobal.h"

#include <QHash>
#include <QPixmap>
#include <QString>

// The small pictures that stand for a creature's encounter status (1 in the encounter, 2 defeated, 3
// defeated with its experience awarded) and its party (10 the players' side, 11 the opponents), named
// after the stored value as the grids' picture columns look them up.
class QORDESK_CREATURES_SCREENS_EXPORT EncounterPictures
{
public:
    static constexpr int Size = 16;

    // The picture of one stored value; a null picture for a value that has none (0: not in it).
    static QPixmap Of(int value);
    // All five, keyed by the value's text.
    static QHash<QString, QPixmap> All();
};
