#pragma once

#include "qordesk/core/records/ModifierCollector.h"
#include "qordesk/core/records/RecalcHost.h"

#include <memory>

class DbTransaction;
class TDatabase;

// The recalculation's view of the running program: the manager's script runner and options, the data
// module's creature and attack tables, and the frame that knows whether the start-up window shows.
class QORDESK_CORE_EXPORT ProgramRecalcHost : public RecalcHost
{
public:
    ProgramRecalcHost();
    ~ProgramRecalcHost() override;

    void RunScript(const QString &text) override;
    void BeginWrites() override;
    void CommitWrites() override;
    bool StatblockUpdateOption() override;
    bool StartingUp() override;
    int CurrentCreatureId() override;
    QString CurrentStatBlock() override;
    bool CreatureBeingEdited() override;
    void EditCreature() override;
    void PostAttackTables() override;
    void CollectModifiers(const QString &selector) override;
    void RefreshItems() override;

private:
    ModifierCollector m_modifiers;
    std::unique_ptr<DbTransaction> m_writes;
    TDatabase *m_writesDatabase = nullptr;
    int m_writeDepth = 0;
};
