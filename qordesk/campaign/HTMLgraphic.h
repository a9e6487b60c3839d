#pragma once

#include "qordesk/campaign/HTMLobj.h"

// A ":Graphic:" tag: the expression that names a picture file and its field; the value's text is kept after
// each generation.
class QORDESK_CAMPAIGN_EXPORT HTMLgraphic : public HTMLobj
{
public:
    explicit HTMLgraphic(const QString &expression)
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
