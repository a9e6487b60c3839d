// A full recalculation (every step) of a creature through the program: the recalculation queue, the
// creature's fields through the variable callbacks, the rule rows from the game database and the
// write-back, on a new database with the starter rules: after an edit of the creature, and cold (after a
// change of the rules and of the database, so that it reads and computes everything). Against them, the
// same rule computation on plain script objects in the same engine: the figures, and the fields and texts
// the rule steps make of them, written into a record no database stands behind (the rule core's figures
// alone are timed as well); and the time per creature, cold, over 50, 100 and 200 creatures, which should
// stay the same (linear in their number).
// For the ratio of the recalculation to the plain computation, run them with repetitions and
// --benchmark_enable_random_interleaving: on a machine whose speed changes from one minute to the next,
// two benchmarks run one after the other are timed at different speeds.

#include "ProgramRecalculationBench.h"

#include "PlainComputationScript.h"

#include "StarterProgram.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int benchCreature = 50000;

// A human fighter 4 / rogue 6 with 20 items (five worn or held), 12 feats, 30 skills and 3 conditions,
// all rows of the starter rules.
const char *const creatureRows[] = {
    "insert into being (ID, Name, race_id, size, IsPureCharacter, Str_base, Dex_base, Con_base, Intel_base, "
    "Wis_base, Cha_base, Hp_base, Hp_damage, Xp, OffHand_item) values (50000, 'Bench', 1, 'Medium', 1, 15, "
    "17, "
    "14, 12, 10, 8, 0, 0, 45000, 0)",
    "insert into char_classes (being_id, Class_ID, Level) values (50000, 'Fighter', 4)",
    "insert into char_classes (being_id, Class_ID, Level) values (50000, 'Rogue', 6)",
    "insert into itemInst (ID, OwnerCreatID, OriginItemID, Name, TypeItem, SubType, isActive, Qty, IsWeapon, "
    "weight, Vars, Modifiers) select 60000 + ID, 50000, ID, Name, TypeItem, SubType, 'E', 1, IsWeapon, "
    "Weight, "
    "Vars, Modifiers from items where Name in ('Longsword', 'Short sword', 'Chain shirt', "
    "'Ring of protection +1', 'Cloak of resistance +1')",
    "insert into itemInst (ID, OwnerCreatID, OriginItemID, Name, TypeItem, SubType, isActive, Qty, IsWeapon, "
    "weight, Vars, Modifiers) select 60000 + ID, 50000, ID, Name, TypeItem, SubType, 'C', 1, IsWeapon, "
    "Weight, "
    "Vars, Modifiers from items where SubType = 'Adventuring Gear' order by ID limit 15",
    "insert into char_feats (char_id, feat_id, SubType, RepeatNo, Active) select 50000, ID, case when name "
    "like 'Weapon %' then 'Longsword' else null end, 1, 1 from feats where name in ('Weapon Focus', "
    "'Weapon Specialization', 'Two-Weapon Fighting', 'Improved Initiative', 'Dodge', 'Mobility', "
    "'Power Attack', 'Cleave', 'Iron Will', 'Toughness', 'Alertness', 'Weapon Finesse')",
    "insert into char_skills (Creat_id, skill_id, Ranks) select 50000, ID, ID % 13 from skills order by ID "
    "limit 30",
    "insert into beingConditions (BeingID, Name, Active, RoundsLeft) values (50000, 'Shaken', 1, 5)",
    "insert into beingConditions (BeingID, Name, Active, RoundsLeft) values (50000, 'Fatigued', 1, 0)",
    "insert into beingConditions (BeingID, Name, Active, RoundsLeft) values (50000, 'Dazzled', 1, 2)",
};

// The detail tables of the bench creature, by the field naming it (and the row ID field to renumber).
const char *const detailTables[][3] = { { "char_classes", "being_id", nullptr },
    { "itemInst", "OwnerCreatID", "ID" }, { "char_feats", "char_id", nullptr },
    { "char_skills", "Creat_id", nullptr }, { "beingConditions", "BeingID", nullptr } };

struct Bench
{
    Bench()
        : program(QStringLiteral(VELDRAKON_SOURCE_FOLDER), QStringLiteral(VELDRAKON_PROGRAM_FOLDER))
    {
        if (!program.error.isEmpty()) {
            error = program.error.toStdString();
            return;
        }
        try {
            for (const char *sql : creatureRows)
                program.data().db->Execute(QString::fromUtf8(sql));
        } catch (const std::exception &e) {
            error = e.what();
            return;
        }
        if (!program.recalculate(benchCreature) || !program.scriptErrors.empty()) {
            error = "the bench creature does not recalculate";
            return;
        }
        program.rules().Evaluate(PlainComputationScript(QString::number(benchCreature)));
        if (program.rules().Failed())
            error = program.rules().LastError().message.toStdString();
    }

    // Copies of the bench creature up to `count` creatures in all, each with its own detail rows.
    void copiesUpTo(int count)
    {
        TDatabase &db = *program.data().db;
        for (int id = benchCreature + copies + 1; copies + 1 < count; ++id, ++copies) {
            db.Execute(QStringLiteral("create temp table copy as select * from being where ID = %1;"
                                      "update copy set ID = %2; insert into being select * from copy; "
                                      "drop table copy")
                           .arg(benchCreature)
                           .arg(id));
            for (const auto &detail : detailTables) {
                QString sql = QStringLiteral("create temp table copy as select * from %1 where %2 = %3;"
                                             "update copy set %2 = %4;")
                                  .arg(QLatin1String(detail[0]), QLatin1String(detail[1]))
                                  .arg(benchCreature)
                                  .arg(id);
                if (detail[2])
                    sql += QStringLiteral("update copy set %1 = %1 + %2;")
                               .arg(QLatin1String(detail[2]))
                               .arg((id - benchCreature) * 1000);
                db.Execute(sql
                    + QStringLiteral("insert into %1 select * from copy; drop table copy")
                          .arg(QLatin1String(detail[0])));
            }
        }
    }

