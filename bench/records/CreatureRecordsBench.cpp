// The creature records against bare SQLite in the same run, on a game database made from the shipped
// schema: rebuilding the creature list of 2,000 creatures in each of its eight views (goal: at most 2.0
// times the same query run bare), and deleting and deep-copying a creature with 200 detail rows (goal:
// under 1.5 times the bare statements doing the same work in one transaction). The bare statements run on
// a copy of the same database file, since the program holds its own file exclusively.

#include "platform/db/TDatabase.h"
#include "platform/db/TField.h"
#include "qordesk/core/data/CreatureListQuery.h"
#include "qordesk/core/data/DSdef.h"
#include "qordesk/core/data/TdbCreature.h"
#include "qordesk/core/data/TdmDb.h"
#include "qordesk/core/records/CreatureRecords.h"
#include "qorparts/data/QorTable.h"

#include "BenchTimes.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <sqlite3.h>

namespace {

// The generated creatures take IDs 1 to 2,000, so the two fixed IDs below never meet them, and
// RawCopy's new IDs start above all three.
constexpr int creatureCount = 2000;
constexpr int victim = 900001;   // deleted, with 200 detail rows
constexpr int original = 900002; // copied, with 200 detail rows

// Treats SQLITE_OK, SQLITE_DONE and SQLITE_ROW as success; any other code is only printed with the
// connection's last message, and the benchmark carries on.
void check(int rc, sqlite3 *db)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
        std::fprintf(stderr, "sqlite %d: %s\n", rc, sqlite3_errmsg(db));
}

void rawExec(sqlite3 *db, const QString &sql)
{
    const int rc = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        std::fprintf(stderr, "%s\n", qPrintable(sql.left(300)));
    check(rc, db);
}

// The rows of the creature that is deleted: a dozen of every kind of detail row, 200 in all.
QStringList victimRows()
{
    // Built anew on each call; each iteration of both delete benchmarks inserts these same rows
    // again, so their keys repeat and the previous iteration's delete must have removed them.
    QStringList rows;
    const QString v = QString::number(victim);
    for (int i = 0; i < 12; ++i) {
        const QString n = QString::number(i);
        // One arg call with two values fills %1 with the creature and %2 with the counter in a
        // single pass; for i = 3, creat_attacks gets ID 900001 * 100 + 3 = 90000103, and that
        // pass's creat_attacks_weap row points at the same computed ID.
        for (const QString &sql :
            { QStringLiteral("insert into beingConditions (BeingID, Name) values (%1, 'c%2')"),
                QStringLiteral("insert into char_Abilities (BeingID, Ab_ID) values (%1, %2)"),
                QStringLiteral("insert into char_classes (being_id, Class_ID) values (%1, 'Class%2')"),
                QStringLiteral("insert into char_feats (char_id, feat_id, RepeatNo) values (%1, %2, 1)"),
                QStringLiteral("insert into char_RaceAbilities (BeingID, Ab_ID) values (%1, %2)"),
                QStringLiteral("insert into char_skills (Creat_id, skill_id) values (%1, %2)"),
                QStringLiteral("insert into creat_attacks (ID, IDbeing) values (%1 * 100 + %2, %1)"),
                QStringLiteral(
                    "insert into creat_attacks_weap (BeingID, AttackID) values (%1, %1 * 100 + %2)"),
                QStringLiteral("insert into creat_spell_class (Creat_id, Class_ID) values (%1, 'Class%2')"),
                QStringLiteral(
                    "insert into itemInst (ID, OwnerCreatID, Name) values (%1 * 100 + %2, %1, 'i%2')"),
                QStringLiteral("insert into spell_use (Creat_id, Use_ID) values (%1, %1 * 100 + %2)"),
                QStringLiteral("insert into spells_known (Creat_id, Spell_id) values (%1, %2)"),
                QStringLiteral("insert into modifiers (ID, CatId, OwnerID) values (%1 * 100 + %2, 1, %1)"),
                QStringLiteral("insert into Modifier_Inst (OwnerID, MiscID, ModID) values (%1, 1, %2)"),
                QStringLiteral("insert into creat_template (ID, CreatID) values (%2, %1)") })
            rows.append(sql.arg(v, n));
    }
    rows.append(QStringLiteral("insert into character (ID) values (%1)").arg(v));
    rows.append(QStringLiteral("insert into being (ID, Name) values (%1, 'Victim')").arg(v));
    return rows; // 12 * 15 + 2 = 182 detail rows and more below
}

