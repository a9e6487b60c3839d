/*
 * Tests for the shell's script tools: the list-choice dialog, the script error window, the
 * expression console and the game inspector. Each test drives one of them against a real
 * TDCScripter engine or plain data. A DialogHook, set up before any modal window opens, answers
 * that window with a fixed result, so a call such as ChooseFromList or ShowError returns at once.
 * The tests read the outcome back from the window's widgets or from the engine.
 */
#include "qordesk/shell/TformExpression.h"
#include "qordesk/shell/TformGameInspector.h"
#include "qordesk/shell/TformScripChoose.h"
#include "qordesk/shell/TformScripDebug.h"

#include "platform/script/TDCScripter.h"
#include "platform/script/TScriptValues.h"
#include "platform/sys/DialogHook.h"

#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

// Reads the dialog's list in row order, so a test sees the order the user is shown rather than the
// order of the text.
QStringList listed(const TformScripChoose &dialog)
{
    QStringList texts;
    for (int row = 0; row < dialog.list->count(); ++row)
        texts.append(dialog.list->item(row)->text());
    return texts;
}

TEST(ScriptChoiceTest, TheAnswerIsTheItemsPlaceInTheTextEvenWhenShownSorted)
{
    TformScripChoose dialog;
    // With the last argument true the items are shown sorted: "b:a:c" lists as a, b, c.
    dialog.Fill("Pick", "b:a:c", true);
    EXPECT_EQ(listed(dialog), QStringList({ "a", "b", "c" }));

    DialogHook hook;
    // The hook closes the window with "a" picked. "a" is at place 1 in "b:a:c", counting from 0,
    // so the answer is 1, not its row 0 in the sorted list.
    hook.expect(DialogKind::Window, DialogResult::Ok, QStringLiteral("a"));
    EXPECT_EQ(ChooseFromList("Pick", "b:a:c", 1), 1);
    hook.expect(DialogKind::Window, DialogResult::Ok, QStringLiteral("c"));
    // "c" is third in the text, so the answer is 2, whatever the third argument.
    EXPECT_EQ(ChooseFromList("Pick", "b:a:c", 0), 2);
    // Without a choice of the user's the first item stands selected.
    hook.expect(DialogKind::Window, DialogResult::Ok);
    EXPECT_EQ(ChooseFromList("Pick", "b:a:c", 0), 0);
}

TEST(ScriptChoiceTest, EmptyPartsAreLeftOutAndCancellingGivesMinusOne)
{
    TformScripChoose dialog;
    // " : x : " splits into three parts. The two blank ones are dropped and the spaces around "x"
    // are trimmed, so one item is left.
    dialog.Fill("Pick", " : x : ", false);
    EXPECT_EQ(listed(dialog), QStringList({ "x" }));

    DialogHook hook;
    hook.expect(DialogKind::Window, DialogResult::Cancel);
    // Cancel gives -1 even when there is an item that could have been picked.
    EXPECT_EQ(ChooseFromList("Pick", " : x : ", 0), -1);
    hook.expect(DialogKind::Window, DialogResult::Ok);
    // With every part blank there is nothing to pick, so even Ok gives -1.
    EXPECT_EQ(ChooseFromList("Pick", " : ", 0), -1);
}

// Builds a script whose line N reads "var vN = N;", joined by newlines with none after the last.
// Any line can then be checked by its number.
QString numberedScript(int lines)
{
    QStringList text;
    for (int line = 1; line <= lines; ++line)
        text.append(QStringLiteral("var v%1 = %1;").arg(line));
    return text.join(u'\n');
}

