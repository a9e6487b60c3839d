#include "qordesk/core/services/CampaignServices.h"

#include "qordesk/core/services/ProgramFrame.h"

CampaignServices::MapCalibrateScreen *CampaignServices::MapCalibrate()
{
    return dynamic_cast<MapCalibrateScreen *>(
        ProgramFrame::Current().LiveScreen(QStringLiteral("TformMapCalibrate")));
}

CampaignServices::PlannerScreen *CampaignServices::Planner()
{
    return dynamic_cast<PlannerScreen *>(ProgramFrame::Current().LiveScreen(QStringLiteral("TformPlanner")));
}

bool CampaignServices::ShowNotesEntry(const QString &className, int entryId)
{
    // Shown where it stands: a notes window the game master floated stays floating; a new one docks by
    // its own design.
    auto *screen = dynamic_cast<NotesScreen *>(ProgramFrame::Current().ShowScreen(className, false, true, QString()));
    if (!screen)
        return false;
    screen->GoToEntry(entryId);
    return true;
}
