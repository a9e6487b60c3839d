#pragma once

#include "qordesk/core/records/CreatModList.h"
#include "qordesk/core/records/RecalcQueue.h"

#include <QHash>

#include <memory>
#include <vector>

// The program's recalculation queue: one entry per creature touched in the run, kept until the end so a
// caller may hold on to one. Marks only set bits; Recalculate runs the rule scripts of the pending steps.
class QORDESK_CORE_EXPORT CreatModListManager : public RecalcQueue
{
public:
    explicit CreatModListManager(RecalcHost &host);
    ~CreatModListManager() override;

    // The creature's entry, made (without bits, modifiers to create) on first use.
    CreatModList &Find(int creatureId);

    void EnsureEntry(int creatureId) override { Find(creatureId); }
    void SetFlags(int creatureId, quint32 bits, bool on) override;
    void MarkUpdated(int creatureId) override;
    quint32 Flags(int creatureId) override;
    void Recalculate(int creatureId) override;
    void UpdateModifiers(int creatureId) override;

private:
    RecalcHost &m_host;
    std::vector<std::unique_ptr<CreatModList>> m_entries; // in creation order
    // Found by ID at once: every move of the creature table looks its creature up.
    QHash<int, CreatModList *> m_byId;
};
