#pragma once

#include "platform/PlatformCoreGlobal.h"

#include <QJSValue>
#include <QObject>

class TDCScripter;

// The engine's own way into C++ from inside a script: the global proxy, the host functions and
// the Qt object wrappers call these. Scripts never see the bridge itself.
class PLATFORM_CORE_EXPORT TScriptBridge : public QObject
{
    Q_OBJECT
public:
    explicit TScriptBridge(TDCScripter &engine)
        : m_engine(engine)
    {
    }

    Q_INVOKABLE QJSValue readVariable(const QString &name);
    Q_INVOKABLE QJSValue readVariables(const QStringList &names);
    Q_INVOKABLE bool writeVariable(const QString &name, const QJSValue &value);
    Q_INVOKABLE QJSValue callHost(
        int id, const QJSValue &first, const QJSValue &second, const QJSValue &third);
    Q_INVOKABLE QJSValue member(const QJSValue &target, const QString &name);
    Q_INVOKABLE QJSValue readIndexed(const QJSValue &target, int id, const QJSValue &indices);
    Q_INVOKABLE void writeIndexed(
        const QJSValue &target, int id, const QJSValue &indices, const QJSValue &value);
    Q_INVOKABLE double memoryLimit() const;
    Q_INVOKABLE QString windowGate(const QJSValue &target, const QString &member);
    Q_INVOKABLE QJSValue evaluateConfined(const QString &text);

private:
    TDCScripter &m_engine;
};
