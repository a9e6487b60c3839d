/*
 * Keeps one CreatModList per creature ID. Entries are made on first lookup, owned by the vector
 * and found by ID through the hash. Every queue operation goes through Find, so any call for an
 * unknown creature also creates its entry.
 */
#include "qordesk/core/records/CreatModListManager.h"

CreatModListManager::CreatModListManager(RecalcHost &host)
    : m_host(host)
{
}

CreatModListManager::~CreatModListManager() = default;

CreatModList &CreatModListManager::Find(int creatureId)
{
    if (CreatModList *entry = m_byId.value(creatureId))
        return *entry;
    // Nothing here removes an entry, and moving a unique_ptr during vector growth leaves the
    // object in place, so the pointer kept in the hash stays valid.
    m_entries.push_back(std::make_unique<CreatModList>(creatureId, m_host));
    m_byId.insert(creatureId, m_entries.back().get());
    return *m_entries.back();
}

void CreatModListManager::SetFlags(int creatureId, quint32 bits, bool on)
{
    Find(creatureId).SetFlags(bits, on);
}

void CreatModListManager::MarkUpdated(int creatureId)
{
    Find(creatureId).MarkUpdated();
}

quint32 CreatModListManager::Flags(int creatureId)
{
    return Find(creatureId).Flags();
}

void CreatModListManager::Recalculate(int creatureId)
{
    Find(creatureId).Recalculate();
}

void CreatModListManager::UpdateModifiers(int creatureId)
{
    Find(creatureId).UpdateModifiers();
}