TEST(ScriptErrorWindowTest, TheLinesAroundTheFailingOneAreListedWithTheirNumbers)
{
    struct Case
    {
        int lines;
        int failing;
        const char *first;
        const char *last;
        int count;
    };
    const Case cases[] = {
        { 5, 3, "0001:  var v1 = 1;", "0005:  var v5 = 5;", 5 },
        { 100, 50, "0041:  var v41 = 41;", "0060:  var v60 = 60;", 20 },
        { 100, 1, "0001:  var v1 = 1;", "0011:  var v11 = 11;", 11 },
    };
    for (const Case &c : cases) {
        const QStringList shown = TformScripDebug::NumberedLines(numberedScript(c.lines), c.failing);
        // The failing line is streamed into the message, so a broken case can be told apart from
        // the others.
        ASSERT_EQ(shown.size(), c.count) << c.failing;
        EXPECT_EQ(shown.first(), c.first);
        EXPECT_EQ(shown.last(), c.last);
    }
}

TEST(ScriptErrorWindowTest, AnErrorOfTheScriptFillsTheWindowAndCountsAsHandled)
{
    TDCScripter engine;
    engine.SetScript(numberedScript(4) + "\nundefinedName + 1;\n");
    TScriptError error;
    // The handler copies the reported error out of the engine. The test needs that copy to hand to
    // the window.
    engine.SetOnError([&error](TDCScripter &, const TScriptError &e) { error = e; });
    engine.Run();
    ASSERT_FALSE(error.IsEmpty());

    DialogHook hook;
    // Answers the window that ShowError opens, so the call returns without a user.
    hook.expect(DialogKind::Window, DialogResult::Ok);
    TformScripDebug window;
    bool handled = false;
    // ShowError sets handled through its last argument.
    window.ShowError(engine, error, handled);
    EXPECT_TRUE(handled);
    EXPECT_EQ(window.edLine->text(), "5");
    EXPECT_TRUE(window.edError->text().contains("undefinedName"));
    EXPECT_TRUE(window.memo->toPlainText().contains("0005:  undefinedName + 1;"));
    // "Show Source" replaces the numbered excerpt with the script from its first line.
    window.butShowSourceClick();
    EXPECT_TRUE(window.memo->toPlainText().startsWith("0001:  var v1 = 1;"));
}

TEST(ScriptErrorWindowTest, AnErrorOfATextHandedToTheEngineNeverListsTheScriptsLines)
{
    TDCScripter engine;
    engine.SetScript(numberedScript(30));
    // The script must run cleanly first, so that the only error caught is the one from Evaluate.
    ASSERT_TRUE(engine.Run());
    TScriptError error;
    engine.SetOnError([&error](TDCScripter &, const TScriptError &e) { error = e; });
    engine.Evaluate("undefinedThing + 1");
    ASSERT_FALSE(error.IsEmpty());
    // The error must not be tied to the script's file name. That is the case this test is about.
    ASSERT_NE(error.fileName, TDCScripter::ScriptFileName);

    DialogHook hook;
    hook.expect(DialogKind::Window, DialogResult::Ok);
    TformScripDebug window;
    bool handled = false;
    window.ShowError(engine, error, handled);
    // None of the script's lines may show up for an error that came from the evaluated text.
    EXPECT_FALSE(window.memo->toPlainText().contains("var v1 = 1;"));
}

// A text run through the script's own eval, as the console's Execute runs a typed text: the window shows
// the failing line of that text and its lines around it with their numbers, "Show Source" the same lines.
TEST(ScriptErrorWindowTest, AnErrorOfATextRunThroughEvalListsThatTextsLinesWithTheirNumbers)
{
    TDCScripter engine;
    // evalExp hands its argument to the script's own eval, so the failing code is the typed text,
    // not the script.
    engine.SetScript("function evalExp(text) {\n    return eval(text);\n}\n");
    ASSERT_TRUE(engine.Run());
    TScriptError error;
    engine.SetOnError([&error](TDCScripter &, const TScriptError &e) { error = e; });
    const QString typed = numberedScript(24) + "\nnull.x;";
    {
        // The EvalSource lives only inside this block, around the call, and is gone before the
        // window reads the error.
        const TDCScripter::EvalSource source(engine, typed);
        engine.CallFunction("evalExp", { typed });
    }
    ASSERT_FALSE(error.IsEmpty());

    DialogHook hook;
    hook.expect(DialogKind::Window, DialogResult::Ok);
    TformScripDebug window;
    bool handled = false;
    window.ShowError(engine, error, handled);
    EXPECT_EQ(window.edLine->text(), "25");
    EXPECT_EQ(window.edSrcLine->text(), "null.x;");
    const QStringList shown = window.memo->toPlainText().split(u'\n');
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_EQ(shown.first(), "0016:  var v16 = 16;");
    EXPECT_EQ(shown.last(), "0025:  null.x;");
    window.butShowSourceClick();
    EXPECT_EQ(window.memo->toPlainText().split(u'\n'), shown);
}

