#pragma once

#include "platform/PlatformCoreGlobal.h"

#include <QJSValue>
#include <QMetaType>
#include <QPointer>
#include <QVariant>

class TDCScripter;

// A script object (or list, or function) held by C++. It keeps the object alive and, handed back
// to a script, is the same object. Its members are used by name with QVariant values converted
// as the engine converts them; a script error inside is reported by the engine's error event and
// gives an invalid QVariant. A handle whose engine is gone does nothing.
class PLATFORM_CORE_EXPORT TScriptObject
{
public:
    TScriptObject() = default;
    TScriptObject(TDCScripter *engine, QJSValue value);

    bool IsValid() const { return m_engine && m_value.isObject(); }
    bool IsArray() const { return m_value.isArray(); }
    bool IsCallable() const { return m_value.isCallable(); }

    // Calls the method with the object as `this`.
    QVariant Call(const QString &method, const QVariantList &args = {}) const;
    QVariant Get(const QString &name) const;
    // The object's own enumerable member names, in the engine's order.
    QStringList Names() const;
    void Set(const QString &name, const QVariant &value) const;

    // A script list: its length and its elements from index 0.
    int Length() const;
    QVariant At(int index) const;

    const QJSValue &Value() const { return m_value; }
    TDCScripter *Engine() const { return m_engine; }

private:
    QPointer<TDCScripter> m_engine;
    QJSValue m_value;
};

Q_DECLARE_METATYPE(TScriptObject)
