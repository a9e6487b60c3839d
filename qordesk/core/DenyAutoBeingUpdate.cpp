/*
 * Scoped guard: clears the global AutoBeingUpdate flag and restores its earlier value on
 * destruction, so nested guards unwind correctly.
 */
#include "qordesk/core/DenyAutoBeingUpdate.h"

#include "qordesk/core/ScriptFlags.h"

DenyAutoBeingUpdate::DenyAutoBeingUpdate()
    : m_saved(AutoBeingUpdate)
{
    AutoBeingUpdate = false;
}

DenyAutoBeingUpdate::~DenyAutoBeingUpdate()
{
    AutoBeingUpdate = m_saved;
}
