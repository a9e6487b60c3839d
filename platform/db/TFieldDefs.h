#pragma once

#include "platform/PlatformCoreGlobal.h"

#include "platform/db/TableDescription.h"

#include <QList>
#include <functional>

// The field definitions of a data set: filled by Update() from the stored table (or the query's
// result), or by Add() before TTable::CreateTable.
class PLATFORM_CORE_EXPORT TFieldDefs
{
public:
    explicit TFieldDefs(std::function<QList<TFieldDef>()> reader = {})
        : m_reader(std::move(reader))
    {
    }

    void Add(const QString &name, TFieldType dataType, int size = 0, bool required = false)
    {
        m_items.append(TFieldDef { name, dataType, size, required });
    }
    void Clear() { m_items.clear(); }
    int Count() const { return int(m_items.size()); }
    const TFieldDef &Items(int index) const { return m_items.at(index); }
    const TFieldDef &operator[](int index) const { return m_items.at(index); }
    int IndexOf(const QString &name) const
    {
        for (int i = 0; i < m_items.size(); ++i)
            if (m_items[i].Name.compare(name, Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    }
    const TFieldDef *Find(const QString &name) const
    {
        const int i = IndexOf(name);
        return i < 0 ? nullptr : &m_items[i];
    }
    // Reads the definitions of the stored table; raises EDatabaseError when there is none.
    void Update()
    {
        if (m_reader)
            m_items = m_reader();
    }
    const QList<TFieldDef> &list() const { return m_items; }
    void assign(const QList<TFieldDef> &items) { m_items = items; }
    void setReader(std::function<QList<TFieldDef>()> reader) { m_reader = std::move(reader); }

private:
    std::function<QList<TFieldDef>()> m_reader;
    QList<TFieldDef> m_items;
};
