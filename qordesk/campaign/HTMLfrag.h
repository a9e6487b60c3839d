#pragma once

#include "qordesk/campaign/HTMLobj.h"

// Literal template text between tags, copied as it stands.
class QORDESK_CAMPAIGN_EXPORT HTMLfrag : public HTMLobj
{
public:
    explicit HTMLfrag(const QString &text)
        : HTMLobj(text)
    {
    }
};
