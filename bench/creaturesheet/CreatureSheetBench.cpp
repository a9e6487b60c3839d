// The creature sheet of a 10th-level fighter with skills, feats, items, attacks and conditions, in the
// program started on a fresh starter campaign: opening the sheet, the first time and again (goal: under
// 150 ms), and typing one ability score until the recalculation has brought the sheet's derived figures up
// to date (goal: under 50 ms). Printed as milliseconds and their share of the goal.

#include "platform/db/TDatabase.h"
#include "platform/db/TField.h"
#include "qordesk/core/data/TdmDb.h"
#include "qordesk/core/services/QORmanager.h"
#include "qordesk/creatures/screens/CreatureScreens.h"
#include "qordesk/creatures/screens/TformCreatures.h"
#include "qordesk/shell/PrepareEnvironment.h"
#include "qordesk/shell/ProgramForms.h"
#include "qordesk/shell/ScreenService.h"
#include "qordesk/shell/TformMain.h"
#include "qordesk/shell/TformSplash.h"
#include "qorparts/data/QorTable.h"

#include "BenchApplication.h"
#include "BenchTimes.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>

namespace {

constexpr int fighter = 2001;
constexpr double openGoalMs = 150;
constexpr double editGoalMs = 50;

bool copyFolder(const QDir &from, const QString &to)
{
    QDir().mkpath(to);
    for (const QString &file : from.entryList(QDir::Files))
        if (!QFile::copy(from.filePath(file), QDir(to).filePath(file)))
            return false;
    return true;
}

// The program after a first start in a folder of its own, the fighter raised to 10th level with every page
// of its sheet holding rows.
struct Program
{
    Program()
    {
        const QDir shipped(QStringLiteral(VELDRAKON_PROGRAM_FOLDER));
        const QDir target(folder.path());
        for (const char *sub : { "schema", "rules" })
            copyFolder(QDir(shipped.filePath(QLatin1String(sub))), target.filePath(QLatin1String(sub)));
        for (const char *file : { "qor.js", "Eula.rtf", "Tirvalen.jpg" })
            QFile::copy(shipped.filePath(QLatin1String(file)), target.filePath(QLatin1String(file)));
        for (const char *name : { "agreed.dat", "personal.dat" }) {
            QFile marker(target.filePath(QLatin1String(name)));
            if (marker.open(QIODevice::WriteOnly) && QByteArray(name) == "personal.dat")
                marker.write("GenerateID=300000\nUserID=GM7\n");
        }
        // Preferences chosen at an earlier start, so the start does not wait on that window.
        QFile preferences(target.filePath(QStringLiteral("qor.cfg")));
        if (preferences.open(QIODevice::WriteOnly))
            preferences.write("PrefRememberSelected=true\nPrefEveryStartup=false\nPrefSelected=Standard\nToolbarType=0\n");
        QApplication::setQuitOnLastWindowClosed(false);
        PrepareEnvironment(folder.path());
        forms.Create(folder.path());
        formSplash->timerTimer();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        CreatureScreens::Install();

        TDatabase &db = *dmDb->db;
        const QString f = QString::number(fighter);
        db.Execute(
            QStringLiteral("update char_classes set Level = 10, level_base = 10 where being_id = ") + f);
        db.Execute(QStringLiteral("update being set Level = 10, Xp = 45000 where ID = ") + f);
        db.Execute(QStringLiteral("insert into char_skills (Creat_id, skill_id, Ranks) select %1, ID, 4 from "
                                  "skills limit 20")
                       .arg(f));
        db.Execute(QStringLiteral(
            "insert into char_feats (char_id, feat_id, RepeatNo) select %1, ID, 1 from feats limit 12")
                       .arg(f));
        for (int i = 0; i < 4; ++i) {
            db.Execute(
                QStringLiteral("insert into creat_attacks (ID, IDbeing, Desc) values (%1, %2, 'Attack %3')")
                    .arg(900100 + i)
                    .arg(f)
                    .arg(i));
            db.Execute(QStringLiteral("insert into creat_attacks_weap (BeingID, AttackID, WeaponID, Damage, "
                                      "NumRepeat) values (%1, %2, 10117, '1d8', 1)")
                           .arg(f)
                           .arg(900100 + i));
        }
        for (int i = 0; i < 3; ++i)
            db.Execute(
                QStringLiteral("insert into beingConditions (BeingID, SrcID, Name) values (%1, %2, 'Bless')")
                    .arg(f)
                    .arg(900200 + i));
        manager->SetCurrentCreature(fighter);
        dmDb->tabBeing->Refresh();
        manager->RefreshViews(QString());
        // What the start-up posted (a new campaign recalculates every creature once the splash closes)
        // runs before the game master can open a sheet, and is not the sheet's to pay for.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
    QTemporaryDir folder;
    ProgramForms forms;
};

// Made on first use, freed while the application still lives.
std::unique_ptr<Program> &programHolder()
{
    static std::unique_ptr<Program> made;
    return made;
}

Program &program()
{
    if (!programHolder())
        programHolder() = std::make_unique<Program>();
    return *programHolder();
}

TformCreatures *showSheet()
{
    auto *sheet = qobject_cast<TformCreatures *>(
        ScreenService::ShowScreen(QStringLiteral("TformCreatures"), true, true));
    QCoreApplication::processEvents();
    return sheet;
}

void closeSheet()
{
    if (QWidget *sheet = ScreenService::LiveScreen(QStringLiteral("TformCreatures")))
        sheet->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The first opening of a run builds what later ones find made (styles, fonts, the lookups' lists): timed
// once on its own, so that neither figure hides the other.
void openSheets(benchmark::State &state)
{
    program();
    for (auto _ : state) {
        TformCreatures *sheet = showSheet();
        benchmark::DoNotOptimize(sheet);
        state.PauseTiming();
        closeSheet();
        state.ResumeTiming();
    }
}

void BM_OpenSheetFirstTime(benchmark::State &state)
{
    openSheets(state);
}
BENCHMARK(BM_OpenSheetFirstTime)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_OpenSheetOfTenthLevelCharacter(benchmark::State &state)
{
    openSheets(state);
}
BENCHMARK(BM_OpenSheetOfTenthLevelCharacter)->Unit(benchmark::kMillisecond);

void BM_EditAbilityScoreUntilRecalculated(benchmark::State &state)
{
    program();
    TformCreatures *sheet = showSheet();
    auto *strength = sheet->findChild<QLineEdit *>(QStringLiteral("dbStr_Base"));
    int score = 16;
    for (auto _ : state) {
        score = score == 16 ? 18 : 16;
        strength->setFocus();
        strength->selectAll();
        QTest::keyClicks(strength, QString::number(score));
        QTest::keyClick(strength, Qt::Key_Return);
        QCoreApplication::processEvents();
    }
    if (dmDb->tabBeing->FieldByName(QStringLiteral("Str"))->AsInteger() != score)
        state.SkipWithError("the derived score did not follow the edit");
    closeSheet();
}
BENCHMARK(BM_EditAbilityScoreUntilRecalculated)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char *argv[])
{
    BenchTimes times;
    return runBenchmarksInApplication(argc, argv, &times, [&times] {
        programHolder().reset();
        const double first = times.seconds("BM_OpenSheetFirstTime") * 1e3;
        const double open = times.seconds("BM_OpenSheetOfTenthLevelCharacter") * 1e3;
        const double edit = times.seconds("BM_EditAbilityScoreUntilRecalculated") * 1e3;
        std::printf("Opening the sheet the first time: %.1f ms (goal %.0f ms, %.2f of it)\n", first, openGoalMs,
            first / openGoalMs);
        std::printf(
            "Opening the sheet: %.1f ms (goal %.0f ms, %.2f of it)\n", open, openGoalMs, open / openGoalMs);
        std::printf("Ability edit until recalculated: %.1f ms (goal %.0f ms, %.2f of it)\n", edit, editGoalMs,
            edit / editGoalMs);
        std::fflush(stdout);
    });
}
