#pragma once

#include "qordesk/campaign/HTMLobj.h"

// A ":NoConvert:" tag: an expression whose value goes into the report without conversion.
class QORDESK_CAMPAIGN_EXPORT HTMLnoConvert : public HTMLobj
{
public:
    explicit HTMLnoConvert(const QString &expression)
        : m_expression(expression)
    {
    }

    const QString &Expression() const { return m_expression; }

private:
    QString m_expression;
};
