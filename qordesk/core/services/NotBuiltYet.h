#pragma once

#include "qordesk/core/CoreGlobal.h"

// A call that waits on a part of the program not built yet: writes "<name>: not built yet" to the debug
// log once per run. The caller then answers its neutral value, never success.
QORDESK_CORE_EXPORT void NotBuiltYet(const char *name);