// The creature that is copied: 40 rows of each detail kind the copy takes, 200 in all.
QStringList originalRows()
{
    // These rows are inserted once, when the program is built, and are never deleted, so RawCopy
    // reads the same 40 rows per kind each time; the item IDs run from 90000200 to 90000239, clear
    // of the victim's 90000100 to 90000111.
    QStringList rows {
        QStringLiteral("insert into being (ID, Name, Str_base) values (%1, 'Original', 15)").arg(original)
    };
    const QString o = QString::number(original);
    for (int i = 0; i < 40; ++i) {
        const QString n = QString::number(i);
        for (const QString &sql : { QStringLiteral("insert into itemInst (ID, OwnerCreatID, Name, Qty, Cost, "
                                                   "CostOrig) values (%1 * 100 + %2, %1, 'i%2', 1, 1, 1)"),
                 QStringLiteral("insert into char_feats (char_id, feat_id, RepeatNo) values (%1, %2, 1)"),
                 QStringLiteral("insert into char_skills (Creat_id, skill_id) values (%1, %2)"),
                 QStringLiteral("insert into char_classes (being_id, Class_ID) values (%1, 'Class%2')"),
                 QStringLiteral("insert into char_Abilities (BeingID, Ab_ID) values (%1, %2)") })
            rows.append(sql.arg(o, n));
    }
    return rows;
}

struct Program
{
    Program()
    {
        // The schema files go into a "schema" folder inside the temporary folder, the folder the
        // modules are given; the game database file is then found under its "db" folder.
        const QDir shipped(QStringLiteral(VELDRAKON_CONTENT_FOLDER "/schema"));
        QDir(folder.path()).mkdir(QStringLiteral("schema"));
        for (const QString &file : shipped.entryList(QDir::Files))
            QFile::copy(shipped.filePath(file), folder.filePath(QStringLiteral("schema/") + file));
        {
            // made's lifetime ends with this block, so all rows are committed and the module is
            // gone before the file is copied below.
            TdmDb made(folder.path());
            made.db->Open();
            // All of the setup rows go in one transaction, committed at the end of the block.
            made.db->StartTransaction();
            // Creature i gets name number 2000 - i, Init_Order i % 37, InEncounter i % 2, group i
            // % 5, race i % 7, adventure i % 3 and map i % 4; for i = 38 that is order 1, not in
            // an encounter, group 3, race 3, adventure 2, map 2.
            for (int i = 1; i <= creatureCount; ++i)
                made.db->Execute(
                    QStringLiteral("insert into being (ID, Name, Init_Order, InEncounter, group_id, "
                                   "race_id, Id_adventure, Id_map) values (%1, 'Creature %2', %3, %4, "
                                   "%5, %6, %7, %8)")
                        .arg(i)
                        .arg(creatureCount - i)
                        .arg(i % 37)
                        .arg(i % 2)
                        .arg(i % 5 == 0 ? 0 : i % 5)
                        .arg(i % 7)
                        .arg(i % 3)
                        .arg(i % 4));
            // Groups 1 to 4 match every nonzero group_id above, so the Active Groups view joins
            // 1,600 of the generated creatures and the ungrouped view keeps the 400 whose i is a
            // multiple of 5.
            for (int g = 1; g < 5; ++g)
                made.db->Execute(
                    QStringLiteral("insert into groups (ID, Name, AdvID) values (%1, 'g', 1)").arg(g));
            // Adventure 1 is made current and given CurrentMap 2 just below; these are the
            // constants the bare Current Adventure and BattleMap statements use.
            made.db->Execute(QStringLiteral("update config set CurrentAdventure = 1, CurrentCreature = 1"));
            // Race 3 is the race LayerList locates and the bare Race view filters on; i % 7 == 3
            // holds for 286 of the generated creatures.
            made.db->Execute(QStringLiteral("insert into race (ID, Name, InSource) values (3, 'Goblin', 1)"));
            made.db->Execute(
                QStringLiteral("insert into adventure (ID, Name, CurrentMap) values (1, 'A', 2)"));
            for (const QString &row : originalRows())
                made.db->Execute(row);
            made.db->Commit();
        }
        // The bare connection works on its own copy, so its writes never reach the modules' file,
        // and the two databases drift apart as the delete and copy benchmarks run.
        const QString file = folder.filePath(QStringLiteral("db/game.db"));
        QFile::copy(file, folder.filePath(QStringLiteral("raw.db")));
        sqlite3_open(folder.filePath(QStringLiteral("raw.db")).toUtf8().constData(), &raw);
        rawExec(raw, QStringLiteral("PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL"));

        // creatures is built from *data and declared after it, so it is destroyed first when
        // Program goes.
        data = std::make_unique<TdmDb>(folder.path());
        creatures = std::make_unique<TdbCreature>(*data);
        data->db->Open();
        QStringList names;
        data->OpenDatasets(*data, false, names);
        data->OpenDatasets(*creatures, false, names);
        data->SetIdBase(100000);
        // The ID hooks are static and stay installed for the rest of the run; while dmDb is null,
        // generateID answers 0 and setGenerateID does nothing.
        QorTable::generateID = [](const QString &counter) { return dmDb ? dmDb->NextID(counter) : 0; };
        QorTable::setGenerateID = [](const QString &counter, const QVariant &id) {
            if (dmDb)
                dmDb->SetID(counter, id);
        };
    }
    // Only the bare connection is closed by hand; the modules and the temporary folder go with the
    // members, after this body.
    ~Program() { sqlite3_close(raw); }

