/*
 * Keeps a view's row ids in order and, for each row, what is held of it. Each row of the leading
 * in-memory part has a slot. Later rows that hold values or were found deleted sit in a map by id,
 * and a window of packed-cell pointers starts at m_windowFirst. An index below the slot count is
 * in memory, and each edit keeps ids, slots, map and window in step.
 */
#include "platform/db/ViewRows.h"

#include <utility>

const QVariantList &ViewRows::noValues()
{
    // A shared empty list, so a row holding nothing still yields a reference that outlives the
    // call.
    static const QVariantList none;
    return none;
}

void ViewRows::clear()
{
    m_ids.clear();
    m_slots.clear();
    m_farRows.clear();
    clearWindow();
    m_restReader = nullptr;
}

void ViewRows::swap(ViewRows &other) noexcept
{
    std::swap(m_ids, other.m_ids);
    m_slots.swap(other.m_slots);
    m_farRows.swap(other.m_farRows);
    std::swap(m_windowFirst, other.m_windowFirst);
    m_window.swap(other.m_window);
    m_restReader.swap(other.m_restReader);
}

void ViewRows::readRest(bool tableChanged)
{
    // The ids are appended and the reader dropped only after the reader returns; a reader that
    // throws appends nothing and stays set.
    if (!m_restReader)
        return;
    std::vector<qint64> rest;
    m_restReader(*this, tableChanged, rest);
    for (const qint64 id : rest)
        appendId(id);
    m_restReader = nullptr;
}

void ViewRows::appendValues(qint64 id, QVariantList values)
{
    // Slots may only be appended while every id has one, so the in-memory part stays a prefix of
    // the view.
    Q_ASSERT(m_slots.size() == size_t(m_ids.size()));
    m_ids.append(id);
    m_slots.emplace_back().values = std::move(values);
}

const QVariantList &ViewRows::values(int index) const
{
    if (inMemory(index))
        return m_slots[size_t(index)].values.get();
    if (m_farRows.empty())
        return noValues();
    const auto found = m_farRows.find(m_ids.at(index));
    return found == m_farRows.end() ? noValues() : found->second.values.get();
}

bool ViewRows::missing(int index) const
{
    if (inMemory(index))
        return m_slots[size_t(index)].missing;
    if (m_farRows.empty())
        return false;
    const auto found = m_farRows.find(m_ids.at(index));
    return found != m_farRows.end() && found->second.missing;
}

void ViewRows::setValues(int index, QVariantList values)
{
    if (inMemory(index)) {
        Slot &slot = m_slots[size_t(index)];
        slot.values = std::move(values);
        slot.packed = nullptr;
        return;
    }
    // A far row loses its window entry, so packed() gives null and its new values are read
    // instead.
    const int k = index - m_windowFirst;
    if (k >= 0 && k < int(m_window.size()))
        m_window[size_t(k)] = nullptr;
    m_farRows[m_ids.at(index)].values = std::move(values);
}

void ViewRows::setMissing(int index, int fieldCount)
{
    setValues(index, QVariantList(qMax(fieldCount, 0)));
    if (inMemory(index))
        m_slots[size_t(index)].missing = true;
    else
        m_farRows[m_ids.at(index)].missing = true;
}

void ViewRows::dropValues(qint64 id)
{
    const auto found = m_farRows.find(id);
    // A row found deleted keeps its null values, so it still reads as missing.
    if (found != m_farRows.end() && !found->second.missing)
        m_farRows.erase(found);
}

void ViewRows::insert(int index, qint64 id, QVariantList values)
{
    // A row lands in memory when inserted at or before the end of the in-memory part: with 3
    // slots, index 3 becomes the fourth slot and index 5 goes to the map.
    const bool intoMemory = index <= int(m_slots.size());
    m_ids.insert(index, id);
    if (intoMemory) {
        Slot slot;
        slot.values = std::move(values);
        m_slots.insert(m_slots.begin() + index, std::move(slot));
    } else {
        Slot &slot = m_farRows[id];
        slot = Slot();
        slot.values = std::move(values);
    }
    if (m_window.empty())
        return;
    // Inserting before or at the window's start shifts it one place; inserting inside it adds a
    // null entry, since the new row holds no cells as read.
    if (index <= m_windowFirst)
        ++m_windowFirst;
    else if (index - m_windowFirst < int(m_window.size()))
        m_window.insert(m_window.begin() + (index - m_windowFirst), nullptr);
}

void ViewRows::erase(int index)
{
    const qint64 id = m_ids.at(index);
    if (inMemory(index))
        m_slots.erase(m_slots.begin() + index);
    else
        m_farRows.erase(id);
    m_ids.erase(index);
    if (m_window.empty())
        return;
    if (index < m_windowFirst)
        --m_windowFirst;
    else if (index - m_windowFirst < int(m_window.size()))
        m_window.erase(m_window.begin() + (index - m_windowFirst));
}

void ViewRows::setWindow(int first, std::vector<const char *> &rows)
{
    m_windowFirst = first;
    // The caller's vector is swapped in rather than copied and comes back empty.
    m_window.swap(rows);
    rows.clear();
}

void ViewRows::clearWindow()
{
    m_window.clear();
    m_windowFirst = 0;
}
