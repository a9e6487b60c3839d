/*
 * Finds open encounter screens by class name through the toolbar cache and casts them to the
 * screen interfaces.
 */
#include "qordesk/core/EncounterServices.h"

#include "qorparts/QORtoolbar.h"

QWidget *EncounterServices::liveScreen(const QString &className)
{
    const ToolBrDef *record = QORtoolbar::findCache(className);
    // Null when the cache has no entry or the entry's form is null; a form of another type also
    // gives null from the dynamic_cast.
    return record ? record->form.data() : nullptr;
}

EncounterServices::EncounterStartScreen *EncounterServices::EncounterStart()
{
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