    QTemporaryDir folder;
    sqlite3 *raw = nullptr;
    std::unique_ptr<TdmDb> data;
    std::unique_ptr<TdbCreature> creatures;
};

// One Program per process, built on first call and shared by every benchmark, so rows added by the
// copy benchmarks stay, and a list run after them, All among them, sees more creatures.
Program &program()
{
    static Program p;
    return p;
}

// The bare statement of a view, in SQLite's own words.
QString rawListSql(int view)
{
    // Each view selects the same three columns ordered by Init_Order; the case numbers follow the
    // names main prints, 0 BattleMap to 7 All Ungrouped, and any other number falls to the last.
    const QString columns = QStringLiteral("select Being.ID, Being.Name, Being.Init_Order from being");
    const QString order = QStringLiteral(" order by Being.Init_Order");
    switch (view) {
    case 0:
        // Joining config repeats each matching creature once per config row.
        return columns + ", config where being.ID_map = 2" + order;
    case 1:
        return columns + ", config where being.ID_adventure = 1" + order;
    case 2:
        return columns + ", groups g1 where being.group_id = g1.ID" + order;
    case 3:
        return columns + ", groups g1 where (being.group_id = g1.ID) and (group_id = 1)" + order;
    case 4:
        return columns + " where being.race_id = 3" + order;
    case 5:
        return columns + " where Being.ID > 0" + order;
    case 6:
        return columns + " where InEncounter > 0" + order;
    default:
        return columns + " where group_id = 0" + order;
    }
}

// range(0), from DenseRange 0 to 7, chooses the view; the group and race are positioned before the
// loop so every rebuild runs with the same current group and with race 3.
void LayerList(benchmark::State &state)
{
    Program &p = program();
    p.data->Creatures().CreatureListView = int(state.range(0));
    p.data->Creatures().CreatureListOrder = 0;
    p.data->tabGroup->First();
    p.data->tabRace->Locate(QStringLiteral("ID"), 3);
    int rows = 0;
    for (auto _ : state) {
        // Only the last rebuild's count is reported, to set beside RawList's count for the same
        // view.
        p.data->UpdateCreatureList();
        rows = p.data->qryBeingsView->RecordCount();
    }
    state.counters["rows"] = rows;
}
BENCHMARK(LayerList)->DenseRange(0, 7)->Unit(benchmark::kMillisecond);

