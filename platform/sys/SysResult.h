#pragma once

#include "platform/PlatformCoreGlobal.h"

#include <QString>

// Outcome of a platform operation: success, or a message that can be shown to the user as it stands.
struct PLATFORM_CORE_EXPORT SysResult
{
    bool ok = true;
    QString message;

    static SysResult success() { return {}; }
    static SysResult failure(const QString &message) { return { false, message }; }
    explicit operator bool() const { return ok; }
};
