// A creature-sheet report of 200 creatures must take under 2 s and grow linearly with their number. The
// shipped template runs on a fresh game database with the shipped rule scripts, over creatures that have
// skills and feats, so every nested block does its work.

#include "qordesk/campaign/HTMLoutput.h"
#include "qordesk/campaign/ProgramReportServices.h"
#include "qordesk/campaign/ReportRun.h"

#include "platform/db/TDatabase.h"
#include "platform/db/TField.h"
#include "platform/db/TTable.h"
#include "qordesk/core/data/TdbCreature.h"
#include "qordesk/core/data/TdmDb.h"
#include "qordesk/core/script/ScriptAssembly.h"
#include "qordesk/core/script/ScriptFlags.h"
#include "qordesk/core/script/ScriptHost.h"
#include "qordesk/core/services/QORmanager.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

// A program folder with the shipped schema, scripts and templates, and the game modules over it.
class ReportProgram
{
public:
    // Times the shipped creature-sheet template over 50 to 400 creatures. ReportProgram copies the
    // shipped schema and reports folders into a temporary program folder, opens the game and
    // creature modules over it, loads the rule scripts, adds the creatures, and detaches the being
    // table from its master so the sheet's block sees all of them. The benchmark generates once
    // untimed to check that the sheet can be made, then times each run; Complexity(oN) lets the
    // library fit the times against the creature count, and x_target is only recorded for 200
    // creatures.
    explicit ReportProgram(int creatureCount)
    {
        const QDir source(QStringLiteral(VELDRAKON_PROGRAM_FOLDER));
        QDir program(folder.path());
        for (const char *sub : { "schema", "reports" }) {
            program.mkpath(QString::fromLatin1(sub));
            const QDir shipped(source.filePath(QString::fromLatin1(sub)));
            for (const QString &file : shipped.entryList(QDir::Files))
                QFile::copy(shipped.filePath(file), program.filePath(QString::fromLatin1(sub) + u'/' + file));
        }
        gameData = std::make_unique<TdmDb>(folder.path());
        scripts = std::make_unique<ScriptHost>();
        gameData->AttachScriptHost(*scripts);
        programManager = std::make_unique<QORmanager>();
        creatureData = std::make_unique<TdbCreature>(*gameData);
        gameData->db->Open();
        QStringList names;
        gameData->OpenDatasets(*gameData, false, names);
        gameData->OpenDatasets(*creatureData, false, names);
        // ok comes only from loading the scripts; adding creatures reports no failure.
        ok = ScriptAssembly::Load(
            *gameData->script2, *gameData->tabScripts, QStringLiteral(VELDRAKON_PROGRAM_FOLDER));
        addCreatures(creatureCount);
        // The sheet's creature block walks every creature instead of the current one.
        gameData->tabBeing->SetMasterSource(nullptr);
        gameData->tabBeing->Refresh();
        services = std::make_unique<ProgramReportServices>(*scripts);
        output = std::make_unique<HTMLoutput>(*services, QString());
    }
    // ScriptReady is a global flag, cleared when this program goes so that code run later in the
    // process does not find the scripts marked ready.
    ~ReportProgram() { ScriptReady = false; }

    bool Generate()
    {
        return ReportRun::Generate(*output, *services, folder.path(), QStringLiteral("CreatureSheet.htm")).ok;
    }
    qsizetype OutputSize() const { return output->Output().size(); }
    // Skill rows and equipment rows written; eight skills a creature show that the nested blocks ran.
    qsizetype TableRows() const { return output->Output().count(QStringLiteral("<tr><td>")); }

    bool ok = false;

private:
    // Each creature gets ID 10000 + i and eight skill rows whose ranks equal their skill IDs, so
    // 200 creatures make 200 being rows and 1,600 char_skills rows, all in one transaction. Notes
    // hold characters that are special in HTML.
    void addCreatures(int count)
    {
        TTable being, skills;
        for (auto [table, name] : { std::pair { &being, "being" }, { &skills, "char_skills" } }) {
            table->SetDatabase(gameData->db);
            table->SetTableName(QString::fromLatin1(name));
            table->Open();
        }
        gameData->db->StartTransaction();
        for (int i = 0; i < count; ++i) {
            being.Append();
            being.FieldByName(QStringLiteral("ID"))->SetAsInteger(10000 + i);
            being.FieldByName(QStringLiteral("Name"))->SetAsString(QStringLiteral("Creature %1").arg(i));
            being.FieldByName(QStringLiteral("Hp"))->SetAsInteger(10 + i % 50);
            being.FieldByName(QStringLiteral("Str"))->SetAsInteger(10 + i % 8);
            being.FieldByName(QStringLiteral("Notes"))
                ->SetAsString(QStringLiteral("Seen near the <old> mill & ford."));
            being.Post();
            for (int s = 1; s <= 8; ++s) {
                skills.Append();
                skills.FieldByName(QStringLiteral("Creat_id"))->SetAsInteger(10000 + i);
                skills.FieldByName(QStringLiteral("skill_id"))->SetAsInteger(s);
                skills.FieldByName(QStringLiteral("Ranks"))->SetAsInteger(s);
                skills.Post();
            }
        }
        gameData->db->Commit();
    }

    // Members are destroyed in reverse order, so the output, services and modules go before the
    // folder holding their files.
    QTemporaryDir folder;
    std::unique_ptr<TdmDb> gameData;
    std::unique_ptr<ScriptHost> scripts;
    std::unique_ptr<QORmanager> programManager;
    std::unique_ptr<TdbCreature> creatureData;
    std::unique_ptr<ProgramReportServices> services;
    std::unique_ptr<HTMLoutput> output;
};

void BM_CreatureSheetReport(benchmark::State &state)
{
    // The first Generate is outside the timed loop and only checks that generation succeeds.
    ReportProgram program(int(state.range(0)));
    if (!program.ok || !program.Generate()) {
        state.SkipWithError("the creature sheet could not be generated");
        return;
    }
    double seconds = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        benchmark::DoNotOptimize(program.Generate());
        seconds += timer.nsecsElapsed() / 1e9;
    }
    state.SetComplexityN(state.range(0));
    // Output size and row count are taken from the last run; the row count should grow with eight
    // skill rows per creature.
    state.counters["output_kchars"] = double(program.OutputSize()) / 1000;
    state.counters["rows"] = double(program.TableRows());
    // x_target is the 2 s goal divided by the mean: 0.4 s per report gives 5.
    if (state.range(0) == 200)
        state.counters["x_target"] = 2.0 / (seconds / state.iterations()); // at least 1: under 2 s
}

} // namespace

BENCHMARK(BM_CreatureSheetReport)
    ->Arg(50)
    ->Arg(100)
    ->Arg(200)
    ->Arg(400)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);
