#pragma once

#include "qordesk/shell/ShellGlobal.h"

#include <QString>

#include <functional>

// Commands whose work belongs to the windows they act on. A window library installs its handler at
// start-up; the main window runs it before handing the command to the dispatcher, so the shell never
// needs to know the windows of the other libraries.
class QORDESK_SHELL_EXPORT OwnCommands
{
public:
    // Answers whether the command was handled; false lets the caller report it as not accessible.
    using Handler = std::function<bool()>;

    // A later handler for the same command replaces the earlier one; an empty one removes it.
    static void Install(const QString &command, Handler handler);
    static bool Has(const QString &command);
    // Runs the command's handler; false when there is none or it did not handle the command.
    static bool Run(const QString &command);
};
