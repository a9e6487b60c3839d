#pragma once

#include "qordesk/core/CoreGlobal.h"

#include <QString>

#include <memory>

class CreatModListManager;
class ProgramRecalcHost;
class QORmanager;
class ScriptHost;
class TdbCreature;
class TdmAccessDb;
class TdmDb;

// Owns what the program runs on: the game data module, the script host, the manager, the creature
// module, the shared data sources and the recalculation queue, made in the order in which later ones rely on
// earlier ones and freed in the reverse order. The names the rest of the program calls them by (`dmDb`,
// `scriptHost`, `manager`, `dbCreature`, `dmAccessDb`) point into it while it lives.
class QORDESK_CORE_EXPORT ProgramContext
{
public:
    // `programFolder` holds the database folder and the shipped schema; the database stays
    // disconnected until the start-up opens it.
    explicit ProgramContext(const QString &programFolder);
    ~ProgramContext();
    ProgramContext(const ProgramContext &) = delete;
    ProgramContext &operator=(const ProgramContext &) = delete;

    TdmDb &GameData() const { return *m_gameData; }
    ScriptHost &Scripts() const { return *m_scriptHost; }
    QORmanager &Manager() const { return *m_manager; }
    TdbCreature &CreatureData() const { return *m_creatureData; }
    TdmAccessDb &SharedSources() const { return *m_sharedSources; }
    CreatModListManager &RecalculationQueue() const { return *m_recalcQueue; }

private:
    // In the order of creation; members are destroyed in the reverse order.
    std::unique_ptr<TdmDb> m_gameData;
    std::unique_ptr<ScriptHost> m_scriptHost;
    std::unique_ptr<QORmanager> m_manager;
    std::unique_ptr<TdbCreature> m_creatureData;
    std::unique_ptr<TdmAccessDb> m_sharedSources;
    std::unique_ptr<ProgramRecalcHost> m_recalcHost;
    std::unique_ptr<CreatModListManager> m_recalcQueue; // installed as the program's queue
};
