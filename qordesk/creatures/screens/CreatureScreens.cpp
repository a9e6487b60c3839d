#include "qordesk/creatures/screens/CreatureScreens.h"

#include "qordesk/creatures/CreatureRecalculation.h"
#include "qordesk/creatures/screens/TformCreatureList.h"
#include "qordesk/creatures/screens/TformCreatureListOptions.h"
#include "qordesk/creatures/screens/TformCreatureOptions.h"
#include "qordesk/creatures/screens/TfrmCreatureUpdate.h"

#include "qordesk/core/data/TdmDb.h"
#include "qordesk/core/records/CreatureRecords.h"
#include "qordesk/core/services/QORmanager.h"
#include "qordesk/shell/OwnCommands.h"
#include "qordesk/shell/ScreenService.h"
#include "qordesk/shell/TformMain.h"

#include <QApplication>
#include <QPointer>

void CreatureScreens::Install()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    InstallCreatureList();
}

void CreatureScreens::InstallCreatureList()
{
    // The creature list, its options, the recalculation window and the creature options.
    ScreenService::OfferClass<TformCreatureList>();
    ScreenService::OfferClass<TformCreatureListOptions>();
    ScreenService::OfferClass<TfrmCreatureUpdate>();
    ScreenService::OfferClass<TformCreatureOptions>();
    OwnCommands::Install(QStringLiteral("CreatureUpdate"), [] {
        if (dmDb)
            CreatureRecalculation::RecalculateWithStatBlock(dmDb->Creatures().CurrentCreatureId());
        return true;
    });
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
    CreateCreatureList();
}

void CreatureScreens::CreateCreatureList()
{
    if (formCreatureList)
        return;
    // Made at start-up and kept for the run, docked beside the main window's pages.
    QPointer<TformCreatureList> list = qobject_cast<TformCreatureList *>(
        ScreenService::ShowScreen(QStringLiteral("TformCreatureList"), false, true));
    if (!list)
        return;
    if (formMain)
        list->SetHostPanel(formMain->panCreatureList);
    // A list floating at the end has no owner to free it.
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, list, [list] { delete list; });
}
