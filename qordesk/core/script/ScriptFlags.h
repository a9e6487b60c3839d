#pragma once

#include "qordesk/core/CoreGlobal.h"

#include <QtGlobal>

// Process-wide switches of the script host. Everything runs on the user-interface thread; they are
// plain flags, not locks.

// Whether the rule scripts are loaded. While false no script function is called by any runner.
extern QORDESK_CORE_EXPORT bool ScriptReady;
// Whether a view refresh recalculates and writes back the current creature. Cleared for the time
// of every script call (DenyAutoBeingUpdate).
extern QORDESK_CORE_EXPORT bool AutoBeingUpdate;
// Whether reading a field name asks the rule scripts' "g_getUserVariable" first. The report
// generator clears it while it generates.
extern QORDESK_CORE_EXPORT bool UserVariableHook;
// How many times the rule scripts were loaded: what was worked out from them before a load may differ
// after it.
extern QORDESK_CORE_EXPORT quint64 ScriptLibraryLoads;
