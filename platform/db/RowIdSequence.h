#pragma once

#include "platform/PlatformCoreGlobal.h"

#include <QHash>
#include <QtGlobal>
#include <vector>

// The row ids of a view in view order, held compactly: consecutive ids (id, id + 1, ...) make a run that
// costs a few words whatever its length; other ids are kept in blocks as offsets from a base id of the
// block, in as few bytes as the block's spread needs. A table read in id order is then one run, however
// many rows it has.
class PLATFORM_CORE_EXPORT RowIdSequence
{
public:
    int size() const { return m_size; }
    bool isEmpty() const { return m_size == 0; }
    // Empties the sequence, keeping its room.
    void clear();
    // Adds an id at the end, as a view loads.
    void append(qint64 id)
    {
        if (!m_blocks.empty()) {
            Block &last = m_blocks.back();
            if (last.isRun() && quint64(id) == quint64(last.base) + quint64(last.count)) {
                ++last.count;
                ++m_size;
                ++m_tailRun;
                return;
            }
        }
        appendOutsideRun(id);
    }
    qint64 at(int index) const;
    // The index of an id; -1 when it is not in the sequence. The ids outside runs are looked up in a
    // hash built when first asked, again only from the first place that changed since.
    int indexOf(qint64 id) const;
    void insert(int index, qint64 id);
    void erase(int index);
    // The blocks the ids take (a run is one).
    int blockCount() const { return int(m_blocks.size()); }

private:
    struct Block
    {
        int start = 0; // the index of its first id
        int count = 0;
        qint64 base = 0;  // a run's first id, else the id the offsets count from
        quint8 width = 0; // bytes an offset; 0 for a run, 8 for the ids themselves
        std::vector<quint8> offsets;

        bool isRun() const { return width == 0; }
        qint64 idAt(int k) const;
        bool contains(int index) const { return index >= start && index - start < count; }
    };

    void appendOutsideRun(qint64 id);
    static Block runOf(qint64 first, int count);
    static Block blockOf(const std::vector<qint64> &ids);
    static void idsOf(const Block &block, std::vector<qint64> &ids);
    // True when the block's offsets reach the id.
    static bool fits(const Block &block, qint64 id);
    static void putOffset(Block &block, int k, qint64 id);
    // The block holding index (the last block for the index just past the end).
    int blockAt(int index) const;
    // Joins a block with its neighbours where one run goes on in the next, or both are short, so that
    // scattered inserts and deletes do not leave a block an id.
    void tidy(int block);
    void renumberFrom(int block);
    void invalidateFrom(int index) { m_indexedBelow = qMin(m_indexedBelow, index); }

    std::vector<Block> m_blocks;
    int m_size = 0;
    int m_tailRun = 0;      // consecutive ids at the end, while loading
    mutable int m_hint = 0; // the block last read, so a scan finds the next id at once
    // Index by id of the ids outside runs, right below m_indexedBelow.
    mutable QHash<qint64, int> m_positions;
    mutable int m_indexedBelow = 0;
};
