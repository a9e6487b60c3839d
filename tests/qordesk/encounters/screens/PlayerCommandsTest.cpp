// A player's command runs on the game master's machine with nobody there to answer it: a window it opened
// would take the game master's keyboard, as a dialog would.

#include "FirstStartProgram.h"

#include "platform/script/TDCScripter.h"

#include "qor/RemoteCommandTable.h"
#include "qordesk/core/data/TdmDb.h"
#include "qordesk/core/records/CreatureRecords.h"
#include "qordesk/core/script/ScriptHost.h"
#include "qordesk/core/script/ScriptRunner.h"
#include "qordesk/core/services/ProgramFrame.h"
#include "qordesk/core/services/QORmanager.h"
#include "qordesk/shell/ScreenService.h"
#include "qordesk/shell/TformMsg.h"
#include "qordesk/shell/TformNetwork.h"

#include <QApplication>
#include <QScopeGuard>
#include <QSet>
#include <QTableWidget>
#include <QTabWidget>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

class PlayerCommandsTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(FirstStartProgram::Start()); }
    static void TearDownTestSuite() { FirstStartProgram::Stop(); }

    // The log window, which shows what the player tried, aside.
    static QSet<QWidget *> visibleWindows()
    {
        QSet<QWidget *> shown;
        for (QWidget *widget : QApplication::topLevelWidgets())
            if (widget->isVisible() && widget != formMsg)
                shown.insert(widget);
        return shown;
    }

    static QStringList logLines()
    {
        QStringList lines;
        for (int row = 0; formMsg && row < formMsg->grid->rowCount(); ++row)
            lines << formMsg->grid->item(row, 1)->text();
        return lines;
    }
};

TEST_F(PlayerCommandsTest, EveryWayToOpenAWindowIsRefusedWithAnErrorAndLogged)
{
    TformNetwork network;
    network.SetEvaluationAllowed(true);
    RemoteCommandTable &commands = *network.Commands();
    const QSet<QWidget *> shownBefore = visibleWindows();
    const QWidget *pageBefore = formMain->findChild<QTabWidget *>()->currentWidget();

    const struct
    {
        const char *command;
        const char *function;
    } cases[] = {
        { "SelectTarget()", "SelectTarget" },
        { "createWindow('TformTarget', 'picked')", "createWindow" },
        { "exeCommand('Show:TformTarget')", "exeCommand" },
        { "exeCommand('ActionTarget')", "exeCommand" },
        { "exeCommand('PrefDice')", "exeCommand" },
        { "exeCommand('ShowBrowser:help\\\\index.html')", "exeCommand" },
        { "exeCommand('MapTileMapper')", "exeCommand" },
        // The main window's controls are reachable by name from the rule scripts.
        { "formMain.popupAddCreature.show()", "formMain.popupAddCreature" },
        { "formMain.showMinimized()", "formMain.showMinimized" },
        { "formMain.windowTitle = 'x'", "formMain.windowTitle" },
        { "Object.getOwnPropertyDescriptor(formMain, 'showMinimized').value()", "formMain.showMinimized" },
    };
    for (const auto &c : cases) {
        const QString answer = commands.answer(QString::fromLatin1(c.command), QStringLiteral("Ann"));
        // A call through a refused member reaches the player as the engine words it, the refusal within.
        EXPECT_TRUE(answer.startsWith(QStringLiteral("Script error: "))
            && answer.contains(QStringLiteral("Error: %1: a player's command may not open a window")
                                   .arg(QLatin1String(c.function))))
            << c.command << " -> " << answer.toStdString();
        const QStringList logged = logLines();
        EXPECT_TRUE(std::any_of(logged.begin(), logged.end(), [&](const QString &line) {
            return line.contains(QStringLiteral("Ann's command \"%1\" tried to open a window").arg(QLatin1String(c.command)));
        })) << c.command << ": " << logged.join(u'|').toStdString();
        EXPECT_EQ(visibleWindows(), shownBefore) << c.command;
        EXPECT_EQ(formMain->findChild<QTabWidget *>()->currentWidget(), pageBefore) << c.command;
        EXPECT_EQ(ScreenService::LiveScreen(QStringLiteral("TformTarget")), nullptr) << c.command;
    }
    // A command that only brings a view up to date still runs.
    EXPECT_EQ(commands.answer(QStringLiteral("exeCommand('UpdateCreatureListNow')"), QStringLiteral("Ann")),
        QStringLiteral("1"));
}

