#pragma once

#include "qordesk/core/CoreGlobal.h"

#include <QString>

// What a creature's recalculation needs of the program: the rule scripts, the option that allows the
// statistic block, the current creature record and the tables its steps post or refresh.
class QORDESK_CORE_EXPORT RecalcHost
{
public:
    virtual ~RecalcHost() = default;

    virtual void RunScript(const QString &text) = 0;
    // The writes of a recalculation are committed together when it ends (one sync of the disk instead
    // of one per posted record). Calls nest: the outermost commit counts.
    virtual void BeginWrites() = 0;
    virtual void CommitWrites() = 0;
    // The script option "StatblockUpdate" as a truth value (empty is false).
    virtual bool StatblockUpdateOption() = 0;
    // True while the start-up window shows: recalculations wait until it has gone.
    virtual bool StartingUp() = 0;

    // The current creature record.
    virtual int CurrentCreatureId() = 0;
    virtual QString CurrentStatBlock() = 0;
    virtual bool CreatureBeingEdited() = 0;
    virtual void EditCreature() = 0;

    // Posts the creature's attack weapons, then its attacks, where they are being edited.
    virtual void PostAttackTables() = 0;
    // Rebuilds the creature's inherited modifier lines: every item instance's (":ALL:"), then the
    // creature's own sources named by the selector.
    virtual void CollectModifiers(const QString &selector) = 0;
    virtual void RefreshItems() = 0;
};
