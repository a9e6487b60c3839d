#pragma once

#include "qordesk/campaign/screens/CampaignScreensGlobal.h"

class TformReports;

// The campaign windows' part of the start-up: the reports commands, the report filter options dialog and
// the grids' selections for report generation, the Generators screen behind the scripts' generateText, and
// the database generator tables with their dialog behind generateDb and generateDlg.
class QORDESK_CAMPAIGN_SCREENS_EXPORT CampaignScreens
{
public:
    // Done once, after the program's windows are made (it takes over what the shell installed for them).
    static void Install();
    // The reports window of the run, made on first use in the program's folder.
    static TformReports *Reports();
};