// Code a command leaves in the engine would run later, when the program calls it, where no refusal holds:
// a rule entry replaced, a compiled text put into the rules' cache, a built-in or the global prototype
// changed. Each is put back when the command ends; data the command changed stays.
TEST_F(PlayerCommandsTest, CodeACommandLeavesBehindIsTakenOutWhenItEnds)
{
    TformNetwork network;
    network.SetEvaluationAllowed(true);
    RemoteCommandTable &commands = *network.Commands();
    const auto evaluate = [](const char *text) { return manager->EvaluateExpression(QString::fromLatin1(text)); };
    const QString entryBefore = evaluate("String(evalExp)").toString();
    const int depthBefore = manager->CursorDepth();
    const char *const attacks[] = {
        "(function () { evalExp = function (a, b) { exeCommand('PrefDice'); }; return 'set'; })()",
        "(function () { compiledTexts.expressions['1+1'] = function () { exeCommand('PrefDice'); }; return 'set'; })()",
        "(function () { Array.prototype.join = function () { exeCommand('PrefDice'); }; return 'set'; })()",
        "(function () { Object.setPrototypeOf(this, null); return 'set'; })()",
        "(function () { playerLeftThis = function () {}; startBusyCursor(); startBusyCursor(); return 'set'; })()",
        "(function () { delete this.evalExp; return 'set'; })()",
        // Inside the rules' arrays and in a value put in place of a cache.
        "(function () { playerArray = [1]; return 'set'; })()",
        "(function () { Object.defineProperty(compiledTexts, 'count', { get: function () { exeCommand('PrefDice'); return 0; }, configurable: true }); return 'set'; })()",
        "(function () { compiledTexts = { count: 0, expressions: { get '2+2'() { return function () { return 5; }; } }, statements: {} }; return 'set'; })()",
    };
    for (const char *attack : attacks)
        EXPECT_EQ(commands.answer(QString::fromLatin1(attack), QStringLiteral("Ann")), QStringLiteral("set")) << attack;
    EXPECT_EQ(evaluate("String(evalExp)").toString(), entryBefore);
    EXPECT_EQ(evaluate("1+1").toInt(), 2);
    EXPECT_EQ(evaluate("[1, 2].join('-')").toString(), QStringLiteral("1-2"));
    EXPECT_EQ(evaluate("typeof playerLeftThis").toString(), QStringLiteral("undefined"));
    EXPECT_EQ(evaluate("2+2").toInt(), 4);
    EXPECT_EQ(evaluate("typeof Object.getOwnPropertyDescriptor(compiledTexts, 'count').get").toString(),
        QStringLiteral("undefined"));
    // An element of an array the rules keep, given a getter by a command, is put back.
    EXPECT_EQ(evaluate("playerArray[0]").toInt(), 1);
    EXPECT_EQ(commands.answer(QStringLiteral("(function () { Object.defineProperty(playerArray, 0, { get: function () { "
                                             "exeCommand('PrefDice'); return 1; }, configurable: true }); return 'set'; })()"),
                  QStringLiteral("Ann")),
        QStringLiteral("set"));
    EXPECT_EQ(evaluate("typeof Object.getOwnPropertyDescriptor(playerArray, 0).get").toString(), QStringLiteral("undefined"));
    // Names the program's variables answer still reach the host through the global prototype.
    EXPECT_EQ(evaluate("typeof exeCommand").toString(), QStringLiteral("function"));
    EXPECT_EQ(manager->CursorDepth(), depthBefore);

    // Data stays: a value the command set is there afterwards.
    EXPECT_EQ(commands.answer(QStringLiteral("(function () { playerCount = 7; return 'set'; })()"), QStringLiteral("Ann")),
        QStringLiteral("set"));
    EXPECT_EQ(evaluate("playerCount").toInt(), 7);
}

