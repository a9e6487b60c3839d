#pragma once

#include "qordesk/core/CoreGlobal.h"

// The game clock: the configuration record's "CurrTime", in days since 30 December 1899.
class QORDESK_CORE_EXPORT GameClock
{
public:
    // 0 without an open configuration record.
    static double Time();
    // Sets the clock and re-reads the creature conditions, whose time left follows it.
    static void SetTime(double time);
};
