/*
 * Caches the parsed generator tables of one type by name. The first lookup of a name reads its
 * memo through the row source, parses it and logs each problem found. Later lookups and rolls
 * reuse that parse until Drop removes it.
 */
#include "qordesk/campaign/GenType.h"

#include "qordesk/campaign/GenTableRows.h"

#include "qordesk/core/services/DebugLog.h"

GenType::GenType(const QString &type)
    : m_type(type)
{
}

const Generator &GenType::LoadGenerator(const QString &name, GenTableRows &rows)
{
    auto found = m_tables.find(name);
    if (found != m_tables.end())
        return found->second;
    // The entry is inserted before reading, so a name with no row stays cached as an empty table
    // with a total of 0, and the row source is not asked again.
    Generator &generator = m_tables.emplace(name, Generator(name)).first->second;
    if (const std::optional<QString> data = rows.Data(m_type, name))
        generator.Parse(*data);
    for (const QString &problem : generator.Problems())
        WriteDebugLog(QStringLiteral("Generator table \"%1\" of \"%2\", %3").arg(name, m_type, problem));
    return generator;
}

void GenType::Roll(const QString &name, GenResult &result, GenTableRows &rows, const RandomSource &random,
    const Generator::DiceRoll &dice)
{
    LoadGenerator(name, rows).Roll(result, random, dice);
}

void GenType::Drop(const QString &name)
{
    m_tables.erase(name);
}
