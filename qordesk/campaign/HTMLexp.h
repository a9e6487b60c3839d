#pragma once

#include "qordesk/campaign/HTMLobj.h"

// An expression tag: its expression is the whole tag content, untrimmed; the value's text is kept after each
// generation.
class QORDESK_CAMPAIGN_EXPORT HTMLexp : public HTMLobj
{
public:
    explicit HTMLexp(const QString &expression)
        : m_expression(expression)
    {
    }

    const QString &Expression() const { return m_expression; }
    const QString &Value() const { return m_value; }
    void SetValue(const QString &value) { m_value = value; }

private:
    QString m_expression;
    QString m_value;
};
