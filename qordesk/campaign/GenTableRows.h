#pragma once

#include "qordesk/campaign/CampaignGlobal.h"

#include <QString>

#include <optional>

// Where database generator tables come from: the Data memo of the row of a type and a name.
class QORDESK_CAMPAIGN_EXPORT GenTableRows
{
public:
    virtual ~GenTableRows();
    // The row's Data, found by exact key; none when there is no such row.
    virtual std::optional<QString> Data(const QString &type, const QString &name) = 0;
};