TEST(ExpressionConsoleTest, ValuesAreShownAsTextNullAndObjectsAsTheirMarks)
{
    QObject object;
    // Each value is paired with the text the console must show for it. An empty QVariant shows as
    // an empty string, and a QObject pointer shows as "(Display error)".
    const std::pair<QVariant, const char *> cases[] = {
        { TScriptValues::Null(), "(NULL)" },
        { QVariant(42), "42" },
        { QVariant(QStringLiteral("Elf")), "Elf" },
        { QVariant(), "" },
        { QVariant::fromValue(&object), "(Display error)" },
    };
    for (const auto &[value, shown] : cases)
        EXPECT_EQ(TformExpression::DisplayText(value), shown);
}

// The designer engine's hot key starts its script; pressed while that script runs (a dialog it opened
// lets the keyboard through) it stops it.
TEST(ExpressionConsoleTest, TheDesignersHotKeyStartsItsScriptAndStopsItWhileItRuns)
{
    TDCScripter designer;
    designer.SetScript("var started = 1;");
    // The engine is not running yet, so this press runs the script and defines started.
    TformExpression::StartStopDesigner(designer);
    EXPECT_EQ(designer.Evaluate("started"), QVariant(1));

    // A host function that presses the hot key from inside the running script. This is the second
    // press, which must stop it.
    designer.RegisterFunc("pressHotKey", "Func_i", [&designer](const QVariantList &) {
        TformExpression::StartStopDesigner(designer);
        return QVariant(0);
    });
    designer.SetScript("var before = 1; pressHotKey(); var after = 1;");
    TformExpression::StartStopDesigner(designer);
    // The stop leaves the engine failed. "after" is never declared, because the script ended at
    // the press.
    EXPECT_TRUE(designer.Failed());
    EXPECT_EQ(designer.Evaluate("typeof after"), QVariant(QStringLiteral("undefined")));
}

