/*
 * Scoped busy cursor: construction pushes one busy level on the owner, destruction pops it; with
 * no owner both do nothing.
 */
#include "qordesk/core/BusyCursor.h"

#include "qordesk/core/QORmanager.h"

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
