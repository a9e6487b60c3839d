/*
 * Gives the program one recalculation queue: the installed one if any, otherwise a function-local
 * fallback.
 */
#include "qordesk/core/records/RecalcQueue.h"

namespace {

RecalcQueue *installed = nullptr;

} // namespace

RecalcQueue::~RecalcQueue()
{
    // Resetting the pointer keeps Program from returning a destroyed queue.
    if (installed == this)
        installed = nullptr;
}

void RecalcQueue::SetFlags(int creatureId, quint32 bits, bool on)
{
    quint32 &flags = m_flags[creatureId];
    flags = on ? flags | bits : flags & ~bits;
}

RecalcQueue &RecalcQueue::Program()
{
    static RecalcQueue recording;
    return installed ? *installed : recording;
}

void RecalcQueue::Install(RecalcQueue *queue)
{
    installed = queue;
}
