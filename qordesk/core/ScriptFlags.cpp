/*
 * Defines three process-wide flags with their starting values; only ScriptReady starts false.
 */
#include "qordesk/core/ScriptFlags.h"

bool ScriptReady = false;
bool AutoBeingUpdate = true;
bool UserVariableHook = true;
