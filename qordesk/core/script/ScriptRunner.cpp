/*
 * Runs the program's calls into the rule engine. Each named function call goes through
 * CallScriptMethod, which returns at once while ScriptReady is false and otherwise holds a
 * DenyAutoBeingUpdate for the call. Evaluating a text first tries the program's variables through
 * ScriptVariables. Other texts go to evalExp, or to the engine's confined evaluation or direct
 * evaluation, and those two paths hold the same guard themselves.
 */
#include "qordesk/core/script/ScriptRunner.h"

#include "platform/script/TDCScripter.h"
#include "qordesk/core/data/DenyAutoBeingUpdate.h"
#include "qordesk/core/script/ScriptFlags.h"
#include "qordesk/core/script/ScriptVariables.h"

#include <QRegularExpression>

namespace {

const QString evalExpName = QStringLiteral("evalExp");

} // namespace

ScriptRunner::ScriptRunner(TDCScripter &engine, ScriptVariables &variables)
    : m_engine(engine)
    , m_variables(variables)
{
}

bool ScriptRunner::CallScriptMethod(QVariant &result, const QString &name, const QVariantList &args)
{
    // Reported as success with the result untouched, so a skipped call cannot be told from a
    // successful one by this value.
    if (!ScriptReady)
        return true;
    DenyAutoBeingUpdate suspended;
    result = m_engine.CallFunction(name, args);
    return !m_engine.Failed();
}

bool ScriptRunner::RunScript(const QString &text, QVariant *result)
{
    QVariant value;
    // The EvalSource object lives until the method returns, so it spans the call below.
    const TDCScripter::EvalSource source(m_engine, text);
    // Told that no value is wanted, the scripts may keep the text compiled.
    const bool succeeded = CallScriptMethod(
        value, evalExpName, result ? QVariantList { text } : QVariantList { text, true });
    if (result)
        *result = value;
    return succeeded;
}

bool ScriptRunner::ReadUserVariable(const QString &text, QVariant &value)
{
    // GetUserVarID changes the id only for the program's names, so any other name keeps NoVarId
    // and returns false.
    int id = TDCScripter::NoVarId;
    m_variables.GetUserVarID(text, id);
    if (id != ScriptVariables::UserVarId)
        return false;
    m_variables.GetUserVar(text, id, value);
    return true;
}

QVariant ScriptRunner::EvaluateExpression(const QString &text)
{
    QVariant value;
    if (ReadUserVariable(text, value))
        return value;
    const TDCScripter::EvalSource source(m_engine, text);
    CallScriptMethod(value, evalExpName, { text });
    return value;
}

QVariant ScriptRunner::EvaluateConfined(const QString &text)
{
    QVariant value;
    // This runner checks ScriptReady itself, since it calls the engine without CallScriptMethod.
    if (ReadUserVariable(text, value) || !ScriptReady)
        return value;
    DenyAutoBeingUpdate suspended;
    return m_engine.EvaluateConfined(text);
}

void ScriptRunner::SetScriptVariable(const QString &name, const QVariant &value)
{
    m_variables.SetUserVar(name, ScriptVariables::UserVarId, value);
}

QVariant ScriptRunner::RunScriptSection(const QString &sectionName, const QString &text)
{
    const QString section = ScriptSection(sectionName, text);
    if (section.isEmpty() || !ScriptReady)
        return {};
    // The language's own eval, called as a function: the section runs at the top level. The engine
    // evaluates it directly, since a host call of the built-in eval is not safe on this engine.
    DenyAutoBeingUpdate suspended;
    return m_engine.Evaluate(section);
}

QString ScriptRunner::ScriptSection(const QString &sectionName, const QString &text)
{
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    // Lines split at CRLF, CR or LF into a, **FuncStart:X, b, c, **FuncEnd:X give start 1 and end
    // 4, so mid(2, 2) joins b and c as "b\nc". Without an end marker the section runs to the last
    // line.
    const QStringList lines = text.split(lineBreak);
    const qsizetype start = lines.indexOf(QStringLiteral("**FuncStart:") + sectionName);
    if (start < 0)
        return {};
    qsizetype end = lines.indexOf(QStringLiteral("**FuncEnd:") + sectionName, start + 1);
    if (end < 0)
        end = lines.size();
    return lines.mid(start + 1, end - start - 1).join(u'\n');
}
