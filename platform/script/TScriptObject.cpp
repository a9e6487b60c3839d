/*
 * Wraps a script value together with a guarded engine pointer. Every member access first checks
 * IsValid, so a handle whose engine is gone, or which holds no object, returns an invalid QVariant
 * or does nothing; otherwise the call goes to the engine's member functions.
 */
#include "platform/script/TScriptObject.h"

#include "platform/script/TDCScripter.h"

#include <QJSValueIterator>

TScriptObject::TScriptObject(TDCScripter *engine, QJSValue value)
    : m_engine(engine)
    , m_value(std::move(value))
{
}

QVariant TScriptObject::Call(const QString &method, const QVariantList &args) const
{
    return IsValid() ? m_engine->CallMember(m_value, method, args) : QVariant();
}

QVariant TScriptObject::Get(const QString &name) const
{
    return IsValid() ? m_engine->GetMember(m_value, name) : QVariant();
}

void TScriptObject::Set(const QString &name, const QVariant &value) const
{
    if (IsValid())
        m_engine->SetMember(m_value, name, value);
}

QStringList TScriptObject::Names() const
{
    QStringList names;
    if (!IsValid())
        return names;
    // The iterator walks the object's own enumerable properties; an empty object gives an empty
    // list.
    for (QJSValueIterator it(m_value); it.hasNext();) {
        it.next();
        names.append(it.name());
    }
    return names;
}

int TScriptObject::Length() const
{
    // Reads through Get, so an invalid handle or a missing length gives 0 from toInt.
    return Get(QStringLiteral("length")).toInt();
}

QVariant TScriptObject::At(int index) const
{
    // Elements are named by their decimal index, so At(2) reads member "2".
    return Get(QString::number(index));
}
