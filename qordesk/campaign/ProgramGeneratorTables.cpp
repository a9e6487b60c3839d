/*
 * Rolls and lists the program's generator tables. A single function-local cache builds a
 * GenTablesTable over the creature module's gen_tables table and a Generators over it, wired to
 * RandomBelow and RollDice. Roll, RollText, Drop and DropAll all go through that cache and do
 * nothing while the table is missing or closed. TableNames and CopyName instead open their own
 * TTable on the database they are given, so they need no cache and move no shared cursor.
 */
#include "qordesk/campaign/ProgramGeneratorTables.h"

#include "qordesk/campaign/GenResult.h"
#include "qordesk/campaign/GenTablesTable.h"
#include "qordesk/campaign/Generators.h"

#include "platform/db/TField.h"
#include "platform/db/TTable.h"
#include "qordesk/core/data/TdbCreature.h"
#include "qordesk/core/services/DiceRoller.h"

#include <algorithm>
#include <memory>

namespace {

// The table the generators were built for is remembered beside them; generators is declared after
// rows, so it is destroyed first.
struct Cache
{
    TTable *table = nullptr;
    std::unique_ptr<GenTablesTable> rows;
    std::unique_ptr<Generators> generators;
};

// The cache follows the creature module's table; a new module (a new database) starts a new cache.
Generators *programGenerators()
{
    static Cache cache;
    // With no creature module, or a closed table, there is nothing to roll from and the cache is
    // kept as it stands.
    TTable *table = dbCreature ? dbCreature->tabGenTables : nullptr;
    if (!table || !table->Active())
        return nullptr;
    // A changed table pointer, or a first call, rebuilds both; every generator already read is
    // dropped with the old Generators.
    if (cache.table != table || !cache.generators) {
        cache.table = table;
        cache.rows = std::make_unique<GenTablesTable>(table);
        // Dice strings are rolled through RollDice with its two extra arguments at 0.
        cache.generators = std::make_unique<Generators>(
            *cache.rows, RandomBelow, [](const QString &dice) { return RollDice(dice, 0, 0); });
    }
    return cache.generators.get();
}

} // namespace

bool ProgramGeneratorTables::Roll(const QString &type, const QString &table, GenResult &list)
{
    Generators *generators = programGenerators();
    // False without calling Generate when no cache can be built.
    return generators && generators->Generate(type, table, list);
}

QString ProgramGeneratorTables::RollText(const QString &type, const QString &table)
{
    GenResult list(type);
    // An empty string whether Roll failed for want of an open table or because Generate failed.
    return Roll(type, table, list) ? list.AsText(true) : QString();
}

void ProgramGeneratorTables::Drop(const QString &type, const QString &table)
{
    if (Generators *generators = programGenerators())
        generators->DropGenerator(type, table);
}

void ProgramGeneratorTables::DropAll()
{
    if (Generators *generators = programGenerators())
        generators->DropAll();
}

QStringList ProgramGeneratorTables::TableNames(
    TDatabase &database, const QString &type, const QString &purpose)
{
    // A cursor of its own, so no other data set over gen_tables is moved by the walk.
    TTable rows;
    rows.SetDatabase(&database);
    rows.SetTableName(QStringLiteral("gen_tables"));
    rows.Open();
    QStringList names;
    const QString wantedPurpose = purpose.trimmed();
    // The type is matched exactly, case counting; the purpose is trimmed, and a blank one matches
    // every row.
    for (rows.First(); !rows.Eof(); rows.Next()) {
        if (rows.FieldByName(QStringLiteral("Table"))->AsString() != type)
            continue;
        if (!wantedPurpose.isEmpty()
            && rows.FieldByName(QStringLiteral("Purpose"))->AsString() != wantedPurpose)
            continue;
        names << rows.FieldByName(QStringLiteral("Name"))->AsString();
    }
    // Sorted with case ignored; duplicate names are kept.
    std::sort(names.begin(), names.end(),
        [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    return names;
}

QString ProgramGeneratorTables::CopyName(TDatabase &database, const QString &type, const QString &name)
{
    const QStringList taken = TableNames(database, type, QString());
    QString copy = name + QStringLiteral(" (copy)");
    // Taken names are compared with case ignored. For example, with "Loot (copy)" and "Loot (copy
    // 2)" taken, the loop tries number 2 and then 3 and returns "Loot (copy 3)".
    for (int number = 2; taken.contains(copy, Qt::CaseInsensitive); ++number)
        copy = name + QStringLiteral(" (copy %1)").arg(number);
    return copy;
}
