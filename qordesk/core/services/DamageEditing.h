#pragma once

#include "qordesk/core/CoreGlobal.h"

#include <functional>

class TScriptObject;

// The Apply Damage window as the script host reaches it: the encounter screens install the editor at
// start-up; without one (a program without windows) nothing is edited and the damage is left alone.
class QORDESK_CORE_EXPORT DamageEditing
{
public:
    // Edits the rule library's damage object; true when the damage was applied.
    using Editor = std::function<bool(const TScriptObject &damage)>;

    static void Install(Editor editor);
    static bool Installed();
    // Runs the installed editor on the damage object; false when none is installed.
    static bool Edit(const TScriptObject &damage);
};
