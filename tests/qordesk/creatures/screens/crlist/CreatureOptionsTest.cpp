// The creature options of the rule scripts: the option lines as the window lists them, the script that
// writes the changed choices, and the window over a creature.

#include "CreatureListFixture.h"
#include "../crspells/StarterCreatureFixture.h"

#include "qordesk/creatures/CreatureOptionLines.h"
#include "qordesk/creatures/screens/TformCreatureOptions.h"

#include "platform/ui/TtsComboGrid.h"
#include "platform/ui/TtsGrid.h"
#include "qordesk/shell/ScreenService.h"

namespace {

// Tests turn the rule scripts' option text into a list of options, build the script that stores
// changed choices on a creature, and drive the options window over the current creature.
// CreatureOptionLines::Parse gives options whose initValue starts equal to their choice.
// WriteScript compares the two, writes one setVar line for each changed choice, and then sets
// initValue to what it wrote, so a second call writes nothing. The window fixture defines
// g_getCreatureOptions in the script engine before each test, and the window lists those lines for
// the creature the list stands on.
TEST(CreatureOptionLinesTest, LinesBecomeOptionsWithTheirTypesAndShownChoices)
{
    // One line of option text, with the variable, option name, shown choice and type letter that
    // Parse is expected to split it into.
    struct Case
    {
        const char *line;
        const char *variable;
        const char *option;
        const char *choice;
        const char *type;
    };
    // Traced from the rows: on a B line, false or 0 shows as No, and Yes or an empty value shows
    // as Yes; spaces around the line and around the '=' are dropped; text after the first '=' is
    // kept whole, so "a=b" stays one choice; a line without a type letter and underscore gets no
    // type, and "short" gets no option name either; a line with no '=' keeps only its trimmed
    // text, as the choice.
    const Case cases[] = {
        { "opt01B_Power Attack=false", "opt01B_Power Attack", "Power Attack", "No", "B" },
        { "  opt02B_Dodge = Yes ", "opt02B_Dodge", "Dodge", "Yes", "B" },
        { "opt03B_Rage=0", "opt03B_Rage", "Rage", "No", "B" },
        { "opt04B_Blind=", "opt04B_Blind", "Blind", "Yes", "B" },
        { "opt05N_Fighting Defensively=2", "opt05N_Fighting Defensively", "Fighting Defensively", "2", "N" },
        { "opt06 Notes=a=b", "opt06 Notes", "Notes", "a=b", "" },
        { "short=1", "short", "", "1", "" },
        { " opt07B_Dodge yes ", "", "", "opt07B_Dodge yes", "" },
    };
    QStringList lines;
    for (const Case &c : cases)
        lines << QLatin1String(c.line);
    // The lines are joined with CRLF and end in two newlines, so the test checks that Windows line
    // ends are read and that trailing empty lines add no option, since the count must stay eight.
    const QList<CreatureOption> options = CreatureOptionLines::Parse(lines.join("\r\n") + "\n\n");
    ASSERT_EQ(options.size(), std::size(cases));
    for (int i = 0; i < options.size(); ++i) {
        SCOPED_TRACE(cases[i].line);
        EXPECT_EQ(options[i].variable, cases[i].variable);
        EXPECT_EQ(options[i].option, cases[i].option);
        EXPECT_EQ(options[i].choice, cases[i].choice);
        EXPECT_EQ(options[i].varType, cases[i].type);
        // Each parsed option starts unchanged, with its initValue equal to its shown choice;
        // WriteScript compares against that value later.
        EXPECT_EQ(options[i].initValue, options[i].choice);
    }
    // A B option offers Yes and No, an N option with no limit offers 0 to 4, and an untyped option
    // offers no list.
    EXPECT_EQ(CreatureOptionLines::Choices("B"), (QStringList { "Yes", "No" }));
    EXPECT_EQ(CreatureOptionLines::Choices("N"), (QStringList { "0", "1", "2", "3", "4" }));
    EXPECT_TRUE(CreatureOptionLines::Choices("").isEmpty());
}

// A number option the rules limit (Power Attack: the base attack bonus) offers 0 up to its most, and a typed number
// past it is written, and shown, as the most.
TEST(CreatureOptionLinesTest, ANumberChoiceGoesUpToTheMostTheRulesAllow)
{
    // A most of -1 gives the 0 to 4 list, 0 leaves only "0", and 6 stretches the list past 4 to
    // seven entries.
    const struct
    {
        int most;
        QStringList choices;
    } cases[] = { { -1, { "0", "1", "2", "3", "4" } }, { 0, { "0" } }, { 1, { "0", "1" } },
        { 6, { "0", "1", "2", "3", "4", "5", "6" } } };
    for (const auto &c : cases)
        EXPECT_EQ(CreatureOptionLines::Choices("N", c.most), c.choices) << c.most;
    // A B option ignores the most.
    EXPECT_EQ(CreatureOptionLines::Choices("B", 1), (QStringList { "Yes", "No" }));

    QList<CreatureOption> options = CreatureOptionLines::Parse("V_Op_N_Power Attack=0\nV_Op_N_Free=0\n");
    // Only Power Attack gets a most, of 1. Both options get the typed choice 7, which differs from
    // the parsed 0, so both are written.
    options[0].most = 1;
    options[0].choice = "7";
    options[1].choice = "7";
    // WriteScript takes the options by reference. It clamps 7 down to 1 and writes that back into
    // choice and initValue, as the last two checks read.
    const CreatureOptionLines::Written written = CreatureOptionLines::WriteScript(options, 7);
    EXPECT_TRUE(written.script.contains("c.setVar( \"V_Op_N_Power Attack\", 1);")) << written.script.toStdString();
    EXPECT_TRUE(written.script.contains("c.setVar( \"V_Op_N_Free\", 7);")) << "an option without a most is written as typed";
    EXPECT_EQ(options[0].choice, "1");
    EXPECT_EQ(options[0].initValue, "1");
}

TEST(CreatureOptionLinesTest, OnlyChangedChoicesAreWrittenAndTypedTextNeverBecomesCode)
{
    // Five options of different kinds, all just parsed and so unchanged, which leaves the first
    // WriteScript nothing to write.
    QList<CreatureOption> options = CreatureOptionLines::Parse(
        "opt01B_Power Attack=false\nopt02N_Defence=1\nopt03 Name=x\nopt04 Bonus=1\nopt05N_Count=0\n");
    EXPECT_TRUE(CreatureOptionLines::WriteScript(options, 7).script.isEmpty()) << "nothing changed";

    // Each change picks a different writing rule. Yes on a B option becomes true. A number on an N
    // option is written bare. Text on an untyped option is written as a quoted string with its
    // quotes escaped, so the typed script never runs. " 2.5" on an untyped option is written as
    // the bare number. A non-number on an N option is refused.
    options[0].choice = "Yes";
    options[1].choice = "3";
    options[2].choice = "\"); evil(); (\"";
    options[3].choice = " 2.5";
    options[4].choice = "many";
    const CreatureOptionLines::Written written = CreatureOptionLines::WriteScript(options, 7);
    // The script opens the record of creature 7 and sets one var for each changed option, in list
    // order. It ends by recalculating the creature's modifiers. The refused Count option gets no
    // line.
    EXPECT_EQ(written.script,
        "var c = global.Creatures.getRecord(7)\n;"
        "c.setVar( \"opt01B_Power Attack\", true);\n"
        "c.setVar( \"opt02N_Defence\", 3);\n"
        "c.setVar( \"opt03 Name\", \"\\\"); evil(); (\\\"\");\n"
        "c.setVar( \"opt04 Bonus\", 2.5);\n"
        "; c.modItems.calcMods();");
    // Refused options are reported by their option name, not by their variable name.
    EXPECT_EQ(written.refused, QStringList { "Count" });
    EXPECT_EQ(options[4].choice, "0") << "a refused choice shows its value again";
    // Written choices become the new initValue, so the list counts as unchanged again.
    EXPECT_EQ(options[0].initValue, "Yes");
    EXPECT_TRUE(CreatureOptionLines::WriteScript(options, 7).script.isEmpty())
        << "a second Update writes nothing";
}

// Window tests on the creature list fixture, with the campaign's rules replaced by a fixed text of
// two option lines.
class TformCreatureOptionsTest : public CreatureListFixture
{
protected:
    void SetUp() override
    {
        // The base SetUp runs first, since the rule function is then defined through its script
        // manager.
        CreatureListFixture::SetUp();
        // The rules of this campaign offer two options.
        ASSERT_TRUE(manager->RunScript("g_getCreatureOptions = function () { return \"opt01B_Power "
                                       "Attack=false\\nopt02N_Defence=1\"; };"));
    }
};

TEST_F(TformCreatureOptionsTest, ListsTheCurrentCreaturesOptionsAndWritesTheChangedOnes)
{
    // Data row 2 is creature 502, as the var and flag checks below read it.
    grid().SetCurrentDataRow(2);
    auto *window = qobject_cast<TformCreatureOptions *>(
        ScreenService::ShowScreen(QStringLiteral("TformCreatureOptions"), false, true));
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), "Option Selection");
    TtsGrid &options = *window->grid;
    // There is one grid row for each of the two option lines, and the variable name sits in a
    // column the user does not see.
    ASSERT_EQ(options.Rows(), 2);
    EXPECT_EQ(options.Cell(TformCreatureOptions::colOption, 1), "Power Attack");
    EXPECT_EQ(options.Cell(TformCreatureOptions::colChoice, 1), "No");
    EXPECT_FALSE(options.Col(TformCreatureOptions::colVariable)->Visible());

    TtsComboGrid combo;
    // The combo for row 2, Defence, an N option without a most, lists 0 to 4: five rows, the last
    // one holding "4".
    window->gridComboInit(combo, TformCreatureOptions::colChoice, 2);
    EXPECT_EQ(combo.Grid()->Rows(), 5);
    EXPECT_EQ(combo.Grid()->Cell(1, 5), "4");

    // All of creature 502's recalc flags are cleared first, so the 0x11 bits seen after Update can
    // only have come from Update.
    RecalcQueue::Program().SetFlags(502, 0xFFFFFFFFu, false);
    options.SetCell(TformCreatureOptions::colChoice, 1, "Yes");
    // Update writes the changed Power Attack choice into the creature's script record, where
    // getVar reads it back as the boolean true. It also makes "Yes" the row's initial value.
    window->butUpdateClick();
    QVariant set;
    ASSERT_TRUE(manager->RunScript("global.Creatures.getRecord(502).getVar(\"opt01B_Power Attack\")", &set));
    EXPECT_EQ(set, QVariant(true));
    EXPECT_EQ(RecalcQueue::Program().Flags(502) & 0x11u, 0x11u);
    EXPECT_EQ(options.Cell(TformCreatureOptions::colInitValue, 1), "Yes");

    // A change of the creature's Vars, and another creature, reload the list and drop a choice not yet
    // written.
    options.SetCell(TformCreatureOptions::colChoice, 2, "4");
    dmDb->tabBeing->Edit();
    dmDb->tabBeing->FieldByName("Vars")->SetAsString("V_Note=1");
    dmDb->tabBeing->Post();
    // The Vars edit reloaded the list from the creature, so the unwritten 4 is back to the stored
    // 1.
    EXPECT_EQ(options.Cell(TformCreatureOptions::colChoice, 2), "1");
    options.SetCell(TformCreatureOptions::colChoice, 2, "4");
    // Moving the list to another creature reloads the window as well, which drops the 4 again.
    grid().SetCurrentDataRow(3);
    EXPECT_EQ(options.Cell(TformCreatureOptions::colChoice, 2), "1");
    window->close();
}