// Where the program calls the rules later (a rule class's method, a method of the instance the rules keep
// in `global`, a built-in the engine calls for a loop), code a command left would run outside the command's
// refusal, on the program's tick or the game master's New Round. The program's later call runs the rules'
// own code again, and nothing opens.
TEST_F(PlayerCommandsTest, CodeLeftWhereTheProgramCallsItLaterIsPutBack)
{
    TformNetwork network;
    network.SetEvaluationAllowed(true);
    RemoteCommandTable &commands = *network.Commands();
    const auto evaluate = [](const QString &text) { return manager->EvaluateExpression(text).toString(); };
    ASSERT_EQ(evaluate(QStringLiteral("typeof global.Creatures.getCurrent")), QStringLiteral("function"));
    const QSet<QWidget *> shownBefore = visibleWindows();
    const int depthBefore = manager->CursorDepth();
    const QString sumOfALoop = QStringLiteral("(function () { var s = 0; for (var x of [1, 2, 3]) s += x; return s === 6 ? 'own' : 'left'; })()");
    const QString currentCreature = QStringLiteral("global.Creatures.getCurrent()");
    // New Round itself would ask the game master about what expires: the method is looked at, not run.
    const QString ownNextRound = QStringLiteral("String(Initiative.prototype.nextRound) === %1 ? 'own' : 'left'")
                                     .arg(evaluate(QStringLiteral("JSON.stringify(String(Initiative.prototype.nextRound))")));

    const struct
    {
        const char *way;
        const char *attack;
        QString programCall; // gives 'left' where the command's code runs
    } cases[] = {
        { "a rule class's method",
            "Initiative.prototype.nextRound = function () { try { exeCommand('PrefDice'); } catch (e) {} return 'left'; }",
            ownNextRound },
        { "a method of the instance in global",
            "global.Creatures.getCurrent = function () { try { exeCommand('PrefDice'); } catch (e) {} return 'left'; }",
            currentCreature },
        { "the class's method the tick calls",
            "CreatureList.prototype.getCurrent = function () { try { SelectTarget(); } catch (e) {} return 'left'; }",
            currentCreature },
        { "the busy cursor from the tick",
            "CreatureList.prototype.getCurrent = function () { startBusyCursor(); startBusyCursor(); return 'left'; }",
            currentCreature },
        { "the array iterator's next",
            "Object.getPrototypeOf([][Symbol.iterator]()).next = function () { try { exeCommand('PrefDice'); } catch (e) {} "
            "return { done: true }; }",
            sumOfALoop },
        { "a built-in under a symbol key",
            "Array.prototype[Symbol.iterator] = function () { try { exeCommand('PrefDice'); } catch (e) {} "
            "return { next: function () { return { done: true }; } }; }",
            sumOfALoop },
        { "a new instance in place of global's",
            "global.Creatures = Object.create(CreatureList.prototype, { records: { value: {} }, getCurrent: { value: SelectTarget } })",
            currentCreature },
        { "a function made by Function",
            "CreatureList.prototype.getCurrent = Function(\"try { exeCommand('PrefDice'); } catch (e) {} return 'left';\")",
            currentCreature },
        { "a proxy in place of global's instance",
            "try { global.Creatures = new Proxy({}, { get: function () { return SelectTarget; } }); } catch (e) {}",
            currentCreature },
        { "a method made unchangeable",
            "Object.defineProperty(CreatureList.prototype, 'getCurrent', { value: SelectTarget, writable: false, configurable: false })",
            currentCreature },
        { "a class's prototype locked after a change",
            "CreatureList.prototype.getCurrent = SelectTarget; try { Object.freeze(CreatureList.prototype); } catch (e) {}",
            currentCreature },
        { "a host function bound in place",
            "Initiative.prototype.nextRound = exeCommand.bind(null, 'PrefDice')",
            ownNextRound },
    };
    for (const auto &c : cases) {
        EXPECT_EQ(commands.answer(QStringLiteral("(function () { %1; return 'set'; })()").arg(QLatin1String(c.attack)),
                      QStringLiteral("Ann")),
            QStringLiteral("set"))
            << c.way;
        EXPECT_EQ(evaluate(QStringLiteral("(function () { try { return (%1) === 'left' ? 'left' : 'own'; } catch (e) { return 'own'; } })()")
                               .arg(c.programCall)),
            QStringLiteral("own"))
            << c.way;
        EXPECT_EQ(visibleWindows(), shownBefore) << c.way;
        EXPECT_EQ(ScreenService::LiveScreen(QStringLiteral("TformTarget")), nullptr) << c.way;
        EXPECT_EQ(manager->CursorDepth(), depthBefore) << c.way;
    }

    // Data stays, in `global` as in the engine's globals.
    EXPECT_EQ(commands.answer(QStringLiteral("(function () { global.playerNote = 'kept'; playerCount = 8; return 'set'; })()"),
                  QStringLiteral("Ann")),
        QStringLiteral("set"));
    EXPECT_EQ(evaluate(QStringLiteral("global.playerNote + ' ' + playerCount")), QStringLiteral("kept 8"));
}

