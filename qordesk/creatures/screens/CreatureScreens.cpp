#include "qordesk/creatures/screens/CreatureScreens.h"

#include "qordesk/creatures/screens/TformCreatPowers.h"
#include "qordesk/creatures/screens/TformCreatureFields.h"
#include "qordesk/creatures/screens/TformCreatureTemplates.h"
#include "qordesk/creatures/screens/TfrmCreatureConditions.h"

#include "qordesk/core/services/QORmanager.h"
#include "qordesk/shell/OwnCommands.h"
#include "qordesk/shell/ScreenService.h"

void CreatureScreens::Install()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;

    // Spells, conditions, creature fields and templates.
    ScreenService::OfferClass<TformCreatPowers>();
    ScreenService::OfferClass<TfrmCreatureConditions>();
    ScreenService::OfferClass<TformCreatureFields>();
    OwnCommands::Install(QStringLiteral("CreatureSpells"),
        [] { return ScreenService::ActivateScreen(QStringLiteral("TformCreatPowers")); });
    InstallCreatureTemplates(&TformCreatureTemplates::Execute);
}
