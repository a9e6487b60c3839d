#pragma once

#include "platform/PlatformCoreGlobal.h"

#include <QtGlobal>
#include <memory>
#include <vector>

// The memory of a view's packed rows: large blocks that go with their view, not an allocation a row.
// A load writes into the loading blocks; finishLoad makes them the view's and keeps a few megabytes
// of the old view's blocks for the next load.
class PLATFORM_CORE_EXPORT RowArena
{
public:
    // Starts a load (blocks of a load that failed are taken back).
    void beginLoad();
    // At least size free bytes for the row being written; used bytes written so far at the previous
    // room move along when it had to move.
    char *room(qsizetype used, qsizetype size)
    {
        return size <= m_free ? m_next : moveToNewBlock(used, size);
    }
    // The row being written takes size bytes of its room.
    void take(qsizetype size)
    {
        m_next += size;
        m_free -= size;
    }
    void finishLoad();
    // The view's rows are gone.
    void clear();

private:
    struct Block
    {
        std::unique_ptr<char[]> data;
        qsizetype size = 0;
    };
    char *moveToNewBlock(qsizetype used, qsizetype size);
    void retire(std::vector<Block> &blocks);

    std::vector<Block> m_blocks;
    std::vector<Block> m_loading;
    std::vector<Block> m_spare; // blocks of earlier views, reused by the next load
    char *m_next = nullptr;
    qsizetype m_free = 0;
};
