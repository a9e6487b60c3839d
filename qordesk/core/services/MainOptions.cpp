/*
 * Keeps one installed Store in a function-local static: Install replaces it, Uninstall empties it,
 * and Stored and Keep pass on to its functions.
 */
#include "qordesk/core/services/MainOptions.h"

const char *const MainOptions::creatureListOnTop = "Creature List - Stay On Top";

namespace {
MainOptions::Store &installed()
{
    static MainOptions::Store store;
    return store;
}
} // namespace

void MainOptions::Install(Store store)
{
    installed() = std::move(store);
}

void MainOptions::Uninstall()
{
    installed() = Store();
}

std::optional<bool> MainOptions::Stored(const QString &option)
{
    // Without a stored function, every option reads as none.
    return installed().stored ? installed().stored(option) : std::nullopt;
}

void MainOptions::Keep(const QString &option, bool ticked)
{
    if (installed().keep)
        installed().keep(option, ticked);
}
