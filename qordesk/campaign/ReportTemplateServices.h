#pragma once

#include "qordesk/campaign/CampaignGlobal.h"

#include <QString>

class TDataSet;

// What parsing a report template asks of the program: the data sets by their user descriptions, a message
// box, and the two dialogs of a query tag. The program hands its registry and its dialogs; tests hand
// their own answers.
class QORDESK_CAMPAIGN_EXPORT ReportTemplateServices
{
public:
    virtual ~ReportTemplateServices();

    // The data set registered under that user description, compared exactly; none when there is none.
    virtual TDataSet *findDataSet(const QString &userDescription) = 0;
    virtual void showMessage(const QString &text) = 0;
    // The "Report Filter Options" dialog for a query tag: 0 all records, 1 the selected records, 2 the
    // user's own filter; HTMLquery::Cancelled when it is closed any other way than by its button.
    virtual int chooseQueryMode(TDataSet *dataSet) = 0;
    // The shared filter dialog for the user's own filter (mode 2); the filter stays on the data set.
    virtual void editQueryFilter(TDataSet *dataSet) = 0;
};
