#pragma once

#include "qordesk/campaign/CampaignGlobal.h"
#include "qordesk/campaign/GenItem.h"

#include <QList>
#include <QString>

// The list of generated items that rolls of database generator tables append to.
class QORDESK_CAMPAIGN_EXPORT GenResult
{
public:
    explicit GenResult(const QString &label = QString());

    const QString &Label() const { return m_label; }
    const QList<GenItem> &Items() const { return m_items; }
    void Add(const QString &name, int count, const QString &desc);
    void Clear();

    // Detailed: "name:count:desc" per item; short: "count desc", with "(s)" for a count of 2 or more. Each
    // line ends with a carriage return and a line feed; an empty result gives an empty text.
    QString AsText(bool detailed) const;

private:
    QString m_label;
    QList<GenItem> m_items;
};
