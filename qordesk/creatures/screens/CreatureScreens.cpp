/*
 * Offers the creature windows to the screen service and binds command names to their handlers at
 * start-up. Install runs once per process behind a static flag. It offers each window class
 * through ScreenService::OfferClass, hands dialog entry points to the install functions of other
 * parts, and ends with InstallCreatureList. InstallCreatureList in turn calls CreateCreatureList.
 * CreateCreatureList shows the creature list unseen, docks it in the main window's panel when
 * there is one, and deletes it as the application quits.
 */
#include "qordesk/creatures/screens/CreatureScreens.h"

#include "qordesk/core/data/TdmDb.h"
#include "qordesk/core/records/CreatureRecords.h"
#include "qordesk/core/services/QORmanager.h"
#include "qordesk/creatures/CreatureRecalculation.h"
#include "qordesk/creatures/CreatureTextImport.h"
#include "qordesk/creatures/WeaponChoice.h"
#include "qordesk/creatures/screens/ImportedCreatureUpdate.h"
#include "qordesk/creatures/screens/ModifierWindows.h"
#include "qordesk/creatures/screens/TformAbilities.h"
#include "qordesk/creatures/screens/TformActions.h"
#include "qordesk/creatures/screens/TformAddCondition.h"
#include "qordesk/creatures/screens/TformAddCreature.h"
#include "qordesk/creatures/screens/TformAddGroup.h"
#include "qordesk/creatures/screens/TformClassSkills.h"
#include "qordesk/creatures/screens/TformClasses.h"
#include "qordesk/creatures/screens/TformConditions.h"
#include "qordesk/creatures/screens/TformCreatPowers.h"
#include "qordesk/creatures/screens/TformCreatureAttacks.h"
#include "qordesk/creatures/screens/TformCreatureFields.h"
#include "qordesk/creatures/screens/TformCreatureList.h"
#include "qordesk/creatures/screens/TformCreatureListOptions.h"
#include "qordesk/creatures/screens/TformCreatureOptions.h"
#include "qordesk/creatures/screens/TformCreatureTemplates.h"
#include "qordesk/creatures/screens/TformCreatures.h"
#include "qordesk/creatures/screens/TformEffects.h"
#include "qordesk/creatures/screens/TformFeats.h"
#include "qordesk/creatures/screens/TformGroups.h"
#include "qordesk/creatures/screens/TformItem.h"
#include "qordesk/creatures/screens/TformItemSelect.h"
#include "qordesk/creatures/screens/TformItemTransfer.h"
#include "qordesk/creatures/screens/TformItems.h"
#include "qordesk/creatures/screens/TformLevelUp.h"
#include "qordesk/creatures/screens/TformPlayers.h"
#include "qordesk/creatures/screens/TformRace.h"
#include "qordesk/creatures/screens/TformRaceTemplate.h"
#include "qordesk/creatures/screens/TformSelectWeapon.h"
#include "qordesk/creatures/screens/TformSkills.h"
#include "qordesk/creatures/screens/TformSpells.h"
#include "qordesk/creatures/screens/TformVantoGenerator.h"
#include "qordesk/creatures/screens/TfrmCreatureConditions.h"
#include "qordesk/creatures/screens/TfrmCreatureUpdate.h"
#include "qordesk/shell/OwnCommands.h"
#include "qordesk/shell/ScreenService.h"
#include "qordesk/shell/TformMain.h"

#include <QApplication>
#include <QPointer>

