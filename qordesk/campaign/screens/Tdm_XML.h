#pragma once

#include "qordesk/campaign/screens/CampaignScreensGlobal.h"

#include <QObject>

// The export sources of the XML output: one per exportable data set of the game database, detail sources
// nested under their masters.
class QORDESK_CAMPAIGN_SCREENS_EXPORT Tdm_XML : public QObject
{
    Q_OBJECT
public:
    explicit Tdm_XML(QObject *owner = nullptr);
};
