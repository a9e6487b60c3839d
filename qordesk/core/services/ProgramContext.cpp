/*
 * Builds the program's core objects in the order they rely on one another. The game data module
 * comes first and is given the script host. The manager, creature module and shared sources
 * follow, each taking the modules it needs. Last come the recalculation host and the queue, which
 * is installed as the program-wide RecalcQueue. The destructor frees them explicitly in the
 * reverse order.
 */
#include "qordesk/core/services/ProgramContext.h"

#include "qordesk/core/data/TdbCreature.h"
#include "qordesk/core/data/TdmAccessDb.h"
#include "qordesk/core/data/TdmDb.h"
#include "qordesk/core/records/CreatModListManager.h"
#include "qordesk/core/script/ScriptHost.h"
#include "qordesk/core/services/ProgramRecalcHost.h"
#include "qordesk/core/services/QORmanager.h"

ProgramContext::ProgramContext(const QString &programFolder)
    : m_gameData(std::make_unique<TdmDb>(programFolder))
    , m_scriptHost(std::make_unique<ScriptHost>())
{
    // Attached before anything else is made, so later modules find the data module already wired
    // to scripts.
    m_gameData->AttachScriptHost(*m_scriptHost);
    m_manager = std::make_unique<QORmanager>();
    m_creatureData = std::make_unique<TdbCreature>(*m_gameData);
    m_sharedSources = std::make_unique<TdmAccessDb>(*m_gameData, *m_creatureData);
    m_recalcHost = std::make_unique<ProgramRecalcHost>();
    m_recalcQueue = std::make_unique<CreatModListManager>(*m_recalcHost);
    RecalcQueue::Install(m_recalcQueue.get());
}

ProgramContext::~ProgramContext()
{
    m_recalcQueue.reset();
    m_recalcHost.reset();
    m_sharedSources.reset();
    m_creatureData.reset();
    m_manager.reset();
    m_scriptHost.reset();
    m_gameData.reset();
}
