#pragma once

#include "qordesk/shell/ShellGlobal.h"

// Set once the program has decided to end (exit confirmed, quit chosen after an unhandled error, or the
// script error window's quit button), just before the database is disconnected. Editors that would save
// on closing skip their save while it is set.
extern QORDESK_SHELL_EXPORT bool ProgramClosing;
