#pragma once

#include "qordesk/creatures/screens/CreaturesScreensGlobal.h"

#include <QString>

class TtsCustomGrid;

// A grid's read-only column of challenge ratings shows them as the books write them ("1/3"); the grid's own
// cell-loaded handler, if any, still runs first.
class QORDESK_CREATURES_SCREENS_EXPORT ChallengeRatingColumn
{
public:
    static void Install(TtsCustomGrid &grid, const QString &fieldName);
};
