/*
 * Gives the frame typed access to the encounter screens. Each getter finds the live screen by
 * class name and casts it to its interface. The action-select form is held in a single pointer
 * that the form sets and clears itself.
 */
#include "qordesk/core/services/EncounterServices.h"

#include "qordesk/core/services/ProgramFrame.h"

namespace {

EncounterServices::ActionSelectForm *actionSelectForm = nullptr;

} // namespace

QObject *EncounterServices::liveScreen(const QString &className)
{
    return ProgramFrame::Current().LiveScreen(className);
}

EncounterServices::EncounterStartScreen *EncounterServices::EncounterStart()
{
    // A null from the screen cache, or a screen that does not implement the interface, gives null.
    return dynamic_cast<EncounterStartScreen *>(liveScreen(QStringLiteral("TformEncounterStart")));
}

EncounterServices::BattleMapScreen *EncounterServices::BattleMap()
{
    return dynamic_cast<BattleMapScreen *>(liveScreen(QStringLiteral("TformMap")));
}

EncounterServices::ActionExecuteScreen *EncounterServices::ActionExecute()
{
    return dynamic_cast<ActionExecuteScreen *>(liveScreen(QStringLiteral("TformActionExecute")));
}

void EncounterServices::InstallActionSelect(ActionSelectForm *form)
{
    // A later form replaces the one installed before it.
    actionSelectForm = form;
}

void EncounterServices::RemoveActionSelect(ActionSelectForm *form)
{
    // A form freed after another one took its place leaves that one installed.
    if (actionSelectForm == form)
        actionSelectForm = nullptr;
}

EncounterServices::ActionSelectForm *EncounterServices::ActionSelect()
{
    return actionSelectForm;
}