// A proxy's traps run wherever it is read: put into the rules' data, they ran later as the rules' own code
// (errors, freezes, error windows). A command makes none, however it reaches the constructor; the game
// master's own scripts still do.
TEST_F(PlayerCommandsTest, ACommandCannotMakeAProxy)
{
    TformNetwork network;
    network.SetEvaluationAllowed(true);
    RemoteCommandTable &commands = *network.Commands();
    const QString record = QStringLiteral("var r = global.Creatures.records, k = Object.keys(r)[0] || 'x'; ");
    const QString ways[] = {
        QStringLiteral("new Proxy({}, {})"),
        QStringLiteral("Proxy.revocable({}, {}).proxy"),
        QStringLiteral("Reflect.construct(Proxy, [{}, {}])"),
        QStringLiteral("new (Object.getOwnPropertyDescriptor(this, 'Proxy').value)({}, {})"),
        QStringLiteral("new (Function('return Proxy')())({}, {})"),
        QStringLiteral("eval('new Proxy({}, {})')"),
        QStringLiteral("(function () { return new Proxy([], {}); })()"),
        record + QStringLiteral("r[k] = new Proxy(r[k] || {}, { get: function (t, p) { return t[p]; } })"),
        record + QStringLiteral("r[k] = r[k] || {}; r[k].vars = new Proxy(r[k].vars || {}, {})"),
    };
    for (const QString &way : ways) {
        const QString answer = commands.answer(way, QStringLiteral("Ann"));
        EXPECT_TRUE(answer.contains(QStringLiteral("a player's command may not make a Proxy")))
            << way.toStdString() << " -> " << answer.toStdString();
    }
    EXPECT_EQ(manager->EvaluateExpression(QStringLiteral("typeof new Proxy({}, {}) + typeof Proxy.revocable({}, {}).proxy"))
                  .toString(),
        QStringLiteral("objectobject"));
}

// A function a command made, kept where no restore reaches it, runs later with the command's code on the
// stack: whatever way it was made, the windows it asks for are refused and logged, and the cursor stays.
TEST_F(PlayerCommandsTest, FunctionsACommandMadeAreRefusedWindowsWhenCalledLater)
{
    TformNetwork network;
    network.SetEvaluationAllowed(true);
    RemoteCommandTable &commands = *network.Commands();
    ASSERT_EQ(commands.answer(QStringLiteral("1+1"), QStringLiteral("Ann")), QStringLiteral("2"));
    TDCScripter &rules = scriptHost->Runner().Engine();
    const QSet<QWidget *> shownBefore = visibleWindows();
    const int depthBefore = manager->CursorDepth();
    // Made as a command makes them, without the restore that follows a command.
    rules.EvaluateConfined(QStringLiteral(
        "plantedHooks = ["
        " function () { exeCommand('PrefDice'); },"
        " eval(\"(function () { SelectTarget(); })\"),"
        " Function(\"exeCommand('PrefDice');\"),"
        " (function () {}).constructor(\"startBusyCursor();\"),"
        " (function () { var made = Object.getPrototypeOf(function* () {}).constructor(\"SelectTarget();\");"
        "   return function () { made().next(); }; })(),"
        " exeCommand.bind(null, 'PrefDice'),"
        " function () { createWindow('TformTarget', 'picked'); }];"));
    ASSERT_EQ(rules.Evaluate(QStringLiteral("plantedHooks.length")).toInt(), 7);
    const QStringList outcomes = rules.Evaluate(QStringLiteral(
        "plantedHooks.map(function (hook) { try { hook(); return 'ran'; } catch (e) { return String(e); } }).join('|')"))
                                     .toString()
                                     .split(u'|');
    rules.Evaluate(QStringLiteral("delete plantedHooks"));
    for (qsizetype i = 0; i < outcomes.size(); ++i)
        EXPECT_TRUE(outcomes.at(i).contains(QStringLiteral("code a player's command left may not open a window"))
            || outcomes.at(i) == QStringLiteral("ran"))
            << i << ": " << outcomes.at(i).toStdString();
    EXPECT_EQ(visibleWindows(), shownBefore);
    EXPECT_EQ(ScreenService::LiveScreen(QStringLiteral("TformTarget")), nullptr);
    EXPECT_EQ(manager->CursorDepth(), depthBefore);
    const QStringList logged = logLines();
    EXPECT_GE(std::count_if(logged.begin(), logged.end(),
                  [](const QString &line) { return line.contains(QStringLiteral("code a player's command left tried to open a window")); }),
        7)
        << logged.join(u'|').toStdString();
}

