#pragma once

#include "platform/PlatformCoreGlobal.h"

#include <QtGlobal>

// Room for the process's main stack. The script engine walks some of its own structures recursively, one
// native frame per key of the largest object a script made: with the usual 8 MB, an object of half a
// million keys, well within what a script may take, overflowed it.
class PLATFORM_CORE_EXPORT StackRoom
{
public:
    // Lets the main stack grow to at least `bytes` where the system allows; it never lowers the limit.
    // Gives the limit in force after (the largest number for none), 0 when it cannot be read.
    static quint64 EnsureAtLeast(quint64 bytes);
};
