#pragma once

#include "qordesk/core/CoreGlobal.h"

class QORmanager;

// Keeps the manager's busy cursor up for a scope, also when the work inside fails; without a manager
// it does nothing.
class QORDESK_CORE_EXPORT BusyCursor
{
public:
    // The program's manager unless another is given.
    BusyCursor();
    explicit BusyCursor(QORmanager *owner);
    ~BusyCursor();
    BusyCursor(const BusyCursor &) = delete;
    BusyCursor &operator=(const BusyCursor &) = delete;

private:
    QORmanager *m_owner;
};
