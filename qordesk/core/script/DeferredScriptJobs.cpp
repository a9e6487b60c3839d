#include "qordesk/core/script/DeferredScriptJobs.h"

#include "qordesk/core/services/DebugLog.h"

#include <QCoreApplication>
#include <QEvent>

namespace {

int dropped = 0;

} // namespace

void DeferredScriptJobs::Install()
{
    static DeferredScriptJobs *installed = nullptr;
    if (installed || !QCoreApplication::instance())
        return;
    installed = new DeferredScriptJobs(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(installed);
}

int DeferredScriptJobs::Dropped()
{
    return dropped;
}

bool DeferredScriptJobs::eventFilter(QObject *watched, QEvent *event)
{
    // The engine queues a reaction as an event of its own kind to an object of its own.
    if (event->type() < QEvent::User || !watched->inherits("QV4::Promise::ReactionHandler"))
        return false;
    if (dropped++ == 0)
        WriteDebugLog(QStringLiteral("A script's deferred work (a promise's reaction) was not run: scripts run "
                                     "to their end here."));
    return true;
}
