#pragma once

#include "platform/PlatformCoreGlobal.h"

#include <QString>

// Loading a library by name and calling one of its exported functions, as the start-up does once to
// register the network control.
class PLATFORM_CORE_EXPORT NamedLibrary
{
public:
    enum class Outcome { Called, LibraryMissing, FunctionMissing };

    struct CallResult
    {
        Outcome outcome = Outcome::LibraryMissing;
        int returned = 0; // what the function returned, when it was called
        QString message;  // why it was not called
        bool called() const { return outcome == Outcome::Called; }
    };

    // Loads the library (a path or a bare name; the platform's "lib" prefix and ".so" suffix are tried as
    // needed), calls its exported function `extern "C" int function(void)` once and unloads it.
    static CallResult callExport(const QString &library, const QString &function);
};
