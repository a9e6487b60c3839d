#pragma once

#include "qordesk/campaign/HTMLobj.h"

#include <QPointer>

class TDataSet;

// A ":Query:" tag: while the template is parsed, asks the user how the records of its data set are chosen.
class QORDESK_CAMPAIGN_EXPORT HTMLquery : public HTMLobj
{
public:
    enum Mode { AllRecords = 0, SelectedRecords = 1, OwnFilter = 2 };

    // content: the tag content after ":Query:".
    HTMLquery(const QString &content, ReportTemplateServices &services);
    ~HTMLquery() override;

    TDataSet *DataSet() const;
    int QueryMode() const { return m_mode; }

private:
    QPointer<TDataSet> m_dataSet;
    int m_mode = AllRecords;
};

// The query tag constructed last, while it exists; report generation clears it when it ends.
extern QORDESK_CAMPAIGN_EXPORT HTMLquery *LastReportQuery;
