#pragma once

#include "qordesk/core/CoreGlobal.h"

// Suspends automatic creature updates for its lifetime: the constructor saves AutoBeingUpdate and
// clears it, the destructor puts the saved value back. Guards nest and restore in reverse order.
class QORDESK_CORE_EXPORT DenyAutoBeingUpdate
{
public:
    DenyAutoBeingUpdate();
    ~DenyAutoBeingUpdate();
    DenyAutoBeingUpdate(const DenyAutoBeingUpdate &) = delete;
    DenyAutoBeingUpdate &operator=(const DenyAutoBeingUpdate &) = delete;

private:
    bool m_saved;
};
