#pragma once

#include "qordesk/core/CoreGlobal.h"

#include <QObject>

// The program runs each script to its end, under its time limit and, for a player's command, under the
// refusal of windows. A promise's reaction would run later from the event loop, outside both: a player's
// command could open a window or loop for ever after it was answered. Nothing of the program's scripts
// uses them, so the engine's queued reactions are dropped, and the first of a run is logged.
class QORDESK_CORE_EXPORT DeferredScriptJobs : public QObject
{
public:
    // Watches the application from now on; once is enough.
    static void Install();
    // How many reactions were dropped in this run.
    static int Dropped();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    using QObject::QObject;
};
