#pragma once

#include "qordesk/core/CoreGlobal.h"

#include "platform/script/TDCScripter.h"
#include "qordesk/core/script/ScriptRuleRows.h"
#include "qordesk/core/script/ScriptRunner.h"
#include "qordesk/core/script/ScriptVariables.h"

#include <QObject>

// The program side of the rule scripts: the two script engines (the rule engine `script2`, which
// takes every runner call, and `script`, the expression console's), the variables they share and the
// runner chain. Both engines resolve unknown identifiers through the same variable callbacks, report
// their errors through ScriptErrorReporter and know the host functions.
class QORDESK_CORE_EXPORT ScriptHost : public QObject
{
    Q_OBJECT
public:
    explicit ScriptHost(QObject *owner = nullptr);
    ~ScriptHost() override;

    // How long one script run of either engine may take before it is stopped and reported as a script
    // error: a loop that never ends must not freeze the program (or, through a remote command, every
    // player). Hosts made later take a changed limit.
    static constexpr int defaultTimeLimitMs = 10000;
    static int timeLimitMs;
    // How much the program may grow by during one run before it is stopped the same way: a script that
    // allocates without end would otherwise take the machine's memory within its time. A sanitizer build
    // holds freed memory back and keeps shadow memory, so it grows faster and has more room.
#ifdef __SANITIZE_ADDRESS__
    static constexpr qint64 defaultMemoryLimitBytes = qint64(2048) * 1024 * 1024;
#else
    static constexpr qint64 defaultMemoryLimitBytes = qint64(512) * 1024 * 1024;
#endif
    static qint64 memoryLimitBytes;

    TDCScripter script;
    TDCScripter script2;

    ScriptVariables &Variables() { return m_variables; }
    ScriptRunner &Runner() { return m_runner; }

private:
    void Attach(TDCScripter &engine);

    // Each holds a reference to the other, which its constructor only stores.
    ScriptRunner m_runner;
    ScriptVariables m_variables;
    ScriptRuleRows m_ruleRows;
};

// The single script host; none while it does not exist.
extern QORDESK_CORE_EXPORT ScriptHost *scriptHost;
