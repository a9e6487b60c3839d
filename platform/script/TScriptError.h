#pragma once

#include "platform/PlatformCoreGlobal.h"

#include <QString>
#include <QStringList>

// A script error as the engine reports it to the host.
struct PLATFORM_CORE_EXPORT TScriptError
{
    // As the engine words it, e.g. "ReferenceError: Hp2 is not defined".
    QString message;
    // 1-based; 0 where the engine gives none (a thrown value that is no Error object).
    int line = 0;
    int column = 0;
    // The text the line counts in: TDCScripter::ScriptFileName for the script text,
    // TDCScripter::EvaluateFileName for a text given to Evaluate, "eval code" for a text the
    // script handed to its own eval.
    QString fileName;
    // The failing line and the lines around it (up to nine before and ten after), when the engine
    // holds the text the line counts in; contextFirstLine is the number of context's first line.
    QString sourceLine;
    QStringList context;
    int contextFirstLine = 0;
    // The run was stopped by the engine's time or memory limit, not by an error of its own.
    bool stopped = false;

    bool IsEmpty() const { return message.isEmpty(); }
};