void RawList(benchmark::State &state)
{
    Program &p = program();
    // The text is encoded once, but each iteration prepares, steps and finalizes the statement, so
    // preparing is part of the bare time.
    const QByteArray sql = rawListSql(int(state.range(0))).toUtf8();
    int rows = 0;
    for (auto _ : state) {
        sqlite3_stmt *statement = nullptr;
        check(sqlite3_prepare_v2(p.raw, sql.constData(), -1, &statement, nullptr), p.raw);
        rows = 0;
        while (sqlite3_step(statement) == SQLITE_ROW) {
            // Each of the three columns is fetched and kept from being optimised away, so the bare
            // side reads the values and does not merely step past the rows.
            benchmark::DoNotOptimize(sqlite3_column_int(statement, 0));
            benchmark::DoNotOptimize(sqlite3_column_text(statement, 1));
            benchmark::DoNotOptimize(sqlite3_column_int(statement, 2));
            ++rows;
        }
        sqlite3_finalize(statement);
    }
    state.counters["rows"] = rows;
}
BENCHMARK(RawList)->DenseRange(0, 7)->Unit(benchmark::kMillisecond);

// Every row that names the deleted creature.
const char *const rawDeletes[] = { "delete from beingConditions where BeingID = ?1",
    "delete from char_Abilities where BeingID = ?1", "delete from char_classes where being_id = ?1",
    "delete from char_feats where char_id = ?1", "delete from char_RaceAbilities where BeingID = ?1",
    "delete from char_skills where Creat_id = ?1", "delete from creat_attacks where IDbeing = ?1",
    "delete from creat_spell_class where Creat_id = ?1", "delete from itemInst where OwnerCreatID = ?1",
    "delete from spell_use where Creat_id = ?1", "delete from spells_known where Creat_id = ?1",
    "delete from modifiers where OwnerID = ?1 and CatId = 1",
    "delete from Modifier_Inst where OwnerID = ?1 and MiscID = 1",
    "delete from creat_attacks_weap where BeingID = ?1", "delete from character where ID = ?1",
    "delete from creat_template where CreatID = ?1", "delete from being where ID = ?1" };

// The 182 rows are put back and the victim made current outside the timing; only the Delete call
// on the being data set is timed.
void LayerDelete(benchmark::State &state)
{
    Program &p = program();
    for (auto _ : state) {
        state.PauseTiming();
        p.data->db->StartTransaction();
        for (const QString &row : victimRows())
            p.data->db->Execute(row);
        p.data->db->Commit();
        p.data->SetCurrentCreature(victim);
        p.data->tabBeing->Refresh();
        state.ResumeTiming();
        p.data->tabBeing->Delete();
    }
}
BENCHMARK(LayerDelete)->Unit(benchmark::kMillisecond);

// The same rows go into the bare copy untimed, in their own transaction; the timed part runs the
// 17 deletes in one transaction, each prepared, bound to the victim's ID as ?1, stepped and
// finalized.
void RawDelete(benchmark::State &state)
{
    Program &p = program();
    for (auto _ : state) {
        state.PauseTiming();
        rawExec(p.raw, QStringLiteral("begin"));
        for (const QString &row : victimRows())
            rawExec(p.raw, row);
        rawExec(p.raw, QStringLiteral("commit"));
        state.ResumeTiming();
        rawExec(p.raw, QStringLiteral("begin"));
        // The CatId and MiscID filters match the 1 that victimRows writes into modifiers and
        // Modifier_Inst, so every seeded row of those tables is removed.
        for (const char *sql : rawDeletes) {
            sqlite3_stmt *statement = nullptr;
            check(sqlite3_prepare_v2(p.raw, sql, -1, &statement, nullptr), p.raw);
            sqlite3_bind_int(statement, 1, victim);
            // A delete that succeeds steps to SQLITE_DONE, which check accepts.
            check(sqlite3_step(statement), p.raw);
            sqlite3_finalize(statement);
        }
        rawExec(p.raw, QStringLiteral("commit"));
    }
}
BENCHMARK(RawDelete)->Unit(benchmark::kMillisecond);

