/*
 * Keeps one type cache per type name, created on the first Generate for that type, and hands the
 * shared row source, random source and dice roller to each roll; dropping from a type that was
 * never rolled does nothing.
 */
#include "qordesk/campaign/Generators.h"

Generators::Generators(GenTableRows &rows, RandomSource random, Generator::DiceRoll dice)
    : m_rows(rows)
    , m_random(std::move(random))
    , m_dice(std::move(dice))
{
}

bool Generators::Generate(const QString &type, const QString &table, GenResult &result)
{
    auto found = m_types.try_emplace(type, type).first;
    found->second.Roll(table, result, m_rows, m_random, m_dice);
    return true;
}

void Generators::DropGenerator(const QString &type, const QString &table)
{
    if (auto found = m_types.find(type); found != m_types.end())
        found->second.Drop(table);
}