// The hidden controls work on the console's engine: the designer's ("User", the first choice) or the
// rule engine ("Internal").
TEST(ExpressionConsoleTest, TheHiddenControlsWorkOnTheConsolesEngine)
{
    TDCScripter designer;
    TDCScripter rules;
    rules.SetScript("var ruleText = 1;");
    ASSERT_TRUE(rules.Run());
    // A console over both engines, the designer's and the rule engine.
    TformExpression console(nullptr, &designer, &rules);
    console.show();
    // Every listed control must stay hidden after show(). The message names the one that is not.
    for (QWidget *hidden : std::initializer_list<QWidget *> { console.memo, console.butUpdate,
             console.butCalculate, console.butRun, console.butReload, console.radInternal, console.radUser })
        EXPECT_FALSE(hidden->isVisible()) << hidden->objectName().toStdString();
    EXPECT_EQ(console.ConsoleEngine(), &designer);
    EXPECT_TRUE(console.radUser->isChecked());
    EXPECT_TRUE(console.memo->toPlainText().contains("function testExpr()"));

    // Update: the memo becomes the engine's script and runs; Run runs it again from the start.
    console.memo->setPlainText("var made = 6 * 7;");
    console.butUpdateClick();
    EXPECT_EQ(designer.Evaluate("made"), QVariant(42));
    // made is reset so that Run can be seen to rebuild it from the start of the script.
    designer.Evaluate("made = 1");
    console.butRunClick();
    EXPECT_EQ(designer.Evaluate("made"), QVariant(42));

    // Calculate shows the value, Null as such.
    console.SetCalculator([](const QString &text) {
        return text == "nothing" ? TScriptValues::Null() : QVariant(QStringLiteral("value of ") + text);
    });
    for (const auto &[typed, shown] : { std::pair { "x", "value of x" }, { "nothing", "(NULL)" } }) {
        console.edExpr->setPlainText(QLatin1String(typed));
        console.butCalculateClick();
        EXPECT_EQ(console.edResult->text(), shown);
    }

    // Load Script with "User" reads the chosen file.
    QTemporaryDir folder;
    const QString file = folder.filePath("user.js");
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("var fromFile = 3;");
    }
    // Replaces the file dialog with the temporary file's path.
    console.SetFileChooser([&file] { return file; });
    console.butReloadClick();
    EXPECT_EQ(console.memo->toPlainText(), "var fromFile = 3;");

    // "Internal": the rule engine with its script; Load Script shows that script again.
    console.radInternal->setChecked(true);
    // The click handler is called by hand after the check changes.
    console.radInternalClick();
    EXPECT_EQ(console.ConsoleEngine(), &rules);
    EXPECT_EQ(console.memo->toPlainText(), rules.Script());
    console.memo->clear();
    console.butReloadClick();
    EXPECT_EQ(console.memo->toPlainText(), rules.Script());
    console.radUser->setChecked(true);
    console.radInternalClick();
    EXPECT_EQ(console.ConsoleEngine(), &designer);
    // Back on "User", the memo shows the designer engine's script as Update left it, not the file
    // text loaded into the memo before.
    EXPECT_EQ(console.memo->toPlainText(), "var made = 6 * 7;");
}

} // namespace

