/*
 * Keeps one process-wide table from command name to handler, which Install fills, Has queries, and
 * Run looks up and calls.
 */
#include "qordesk/shell/OwnCommands.h"

#include <QHash>

namespace {

QHash<QString, OwnCommands::Handler> &handlers()
{
    // As a function-local static, the table exists on first use from any library's start-up code,
    // whatever the order of static initialization.
    static QHash<QString, OwnCommands::Handler> table;
    return table;
}

} // namespace

void OwnCommands::Install(const QString &command, Handler handler)
{
    if (handler)
        handlers().insert(command, std::move(handler));
    else
        handlers().remove(command);
}

bool OwnCommands::Has(const QString &command)
{
    return handlers().contains(command);
}

bool OwnCommands::Run(const QString &command)
{
    const auto found = handlers().constFind(command);
    // An unknown command answers false, like a handler that declined.
    if (found == handlers().constEnd())
        return false;
    // A copy, so a handler may replace itself while it runs.
    const Handler handler = found.value();
    return handler();
}
