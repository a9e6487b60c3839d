/*
 * Keeps one set of report handlers for the whole process; each command forwards to its handler and
 * gives false while that handler is empty.
 */
#include "qordesk/shell/ReportCommands.h"

namespace {

ReportCommands::Handlers &installed()
{
    static ReportCommands::Handlers handlers;
    return handlers;
}

} // namespace

void ReportCommands::Install(Handlers handlers)
{
    // Replaces every handler at once, so an empty one turns its command off.
    installed() = std::move(handlers);
}

bool ReportCommands::ShowWindow()
{
    return installed().showWindow && installed().showWindow();
}

bool ReportCommands::RunReport(const QString &templateName)
{
    return installed().runReport && installed().runReport(templateName);
}

bool ReportCommands::RunFirstReport()
{
    return installed().runFirstReport && installed().runFirstReport();
}
