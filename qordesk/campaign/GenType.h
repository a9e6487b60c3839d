#pragma once

#include "qordesk/campaign/CampaignGlobal.h"
#include "qordesk/campaign/Generator.h"

#include <QString>

#include <map>

class GenTableRows;

// The cached generator tables of one type ("Race", "Items", ...), by table name.
class QORDESK_CAMPAIGN_EXPORT GenType
{
public:
    explicit GenType(const QString &type);

    const QString &Type() const { return m_type; }
    const std::map<QString, Generator> &Tables() const { return m_tables; }

    // The table, read from the rows on first use; a missing row is cached as an empty table.
    const Generator &LoadGenerator(const QString &name, GenTableRows &rows);
    void Roll(const QString &name, GenResult &result, GenTableRows &rows, const RandomSource &random,
        const Generator::DiceRoll &dice);
    void Drop(const QString &name);

private:
    QString m_type;
    std::map<QString, Generator> m_tables;
};
