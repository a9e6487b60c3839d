#pragma once

#include "qordesk/campaign/screens/CampaignScreensGlobal.h"

#include <QDialog>

class TDBEdit;

// "Add New Adventure": the name of the adventure being added; the command that adds it posts or cancels.
class QORDESK_CAMPAIGN_SCREENS_EXPORT TformAddAdventure : public QDialog
{
    Q_OBJECT
public:
    explicit TformAddAdventure(QWidget *parent = nullptr);

    TDBEdit *DBEdit81 = nullptr;
};
