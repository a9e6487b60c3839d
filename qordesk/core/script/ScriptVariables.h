#pragma once

#include "qordesk/core/CoreGlobal.h"

#include "qordesk/core/script/VarSearchStack.h"

#include <QString>
#include <QVariant>

class ScriptRunner;

// The identifiers of the rule scripts that are not script names: "global" (a value the scripts keep
// across calls), "externString" (a text the program hands to the scripts), names beginning "V_" (the
// current creature's script variables, kept by the scripts' "getVar" and "testSetVar") and the
// fields of the data sets on top of the variable search stack. The three callbacks are the script
// engines' unresolved-identifier events; the runners also call them directly with UserVarId.
class QORDESK_CORE_EXPORT ScriptVariables
{
public:
    // The one id the program gives: every identifier it resolves carries it.
    static constexpr int UserVarId = 99;

    explicit ScriptVariables(ScriptRunner &runner);

    VarSearchStack &SearchStack() { return m_searchStack; }
    const VarSearchStack &SearchStack() const { return m_searchStack; }

    const QVariant &ScriptGlobal() const { return m_scriptGlobal; }
    void SetScriptGlobal(const QVariant &value) { m_scriptGlobal = value; }
    const QString &ExternString() const { return m_externString; }
    void SetExternString(const QString &text) { m_externString = text; }

    // Whether the name is one of the creature's script variables: "V_" first, no "." and no blank.
    static bool IsCreatureVariable(const QString &name);

    // Sets the id to UserVarId for a name the program resolves; leaves it alone otherwise.
    void GetUserVarID(const QString &name, int &id) const;
    // Reads a name the program resolves; any other id leaves the value untouched.
    void GetUserVar(const QString &name, int id, QVariant &value);
    // The same read for a caller that has asked the scripts' "g_getUserVariable" itself.
    void GetUserVarUnhooked(const QString &name, int id, QVariant &value);
    // Writes a name the program resolves; any other id does nothing. A field write that the database
    // refuses raises its error to the caller, with the record's edit cancelled.
    void SetUserVar(const QString &name, int id, const QVariant &value);

private:
    void read(const QString &name, int id, QVariant &value, bool askHook);

    VarSearchStack m_searchStack;
    QVariant m_scriptGlobal;
    QString m_externString;
    ScriptRunner &m_runner;
};
