#pragma once

#include "qordesk/campaign/HTMLobj.h"

#include <QPointer>

class TDataSet;

// A ":Start:" block: its body is generated once per record of a data set, optionally under a filter.
class QORDESK_CAMPAIGN_EXPORT HTMLrepeat : public HTMLobj
{
public:
    // content: the tag content after ":Start:" (the data set's name, optionally "(" filter ")").
    HTMLrepeat(const QString &content, ReportTemplateServices &services);
    ~HTMLrepeat() override;

    // The name as written (not trimmed) and the filter text, each as the tag content gives them.
    static void SplitContent(const QString &content, QString &name, QString &filter, bool &hasFilter);

    TDataSet *DataSet() const;
    const QString &DataFileName() const { return m_name; }
    const QString &Filter() const { return m_filter; }
    bool HasFilter() const { return m_hasFilter; }

    // Room for the data set's own filter while the block runs it under the block's filter.
    QString SavedFilter;
    bool SavedFiltered = false;

private:
    QPointer<TDataSet> m_dataSet;
    QString m_name;
    QString m_filter;
    bool m_hasFilter = false;
};
