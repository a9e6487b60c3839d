/*
 * Defines the script host's process-wide switches with their starting values.
 */
#include "qordesk/core/script/ScriptFlags.h"

bool ScriptReady = false;
bool AutoBeingUpdate = true;
bool UserVariableHook = true;
quint64 ScriptLibraryLoads = 0;