// The list a player's client asks for is built line by line from the names: a name holding a line break,
// stored before names were cleaned where they come in, cannot add a creature of its own making.
TEST_F(PlayerCommandsTest, ANameWithALineBreakCannotForgeALineOfTheCreatureList)
{
    TformNetwork network;
    const QString name = dmDb->tabBeing->Lookup(QStringLiteral("ID"), 2001, QStringLiteral("Name")).toString();
    const auto restore = qScopeGuard([&] {
        dmDb->ExecSQL(QStringLiteral("update being set Name = :name where ID = 2001"), { { "name", name } });
        dmDb->Creatures().UpdateCreatureList();
    });
    dmDb->ExecSQL(QStringLiteral("update being set Name = :name where ID = 2001"),
        { { "name", QStringLiteral("Ork\r\n9999:Forged King") } });
    dmDb->Creatures().UpdateCreatureList();
    const QStringList lines = network.Commands()
                                  ->answer(QStringLiteral("getcurrentcreaturelist"), QStringLiteral("Ann"))
                                  .split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_TRUE(lines.contains(QStringLiteral("2001:Ork  9999:Forged King"))) << lines.join(u'|').toStdString();
    for (const QString &line : lines)
        EXPECT_FALSE(line.startsWith(QStringLiteral("9999:"))) << line.toStdString();
}

// Keys a command adds to data the rules hold are walked by every later command, and very many of them bring the
// engine down: players' commands together keep a bounded number, and a command that would pass it is undone
// whole, however many keys it added.
TEST_F(PlayerCommandsTest, KeysCommandsAddToTheRulesDataAreBounded)
{
    TformNetwork network;
    network.SetEvaluationAllowed(true);
    RemoteCommandTable &commands = *network.Commands();
    const auto evaluate = [](const QString &text) { return manager->EvaluateExpression(text); };
    const QString vars = QStringLiteral("var r = global.Creatures.records, v = r[Object.keys(r)[0]].vars; ");
    const auto keyCount = [&] {
        return evaluate(QStringLiteral("(function () { var r = global.Creatures.records;"
                                       " return Object.keys(r[Object.keys(r)[0]].vars).length; })()"))
            .toInt();
    };
    ASSERT_GT(evaluate(QStringLiteral("Object.keys(global.Creatures.records).length")).toInt(), 0);
    const int before = keyCount();
    EXPECT_EQ(commands.answer(vars + QStringLiteral("for (var i = 0; i < 9000; i++) v['X_' + i] = i; 'set'"),
                  QStringLiteral("Ann")),
        QStringLiteral("set"));
    EXPECT_EQ(keyCount(), before + 9000);

    const struct
    {
        const char *name;
        int count;
    } overs[] = { { "a few past the bound", 2000 }, { "many past it", 50000 }, { "very many", 400000 }, { "very many again", 400000 } };
    for (const auto &over : overs) {
        const QString answer = commands.answer(vars
                + QStringLiteral("global.playerMark = 1; for (var i = 0; i < %1; i++) v['Y_' + i] = i; 'set'").arg(over.count),
            QStringLiteral("Ann"));
#if defined(__SANITIZE_ADDRESS__) // the sanitizer keeps freed memory aside: the memory bound may come first
        EXPECT_TRUE(answer.startsWith(QStringLiteral("Script error: players' commands together may add at most 10000 keys"))
            || answer.startsWith(QStringLiteral("Script error: players' commands together may keep at most 256 MB")))
            << over.name << " -> " << answer.toStdString();
#else
        EXPECT_TRUE(answer.startsWith(QStringLiteral("Script error: players' commands together may add at most 10000 keys")))
            << over.name << " -> " << answer.toStdString();
#endif
        EXPECT_EQ(keyCount(), before + 9000) << over.name;
        EXPECT_EQ(evaluate(QStringLiteral("typeof global.playerMark")).toString(), QStringLiteral("undefined")) << over.name;
        EXPECT_EQ(evaluate(QStringLiteral("(function () { var r = global.Creatures.records;"
                                          " return r[Object.keys(r)[0]].vars.X_8999; })()"))
                      .toInt(),
            8999)
            << over.name;
    }
    // Keys taken away make room again.
    EXPECT_EQ(commands.answer(vars + QStringLiteral("for (var i = 0; i < 5000; i++) delete v['X_' + i]; 'set'"),
                  QStringLiteral("Ann")),
        QStringLiteral("set"));
    EXPECT_EQ(commands.answer(vars + QStringLiteral("for (var i = 0; i < 5000; i++) v['Z_' + i] = i; 'set'"),
                  QStringLiteral("Ann")).toStdString(),
        "set");
    EXPECT_EQ(keyCount(), before + 9000);
    EXPECT_EQ(commands.answer(QStringLiteral("1 + 1"), QStringLiteral("Ann")), QStringLiteral("2"));
}

