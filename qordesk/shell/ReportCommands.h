#pragma once

#include "qordesk/shell/ShellGlobal.h"

#include <QString>

#include <functional>

// The reports window's commands, which the window's library installs at start-up: showing the window and
// generating a template by its file name or the first template of the list.
class QORDESK_SHELL_EXPORT ReportCommands
{
public:
    struct Handlers
    {
        std::function<bool()> showWindow;
        std::function<bool(const QString &templateName)> runReport;
        std::function<bool()> runFirstReport;
    };

    static void Install(Handlers handlers);
    // False while nothing is installed.
    static bool ShowWindow();
    static bool RunReport(const QString &templateName);
    static bool RunFirstReport();
};
