/*
 * Creates the application, prepares the environment, names the application, builds the program
 * forms from the current directory, installs the campaign, creature and encounter screens, and
 * runs the event loop. A std::exception from any of these steps is shown in an error dialog.
 */
#include "platform/sys/Dialogs.h"
#include "qordesk/campaign/screens/CampaignScreens.h"
#include "qordesk/creatures/screens/CreatureScreens.h"
#include "qordesk/encounters/screens/EncounterScreens.h"
#include "qordesk/shell/PrepareEnvironment.h"
#include "qordesk/shell/ProgramForms.h"
#include "qordesk/shell/VeldrakonApplication.h"

#include <QDir>

int main(int argc, char *argv[])
{
    VeldrakonApplication app(argc, argv);
    try {
        PrepareEnvironment();
        QApplication::setApplicationName(QStringLiteral("Veldrakon"));
        ProgramForms forms;
        forms.Create(QDir::currentPath());
        CampaignScreens::Install();
        CreatureScreens::Install();
        EncounterScreens::Install();
        app.exec();
    } catch (const std::exception &) {
        Dialogs::error(VeldrakonApplication::MessageOf(std::current_exception()));
    }
    return 0;
}