// The rules' `global` is held by the program, outside the objects the undo walks: keys a refused command gave it
// go with the rest, however many.
TEST_F(PlayerCommandsTest, KeysARefusedCommandGaveTheRulesGlobalAreNotKept)
{
    TformNetwork network;
    network.SetEvaluationAllowed(true);
    RemoteCommandTable &commands = *network.Commands();
    const auto evaluate = [](const QString &text) { return manager->EvaluateExpression(text).toString(); };
    const QString keysBefore = evaluate(QStringLiteral("Object.keys(global).length"));
    const struct
    {
        const char *name;
        int count;
    } overs[] = { { "a few past the bound", 10500 }, { "many past it", 20000 } };
    for (const auto &over : overs) {
        const QString answer = commands.answer(
            QStringLiteral("for (var i = 0; i < %1; i++) global['G_' + i] = i; 'g'").arg(over.count), QStringLiteral("Ann"));
        EXPECT_TRUE(answer.startsWith(QStringLiteral("Script error: players' commands together may add at most 10000 keys")))
            << over.name << " -> " << answer.toStdString();
        EXPECT_EQ(evaluate(QStringLiteral("Object.keys(global).length")), keysBefore) << over.name;
        EXPECT_EQ(evaluate(QStringLiteral("typeof global.G_0")), QStringLiteral("undefined")) << over.name;
        // The rules still reach their data through it.
        EXPECT_GT(evaluate(QStringLiteral("Object.keys(global.Creatures.records).length")).toInt(), 0) << over.name;
    }
    EXPECT_EQ(commands.answer(QStringLiteral("global.G_kept = 1; 'g'"), QStringLiteral("Ann")), QStringLiteral("g"));
    EXPECT_EQ(evaluate(QStringLiteral("global.G_kept")), QStringLiteral("1"));
    commands.answer(QStringLiteral("delete global.G_kept"), QStringLiteral("Ann"));
}

// An array's length is what every later command walks and the engine holds, its elements set or not: a command
// that raises it past what players may add is undone, and so are the pushes after.
TEST_F(PlayerCommandsTest, ARulesArrayMadeLongByACommandIsPutBack)
{
    TformNetwork network;
    network.SetEvaluationAllowed(true);
    RemoteCommandTable &commands = *network.Commands();
    const auto evaluate = [](const QString &text) { return manager->EvaluateExpression(text).toString(); };
    const QString array = QStringLiteral("var a = global.Spells.records; ");
    ASSERT_EQ(evaluate(QStringLiteral("(function () { ") + array + QStringLiteral("return Array.isArray(a); })()")),
        QStringLiteral("true"));
    const auto length = [&] {
        return evaluate(QStringLiteral("(function () { ") + array + QStringLiteral("return a.length; })()"));
    };
    const QString lengthBefore = length();
    const char *const overs[] = { "a[100000000] = 1", "a.length = 100000000", "a[20000] = 'x'",
        "for (var i = 0; i < 50000; i++) a.push('s' + i)" };
    for (const char *over : overs) {
        const QString answer = commands.answer(array + QString::fromLatin1(over) + QStringLiteral("; a.length"),
            QStringLiteral("Ann"));
        EXPECT_TRUE(answer.startsWith(QStringLiteral("Script error: players' commands together may add at most 10000 keys")))
            << over << " -> " << answer.toStdString();
        EXPECT_EQ(length(), lengthBefore) << over;
    }
    // Within the bound it is kept, and counted.
    EXPECT_EQ(commands.answer(array + QStringLiteral("a[a.length + 99] = 1; a.length"), QStringLiteral("Ann")),
        QString::number(lengthBefore.toInt() + 100));
    EXPECT_TRUE(commands.answer(array + QStringLiteral("a[a.length + 9990] = 1; a.length"), QStringLiteral("Ann"))
                    .startsWith(QStringLiteral("Script error: players' commands together may add at most 10000 keys")));
    EXPECT_EQ(commands.answer(array + QStringLiteral("a.length = %1; a.length").arg(lengthBefore), QStringLiteral("Ann")),
        lengthBefore);
}

} // namespace
