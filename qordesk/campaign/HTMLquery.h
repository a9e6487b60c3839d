#pragma once

#include "qordesk/campaign/HTMLobj.h"

#include <QPointer>

#include <exception>

class TDataSet;

// A ":Query:" tag: while the template is parsed, asks the user how the records of its data set are chosen.
class QORDESK_CAMPAIGN_EXPORT HTMLquery : public HTMLobj
{
public:
    enum Mode { AllRecords = 0, SelectedRecords = 1, OwnFilter = 2 };
    // The answer of a filter dialog closed without a choice.
    static constexpr int Cancelled = -1;

    // content: the tag content after ":Query:". A cancelled choice raises ReportCancelled: the report is
    // not made, and the template's later query tags ask nothing.
    HTMLquery(const QString &content, ReportTemplateServices &services);
    ~HTMLquery() override;

    TDataSet *DataSet() const;
    int QueryMode() const { return m_mode; }

private:
    QPointer<TDataSet> m_dataSet;
    int m_mode = AllRecords;
};

// The user closed a query tag's filter dialog without choosing.
class QORDESK_CAMPAIGN_EXPORT ReportCancelled : public std::exception
{
public:
    const char *what() const noexcept override { return "The report was cancelled."; }
};

// The query tag constructed last, while it exists; report generation clears it when it ends.
extern QORDESK_CAMPAIGN_EXPORT HTMLquery *LastReportQuery;
