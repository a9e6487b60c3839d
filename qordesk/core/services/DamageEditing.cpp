/*
 * Holds one process-wide damage editor that the screens install and Edit runs, reporting and
 * returning false when none is set.
 */
#include "qordesk/core/services/DamageEditing.h"

#include "platform/script/TDCScripter.h"
#include "platform/script/TScriptObject.h"
#include "qordesk/core/services/NotBuiltYet.h"

namespace {
DamageEditing::Editor &editor()
{
    // A function-local static, so the slot exists before any Install whatever the static
    // initialisation order.
    static DamageEditing::Editor installed;
    return installed;
}
} // namespace

void DamageEditing::Install(Editor edit)
{
    editor() = std::move(edit);
}

bool DamageEditing::Installed()
{
    return static_cast<bool>(editor());
}

bool DamageEditing::Edit(const TScriptObject &damage)
{
    if (!editor()) {
        NotBuiltYet("damageEditor (apply-damage window)");
        return false;
    }
    return editor()(damage);
}