namespace {

// A child's path must read back as script: "list.0" or "feats.Animal Affinity" would be a syntax error
// and the node would show nothing.
TEST(GameInspectorTest, NumbersIndexIdentifiersFollowADotAndOtherNamesAreQuoted)
{
    // The cases show three rules. A plain number with no sign or leading zero ("2", "0") is an
    // index. An identifier ("party", "$x_1") follows a dot. Anything else is quoted, with quotes
    // and backslashes escaped, so "-1" and "007" stay strings.
    const struct
    {
        const char *name;
        const char *path;
    } cases[] = {
        { "2", "global.list[2]" },
        { "0", "global.list[0]" },
        { "party", "global.list.party" },
        { "$x_1", "global.list.$x_1" },
        { "Animal Affinity", "global.list[\"Animal Affinity\"]" },
        { "-1", "global.list[\"-1\"]" },
        { "007", "global.list[\"007\"]" },
        { "Two-Weapon Fighting (Improved)", "global.list[\"Two-Weapon Fighting (Improved)\"]" },
        { "say \"hi\"\\", "global.list[\"say \\\"hi\\\"\\\\\"]" },
    };
    TDCScripter engine;
    engine.SetScript("var global = { list: {} };");
    ASSERT_TRUE(engine.Run());
    for (const auto &each : cases) {
        SCOPED_TRACE(each.name);
        const QString path = TformGameInspector::ChildPath("global.list", QString::fromUtf8(each.name));
        EXPECT_EQ(path, QString::fromUtf8(each.path));
        // The path reaches the member of that very name.
        engine.Evaluate(QStringLiteral("global.list = {}; ") + path + QStringLiteral(" = 5;"));
        EXPECT_EQ(engine.Evaluate(QStringLiteral("Object.keys(global.list).join('|')")).toString(),
            QString::fromUtf8(each.name));
    }
}

TEST(GameInspectorTest, ANodeListsItsPropertiesFunctionsAndObjectMembersAsChildren)
{
    TDCScripter engine;
    // global holds two plain values, one object, one array with one object, and one function.
    engine.SetScript("var global = { round: 3, name: 'Barrow', party: { size: 4 }, list: [ { hp: 7 } ], "
                     "roll: function () { return 1; } };");
    ASSERT_TRUE(engine.Run());
    TformGameInspector inspector;
    inspector.SetEvaluator([&engine](const QString &path) { return engine.Evaluate(path); });
    // Refresh builds the tree with "global" as its root and fills the grids for it.
    inspector.butRefreshClick();
    QTreeWidgetItem *root = inspector.tree->topLevelItem(0);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(inspector.edName->text(), "global");
    QStringList properties;
    for (int row = 0; row < inspector.gridProp->rowCount(); ++row)
        properties.append(
            inspector.gridProp->item(row, 0)->text() + "=" + inspector.gridProp->item(row, 1)->text());
    // Only the plain values become properties. The object and the array become the root's two
    // children, and the function goes to the function grid.
    EXPECT_EQ(properties, QStringList({ "round=3", "name=Barrow" }));
    ASSERT_EQ(inspector.gridFunc->rowCount(), 1);
    EXPECT_EQ(inspector.gridFunc->item(0, 0)->text(), "roll");
    // A function's value is shown as the engine writes it.
    EXPECT_EQ(inspector.gridFunc->item(0, 1)->text(), "function roll() { [native code] }");
    ASSERT_EQ(root->childCount(), 2);

    // The second child is "list", following "party" in the order they were declared.
    QTreeWidgetItem *list = root->child(1);
    EXPECT_EQ(TformGameInspector::PathOf(list), "global.list");
    // Selecting the node lists its children: the array's one element.
    inspector.tree->setCurrentItem(list);
    ASSERT_EQ(list->childCount(), 1);
    inspector.tree->setCurrentItem(list->child(0));
    // The element's path comes from ChildPath, so index 0 reads as "[0]".
    EXPECT_EQ(inspector.edName->text(), "global.list[0]");
    EXPECT_EQ(inspector.gridProp->item(0, 1)->text(), "7");

    // Looking again refreshes the grids and grows no second set of children.
    inspector.tree->setCurrentItem(root);
    // Set on the current root reloads its grids. The child count stays 2.
    inspector.butSetClick();
    EXPECT_EQ(root->childCount(), 2);
}

// The rule objects are made by constructors: the methods their prototype shares are their functions too.
TEST(GameInspectorTest, AnObjectsFunctionsIncludeThoseOfItsPrototype)
{
    TDCScripter engine;
    // acting is the object's own field, and the two round functions live on Turn's prototype.
    engine.SetScript("function Turn() { this.acting = 0; }"
                     "Turn.prototype.firstRound = function () {};"
                     "Turn.prototype.nextRound = function () {};"
                     "var global = { Initiative: new Turn() };");
    ASSERT_TRUE(engine.Run());
    TformGameInspector inspector;
    inspector.SetEvaluator([&engine](const QString &path) { return engine.Evaluate(path); });
    inspector.butRefreshClick();
    QTreeWidgetItem *root = inspector.tree->topLevelItem(0);
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->childCount(), 1);
    inspector.tree->setCurrentItem(root->child(0));
    EXPECT_EQ(inspector.edName->text(), "global.Initiative");
    // The prototype's methods are not counted as properties: only acting is.
    ASSERT_EQ(inspector.gridProp->rowCount(), 1);
    EXPECT_EQ(inspector.gridProp->item(0, 0)->text(), "acting");
    QStringList functions;
    for (int row = 0; row < inspector.gridFunc->rowCount(); ++row)
        functions.append(inspector.gridFunc->item(row, 0)->text());
    EXPECT_EQ(functions, QStringList({ "firstRound", "nextRound" }));
}

} // namespace
