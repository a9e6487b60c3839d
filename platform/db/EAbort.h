#pragma once

#include "platform/PlatformCoreGlobal.h"

#include <exception>

// The silent exception: it ends an operation without a message. A BeforePost, BeforeInsert or similar
// handler calls Abort() to refuse the operation; the data set is left as it was before the operation,
// and the program's exception handler shows nothing for it.
class PLATFORM_CORE_EXPORT EAbort : public std::exception
{
public:
    const char *what() const noexcept override { return "Operation aborted"; }
};

[[noreturn]] inline void Abort()
{
    throw EAbort();
}
