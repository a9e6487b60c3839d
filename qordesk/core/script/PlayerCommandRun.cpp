#include "qordesk/core/script/PlayerCommandRun.h"

#include "platform/script/TDCScripter.h"
#include "platform/sys/DialogRefusal.h"
#include "platform/sys/MemoryStatus.h"
#include "qordesk/core/script/ScriptErrorReporter.h"
#include "qordesk/core/script/ScriptHost.h"
#include "qordesk/core/script/ScriptRunner.h"

#include <QPointer>
#include <QThread>

#include <algorithm>
#include <exception>

namespace {

const QString refusalReason = QStringLiteral("a player's command may not open a window");
const QString globalName = QStringLiteral("global");
const QString leftBehindReason = QStringLiteral("code a player's command left may not open a window");
// What players' commands together may keep: every later command walks the keys, and the memory is the game
// master's.
constexpr qint64 keptKeysBound = 10000;
constexpr quint64 keptMemoryBound = 256ull * 1024 * 1024;
// What the commands kept so far to the rules' engine have grown the program by. Counted command by command:
// the engine keeps memory it freed for its next objects, so the program's size after a large command that
// was undone says nothing of what later commands keep.
qint64 keptMemory = 0;
QPointer<TDCScripter> commandsEngine;

// What the program grew by since `before`; past the bound, once more after what nothing reaches was freed.
qint64 GrowthKept(TDCScripter &rules, quint64 before)
{
    const auto growth = [before] { return qint64(MemoryStatus::programResident()) - qint64(before); };
    qint64 grown = growth();
    if (keptMemory + grown > qint64(keptMemoryBound)) {
        rules.CollectGarbage();
        grown = growth();
    }
    return grown;
}

// A function a command left in the engine that the restore missed runs later with the command's code on
// the stack: it is refused as the command was, and each refusal is logged.
void RefuseWhatCommandsLeave(TDCScripter &rules, const PlayerCommandRun::Log &log)
{
    const QPointer<TDCScripter> engine(&rules);
    DialogRefusal::setOriginCheck(
        [engine] {
            // Only the engine's own thread may look into it; a script runs nowhere else.
            return engine && engine->thread() == QThread::currentThread() && engine->ConfinedCodeOnStack()
                ? leftBehindReason
                : QString();
        },
        [log](const DialogRequest &request) {
            if (log)
                log(QStringLiteral("Network: code a player's command left tried to open a window, refused: %1")
                        .arg(describeDialog(request).left(200)));
        });
}

} // namespace

QString PlayerCommandRun::Evaluate(const QString &expression, const QString &player, QString &error, const Log &log)
{
    if (!scriptHost)
        return {};
    TDCScripter &rules = scriptHost->Runner().Engine();
    RefuseWhatCommandsLeave(rules, log);
    const bool timedWaits = rules.TimesWaits();
    rules.SetTimesWaits(true);
    const ScriptErrorReporter::Capture capture;
    // Code the command left in the engine (a rule entry replaced) would run later, when the program calls
    // it, outside this refusal.
    // The rules' `global` lives in the program, out of the engine's globals' reach.
    ScriptRunner &runner = scriptHost->Runner();
    const QVariant scriptGlobal = runner.GetScriptVariable(globalName);
    if (commandsEngine != &rules) {
        commandsEngine = &rules;
        keptMemory = 0;
    }
    const quint64 residentBefore = MemoryStatus::programResident();
    rules.KeepCode({ scriptGlobal });
    const DialogRefusal refusal(refusalReason);
    QString value;
    try {
        value = runner.EvaluateConfined(expression).toString();
    } catch (const std::exception &thrown) {
        // A dialog function called outside any script, as a variable lookup does.
        error = QString::fromUtf8(thrown.what());
    }
    // A command stopped half-way, or one that would keep more than players may, keeps nothing it set.
    const bool stopped = rules.StoppedByWatchdog();
    const qint64 grown = stopped ? 0 : GrowthKept(rules, residentBefore);
    const bool tooMuchMemory = !stopped && keptMemory + grown > qint64(keptMemoryBound);
    const TDCScripter::Restored restored
        = rules.RestoreCode({ runner.GetScriptVariable(globalName) }, stopped || tooMuchMemory, keptKeysBound);
    if (restored.rootsReplaced.value(0))
        runner.SetScriptVariable(globalName, restored.rootsBack.value(0));
    if (!restored.undone)
        keptMemory = std::max<qint64>(0, keptMemory + grown);
    QString refusedKeeping;
    if (tooMuchMemory)
        refusedKeeping = QStringLiteral("players' commands together may keep at most %1 MB; "
                                        "what this command set was not kept")
                             .arg(keptMemoryBound >> 20);
    else if (restored.undone && !stopped)
        refusedKeeping = QStringLiteral("players' commands together may add at most %1 keys to the rules' data "
                                        "(%2 added so far); this command added %3, and what it set was not kept")
                             .arg(keptKeysBound)
                             .arg(rules.KeysAddedByConfinedWork())
                             .arg(restored.keysAdded);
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
    // The failed command reaches the game master's log with its error.
    if (!refusedKeeping.isEmpty()) {
        error = QStringLiteral("Script error: %1").arg(refusedKeeping);
        value.clear();
    }
    return value;
}
