#pragma once

#include "platform/PlatformCoreGlobal.h"

#include "platform/db/RowIdSequence.h"

#include <QVariant>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

// The rows of a data set's view: their ids in view order and what is held of each. The rows loaded with
// their cells or values come first and have a slot each (the in-memory part). A row past them holds
// nothing, unless it stands in the window of rows read packed around the cursor or holds values (read
// on demand, posted, or found deleted): a large view costs next to nothing a row past its in-memory part.
//
// A row holds at most one of its cells as read (PackedRow, in an arena of the data set) and its values.
class PLATFORM_CORE_EXPORT ViewRows
{
public:
    // Loading, in view order: the rows held in memory, then the ids of the rest (now or when needed).
    void clear(); // keeps the room of the in-memory part for the next load
    void swap(ViewRows &other) noexcept;
    void appendPacked(qint64 id, const char *packed)
    {
        Q_ASSERT(m_slots.size() == size_t(m_ids.size()));
        m_ids.append(id);
        m_slots.emplace_back().packed = packed;
    }
    void appendValues(qint64 id, QVariantList values);
    void appendId(qint64 id) { m_ids.append(id); }
    // A view loaded in part: the reader gives the ids of the rest, in view order, when first needed.
    // tableChanged: the table was written since the load, so the rest may hold rows read already and rows
    // that moved among them.
    using RestReader = std::function<void(const ViewRows &rows, bool tableChanged, std::vector<qint64> &rest)>;
    void setRestReader(RestReader reader) { m_restReader = std::move(reader); }
    bool hasRest() const { return bool(m_restReader); }
    // Appends the rest; a read that fails appends nothing and can be tried again.
    void readRest(bool tableChanged);

    int size() const { return m_ids.size(); }
    bool isEmpty() const { return m_ids.isEmpty(); }
    qint64 idAt(int index) const { return m_ids.at(index); }
    int indexOf(qint64 id) const { return m_ids.indexOf(id); }
    const RowIdSequence &ids() const { return m_ids; }
    bool inMemory(int index) const { return index < int(m_slots.size()); }

    // The row's cells as read, null when it holds none.
    const char *packed(int index) const
    {
        if (inMemory(index))
            return m_slots[size_t(index)].packed;
        const int k = index - m_windowFirst;
        return k >= 0 && k < int(m_window.size()) ? m_window[size_t(k)] : nullptr;
    }
    // The row's values, empty when it holds none.
    const QVariantList &values(int index) const;
    bool hasValues(int index) const { return !values(index).isEmpty(); }
    bool missing(int index) const;
    bool holdsNothing(int index) const { return !packed(index) && !hasValues(index) && !missing(index); }

    void setValues(int index, QVariantList values); // drops the cells as read
    void setMissing(int index, int fieldCount);     // deleted through another data set: values all null
    // A row past the in-memory part gives back the values it read (one found deleted keeps them).
    void dropValues(qint64 id);

    void insert(int index, qint64 id, QVariantList values);
    void erase(int index);

    // The window: rows[k] the cells of row first + k, rows past the in-memory part that held nothing.
    void setWindow(int first, std::vector<const char *> &rows);
    void clearWindow();

private:
    // A row's values while it holds them: only a pointer when it holds none.
    class RowValues
    {
    public:
        RowValues() = default;
        RowValues(RowValues &&) noexcept = default;
        RowValues &operator=(RowValues &&) noexcept = default;
        RowValues &operator=(QVariantList values)
        {
            if (values.isEmpty())
                m_values.reset();
            else if (m_values)
                *m_values = std::move(values);
            else
                m_values = std::make_unique<QVariantList>(std::move(values));
            return *this;
        }
        bool isEmpty() const { return !m_values; }
        const QVariantList &get() const { return m_values ? *m_values : noValues(); }

    private:
        std::unique_ptr<QVariantList> m_values;
    };

    static const QVariantList &noValues();

    struct Slot
    {
        RowValues values;
        const char *packed = nullptr;
        bool missing = false;
    };

    RowIdSequence m_ids;
    std::vector<Slot> m_slots;                  // the in-memory part
    std::unordered_map<qint64, Slot> m_farRows; // rows past it that hold values, by id
    int m_windowFirst = 0;
    std::vector<const char *> m_window;
    RestReader m_restReader;
};
