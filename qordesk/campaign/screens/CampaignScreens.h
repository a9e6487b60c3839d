#pragma once

#include "qordesk/campaign/screens/CampaignScreensGlobal.h"

class TformReports;

// The campaign windows' part of the start-up: the reports commands, the report filter options dialog and
// the grids' selections for report generation.
class QORDESK_CAMPAIGN_SCREENS_EXPORT CampaignScreens
{
public:
    // Done once, before the program's windows are made.
    static void Install();
    // The reports window of the run, made on first use in the program's folder.
    static TformReports *Reports();
};