// Only the positioning on the original is untimed; building the copy definition of the being and
// its five detail sets, the same kinds in the same order as RawCopy's details, and appending the
// records are timed.
void LayerCopy(benchmark::State &state)
{
    Program &p = program();
    TdmDb &d = *p.data;
    for (auto _ : state) {
        state.PauseTiming();
        d.SetCurrentCreature(original);
        d.tabBeing->Refresh();
        state.ResumeTiming();
        DSdef copy(d.tabBeing, DSdef::LoadCurrent, QStringLiteral(":ID:"));
        copy.AddDetail(d.tabItemInst, DSdef::LoadAll, QStringLiteral(":ID:OwnerCreatID:"));
        copy.AddDetail(d.tabCreat_Feats, DSdef::LoadAll, QStringLiteral(":Char_ID:"));
        copy.AddDetail(d.tabCreat_Skills, DSdef::LoadAll, QStringLiteral(":Creat_ID:"));
        copy.AddDetail(d.tabCharClasses, DSdef::LoadAll, QStringLiteral(":Being_ID:"));
        copy.AddDetail(p.creatures->tabCreatAbilities, DSdef::LoadAll, QStringLiteral(":BeingID:"));
        copy.AppendRecords();
    }
}
BENCHMARK(LayerCopy)->Unit(benchmark::kMillisecond);

