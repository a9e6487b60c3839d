/*
 * Builds the script host. Both engines get the same variable callbacks, error reporter, time and
 * memory limits and host functions. Only the rule engine also gets the rule rows object. The
 * global pointer names the newest host.
 */
#include "qordesk/core/script/ScriptHost.h"
#include "qordesk/core/script/DeferredScriptJobs.h"

#include "qordesk/core/script/HostFunctions.h"
#include "qordesk/core/script/ScriptErrorReporter.h"

ScriptHost *scriptHost = nullptr;

int ScriptHost::timeLimitMs = ScriptHost::defaultTimeLimitMs;
qint64 ScriptHost::memoryLimitBytes = ScriptHost::defaultMemoryLimitBytes;

ScriptHost::ScriptHost(QObject *owner)
    : QObject(owner)
    , m_runner(script2, m_variables)
    , m_variables(m_runner)
    , m_ruleRows(m_variables)
{
    Attach(script);
    Attach(script2);
    // The rule library's rows; one engine only, since an object raises its script errors in the engine
    // that first showed it.
    script2.AddObject(m_ruleRows.objectName(), &m_ruleRows);
    scriptHost = this;
}

ScriptHost::~ScriptHost()
{
    // Only the host that the pointer names clears it, so destroying an older host leaves a newer
    // one reachable.
    if (scriptHost == this)
        scriptHost = nullptr;
}

void ScriptHost::Attach(TDCScripter &engine)
{
    engine.SetOnGetUserVarID(
        [this](TDCScripter &, const QString &name, int &id) { m_variables.GetUserVarID(name, id); });
    engine.SetOnGetUserVar([this](TDCScripter &, const QString &name, int id, QVariant &value) {
        m_variables.GetUserVar(name, id, value);
    });
    engine.SetOnSetUserVar([this](TDCScripter &, const QString &name, int id, const QVariant &value) {
        m_variables.SetUserVar(name, id, value);
    });
    engine.SetOnError(&ScriptErrorReporter::Report);
    engine.SetTimeLimit(timeLimitMs);
    engine.SetMemoryLimit(memoryLimitBytes);
    HostFunctions::RegisterScriptFunctions(engine, m_runner);
    // Attach runs once for each engine, so this is called twice for every host.
    DeferredScriptJobs::Install();
}
