#include "qordesk/creatures/screens/CreatureScreens.h"

#include "qordesk/core/services/QORmanager.h"
#include "qordesk/creatures/screens/ModifierWindows.h"
#include "qordesk/creatures/screens/TformAbilities.h"
#include "qordesk/creatures/screens/TformCreatPowers.h"
#include "qordesk/creatures/screens/TformCreatureAttacks.h"
#include "qordesk/creatures/screens/TformCreatureFields.h"
#include "qordesk/creatures/screens/TformCreatureTemplates.h"
#include "qordesk/creatures/screens/TformCreatures.h"
#include "qordesk/creatures/screens/TfrmCreatureConditions.h"
#include "qordesk/shell/OwnCommands.h"
#include "qordesk/shell/ScreenService.h"

void CreatureScreens::Install()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    // The modifier editor and viewer, and the commands that open them.
    ModifierWindows::Install();

    // The creature sheet, its attacks screen and the special abilities picker.
    ScreenService::OfferClass<TformCreatures>();
    ScreenService::OfferClass<TformCreatureAttacks>();
    ScreenService::OfferClass<TformAbilities>();
    InstallAbilityPicker(TformAbilities::Execute);

    // Spells, conditions, creature fields and templates.
    ScreenService::OfferClass<TformCreatPowers>();
    ScreenService::OfferClass<TfrmCreatureConditions>();
    ScreenService::OfferClass<TformCreatureFields>();
    OwnCommands::Install(QStringLiteral("CreatureSpells"),
        [] { return ScreenService::ActivateScreen(QStringLiteral("TformCreatPowers")); });
    InstallCreatureTemplates(&TformCreatureTemplates::Execute);
}
