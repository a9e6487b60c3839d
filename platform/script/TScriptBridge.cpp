/*
 * Forwards each invokable call a script makes through the bridge to the TDCScripter it was built
 * with. The bridge keeps no state but a reference to that engine, so the engine has to outlive it.
 * Results go back to the script as the engine returns them.
 */
#include "platform/script/TScriptBridge.h"

#include "platform/script/TDCScripter.h"

QJSValue TScriptBridge::readVariable(const QString &name)
{
    return m_engine.ReadVariable(name);
}

QJSValue TScriptBridge::readVariables(const QStringList &names)
{
    return m_engine.ReadVariables(names);
}

bool TScriptBridge::writeVariable(const QString &name, const QJSValue &value)
{
    return m_engine.WriteVariable(name, value);
}

QJSValue TScriptBridge::callHost(int id, const QJSValue &first, const QJSValue &second, const QJSValue &third)
{
    // The host function id goes on with its three arguments packed, in order, into one list.
    return m_engine.CallHost(id, { first, second, third });
}

QJSValue TScriptBridge::member(const QJSValue &target, const QString &name)
{
    return m_engine.Member(target, name);
}

QJSValue TScriptBridge::readIndexed(const QJSValue &target, int id, const QJSValue &indices)
{
    return m_engine.ReadIndexed(target, id, indices);
}

void TScriptBridge::writeIndexed(
    const QJSValue &target, int id, const QJSValue &indices, const QJSValue &value)
{
    m_engine.WriteIndexed(target, id, indices, value);
}

QString TScriptBridge::windowGate(const QJSValue &target, const QString &member)
{
    return m_engine.GateWindow(target, member);
}

double TScriptBridge::memoryLimit() const
{
    // Converted to double so that the script receives a plain number.
    return double(m_engine.MemoryLimit());
}

QJSValue TScriptBridge::evaluateConfined(const QString &text)
{
    return m_engine.EvaluateConfinedCode(text);
}
