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
