#pragma once

#include "qordesk/campaign/HTMLobj.h"

// An ":IfBlock:" tag: its body is generated when the expression is Null or true.
class QORDESK_CAMPAIGN_EXPORT HTMLifBlock : public HTMLobj
{
public:
    explicit HTMLifBlock(const QString &expression)
        : m_expression(expression)
    {
    }

    const QString &Expression() const { return m_expression; }

private:
    QString m_expression;
};
