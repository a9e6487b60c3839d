#pragma once

#include "qordesk/campaign/HTMLobj.h"

// An ":Execute:" tag: script statements run when the report is generated; it outputs nothing.
class QORDESK_CAMPAIGN_EXPORT HTMLexecute : public HTMLobj
{
public:
    explicit HTMLexecute(const QString &statement)
        : m_statement(statement)
    {
    }

    const QString &Statement() const { return m_statement; }

private:
    QString m_statement;
};
