#include "qordesk/core/script/PlayerCommandRun.h"

#include "platform/script/TDCScripter.h"
#include "platform/sys/DialogRefusal.h"
#include "qordesk/core/script/ScriptErrorReporter.h"
#include "qordesk/core/script/ScriptHost.h"
#include "qordesk/core/services/QORmanager.h"

#include <exception>

QString PlayerCommandRun::Evaluate(const QString &expression, const QString &player, QString &error, const Log &log)
{
    if (!scriptHost)
        return {};
    TDCScripter &rules = scriptHost->Runner().Engine();
    const bool timedWaits = rules.TimesWaits();
    rules.SetTimesWaits(true);
    const ScriptErrorReporter::Capture capture;
    // Code the command left in the engine (a rule entry replaced) would run later, when the program calls
    // it, outside this refusal; the busy cursor it pushed would stay.
    rules.KeepCode();
    const int busyDepth = manager ? manager->CursorDepth() : 0;
    const DialogRefusal refusal(QStringLiteral("a player's command may not open a window"));
    QString value;
    try {
        value = scriptHost->Runner().EvaluateExpression(expression).toString();
    } catch (const std::exception &thrown) {
        // A dialog function called outside any script, as a variable lookup does.
        error = QString::fromUtf8(thrown.what());
    }
    rules.RestoreCode();
    while (manager && manager->CursorDepth() > busyDepth)
        manager->PopBusyCursor();
    rules.SetTimesWaits(timedWaits);
    if (refusal.count() > 0 && log)
        log(QStringLiteral("Network: %1's command \"%2\" tried to open a window %3 time(s), refused each time; "
                           "the first: %4")
                .arg(player, expression.left(80))
                .arg(refusal.count())
                .arg(describeDialog(refusal.first()).left(200)));
    if (capture.caught())
        error = QStringLiteral("Script error: %1 (line %2, column %3)")
                    .arg(capture.error().message)
                    .arg(capture.error().line)
                    .arg(capture.error().column);
    return value;
}