    // As after a change of the rules and of the database: the next pass of each creature reads all its
    // rows and computes every figure again (nothing kept from an earlier pass counts).
    void changeEverything()
    {
        program.rules().Evaluate(QStringLiteral("g_ObjectUpdateFunction( \"Feats\", false )"));
        program.data().db->Execute(
            QStringLiteral("update being set Hp_damage = 0 where ID >= %1").arg(benchCreature));
    }

    StarterProgram program;
    std::string error;
    int copies = 0;
};

Bench &Shared()
{
    static Bench bench;
    return bench;
}

// A full recalculation of the current creature after `change`, a change of its (kept apart from the time).
template<typename Change> void FullRecalculationAfter(benchmark::State &state, Change change)
{
    Bench &b = Shared();
    if (!b.error.empty()) {
        state.SkipWithError(b.error.c_str());
        return;
    }
    // The creature the game master works on is the current one.
    b.program.makeCurrent(benchCreature);
    int step = 0;
    for (auto _ : state) {
        state.PauseTiming();
        change(b, ++step);
        state.ResumeTiming();
        b.program.recalculateCurrent(benchCreature);
    }
    change(b, 0);
    b.program.recalculateCurrent(benchCreature);
    if (!b.program.scriptErrors.empty())
        state.SkipWithError(b.program.scriptErrors.front().message.toUtf8().constData());
    // The same figures and texts as the plain computation, or the comparison means nothing.
    const QVariant plainHp = b.program.rules().CallFunction(QStringLiteral("benchPlain"));
    const QVariant plainStatBlock = b.program.rules().Evaluate(QStringLiteral("benchRecord.StatBlock"));
    if (b.program.stored(QStringLiteral("Hp")).toInt() != plainHp.toInt()
        || b.program.stored(QStringLiteral("StatBlock")).toString() != plainStatBlock.toString())
        state.SkipWithError("the program's recalculation and the plain computation disagree");
    state.counters["hp"] = b.program.stored(QStringLiteral("Hp")).toDouble();
}

// After a game master's edit of the creature: its Strength, 15 and 16 in turn (0: as it was).
void ProgramFullRecalculation(benchmark::State &state)
{
    FullRecalculationAfter(state, [](Bench &b, int step) {
        TDataSet *being = b.program.data().tabBeing;
        being->Edit();
        being->FieldByName(QStringLiteral("Str_base"))->SetAsInteger(step % 2 ? 16 : 15);
        being->Post();
    });
}

// After a change of the rules and of the database: everything read and computed again.
void ProgramColdRecalculation(benchmark::State &state)
{
    FullRecalculationAfter(state, [](Bench &b, int) { b.changeEverything(); });
}

// The plain computation, `function` of the bench's script: "benchPlain" (figures, fields and texts) or
// "benchPlainFigures" (the figures alone).
void PlainComputation(benchmark::State &state, const QString &function)
{
    Bench &b = Shared();
    if (!b.error.empty()) {
        state.SkipWithError(b.error.c_str());
        return;
    }
    QVariant hp;
    for (auto _ : state)
        benchmark::DoNotOptimize(hp = b.program.rules().CallFunction(function));
    state.counters["hp"] = hp.toDouble();
}

void ProgramCreaturePlainObjects(benchmark::State &state)
{
    PlainComputation(state, QStringLiteral("benchPlain"));
}

void ProgramCreaturePlainFigures(benchmark::State &state)
{
    PlainComputation(state, QStringLiteral("benchPlainFigures"));
}

// One after another, every creature of the database's `range(0)` copies; the time is per creature.
void ProgramRecalculationOfManyCreatures(benchmark::State &state)
{
    Bench &b = Shared();
    if (!b.error.empty()) {
        state.SkipWithError(b.error.c_str());
        return;
    }
    const int count = int(state.range(0));
    b.copiesUpTo(count);
    for (auto _ : state) {
        state.PauseTiming();
        b.changeEverything();
        state.ResumeTiming();
        for (int i = 0; i < count; ++i)
            b.program.recalculate(benchCreature + i);
    }
    if (!b.program.scriptErrors.empty())
        state.SkipWithError(b.program.scriptErrors.front().message.toUtf8().constData());
    state.SetItemsProcessed(state.iterations() * count);
}

} // namespace

void RegisterProgramRecalculationBenchmarks()
{
    benchmark::RegisterBenchmark("ProgramFullRecalculation", ProgramFullRecalculation)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("ProgramColdRecalculation", ProgramColdRecalculation)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("ProgramCreaturePlainObjects", ProgramCreaturePlainObjects)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("ProgramCreaturePlainFigures", ProgramCreaturePlainFigures)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("ProgramRecalculationOfManyCreatures", ProgramRecalculationOfManyCreatures)
        ->Arg(50)
        ->Arg(100)
        ->Arg(200)
        ->Unit(benchmark::kMillisecond);
}
