/*
 * Clears the shared AutoBeingUpdate flag for the guard's lifetime and then restores the value it
 * found.
 */
#include "qordesk/core/data/DenyAutoBeingUpdate.h"

#include "qordesk/core/script/ScriptFlags.h"

DenyAutoBeingUpdate::DenyAutoBeingUpdate()
    : m_saved(AutoBeingUpdate)
{
    AutoBeingUpdate = false;
}

DenyAutoBeingUpdate::~DenyAutoBeingUpdate()
{
    AutoBeingUpdate = m_saved;
}
