#pragma once

#include "qordesk/core/CoreGlobal.h"

#include "qordesk/core/services/DragRules.h"

#include <QVariantList>
#include <functional>

class TDatabase;

// Gives dropped records to the creatures they were dropped on: an item instance moves to its new owner
// or is copied for it, a catalogue item becomes a new instance owned by the creature. All of a transfer
// is one transaction: a failure leaves every record as it was and raises the database's error.
class QORDESK_CORE_EXPORT RecordTransfer
{
public:
    using NextId = std::function<int()>;

    // `nextId` numbers new instances; the program's counter of creatures and their items by default.
    RecordTransfer(TDatabase *database, const DragCtrlDef &rule, NextId nextId = {});

    // Each source key (of the rule's source key field) goes to the first destination, or to every one
    // when the rule lets a drop reach several. A key no longer found is skipped. The number of records
    // written is returned.
    int Run(const QVariantList &sourceKeys, const QVariantList &destinationKeys, bool copy);

    // Whether records of the rule's source can be given to a creature at all.
    bool CanTransfer() const;
    // What a user is told when they cannot; empty when they can.
    QString Refusal() const;

private:
    TDatabase *m_database;
    DragCtrlDef m_rule;
    NextId m_nextId;
};
