#pragma once

#include "qordesk/core/CoreGlobal.h"

#include <QString>
#include <QVariant>
#include <QVariantList>

class TDCScripter;
class ScriptVariables;

// The one chain through which the program calls the rule scripts. Every call goes down to
// CallScriptMethod, which calls nothing while ScriptReady is false and keeps automatic creature
// updates suspended while the script runs. Script errors are reported by the engine's error event
// and never reach the caller; the runners give an empty value then.
class QORDESK_CORE_EXPORT ScriptRunner
{
public:
    ScriptRunner(TDCScripter &engine, ScriptVariables &variables);

    TDCScripter &Engine() const { return m_engine; }

    // The named script function with the arguments (none for an empty list). The result is left
    // untouched while the scripts are not ready. False when the script raised an error.
    bool CallScriptMethod(QVariant &result, const QString &name, const QVariantList &args = {});
    // The text run by the script function "evalExp"; its value into the result when one is given.
    // False when the script raised an error; true otherwise, also when nothing ran.
    bool RunScript(const QString &text, QVariant *result = nullptr);
    // A name the variable callbacks resolve is read through them; any other text goes to "evalExp".
    QVariant EvaluateExpression(const QString &text);
    QVariant GetScriptVariable(const QString &name) { return EvaluateExpression(name); }
    // The same for work no one at this machine answers (a player's command): any other text is evaluated as
    // the engine's confined code, not through "evalExp".
    QVariant EvaluateConfined(const QString &text);
    // Stores through the variable callbacks with the program's variable id.
    void SetScriptVariable(const QString &name, const QVariant &value);
    // The section of a rule record's script text run by the script function "eval"; empty when the
    // section is missing or empty.
    QVariant RunScriptSection(const QString &sectionName, const QString &text);

    // The lines between the first "**FuncStart:<name>" line and the first "**FuncEnd:<name>" line
    // after it (or the end of the text), joined by line feeds so that a "//" comment ends at its
    // line. Markers are compared whole and with case. Empty when there is no start marker.
    static QString ScriptSection(const QString &sectionName, const QString &text);

private:
    // A name of the program's variables: its value, read through the callbacks.
    bool ReadUserVariable(const QString &text, QVariant &value);

    TDCScripter &m_engine;
    ScriptVariables &m_variables;
};
