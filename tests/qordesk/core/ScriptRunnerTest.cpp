/*
 * Tests ScriptRunner, reached through the fixture host's Runner() over its one-creature database.
 * Nothing runs until the rule scripts are loaded. Every script call switches AutoBeingUpdate off
 * for its length and restores it afterwards. A failing text is reported with its own lines, and
 * arguments pass in order. A bare variable name is read without evalExp. Sections marked by
 * "**FuncStart:" and "**FuncEnd:" lines are cut out and evaluated.
 */
#include "ScriptHostFixture.h"

#include "qordesk/core/data/DenyAutoBeingUpdate.h"

#include <functional>

namespace {

using ScriptRunnerTest = ScriptHostFixture;

TEST_F(ScriptRunnerTest, NothingRunsBeforeTheScriptsAreReady)
{
    ScriptRunner &runner = host.Runner();
    QVariant result;
    // Before loading, RunScript reports success but leaves result invalid.
    EXPECT_TRUE(runner.RunScript("1 + 2", &result));
    EXPECT_FALSE(result.isValid());
    EXPECT_FALSE(runner.EvaluateExpression("1 + 2").isValid());
    EXPECT_FALSE(runner.RunScriptSection("S", "**FuncStart:S\n1").isValid());
    // A creature variable asks the scripts, which give nothing yet: an empty text.
    EXPECT_EQ(runner.GetScriptVariable("V_Str"), QVariant(QString()));
    // Fields are read all the same.
    EXPECT_EQ(runner.GetScriptVariable("Hp"), QVariant(30));
    // Returning nothing before loading is not an error.
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(ScriptRunnerTest, EveryScriptCallSuspendsCreatureUpdatesAndRestoresThem)
{
    ASSERT_TRUE(LoadScripts());
    // A native function that returns AutoBeingUpdate as seen from inside a script call.
    host.script2.RegisterFunc(
        "autoUpdate", "Func_i", [](const QVariantList &) { return int(AutoBeingUpdate); });
    // The call saw 0 while it ran, and the flag is true again afterwards.
    EXPECT_EQ(Run("autoUpdate()"), QVariant(0));
    EXPECT_TRUE(AutoBeingUpdate);
    EXPECT_EQ(host.Runner().EvaluateExpression("autoUpdate()"), QVariant(0));
    EXPECT_TRUE(AutoBeingUpdate);

    // Guards nest and restore in reverse order, also around a caller that had it off.
    AutoBeingUpdate = false;
    {
        // The guard saves the flag and clears it, and puts the saved value back when it ends.
        // Tracing this block: the caller's false is saved by outer and then set true; inner saves
        // true and clears it; inner ends and restores true; outer ends and restores false.
        DenyAutoBeingUpdate outer;
        AutoBeingUpdate = true;
        {
            DenyAutoBeingUpdate inner;
            EXPECT_FALSE(AutoBeingUpdate);
        }
        EXPECT_TRUE(AutoBeingUpdate);
    }
    EXPECT_FALSE(AutoBeingUpdate);
}

TEST_F(ScriptRunnerTest, RunScriptReportsAScriptErrorAsFalse)
{
    ASSERT_TRUE(LoadScripts());
    // result starts valid, so the check below shows that a failed run clears it.
    QVariant result = 1;
    EXPECT_FALSE(host.Runner().RunScript("throw new Error('bad roll')", &result));
    EXPECT_FALSE(result.isValid());
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors.at(0).message.contains("bad roll"));
    // A failed script leaves the engine usable for the next run.
    EXPECT_TRUE(host.Runner().RunScript("1"));
}

// A text run through the rule scripts' evalExp (the console's Execute, a report's expression) that fails
// shows its own failing line and the lines around it, however the scripts run it.
TEST_F(ScriptRunnerTest, AFailingTextShowsItsOwnLines)
{
    ASSERT_TRUE(LoadScripts());
    ScriptRunner &runner = host.Runner();
    // Each case holds the failing text, the expected 1-based line, that line's text, and the
    // runner call that runs it.
    const struct
    {
        const char *text;
        int line;
        const char *failing;
        std::function<void(const QString &)> run;
    } cases[] = {
        { "var a = 1;\nvar b = a.c.d;", 2, "var b = a.c.d;",
            [&runner](const QString &text) { runner.RunScript(text); } },
        { "var a = 1;\na.c.d", 2, "a.c.d",
            [&runner](const QString &text) {
                QVariant value;
                runner.RunScript(text, &value);
            } },
        { "1 +\n  noSuchName", 2, "  noSuchName",
            [&runner](const QString &text) { runner.EvaluateExpression(text); } },
        { "var a = 1;\nvar b = a +* 2;", 2, "var b = a +* 2;",
            [&runner](const QString &text) { runner.RunScript(text); } },
    };
    for (const auto &each : cases) {
        SCOPED_TRACE(each.text);
        // The list is cleared for each case, so the count below belongs to this case alone.
        errors.clear();
        each.run(QLatin1String(each.text));
        ASSERT_EQ(errors.size(), 1);
        // The line counts within the given text, not within the loaded library.
        EXPECT_EQ(errors.at(0).line, each.line);
        EXPECT_EQ(errors.at(0).sourceLine, QLatin1String(each.failing));
        // The context holds every line of the text, split at newlines.
        EXPECT_EQ(errors.at(0).context, QString::fromLatin1(each.text).split(u'\n'));
    }
}

TEST_F(ScriptRunnerTest, CallScriptMethodPassesArgumentsInOrder)
{
    ASSERT_TRUE(LoadScripts());
    Run("joinArgs = function (a, b, c) { return [a, b, c].join('|'); }");
    QVariant result;
    // 1, "two" and true arrive as a, b and c in that order and are joined as "1|two|true".
    EXPECT_TRUE(host.Runner().CallScriptMethod(result, "joinArgs", { 1, "two", true }));
    EXPECT_EQ(result, QVariant("1|two|true"));
    // With no arguments, a, b and c are undefined, and join writes undefined as an empty string,
    // which gives "||".
    EXPECT_TRUE(host.Runner().CallScriptMethod(result, "joinArgs"));
    EXPECT_EQ(result, QVariant("||"));
}

TEST_F(ScriptRunnerTest, ABareVariableNameIsReadWithoutEvalExp)
{
    ASSERT_TRUE(LoadScripts());
    // Wraps evalExp so that each text passed to it is recorded in seenTexts.
    Run("seenTexts = []; evalExp = (function (original) {"
        " return function (text) { seenTexts.push(text); return original(text); }; })(evalExp);");
    host.Runner().SetScriptVariable("V_Level", 4);
    // The record is emptied after the set, so only the reads below are counted.
    Run("seenTexts.length = 0");

    // A bare name such as V_Level or Hp is read without going through evalExp.
    EXPECT_EQ(host.Runner().EvaluateExpression("V_Level"), QVariant(4));
    EXPECT_EQ(host.Runner().GetScriptVariable("Hp"), QVariant(30));
    // Only the rule scripts' own variable lookup for the field went through evalExp.
    EXPECT_EQ(Run("seenTexts.indexOf('V_Level') + ',' + seenTexts.indexOf('Hp')"), QVariant("-1,-1"));

    Run("seenTexts.length = 0");
    // An expression with an operator goes through evalExp unchanged, and V_Level + 1 gives 4 + 1 =
    // 5.
    EXPECT_EQ(host.Runner().EvaluateExpression("V_Level + 1"), QVariant(5));
    EXPECT_EQ(Run("seenTexts[0]"), QVariant("V_Level + 1"));
}

// A case label, the section name, the text to cut, and the body expected.
struct SectionCase
{
    const char *what;
    const char *section;
    const char *text;
    const char *expected;
};

TEST_F(ScriptRunnerTest, SectionsAreCutAtTheirMarkers)
{
    // The body begins after the first "**FuncStart:name" line and ends before the "**FuncEnd:name"
    // line, or at the end of the text. A marker must start its line and match the name's case
    // exactly. Any later start marker stays in the body. Carriage returns are dropped, so
    // "a;\r\nb;\r\n" yields "a;\nb;". A missing section gives an empty text.
    const SectionCase cases[] = {
        { "both markers", "OnStart", "**FuncStart:OnStart\na = 1;\nb = 2;\n**FuncEnd:OnStart",
            "a = 1;\nb = 2;" },
        { "another section", "OnExecute", "**FuncStart:OnStart\na = 1;\n**FuncEnd:OnStart", "" },
        { "no end marker", "OnStart", "x\n**FuncStart:OnStart\na = 1;\nb = 2;", "a = 1;\nb = 2;" },
        { "between two sections", "OnExecute",
            "**FuncStart:OnStart\na;\n**FuncEnd:OnStart\n**FuncStart:OnExecute\nb;\n**FuncEnd:OnExecute",
            "b;" },
        { "the first start marker", "S", "**FuncStart:S\na;\n**FuncStart:S\nb;\n**FuncEnd:S",
            "a;\n**FuncStart:S\nb;" },
        { "marker case kept", "OnStart", "**FuncStart:onstart\na;", "" },
        { "marker not trimmed", "OnStart", " **FuncStart:OnStart\na;", "" },
        { "carriage returns", "S", "**FuncStart:S\r\na;\r\nb;\r\n**FuncEnd:S\r\n", "a;\nb;" },
        { "empty section", "S", "**FuncStart:S\n**FuncEnd:S", "" },
    };
    // ScriptSection is static and only cuts text, so no scripts need to be loaded.
    for (const SectionCase &c : cases)
        EXPECT_EQ(ScriptRunner::ScriptSection(c.section, c.text), c.expected) << c.what;
}

TEST_F(ScriptRunnerTest, TheSectionRunnerEvaluatesTheSection)
{
    ASSERT_TRUE(LoadScripts());
    ScriptRunner &runner = host.Runner();
    // A comment ends at its line.
    const QString text = "**FuncStart:OnStart\n// the bonus\nHp + 2;\n**FuncEnd:OnStart\n"
                         "**FuncStart:OnExecute\nStr;\n**FuncEnd:OnExecute";
    // The OnStart body is "// the bonus\nHp + 2;". The comment ends at its line, and Hp 30 + 2
    // gives 32.
    EXPECT_EQ(runner.RunScriptSection("OnStart", text), QVariant(32));
    // The OnExecute body "Str;" reads the creature's Str, which is 18.
    EXPECT_EQ(runner.RunScriptSection("OnExecute", text), QVariant(18));
    // A section that is not in the text gives an invalid value and reports no error.
    EXPECT_FALSE(runner.RunScriptSection("OnEnd", text).isValid());
    EXPECT_TRUE(errors.isEmpty());
}

} // namespace
