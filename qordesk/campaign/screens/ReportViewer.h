#pragma once

#include "qordesk/campaign/screens/CampaignScreensGlobal.h"

#include <QTextBrowser>

// A plain window that shows a generated report file, used while the program has no browser window. It
// runs no scripts and follows no links by itself.
class QORDESK_CAMPAIGN_SCREENS_EXPORT ReportViewer : public QTextBrowser
{
    Q_OBJECT
public:
    explicit ReportViewer(QWidget *parent = nullptr);

    // Loads the file afresh and brings the window to the front.
    void ShowFile(const QString &path);
};
