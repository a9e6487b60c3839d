/*
 * Builds a query tag while a template is parsed. It takes the data set name before any "(", finds
 * that data set, asks the user how its records are chosen, and records itself in LastReportQuery.
 */
#include "qordesk/campaign/HTMLquery.h"

#include "qordesk/campaign/ReportTemplate.h"
#include "qordesk/campaign/ReportTemplateServices.h"

#include "platform/db/TDataSet.h"

HTMLquery *LastReportQuery = nullptr;

HTMLquery::HTMLquery(const QString &content, ReportTemplateServices &services)
{
    QString name = content.left(2000);
    if (const qsizetype open = name.indexOf(u'('); open >= 0)
        name.truncate(open);
    LastReportQuery = this;
    m_dataSet = ReportTemplate::FindReportDataFile(name, services);
    const int chosen = services.chooseQueryMode(m_dataSet);
    if (chosen == Cancelled) {
        // No destructor runs for a node whose construction fails.
        LastReportQuery = nullptr;
        throw ReportCancelled();
    }
    // Only these two answers change the mode. Any other value, such as 5, leaves AllRecords.
    if (chosen == SelectedRecords || chosen == OwnFilter)
        m_mode = chosen;
    if (m_mode == OwnFilter)
        services.editQueryFilter(m_dataSet);
}

HTMLquery::~HTMLquery()
{
    // A later query tag may have taken the pointer, so only this tag's own entry is cleared.
    if (LastReportQuery == this)
        LastReportQuery = nullptr;
}

TDataSet *HTMLquery::DataSet() const
{
    return m_dataSet;
}
