/*
 * Pushes the manager's busy cursor on construction and pops it on destruction, pairing each push
 * with one pop.
 */
#include "qordesk/core/services/BusyCursor.h"

#include "qordesk/core/services/QORmanager.h"

BusyCursor::BusyCursor()
    : BusyCursor(manager)
{
}

BusyCursor::BusyCursor(QORmanager *owner)
    : m_owner(owner)
{
    if (m_owner)
        m_owner->PushBusyCursor();
}

BusyCursor::~BusyCursor()
{
    if (m_owner)
        m_owner->PopBusyCursor();
}