TEST_F(TformCreatureOptionsTest, ANumberChoiceOffersUpToTheMostTheRulesGive)
{
    // The rule function g_getCreatureOptionMost is asked by variable name and gives Defence a most
    // of "2".
    ASSERT_TRUE(manager->RunScript("g_getCreatureOptionMost = function (name) { return name === \"opt02N_Defence\" ? "
                                   "\"2\" : \"\"; };"));
    grid().SetCurrentDataRow(2);
    auto *window = qobject_cast<TformCreatureOptions *>(
        ScreenService::ShowScreen(QStringLiteral("TformCreatureOptions"), false, true));
    ASSERT_NE(window, nullptr);
    // The combo is built after Cancel and still keeps to the most.
    window->butCancelClick();
    TtsComboGrid combo;
    window->gridComboInit(combo, TformCreatureOptions::colChoice, 2);
    // With a most of 2 the Defence combo offers 0, 1 and 2: three rows, the last one "2".
    ASSERT_EQ(combo.Grid()->Rows(), 3);
    EXPECT_EQ(combo.Grid()->Cell(1, 3), "2");
    window->close();
}

// With the shipped rules on the starter campaign: the fighter's Power Attack changed from 1 to 0 and written
// shows the stored choice at once, and goes on showing it when the list is loaded again.
class CreatureOptionsOnTheStarterCampaignTest : public StarterCreatureFixture
{
};

