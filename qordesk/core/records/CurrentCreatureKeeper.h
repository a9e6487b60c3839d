#pragma once

#include "qordesk/core/CoreGlobal.h"

class TdmDb;

// Keeps the stored current creature over a walk through the creature list (a report, an export): the
// list moves the current creature along as it goes, and the game master's own choice is written back
// when the walk ends, however it ends, so the creature record is back on it too.
class QORDESK_CORE_EXPORT CurrentCreatureKeeper
{
public:
    explicit CurrentCreatureKeeper(TdmDb *data);
    ~CurrentCreatureKeeper();
    CurrentCreatureKeeper(const CurrentCreatureKeeper &) = delete;
    CurrentCreatureKeeper &operator=(const CurrentCreatureKeeper &) = delete;

private:
    int stored() const;

    TdmDb *m_data;
    int m_creatureId = 0;
    bool m_known = false;
};
