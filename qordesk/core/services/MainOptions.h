#pragma once

#include "qordesk/core/CoreGlobal.h"

#include <QString>

#include <functional>
#include <optional>

// The main options of the profile in use ("Creature List - Stay On Top" and the rest), as the windows that
// follow them reach them. The preferences window installs the store; without one nothing is stored.
class QORDESK_CORE_EXPORT MainOptions
{
public:
    static const char *const creatureListOnTop; // "Creature List - Stay On Top"

    struct Store
    {
        // The option as the profile holds it; none when the profile has no line for it.
        std::function<std::optional<bool>(const QString &option)> stored;
        std::function<void(const QString &option, bool ticked)> keep;
    };

    static void Install(Store store);
    static void Uninstall();
    static std::optional<bool> Stored(const QString &option);
    // Writes the option into the profile in use, which keeps everything else it holds.
    static void Keep(const QString &option, bool ticked);
};
