#pragma once

#include "platform/PlatformCoreGlobal.h"

#include "platform/db/TableDescription.h"

#include <QList>
#include <functional>

// The index definitions of a table: filled by Update() from the stored table, or by Add() before
// TTable::CreateTable. The primary index (empty name, ixPrimary) comes first when there is one.
class PLATFORM_CORE_EXPORT TIndexDefs
{
public:
    explicit TIndexDefs(std::function<QList<TIndexDef>()> reader = {})
        : m_reader(std::move(reader))
    {
    }

    void Add(const QString &name, const QString &fields, TIndexOptions options = {})
    {
        m_items.append(TIndexDef { name, fields, options });
    }
    void Clear() { m_items.clear(); }
    int Count() const { return int(m_items.size()); }
    const TIndexDef &Items(int index) const { return m_items.at(index); }
    const TIndexDef &operator[](int index) const { return m_items.at(index); }
    int IndexOf(const QString &name) const
    {
        for (int i = 0; i < m_items.size(); ++i)
            if (m_items[i].Name.compare(name, Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    }
    const TIndexDef *Find(const QString &name) const
    {
        const int i = IndexOf(name);
        return i < 0 ? nullptr : &m_items[i];
    }
    // The first index whose fields are exactly the given ";"-separated fields (names ignore case).
    const TIndexDef *GetIndexForFields(const QString &fields) const
    {
        const QStringList wanted = fields.split(u';', Qt::SkipEmptyParts);
        for (const TIndexDef &index : m_items) {
            const QStringList own = index.fieldList();
            if (own.size() != wanted.size())
                continue;
            bool same = true;
            for (int i = 0; same && i < own.size(); ++i)
                same = own[i].trimmed().compare(wanted[i].trimmed(), Qt::CaseInsensitive) == 0;
            if (same)
                return &index;
        }
        return nullptr;
    }
    // Reads the definitions of the stored table; raises EDatabaseError when there is none.
    void Update()
    {
        if (m_reader)
            m_items = m_reader();
    }
    const QList<TIndexDef> &list() const { return m_items; }
    void assign(const QList<TIndexDef> &items) { m_items = items; }
    void setReader(std::function<QList<TIndexDef>()> reader) { m_reader = std::move(reader); }

private:
    std::function<QList<TIndexDef>()> m_reader;
    QList<TIndexDef> m_items;
};
