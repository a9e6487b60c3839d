#pragma once

#include "qordesk/core/services/ProgramFrame.h"

#include <QStringList>

// A frame without windows that keeps the commands the core hands to the main window, and answers each.
class RecordingFrame : public ProgramFrame
{
public:
    bool ExecuteCommand(const QString &command) override
    {
        commands.append(command);
        return true;
    }
    QStringList commands;
};
