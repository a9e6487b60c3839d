/*
 * Holds the named parameters of a query: each TParam keeps a name, a declared type, a value and
 * whether it was assigned, and TParams finds parameters by name in any case. The typed setters
 * record the matching type along with the value, while SetValue leaves the type alone. The getters
 * are plain QVariant conversions that never raise. assignNames rebuilds the list from a new set of
 * names and carries over the old parameters whose names remain.
 */
#pragma once

#include "platform/PlatformCoreGlobal.h"

#include "platform/db/EDatabaseError.h"
#include "platform/db/TableDescription.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>

// A named parameter (":name") of a query. Its value is bound as a value, never spliced into SQL.
class PLATFORM_CORE_EXPORT TParam
{
public:
    explicit TParam(const QString &name = {})
        : m_name(name)
    {
    }
    const QString &Name() const { return m_name; }
    TFieldType DataType() const { return m_dataType; }
    void SetDataType(TFieldType dataType) { m_dataType = dataType; }
    const QVariant &Value() const { return m_value; }
    // Marks the parameter bound but keeps its declared type.
    void SetValue(const QVariant &value)
    {
        m_value = value;
        m_bound = true;
    }
    QString AsString() const { return m_value.toString(); }
    void SetAsString(const QString &value) { set(value, TFieldType::ftString); }
    int AsInteger() const { return m_value.toInt(); }
    void SetAsInteger(int value) { set(value, TFieldType::ftInteger); }
    double AsFloat() const { return m_value.toDouble(); }
    void SetAsFloat(double value) { set(value, TFieldType::ftFloat); }
    bool AsBoolean() const { return m_value.toBool(); }
    void SetAsBoolean(bool value) { set(value, TFieldType::ftBoolean); }
    QDateTime AsDateTime() const { return m_value.toDateTime(); }
    void SetAsDateTime(const QDateTime &value) { set(value, TFieldType::ftDateTime); }
    bool IsNull() const { return !m_value.isValid() || m_value.isNull(); }
    // Resets the bound flag as well, so the parameter counts as unassigned again.
    void Clear()
    {
        m_value = QVariant();
        m_bound = false;
    }
    // Whether a value was assigned (an unassigned parameter takes its value from the data source).
    bool Bound() const { return m_bound; }

private:
    void set(const QVariant &value, TFieldType type)
    {
        m_value = value;
        m_dataType = type;
        m_bound = true;
    }
    QString m_name;
    TFieldType m_dataType = TFieldType::ftUnknown;
    QVariant m_value;
    bool m_bound = false;
};

class PLATFORM_CORE_EXPORT TParams
{
public:
    int Count() const { return int(m_items.size()); }
    TParam &Items(int index) { return m_items[index]; }
    const TParam &Items(int index) const { return m_items[index]; }
    TParam *FindParam(const QString &name)
    {
        for (TParam &p : m_items)
            if (p.Name().compare(name, Qt::CaseInsensitive) == 0)
                return &p;
        return nullptr;
    }
    TParam &ParamByName(const QString &name)
    {
        if (TParam *p = FindParam(name))
            return *p;
        // Unlike FindParam, a missing name raises EDatabaseError instead of returning null.
        throw EDatabaseError(QStringLiteral("Parameter '%1' not found").arg(name));
    }
    void Clear() { m_items.clear(); }
    // Keeps the values of parameters whose names stay.
    void assignNames(const QStringList &names)
    {
        QList<TParam> items;
        for (const QString &name : names) {
            // The same name in any casing yields one parameter, and the first occurrence is kept,
            // so names "id" and "ID" give a single item.
            bool seen = false;
            for (const TParam &p : items)
                seen = seen || p.Name().compare(name, Qt::CaseInsensitive) == 0;
            if (seen)
                continue;
            TParam *old = FindParam(name);
            // An existing parameter is copied with its value, type and bound flag and keeps its
            // own name's casing; a new name starts unbound.
            items.append(old ? *old : TParam(name));
        }
        m_items = items;
    }

private:
    QList<TParam> m_items;
};
