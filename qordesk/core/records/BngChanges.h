#pragma once

#include "qordesk/core/CoreGlobal.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

// The categories of creature fields that the rule scripts register, and the fields of the creature
// changed since the last processing. Category i has the bit 1 << (i mod 32); a field's mask is the OR of
// the bits of the categories whose field list names it.
class QORDESK_CORE_EXPORT BngChanges
{
public:
    static constexpr int maxCategories = 100;
    static constexpr int maxFields = 1000;

    // What processing does besides giving bits: raise a view refresh (not at once), and mark bits for the
    // current creature in the recalculation queue at once.
    struct Effects
    {
        std::function<void(const QString &refresh)> requestRefresh;
        std::function<void(quint32 bits)> markCurrentNow;
    };

    // An empty name clears the registry (the masks stay until BuildMasks). False when the registry is full.
    bool AddCategory(const QString &name, const QString &fieldList);
    // The mask of every field of the creature data set, by position; fields past the 1000th get none.
    void BuildMasks(const QStringList &fieldNames);
    void MarkField(int fieldIndex);
    // Whether the first category of that exact name has its bit among the changes.
    bool IsSet(const QString &name) const;
    // The recalculation bits of the pending changes, after their refreshes and immediate marks; clears
    // the changes unless nothing registered changed (then an unknown change stays and gives mfStats again).
    quint32 Process(const Effects &effects);

    int Count() const { return int(m_categories.size()); }
    quint32 FieldMask(int fieldIndex) const;
    quint32 ChangedBits() const { return m_changedBits; }
    bool UnknownChange() const { return m_unknownChange; }

private:
    struct Category
    {
        QString name;
        QString fields; // "," + lower-cased list + ","
        quint32 bit;
    };
    std::vector<Category> m_categories;
    std::vector<quint32> m_fieldMasks;
    quint32 m_changedBits = 0;
    bool m_unknownChange = false;
};
