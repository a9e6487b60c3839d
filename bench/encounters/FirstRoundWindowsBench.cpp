// "First Round" as the game master starts it from the "Manage Encounter" window and from the "Action!"
// window (goal under 300 ms each): the whole program after a start on the starter campaign, the window
// opened by its command and docked, its button pressed, the questions answered, until the program has
// done the work the press posted. The party fights the wolves; a wolf's condition that ends comes up for
// expiry each time and is left. A script error, a message or a question the run does not expect fails the
// benchmark.

#include "BenchTimes.h"

#include "platform/db/TDatabase.h"
#include "platform/script/TScriptError.h"
#include "platform/sys/DialogHook.h"
#include "qordesk/core/data/TdmDb.h"
#include "qordesk/core/script/ScriptErrorReporter.h"
#include "qordesk/core/script/ScriptFlags.h"
#include "qordesk/creatures/screens/CreatureScreens.h"
#include "qordesk/encounters/screens/EncounterScreens.h"
#include "qordesk/encounters/screens/TformActionExecute.h"
#include "qordesk/encounters/screens/TformEncounterStart.h"
#include "qordesk/shell/PrepareEnvironment.h"
#include "qordesk/shell/ProgramForms.h"
#include "qordesk/shell/TformMain.h"
#include "qordesk/shell/TformSplash.h"
#include "qorparts/QORtoolbar.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>
#include <string>

