#pragma once

#include "qordesk/shell/ShellGlobal.h"

#include <QString>

// The program's first steps, before any window: the working folder becomes the program's folder, the
// debug log opens, drags wait for a 4-pixel move, the network control library is registered once and
// the database engine's configuration path is kept in the settings store. Shows nothing to the user.
QORDESK_SHELL_EXPORT void PrepareEnvironment(const QString &programFolder);
// The same for the folder of the running executable.
QORDESK_SHELL_EXPORT void PrepareEnvironment();