TEST_F(CreatureOptionsOnTheStarterCampaignTest, AnOptionWrittenShowsTheStoredChoice)
{
    const int fighter = 2001;
    // The fighter's Vars get a single line, closed by CR LF, that gives Power Attack the value 1.
    gameData->db->Execute(
        QStringLiteral("update being set Vars = 'V_Op_N_Power Attack=1' || char(13, 10) where ID = %1").arg(fighter));
    // The list is moved to the fighter and the table is refreshed before the window is made, so
    // the window reads the new Vars.
    choose(fighter);
    gameData->tabBeing->Refresh();
    TformCreatureOptions window;
    TtsGrid &options = *window.grid;
    // The row is looked up by option name because the shipped rules decide which options come
    // before it. A row of 0 means it was not found.
    int row = 0;
    for (int at = 1; at <= options.Rows(); ++at)
        if (options.Cell(TformCreatureOptions::colOption, at) == "Power Attack")
            row = at;
    ASSERT_GT(row, 0);
    EXPECT_EQ(options.Cell(TformCreatureOptions::colChoice, row).toString(), "1");

    options.SetCell(TformCreatureOptions::colChoice, row, "0");
    window.butUpdateClick();
    // After Update the fighter's stored Vars hold Power Attack at 0.
    EXPECT_EQ(count("being", QStringLiteral("ID = %1 and Vars like '%V_Op_N_Power Attack=0%'").arg(fighter)), 1);
    EXPECT_EQ(options.Cell(TformCreatureOptions::colChoice, row).toString(), "0");
    window.butCancelClick();
    EXPECT_EQ(options.Cell(TformCreatureOptions::colChoice, row).toString(), "0");
}

} // namespace