namespace {

QStringList failures;

bool copyFiles(const QDir &from, const QDir &to)
{
    if (!to.mkpath(QStringLiteral(".")))
        return false;
    for (const QString &file : from.entryList(QDir::Files))
        if (!QFile::copy(from.filePath(file), to.filePath(file)))
            return false;
    return true;
}

// A program folder as the program ships, agreed and with the personal information given.
bool prepareFolder(const QString &folder)
{
    const QDir shipped(QStringLiteral(VELDRAKON_PROGRAM_FOLDER));
    const QDir target(folder);
    for (const char *sub : { "schema", "rules" })
        if (!copyFiles(shipped.filePath(QLatin1String(sub)), target.filePath(QLatin1String(sub))))
            return false;
    for (const char *file : { "qor.js", "Eula.rtf", "Tirvalen.jpg" })
        if (!QFile::copy(shipped.filePath(QLatin1String(file)), target.filePath(QLatin1String(file))))
            return false;
    QFile agreed(target.filePath(QStringLiteral("agreed.dat")));
    QFile personal(target.filePath(QStringLiteral("personal.dat")));
    // Preferences chosen at an earlier start, so the start does not wait on that window.
    QFile preferences(target.filePath(QStringLiteral("qor.cfg")));
    return agreed.open(QIODevice::WriteOnly) && personal.open(QIODevice::WriteOnly)
        && personal.write("GenerateID=300000\nUserID=GM7\n") > 0 && preferences.open(QIODevice::WriteOnly)
        && preferences.write("PrefRememberSelected=true\nPrefEveryStartup=false\nPrefSelected=Standard\nToolbarType=0\n") > 0;
}

// The party of four against the starter's wolves, each on its side.
void setUpEncounter()
{
    TDatabase &db = *dmDb->db;
    db.Execute(QStringLiteral("update being set InEncounter = 0, PlayerEncounter = 0"));
    db.Execute(QStringLiteral("update being set InEncounter = 1, PlayerEncounter = 10 where ID between 2001 and 2004"));
    db.Execute(QStringLiteral("update being set InEncounter = 1, PlayerEncounter = 11 where ID between 2101 and 2104"));
}

// The press of a button, answered as the game master answers: Yes to the question, each window the round
// opens (the encounter set-up, the list of ended conditions) closed. Then the work the press posted.
void pressAndAnswer(const std::function<void()> &press)
{
    static const QStringList closedWindows { QStringLiteral("Generate Encounter"), QStringLiteral("Expiry/Update") };
    DialogHook hook;
    hook.expect(DialogKind::Confirm, DialogResult::Yes);
    for (qsizetype window = 0; window < closedWindows.size(); ++window)
        hook.expect(DialogKind::Window, DialogResult::Cancel);
    press();
    for (const DialogRequest &shown : hook.shown())
        if (shown.kind != DialogKind::Confirm
            && !(shown.kind == DialogKind::Window && closedWindows.contains(shown.caption)))
            failures.append(QStringLiteral("unexpected: ") + describeDialog(shown));
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    formMain->timerTimer();
}

void reportFailures(benchmark::State &state)
{
    if (!failures.isEmpty())
        state.SkipWithError(failures.first().toStdString().c_str());
}

// The window the command opens, and the press of its First Round button; none when it has no such button.
struct Window
{
    const char *command, *caption;
    std::function<QWidget *()> opened;
    std::function<std::function<void()>()> firstRound;
};

void timeFirstRound(benchmark::State &state, const Window &window)
{
    setUpEncounter();
    QWidget *opened = formMain->ExecuteCommand(QLatin1String(window.command)) ? window.opened() : nullptr;
    const std::function<void()> press = opened ? window.firstRound() : nullptr;
    if (!press) {
        state.SkipWithError((std::string(window.caption) + " did not open with a First Round button").c_str());
        return;
    }
    for (auto _ : state)
        pressAndAnswer(press);
    reportFailures(state);
    opened->close();
}

void BM_FirstRoundFromManageEncounter(benchmark::State &state)
{
    timeFirstRound(state,
        { "ActionManage", "\"Manage Encounter\"", []() -> QWidget * { return formEncounterStart; },
            []() -> std::function<void()> {
                for (QPushButton *button : formEncounterStart->tabActions->findChildren<QPushButton *>())
                    if (button->text() == QLatin1String("First Round"))
                        return [button] { button->click(); };
                return nullptr;
            } });
}
BENCHMARK(BM_FirstRoundFromManageEncounter)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_FirstRoundFromActionWindow(benchmark::State &state)
{
    timeFirstRound(state,
        { "ActionScreen", "\"Action!\"", []() -> QWidget * { return formActionExecute; },
            []() -> std::function<void()> {
                for (QAction *action : formActionExecute->tbTurn->actions())
                    if (action->text() == QLatin1String("First Round"))
                        return [action] { action->trigger(); };
                return nullptr;
            } });
}
BENCHMARK(BM_FirstRoundFromActionWindow)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    QTemporaryDir folder;
    if (!folder.isValid() || !prepareFolder(folder.path())) {
        std::fprintf(stderr, "cannot prepare a program folder from %s\n", VELDRAKON_PROGRAM_FOLDER);
        return 1;
    }
    // Every dialog nobody answers and every script error is a failure of the run.
    DialogHook::setFailureHandler([](const QString &message) { failures.append(message); });
    QApplication::setQuitOnLastWindowClosed(false);
    PrepareEnvironment(folder.path());
    auto forms = std::make_unique<ProgramForms>();
    {
        DialogHook quiet;
        forms->Create(folder.path());
        formSplash->timerTimer();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    if (!ScriptReady) {
        std::fprintf(stderr, "the rule scripts did not start\n");
        return 1;
    }
    ScriptErrorReporter::SetHandler([](TDCScripter &, const TScriptError &error) {
        failures.append(QStringLiteral("script error: ") + error.message);
    });
    CreatureScreens::Install();
    EncounterScreens::Install();
    // What the start left to the message loop (the new campaign's figures worked out) is done before the
    // game master reaches for a button.
    for (int pass = 0; pass < 3; ++pass) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }

    BenchTimes times;
    benchmark::RunSpecifiedBenchmarks(&times);
    std::printf("\n");
    for (const auto &[name, caption] : { std::pair { "BM_FirstRoundFromManageEncounter", "\"Manage Encounter\"" },
             std::pair { "BM_FirstRoundFromActionWindow", "\"Action!\"" } }) {
        const double ms = times.seconds(name) * 1e3;
        if (ms > 0)
            std::printf("First Round from %s: %.0f ms (goal under 300 ms: %s)\n", caption, ms,
                ms < 300 ? "met" : "missed");
    }
    {
        DialogHook closing;
        closing.answer(DialogResult::Yes);
        formMain->close();
    }
    forms.reset();
    benchmark::Shutdown();
    for (const QString &failure : std::as_const(failures))
        std::fprintf(stderr, "%s\n", qPrintable(failure));
    return failures.isEmpty() ? 0 : 1;
}
