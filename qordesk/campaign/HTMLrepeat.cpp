/*
 * Builds a repeat block from its tag content by splitting it into a data set name and an optional
 * filter, then looking up the data set by that name.
 */
#include "qordesk/campaign/HTMLrepeat.h"

#include "qordesk/campaign/ReportTemplate.h"

#include "platform/db/TDataSet.h"

HTMLrepeat::HTMLrepeat(const QString &content, ReportTemplateServices &services)
{
    SplitContent(content, m_name, m_filter, m_hasFilter);
    m_dataSet = ReportTemplate::FindReportDataFile(m_name, services);
}

HTMLrepeat::~HTMLrepeat() = default;

void HTMLrepeat::SplitContent(const QString &content, QString &name, QString &filter, bool &hasFilter)
{
    const QString text = content.left(2000);
    const qsizetype open = text.indexOf(u'(');
    hasFilter = open >= 0;
    if (!hasFilter) {
        name = text;
        filter.clear();
        return;
    }
    name = text.left(open);
    // The filter ends at the first ")" after "(". Without one, the filter is empty but hasFilter
    // stays true. For example, "Pets(kind='cat')x" gives "Pets" and "kind='cat'", and the "x" is
    // dropped.
    const qsizetype close = text.indexOf(u')', open + 1);
    filter = close < 0 ? QString() : text.mid(open + 1, close - open - 1);
}

TDataSet *HTMLrepeat::DataSet() const
{
    return m_dataSet;
}
