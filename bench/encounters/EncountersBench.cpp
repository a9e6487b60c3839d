// "First Round" for 40 listed creatures until the creature list shows the order (goal under 1.5 s), and
// listing the ended conditions over 1,000 condition rows (goal under 50 ms), on the starter campaign with
// the shipped rule library; and the encounter: a group of 50 added until both party lists show it (goal
// under 100 ms), the party lists over 2,000 creatures (under 20 ms, at most twice the bare queries) and
// "Do It !!" making 20 creatures (under 1.5 s).

#include "BenchTimes.h"
#include "StarterProgram.h"

#include "platform/db/TQuery.h"
#include "qordesk/core/script/HostFunctions.h"
#include "qordesk/core/services/GameClock.h"
#include "qordesk/core/services/MainOperations.h"
#include "qordesk/creatures/CreatureTextImport.h"
#include "qordesk/encounters/CreatureRows.h"
#include "qordesk/encounters/EncounterParties.h"
#include "qordesk/encounters/ExpiredConditions.h"
#include "qordesk/encounters/RoundSteps.h"

#include <QCoreApplication>
#include <cstdio>
#include <sqlite3.h>

namespace {

StarterProgram *program = nullptr;

// 40 creatures on the current map: the party and copies of the encounter's monsters.
bool listFortyCreatures()
{
    TDatabase &db = *program->data().db;
    // The list is a comma-separated string of IDs, and empty pieces are not counted. Each missing
    // creature is copied whole through a temp table, cycling over the sources 2101 to 2110. For
    // example, id 12 copies 2103 as ID 70012 named 'Bench 12' on map 1. When 40 or more are
    // already listed, nothing is copied.
    const int listed = HostFunctions::ListedCreatureIds().split(u',', Qt::SkipEmptyParts).size();
    for (int id = 0; id < 40 - listed; ++id)
        db.Execute(QStringLiteral("create temp table copy as select * from being where ID = %1;"
                                  "update copy set ID = %2, Name = 'Bench %3', Id_map = 1;"
                                  "insert into being select * from copy; drop table copy")
                       .arg(2101 + id % 10)
                       .arg(70000 + id)
                       .arg(id));
    // Reopening makes the list read the new rows. If a copy fails, for example because its source
    // ID is absent or its ID already exists, the count falls short and the benchmark is skipped
    // instead of timing a smaller round.
    MainOperations::ReopenCreatureList();
    return HostFunctions::ListedCreatureIds().split(u',', Qt::SkipEmptyParts).size() == 40;
}

void BM_FirstRoundOfFortyCreatures(benchmark::State &state)
{
    if (!listFortyCreatures()) {
        state.SkipWithError("the creature list does not show 40 creatures");
        return;
    }
    // One default TurnOptions is shared by all five iterations, so each iteration runs the first
    // round on the same 40 creatures.
    TurnOptions options;
    for (auto _ : state)
        RoundSteps::FirstRound(program->data(), options);
    // Script errors gathered over every iteration are checked only after timing, and just the
    // first one is reported.
    if (!program->scriptErrors.empty())
        state.SkipWithError(program->scriptErrors.front().message.toStdString().c_str());
}
BENCHMARK(BM_FirstRoundOfFortyCreatures)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ListEndedConditionsOfThousandRows(benchmark::State &state)
{
    TDatabase &db = *program->data().db;
    // Emptying the table first leaves exactly the 1,000 rows below.
    db.Execute(QStringLiteral("delete from beingConditions"));
    // Row r goes to being 2001 + r % 60. Its Duration is 'N/A' on every seventh row and '3'
    // otherwise, and its ExpireTime lies r + 1 steps of 1/86400 after now for even rows and before
    // it for odd rows. For example, row 0 ends one step later and row 1 two steps earlier. Nine
    // decimals keep a single step visible.
    const double now = GameClock::Time();
    for (int row = 0; row < 1000; ++row)
        db.Execute(QStringLiteral("insert into beingConditions (BeingID, Src, SrcID, Name, Duration, Active, "
                                  "Expiry, ExpireTime) values (%1, 'Condition', %2, 'Shaken', '%3', 1, %4, %5)")
                       .arg(2001 + row % 60)
                       .arg(row)
                       .arg(row % 7 == 0 ? QStringLiteral("N/A") : QStringLiteral("3"))
                       .arg(now, 0, 'f', 9)
                       .arg(now + (row % 2 ? -1 : 1) * (row + 1) / 86400.0, 0, 'f', 9));
    // Holds the size of the last iteration's list, shown as the "listed" counter.
    qsizetype listed = 0;
    for (auto _ : state)
        listed = ExpiredConditions::List(program->data(), now).size();
    state.counters["listed"] = double(listed);
}
BENCHMARK(BM_ListEndedConditionsOfThousandRows)->Unit(benchmark::kMillisecond);

// Copies of the starter's wolves up to `count` creatures in all, the first `grouped` of them in group 90.
void fillCreatures(int count, int grouped)
{
    TDatabase &db = *program->data().db;
    // Copies from an earlier fill are removed first, so the count below starts from the other
    // rows, including any 70000-range copies.
    db.Execute(QStringLiteral("delete from being where ID >= 80000"));
    TQuery query;
    query.SetDatabase(program->data().db);
    query.SetSQL(QStringLiteral("select count(*) from being"));
    query.Open();
    // Only count minus existing copies are added. For example, with 180 rows, fillCreatures(200,
    // 50) adds 20 copies, and all 20 join group 90 because fewer than 50 are made. Every third
    // copy is in the encounter, and odd ones get PlayerEncounter 10, the rest 11.
    const int existing = query.Fields().at(0)->AsInteger();
    for (int id = 0; id < count - existing; ++id)
        db.Execute(QStringLiteral("create temp table copy as select * from being where ID = 2101;"
                                  "update copy set ID = %1, Name = 'Bench %1', group_id = %2, InEncounter = %3, "
                                  "PlayerEncounter = %4;"
                                  "insert into being select * from copy; drop table copy")
                       .arg(80000 + id)
                       .arg(id < grouped ? 90 : 0)
                       .arg(id % 3 == 0 ? 1 : 0)
                       .arg(id % 2 ? 10 : 11));
}

// Both party lists open, as the encounter window holds them.
struct PartyLists
{
    // The constructor only sets the SQL. The first requery opens the queries.
    PartyLists()
    {
        for (auto *query : { &players, &opponents })
            query->SetDatabase(program->data().db);
        players.SetSQL(EncounterParties::PartyQuery(true));
        opponents.SetSQL(EncounterParties::PartyQuery(false));
    }
    // Each query is closed before opening so that it runs its select again instead of keeping its
    // rows.
    void requery()
    {
        for (auto *query : { &players, &opponents }) {
            query->Close();
            query->Open();
        }
    }
    TQuery players, opponents;
};

void BM_AddGroupOfFiftyUntilBothListsShowIt(benchmark::State &state)
{
    fillCreatures(200, 50);
    PartyLists lists;
    // The first opening is done outside timing, so each iteration measures a re-run, as after a
    // change in the window.
    lists.requery();
    for (auto _ : state) {
        // Group 90 joins the opponents, and both lists are re-run inside the timed part.
        EncounterParties::Add(program->data(), { 90 }, EncounterParty::Opponents, true);
        lists.requery();
        // Clearing is kept out of timing. It lets the next iteration add the group again instead
        // of finding it already present.
        state.PauseTiming();
        EncounterParties::Clear(program->data(), false);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_AddGroupOfFiftyUntilBothListsShowIt)->Unit(benchmark::kMillisecond);

void BM_RequeryPartyListsOfTwoThousand(benchmark::State &state)
{
    fillCreatures(2000, 0);
    PartyLists lists;
    for (auto _ : state)
        lists.requery();
}
BENCHMARK(BM_RequeryPartyListsOfTwoThousand)->Unit(benchmark::kMillisecond);

// The same two selects through SQLite's own statements, stepped to their ends: what the lists cost at least.
void BM_BarePartyQueriesOfTwoThousand(benchmark::State &state)
{
    fillCreatures(2000, 0);
    // Statements run on the raw SQLite handle, skipping TQuery.
    sqlite3 *raw = program->data().db->handle();
    for (auto _ : state)
        for (const char *side : { "=", "<>" }) {
            const QByteArray sql = QStringLiteral("select Name, ClassDesc, CR, InEncounter, Activ, FlatFooted, ID "
                                                  "from being where (InEncounter > 0) and (PlayerEncounter %1 10) "
                                                  "order by Name")
                                       .arg(QLatin1String(side))
                                       .toUtf8();
            sqlite3_stmt *statement = nullptr;
            sqlite3_prepare_v2(raw, sql.constData(), -1, &statement, nullptr);
            int rows = 0;
            while (sqlite3_step(statement) == SQLITE_ROW) {
                // All seven columns are read as text so their conversion is counted. DoNotOptimize
                // keeps the reads from being dropped.
                for (int column = 0; column < 7; ++column)
                    benchmark::DoNotOptimize(sqlite3_column_text(statement, column));
                ++rows;
            }
            sqlite3_finalize(statement);
            benchmark::DoNotOptimize(rows);
        }
}
BENCHMARK(BM_BarePartyQueriesOfTwoThousand)->Unit(benchmark::kMillisecond);

void BM_DoItTwentyCreatures(benchmark::State &state)
{
    CreatureTextImport::Install(nullptr);
    // A single row that asks for 20 Wolf creatures with an automatic name.
    const QList<CreatureRow> rows { { QStringLiteral("20"), QStringLiteral("Wolf"), {}, {},
        CreatureRows::AutomaticName(), 110 } };
    for (auto _ : state) {
        // A non-empty message means creation failed. The run stops at the first failure so later
        // iterations do not time a failing path.
        const QString problem = CreatureRows::Create(program->data(), rows, 1, EncounterParty::Opponents).message;
        if (!problem.isEmpty()) {
            state.SkipWithError(problem.toStdString().c_str());
            return;
        }
    }
}
// Two iterations create 40 creatures in all, each run adding to the last.
BENCHMARK(BM_DoItTwentyCreatures)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Initialize removes the benchmark flags from argc and argv.
    benchmark::Initialize(&argc, argv);
    // A non-empty error stops the run with exit code 1 before any benchmark uses the program.
    StarterProgram starter(QStringLiteral(VELDRAKON_SOURCE_FOLDER), QStringLiteral(VELDRAKON_PROGRAM_FOLDER));
    if (!starter.error.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(starter.error));
        return 1;
    }
    // Benchmarks reach the started program only through this pointer, set here and cleared before
    // starter is destroyed.
    program = &starter;
    // BenchTimes receives each benchmark's result, and seconds() reads it back by name.
    BenchTimes times;
    benchmark::RunSpecifiedBenchmarks(&times);
    // Seconds are turned into milliseconds. Each goal line below is printed only when its time is
    // positive.
    const double firstRound = times.seconds("BM_FirstRoundOfFortyCreatures") * 1e3;
    const double listing = times.seconds("BM_ListEndedConditionsOfThousandRows") * 1e3;
    std::printf("\n");
    if (firstRound > 0)
        std::printf("First Round over 40 listed creatures: %.0f ms (goal under 1500 ms: %s)\n", firstRound,
            firstRound < 1500 ? "met" : "missed");
    if (listing > 0)
        std::printf("Ended conditions listed over 1,000 rows: %.1f ms (goal under 50 ms: %s)\n", listing,
            listing < 50 ? "met" : "missed");
    const double addGroup = times.seconds("BM_AddGroupOfFiftyUntilBothListsShowIt") * 1e3;
    const double requery = times.seconds("BM_RequeryPartyListsOfTwoThousand") * 1e3;
    const double bare = times.seconds("BM_BarePartyQueriesOfTwoThousand") * 1e3;
    const double doIt = times.seconds("BM_DoItTwentyCreatures") * 1e3;
    if (addGroup > 0)
        std::printf("A group of 50 added until both lists show it: %.1f ms (goal under 100 ms: %s)\n", addGroup,
            addGroup < 100 ? "met" : "missed");
    // Both conditions must hold: for example, 12 ms against 8 ms bare is 1.5 x and met, but 12
    // against 5 is 2.4 x and missed.
    if (requery > 0 && bare > 0)
        std::printf("Party lists over 2,000 creatures: %.2f ms, %.2f x the bare queries (goal under 20 ms and "
                    "2 x: %s)\n",
            requery, requery / bare, requery < 20 && requery / bare <= 2 ? "met" : "missed");
    if (doIt > 0)
        std::printf("\"Do It !!\" for 20 creatures: %.0f ms (goal under 1500 ms: %s)\n", doIt,
            doIt < 1500 ? "met" : "missed");
    // The pointer is cleared while starter still exists, before shutdown.
    program = nullptr;
    benchmark::Shutdown();
    return 0;
}