void CreatureScreens::Install()
{
    // The flag is set before any step runs, so a second call returns at once, even one made while
    // the first is still running, and nothing is offered or installed twice.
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
    // The weapon of a new attack weapon row, a creature's or a race's.
    WeaponChoice::Install(&TformSelectWeapon::SelectWeapon);

    // Spells, conditions, creature fields and templates.
    ScreenService::OfferClass<TformCreatPowers>();
    ScreenService::OfferClass<TfrmCreatureConditions>();
    ScreenService::OfferClass<TformCreatureFields>();
    OwnCommands::Install(QStringLiteral("CreatureSpells"),
        [] { return ScreenService::ActivateScreen(QStringLiteral("TformCreatPowers")); });
    InstallCreatureTemplates(&TformCreatureTemplates::Execute);

    // Making and advancing characters: the add-creature wizard, the level-up screen, class skills.
    ScreenService::OfferClass<TformAddCreature>();
    ScreenService::OfferClass<TformLevelUp>();
    ScreenService::OfferClass<TformClassSkills>();
    // The list is asked to refresh only when Execute returns 1. The handler returns true for any
    // other result as well, so the command always counts as handled.
    auto wizard = [] {
        if (TformAddCreature::Execute() == 1 && manager)
            manager->RequestRefresh(QStringLiteral("CreatureList"), false);
        return true;
    };
    // The same handler is installed under two command names, so either name runs the wizard and
    // refreshes the list the same way.
    OwnCommands::Install(QStringLiteral("CreatureAddWizard"), wizard);
    OwnCommands::Install(QStringLiteral("CreatAddWizard"), wizard);
    // Unlike the handlers around it, this one reports false when ShowLevelUp gives no window.
    OwnCommands::Install(QStringLiteral("CreatureLevelUp"), [] { return ShowLevelUp() != nullptr; });

    // The item editor, the item selection and the transfer window.
    ScreenService::OfferClass<TformItem>();
    ScreenService::OfferClass<TformItemSelect>();
    ScreenService::OfferClass<TformItemTransfer>();
    InstallItemSelect(&TformItemSelect::Execute);

    // The rule-data editors.
    ScreenService::OfferClass<TformSkills>();
    ScreenService::OfferClass<TformFeats>();
    ScreenService::OfferClass<TformSpells>();
    ScreenService::OfferClass<TformItems>();
    ScreenService::OfferClass<TformActions>();
    ScreenService::OfferClass<TformConditions>();
    ScreenService::OfferClass<TformAddCondition>();
    ScreenService::OfferClass<TformRaceTemplate>();
    ScreenService::OfferClass<TformEffects>();
    ScreenService::OfferClass<TformRace>();
    ScreenService::OfferClass<TformClasses>();
    // Players and groups; a new group is named in its own dialog.
    ScreenService::OfferClass<TformPlayers>();
    ScreenService::OfferClass<TformGroups>();
    ScreenService::OfferClass<TformAddGroup>();
    OwnCommands::Install(QStringLiteral("GroupGen"), &TformAddGroup::GenerateGroup);

    // InstallCreatureList also makes the list window, so the list exists once Install returns
    // unless ShowScreen gave none.
    InstallCreatureList();

    // The creature text import: its window, and the import completing creatures through the
    // recalculation window.
    ScreenService::OfferClass<TformVantoGenerator>();
    CreatureTextImport::Install(&ImportedCreatureUpdate::Run);
    OwnCommands::Install(QStringLiteral("CreatAddVanto"), [] {
        TformVantoGenerator::Open();
        return true;
    });
}

void CreatureScreens::InstallCreatureList()
{
    // The creature list, its options, the recalculation window and the creature options.
    ScreenService::OfferClass<TformCreatureList>();
    ScreenService::OfferClass<TformCreatureListOptions>();
    ScreenService::OfferClass<TfrmCreatureUpdate>();
    ScreenService::OfferClass<TformCreatureOptions>();
    // The recalculation acts on the current creature id from the data module; with no data module
    // the command does nothing yet still reports true.
    OwnCommands::Install(QStringLiteral("CreatureUpdate"), [] {
        if (dmDb)
            CreatureRecalculation::RecalculateWithStatBlock(dmDb->Creatures().CurrentCreatureId());
        return true;
    });
    // A factory of handlers: initiativeColumns(true) gives a handler passing true to
    // ShowInitiativeColumns, and initiativeColumns(false) one passing false. Each does nothing
    // while the options window does not exist.
    auto initiativeColumns = [](bool show) {
        return [show] {
            if (formCreatureListOptions)
                formCreatureListOptions->ShowInitiativeColumns(show);
            return true;
        };
    };
    OwnCommands::Install(QStringLiteral("ModeInGame"), initiativeColumns(true));
    OwnCommands::Install(QStringLiteral("ModePreparation"), initiativeColumns(false));
    OwnCommands::Install(QStringLiteral("UpdateCreatureList"), [] {
        if (manager)
            manager->RequestRefresh(QStringLiteral("CreatureList"), false);
        return true;
    });
    // The list is made last, after its class is offered above, since CreateCreatureList asks
    // ShowScreen for it by class name.
    CreateCreatureList();
}

void CreatureScreens::CreateCreatureList()
{
    // No second list is made while formCreatureList points at one.
    if (formCreatureList)
        return;
    // Made at start-up and kept for the run, docked beside the main window's pages.
    QPointer<TformCreatureList> list = qobject_cast<TformCreatureList *>(
        ScreenService::ShowScreen(QStringLiteral("TformCreatureList"), false, false));
    // ShowScreen may give no window or one of another class, and then nothing is docked. The
    // QPointer clears itself if the list is freed, and the quit connection has the list as its
    // context, so a list freed before quitting is never deleted again.
    if (!list)
        return;
    // Without a main window the list stays wherever ShowScreen put it.
    if (formMain)
        list->SetHostPanel(formMain->panCreatureList);
    // A list floating at the end has no owner to free it.
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, list, [list] { delete list; });
}
