#pragma once

#include "qordesk/campaign/screens/CampaignScreensGlobal.h"

#include <QDialog>

class QRadioButton;

// "Report Filter Options": how a query tag of a report template takes the records of its data set. The
// choice is kept from one showing to the next.
class QORDESK_CAMPAIGN_SCREENS_EXPORT TformRepQuery : public QDialog
{
    Q_OBJECT
public:
    explicit TformRepQuery(QWidget *parent = nullptr);

    // Shows the dialog modally: 1 the selected records, 2 the user's own filter, 0 all records;
    // HTMLquery::Cancelled when it was closed any other way than by "Select".
    int ChooseMode();

    QRadioButton *radStd = nullptr;
    QRadioButton *radSelected = nullptr;
    QRadioButton *radQuery = nullptr;
};
