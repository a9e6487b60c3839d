#include "platform/db/RowArena.h"

#include <cstring>

void RowArena::beginLoad()
{
    for (Block &block : m_loading)
        m_spare.push_back(std::move(block));
    m_loading.clear();
    m_next = nullptr;
    m_free = 0;
}

char *RowArena::moveToNewBlock(qsizetype used, qsizetype size)
{
    // Blocks grow with the view: a detail of ten rows takes a few kilobytes, a large table blocks of
    // a megabyte.
    const qsizetype grown
        = m_loading.empty() ? 8 * 1024 : qMin<qsizetype>(m_loading.back().size * 2, 1024 * 1024);
    Block block;
    for (auto it = m_spare.begin(); it != m_spare.end(); ++it) {
        if (it->size >= size) {
            block = std::move(*it);
            m_spare.erase(it);
            break;
        }
    }
    if (!block.data) {
        block.size = qMax(size, grown);
        block.data.reset(new char[size_t(block.size)]);
    }
    if (used > 0)
        std::memcpy(block.data.get(), m_next, size_t(used));
    m_next = block.data.get();
    m_free = block.size;
    m_loading.push_back(std::move(block));
    return m_next;
}

void RowArena::finishLoad()
{
    retire(m_blocks);
    m_blocks.swap(m_loading);
    m_next = nullptr;
    m_free = 0;
}

void RowArena::clear()
{
    retire(m_blocks);
}

void RowArena::retire(std::vector<Block> &blocks)
{
    // Keeps a few megabytes of blocks for the next load; the rest goes back to the system.
    constexpr qsizetype spareLimit = 4 * 1024 * 1024;
    qsizetype kept = 0;
    for (const Block &block : m_spare)
        kept += block.size;
    for (Block &block : blocks) {
        if (kept + block.size > spareLimit)
            break;
        kept += block.size;
        m_spare.push_back(std::move(block));
    }
    blocks.clear();
}
