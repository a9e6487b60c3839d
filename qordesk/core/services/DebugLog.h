#pragma once

#include "qordesk/core/CoreGlobal.h"

#include <QString>

// The start-up trace "Debug.log". One text stream for the whole process; lines are flushed as they are
// written so that the trace survives a crash.

// Opens a fresh "Debug.log" in the current (program) folder; the log found there is kept as
// "Debug.old.log", replacing the one before it. Opening again starts a fresh file.
QORDESK_CORE_EXPORT void OpenDebugLog();

// The log's size cap: a line that takes the log past it moves the log to the previous log's name
// (replacing what was there) and the lines go on in an empty "Debug.log". A flood of events (refused
// connections, failing scripts) cannot fill the disk.
inline constexpr qint64 debugLogSizeLimit = 16 * 1024 * 1024;
inline const QString previousDebugLogName = QStringLiteral("Debug.old.log");

// Writes `text` as one line and flushes it. Does nothing while the log is not open (before
// OpenDebugLog, or when the file could not be opened).
QORDESK_CORE_EXPORT void WriteDebugLog(const QString &text);
