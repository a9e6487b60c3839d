#pragma once

#include "qordesk/core/services/ProgramFrame.h"

#include <QStringList>

// A frame without windows that keeps the commands the core hands to the main window, and answers each, and
// the lines it logs.
class RecordingFrame : public ProgramFrame
{
public:
    bool ExecuteCommand(const QString &command) override
    {
        commands.append(command);
        return true;
    }
    void LogMessage(const QString &text) override { logged.append(text); }
    QStringList commands, logged;
};
