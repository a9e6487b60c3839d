#pragma once

#include "qordesk/campaign/CampaignGlobal.h"
#include "qordesk/campaign/GenType.h"
#include "qordesk/campaign/Generator.h"
#include "qordesk/campaign/RandomSource.h"

#include <QString>

#include <map>

class GenResult;
class GenTableRows;

// The cache of database generator tables for the run: each table is read once, on its first roll, and
// again only after it was dropped (the table editor drops a table it changed).
class QORDESK_CAMPAIGN_EXPORT Generators
{
public:
    Generators(GenTableRows &rows, RandomSource random, Generator::DiceRoll dice);

    // Rolls the table of that type and name once into the result; a table without a row appends nothing.
    // Always true.
    bool Generate(const QString &type, const QString &table, GenResult &result);
    void DropGenerator(const QString &type, const QString &table);
    // Forgets every table, so each is read again on its next roll.
    void DropAll() { m_types.clear(); }
    const std::map<QString, GenType> &Types() const { return m_types; }

private:
    GenTableRows &m_rows;
    RandomSource m_random;
    Generator::DiceRoll m_dice;
    std::map<QString, GenType> m_types;
};