// The same copy in bare statements: the creature row, then each detail row read and written with the new
// creature's ID (and a new ID of its own for an item), the counters stored as they are handed out.
void RawCopy(benchmark::State &state)
{
    // nextId is static, so IDs keep rising across iterations and runs: the first iteration makes
    // creature 2000001, its 40 items take 2000002 to 2000041, and the next creature is 2000042.
    Program &p = program();
    sqlite3 *db = p.raw;
    static int nextId = 2000000;
    auto columnsOf = [db](const char *table) {
        QStringList names;
        sqlite3_stmt *statement = nullptr;
        sqlite3_prepare_v2(db,
            QStringLiteral("select name from pragma_table_info('%1')")
                .arg(QLatin1String(table))
                .toUtf8()
                .constData(),
            -1, &statement, nullptr);
        while (sqlite3_step(statement) == SQLITE_ROW)
            names.append(u'"'
                + QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0)))
                + u'"');
        sqlite3_finalize(statement);
        return names;
    };
    struct Detail
    {
        const char *table;
        const char *owner;
        const char *id; // its own key from a counter, or none
    };
    const Detail details[] = { { "itemInst", "OwnerCreatID", "ID" }, { "char_feats", "char_id", nullptr },
        { "char_skills", "Creat_id", nullptr }, { "char_classes", "being_id", nullptr },
        { "char_Abilities", "BeingID", nullptr } };
    for (auto _ : state) {
        rawExec(db, QStringLiteral("begin"));
        const int newCreature = ++nextId;
        // The creature counter in config is stored as soon as the new ID is taken, inside the same
        // transaction.
        rawExec(db, QStringLiteral("update config set idBeing = %1").arg(newCreature));
        const QStringList beingColumns = columnsOf("being");
        // Only the element that is exactly "ID", quoted, is replaced by the new number (2000001 in
        // the first iteration); the anchored, case-sensitive pattern leaves a column such as
        // "Id_adventure" alone, so every other column is copied as stored.
        QStringList select = beingColumns;
        select.replaceInStrings(QRegularExpression(QStringLiteral("^\"ID\"$")), QString::number(newCreature));
        rawExec(db,
            QStringLiteral("insert into being (%1) select %2 from being where ID = %3")
                .arg(beingColumns.join(u','), select.join(u','))
                .arg(original));
        for (const Detail &detail : details) {
            const QStringList columns = columnsOf(detail.table);
            QStringList marks;
            for (int i = 1; i <= columns.size(); ++i)
                marks.append(QStringLiteral("?%1").arg(i));
            sqlite3_stmt *read = nullptr;
            sqlite3_stmt *write = nullptr;
            sqlite3_stmt *counter = nullptr;
            // The new rows carry the new owner, so they never match this filter while the read is
            // still stepping.
            sqlite3_prepare_v2(db,
                QStringLiteral("select * from %1 where %2 = %3")
                    .arg(QLatin1String(detail.table), QLatin1String(detail.owner))
                    .arg(original)
                    .toUtf8()
                    .constData(),
                -1, &read, nullptr);
            sqlite3_prepare_v2(db,
                QStringLiteral("insert into %1 (%2) values (%3)")
                    .arg(QLatin1String(detail.table), columns.join(u','), marks.join(u','))
                    .toUtf8()
                    .constData(),
                -1, &write, nullptr);
            // Prepared for every table but stepped only for the one with its own ID, itemInst,
            // where it writes each new item ID into the same config column as the creature's.
            sqlite3_prepare_v2(db, "update config set idBeing = ?1", -1, &counter, nullptr);
            while (sqlite3_step(read) == SQLITE_ROW) {
                for (int c = 0; c < int(columns.size()); ++c) {
                    const QString &name = columns.at(c);
                    // The owner compare ignores case, while the ID compare below is exact; apart
                    // from the owner and an item's ID, every value of the row is copied as read.
                    if (name.compare(u'"' + QLatin1String(detail.owner) + u'"', Qt::CaseInsensitive) == 0)
                        sqlite3_bind_int(write, c + 1, newCreature);
                    else if (detail.id && name == u'"' + QLatin1String(detail.id) + u'"') {
                        const int id = ++nextId;
                        sqlite3_bind_int(write, c + 1, id);
                        sqlite3_bind_int(counter, 1, id);
                        check(sqlite3_step(counter), db);
                        // Resetting lets the same counter statement run again for the next item
                        // with a new binding.
                        sqlite3_reset(counter);
                    } else
                        sqlite3_bind_value(write, c + 1, sqlite3_column_value(read, c));
                }
                check(sqlite3_step(write), db);
                // Bindings survive the reset, but every column is bound again for the next row.
                sqlite3_reset(write);
            }
            // All three statements, like the column lookups, are made again for each table in each
            // iteration, so their cost is in the bare time.
            sqlite3_finalize(read);
            sqlite3_finalize(write);
            sqlite3_finalize(counter);
        }
        // The creature row and all 200 detail rows go in one transaction.
        rawExec(db, QStringLiteral("commit"));
    }
}
BENCHMARK(RawCopy)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Initialize takes the benchmark flags out of argv first; program() then builds the shared
    // database before any benchmark, so no first timing includes the setup.
    benchmark::Initialize(&argc, argv);
    program();
    BenchTimes times;
    benchmark::RunSpecifiedBenchmarks(&times);
    // BenchTimes reports seconds per benchmark name; ms scales them to milliseconds.
    auto ms = [&](const std::string &name) { return times.seconds(name) * 1e3; };
    // A line is printed only when both times exist and are positive, so not when a filter left one
    // benchmark out; a goal under 2 reads "under", 2.0 reads "at most".
    auto ratio = [&](const char *work, const std::string &layer, const std::string &raw, double goal) {
        const double l = ms(layer), r = ms(raw);
        if (l > 0 && r > 0)
            std::printf("  %-22s layer %8.3f ms  bare %8.3f ms  ratio %.2f (goal %s %.1f)\n", work, l, r,
                l / r, goal < 2 ? "under" : "at most", goal);
    };
    std::printf("\nCreature records against bare SQLite\n");
    // The names follow rawListSql's case order, and "LayerList/3" is the library's name for
    // LayerList run with DenseRange argument 3.
    static const char *const views[] = { "BattleMap", "Current Adventure", "Active Groups", "Group", "Race",
        "All", "In Encounter", "All Ungrouped" };
    for (int view = 0; view < 8; ++view)
        ratio((std::string("list: ") + views[view]).c_str(), "LayerList/" + std::to_string(view),
            "RawList/" + std::to_string(view), 2.0);
    std::printf("  (a rebuild runs the statement once: the second creature list copies the first's rows)\n");
    ratio("delete, 200 rows", "LayerDelete", "RawDelete", 1.5);
    ratio("deep copy, 200 rows", "LayerCopy", "RawCopy", 1.5);
    benchmark::Shutdown();
    return 0;
}
