#pragma once

#include "qordesk/shell/ShellGlobal.h"

// Connects the headless core to the program's windows: the frame of screens and commands, the message
// window of the host dialogs, the list selection window, and the host functions that need the
// interface layer. Done once at start-up, before the data modules are made; tests of windows do the same.
class QORDESK_SHELL_EXPORT ShellServices
{
public:
    static void Install();
};
