/*
 * Exercises the script host's built-in functions by running script text through the fixture's Run
 * and comparing the QVariant it returns. A DialogHook feeds queued answers to message and input
 * windows and records what each window showed. SetUp loads the scripts and seeds the character
 * variables that the lookup functions read, so every fixture test starts from the same creature
 * state. Script errors collect in the fixture's errors list, which tests expect to be empty or to
 * hold one given message. Some tests call static HostFunctions helpers directly for ability
 * modifiers, table list text and date fields.
 */
#include "ScriptHostFixture.h"

#include "platform/script/TScriptObject.h"
#include "platform/sys/DialogHook.h"
#include "qordesk/core/data/OutsideRows.h"
#include "qordesk/core/script/HostFunctions.h"
#include "qordesk/core/services/DamageEditing.h"
#include "qordesk/core/services/QORmanager.h"
#include "qorparts/data/QroDS.h"

#include <QDateTime>

namespace {

class HostFunctionsTest : public ScriptHostFixture
{
protected:
    void SetUp() override
    {
        ScriptHostFixture::SetUp();
        // ASSERT_TRUE ends SetUp on a failed load, and gtest then skips the test body, so no test
        // runs against a host without its scripts.
        ASSERT_TRUE(LoadScripts());
        ScriptRunner &runner = host.Runner();
        // Mixed case and an immunity entry: the cases below expect ' Blinded ' to match BLINDED
        // and 'fire' to match Immunity_Fire, so condition and immunity lookups trim and ignore
        // case.
        runner.SetScriptVariable("V_conditions", ":Stunned:BLINDED:Immunity_Fire:");
        runner.SetScriptVariable("V_feats", ":Dodge:");
        // Skills are free text, 'Name +bonus' separated by commas; HasSkill is expected to match
        // whole names only, so 'Hide' is found and 'Hid' is not.
        runner.SetScriptVariable("V_Stat_Skills", "Climb +4, Hide +6");
        // Skill bonuses keyed by number as id=bonus between colons, read by SkillBonus: '12' gives
        // 7, '3' gives 5, and the absent '4' gives 0.
        runner.SetScriptVariable("V_skills", ":3=5:12=7:");
    }
};

// Pairs a script expression with the value Run must return; the QVariant holds a string, int or
// bool as each case needs.
struct ResultCase
{
    const char *call;
    QVariant expected;
};

TEST_F(HostFunctionsTest, ResultsWithoutDialogs)
{
    // SizeCategory takes one letter in either case: m gives 0, smaller sizes go up by powers of
    // two (S 1, t 2, d 4, f 8), larger ones down (L -1 to c -8). EnsureCondition('Stunned') gives
    // 1 with no window because Stunned is already in V_conditions.
    const ResultCase cases[] = {
        { "YesNo(0)", "No" },
        { "YesNo(-3)", "Yes" },
        { "SizeCategory('S')", 1 },
        { "SizeCategory('f')", 8 },
        { "SizeCategory('d')", 4 },
        { "SizeCategory('t')", 2 },
        { "SizeCategory('m')", 0 },
        { "SizeCategory('L')", -1 },
        { "SizeCategory('h')", -2 },
        { "SizeCategory('g')", -4 },
        { "SizeCategory('c')", -8 },
        { "SizeCategory('Small')", 0 }, // only single letters count
        { "HasCondition(' Blinded ')", 1 },
        { "HasCondition('Dazed')", 0 },
        { "HasImmunity('fire')", 1 },
        { "HasImmunity('Cold')", 0 },
        { "HasFeat('Dodge')", 1 },
        { "HasFeat('dodge')", 0 }, // feats keep case
        { "HasSkill('Hide')", 1 },
        { "HasSkill('Climb')", 1 },
        { "HasSkill('Hid')", 0 },
        { "SkillBonus('12')", 7 },
        { "SkillBonus('3')", 5 },
        { "SkillBonus('4')", 0 },
        { "EnsureCondition('Stunned', 'why')", 1 },
        { "GetDetails('Spell', 7)", "Requested details for:\r\nSpell (7)\r\n" },
        { "GetDetail('other', -1)", "Requested details for:\r\nother (-1)\r\n" },
        { "GetDetails('item', 5)", "" }, // no such item instance
        { "GetDetails('CREATURE', 5)", "" },
        { "Choose('Pick', 'a:b', 1)", -1 }, // nothing to choose from yet: cancelled
        { "ActionMessage('a', 'b')", 0 },
        { "HasType('x')", 0 },
        { "AttackerHas('x')", 0 },
        { "UpdateStatBlock(1)", 0 },
        { "UpdateItemStats()", 0 },
        { "stateSave('x')", 0 },
        { "stateLoad('x')", 0 },
        { "random(0)", 1 },
        { "random(1)", 1 },
        { "getDbTable('No such table') === null", true },
        { "EM_UNDO + EM_CANUNDO", 397 },
        { "EM_EXLINEFROMCHAR", 1078 },
        { "EM_LINEINDEX", 187 },
        { "HELP_CONTENTS + HELP_PARTIALKEY + HELP_HELPONHELP", 268 },
    };
    // The call text goes into each failure message, because every case shares this one assertion
    // line.
    for (const ResultCase &c : cases)
        EXPECT_EQ(Run(c.call), c.expected) << c.call;
    // value(0) returns a default entry on an empty list, so building the message never reads past
    // the end when no error occurred.
    EXPECT_TRUE(errors.isEmpty()) << errors.value(0).message.toStdString();
}

// A call, the exact text of the single message window it must raise, and the value it returns once
// that window is answered Ok.
struct NoticeCase
{
    const char *call;
    const char *notice;
    QVariant expected;
};

TEST_F(HostFunctionsTest, NoticesOfPlaceholders)
{
    // EnsureImmunity is expected to show the same notice as EnsureCondition, with 'Immunity_' put
    // before the name; Dazed is not in V_conditions, so it raises the notice.
    const NoticeCase cases[] = {
        { "Message('Hello')", "Hello", 0 },
        { "ChooseCreature()", "Choose creature(to implement):\n", 0 },
        { "ExecAction('Trip')", "Execute Action:Trip", 0 },
        { "MakeSave('Fort', 3, 15)", "makeSave (to implement):\nFort 3 15", 0 },
        { "DoDamage()", "dodamage (to implement):\n", 0 },
        { "StartCheck(1, 2)", "startCheck (to implement):\n1 2", 0 },
        { "CompleteCheck(3, 4)", "completeCheck (to implement):\n3 4", 0 },
        { "EnsureCondition('Dazed', 'by the spell')", "ensureCondition (to implement):\nDazed\nby the spell",
            0 },
        { "EnsureImmunity('Cold', 'x')", "ensureCondition (to implement):\nImmunity_Cold\nx", 0 },
    };
    for (const NoticeCase &c : cases) {
        // A new hook per case queues exactly one Ok, so each call is checked for raising a window
        // of its own.
        DialogHook dialogs;
        dialogs.expect(DialogKind::Message, DialogResult::Ok);
        EXPECT_EQ(Run(c.call), c.expected) << c.call;
        // ASSERT rather than EXPECT, so at(0) is never read when no window was shown.
        ASSERT_EQ(dialogs.shown().size(), 1) << c.call;
        EXPECT_EQ(dialogs.shown().at(0).caption, "Message");
        EXPECT_EQ(dialogs.shown().at(0).text, c.notice) << c.call;
    }
}

TEST_F(HostFunctionsTest, QuestionsAndInputs)
{
    // The seven queued answers are used in order by the seven calls below: three for Confirm, then
    // four for InputInteger.
    DialogHook dialogs;
    // All on the message window, the entries on its input line.
    dialogs.expect(DialogKind::Message, DialogResult::Yes)
        .expect(DialogKind::Message, DialogResult::No)
        .expect(DialogKind::Message, DialogResult::Cancel) // the close box
        .expect(DialogKind::Message, DialogResult::Ok, QStringLiteral("12 arrows"))
        .expect(DialogKind::Message, DialogResult::Ok, QStringLiteral("many"))
        .expect(DialogKind::Message, DialogResult::Cancel)
        .expect(DialogKind::Message, DialogResult::Cancel, QStringLiteral("9"));
    // Confirm gives 1 for Yes, and 0 for both No and the close box.
    EXPECT_EQ(Run("Confirm('Sure?')"), QVariant(1));
    EXPECT_EQ(Run("Confirm('Sure?')"), QVariant(0));
    EXPECT_EQ(Run("Confirm('Sure?')"), QVariant(0));
    // Ok with '12 arrows' gives 12, so the leading number of the typed text is taken; Ok with
    // 'many' gives 0; a bare Cancel gives back the offered 4.
    EXPECT_EQ(Run("InputInteger('How many?', 4)"), QVariant(12));
    EXPECT_EQ(Run("InputInteger('How many?', 4)"), QVariant(0));
    EXPECT_EQ(Run("InputInteger('How many?', 4)"), QVariant(4));
    // Escape or the close box after typing gives back the offered number, not the typed one.
    EXPECT_EQ(Run("InputInteger('How many?', 4)"), QVariant(4));
    EXPECT_EQ(dialogs.shown().at(0).caption, "Message");
    EXPECT_EQ(dialogs.shown().at(3).caption, "Message");
    EXPECT_EQ(dialogs.shown().at(3).text, "How many?");
    // The offered number is placed on the input line as the text '4'.
    EXPECT_EQ(dialogs.shown().at(3).input, "4");
}

TEST_F(HostFunctionsTest, RandomStaysInItsRange)
{
    // With 200 rolls of a six-sided die, missing a face is very unlikely, so seeing all six shows
    // that the whole range is reached, not just that the bounds hold.
    QSet<int> seen;
    for (int i = 0; i < 200; ++i) {
        const int roll = Run("random(6)").toInt();
        // ASSERT stops at the first roll out of range, not after 200 failures.
        ASSERT_GE(roll, 1);
        ASSERT_LE(roll, 6);
        seen.insert(roll);
    }
    EXPECT_EQ(seen.size(), 6);
}

TEST_F(HostFunctionsTest, DiceOverItsBoundsIsAScriptErrorAndRollsNothing)
{
    // 2d6+3 runs from 2+3 = 5 to 12+3 = 15.
    const int roll = Run("Dice('2d6+3')").toInt();
    EXPECT_GE(roll, 5);
    EXPECT_LE(roll, 15);
    EXPECT_TRUE(errors.isEmpty());
    // Each text can be parsed but breaks one limit: 20000 groups against 1000, 60000+60000 dice
    // against 100000, and a 2000000-sided die against 1000000.
    const struct
    {
        const char *call;
        const char *message;
    } cases[] = {
        { "Dice('100000d6+'.repeat(20000) + '1')", "Dice: the dice text has more than 1000 groups" },
        { "Dice('60000d6+60000d6')", "Dice: the dice text rolls 120000 dice; at most 100000 are rolled" },
        { "Dice('1d2000000')", "Dice: the dice text has a die of 2000000 sides; a die has at most 1000000" },
    };
    for (const auto &c : cases) {
        // errors is cleared for each case, so the count of one belongs to that call alone.
        errors.clear();
        // An invalid QVariant means the call returned no roll at all.
        EXPECT_FALSE(Run(c.call).isValid()) << c.call;
        ASSERT_EQ(errors.size(), 1) << c.call;
        EXPECT_TRUE(errors.at(0).message.contains(QLatin1String(c.message))) << errors.at(0).message.toStdString();
    }
}

TEST_F(HostFunctionsTest, ExecScriptRunsLikeAnyCallOfTheRules)
{
    // Defines a script function that stores, when it is called, the value of AutoBeingUpdate as
    // seen from inside the script.
    Run("probe = function () { probed = AutoBeingUpdate_probe(); }");
    // Registers AutoBeingUpdate_probe so the script can read the host's AutoBeingUpdate flag at
    // the moment probe runs.
    host.script2.RegisterFunc(
        "AutoBeingUpdate_probe", "Func_i", [](const QVariantList &) { return int(AutoBeingUpdate); });
    // Called by the program outside any runner: creature updates wait while it runs, and come back after.
    host.script2.CallFunction("ExecScript", { "probe" });
    // probed is 0, so the flag was off while ExecScript ran probe; the next line checks that it is
    // on again afterwards.
    EXPECT_EQ(Run("probed"), QVariant(0));
    EXPECT_TRUE(AutoBeingUpdate);
    // Scripts that are not ready are not run.
    Run("probed = 7");
    // With ScriptReady false, ExecScript must not run probe, so probed keeps the 7 set just
    // before; the flag is set back so later runs work.
    ScriptReady = false;
    host.script2.CallFunction("ExecScript", { "probe" });
    ScriptReady = true;
    EXPECT_EQ(Run("probed"), QVariant(7));
}

// The damage window's answer is the damage object's to keep; the host function itself answers 0.
TEST_F(HostFunctionsTest, DamageEditorOpensTheEditorAndAnswersNothing)
{
    // Counts how many times the installed editor is opened.
    int edited = 0;
    DamageEditing::Install([&](const TScriptObject &) {
        ++edited;
        return true;
    });
    // Two calls but one edit counted: only one of the two texts reaches the editor, and both calls
    // answer 0.
    EXPECT_EQ(Run("damageEditor('({ parts: [] })')"), QVariant(0));
    EXPECT_EQ(Run("damageEditor('7')"), QVariant(0));
    // Installing an empty callable removes the hook, so no later call reaches this lambda, which
    // captures a local by reference.
    DamageEditing::Install({});
    EXPECT_EQ(edited, 1);
    EXPECT_TRUE(errors.isEmpty()) << errors.value(0).message.toStdString();
}

// A data set registered after the first call (a window opened later) is listed by the next one.
TEST_F(HostFunctionsTest, TheTableListFollowsTheDataSets)
{
    // Checked before the table exists, so the later contains shows that the list is built again on
    // each call.
    EXPECT_FALSE(Run("dbTableList()").toString().contains("Zeppelins"));
    TTable later;
    OpenTable(later, "being");
    // The QroDS entry with a userDesc is expected to bring the table into the list under that
    // description.
    QroDS entry(&later);
    entry.userDesc = QStringLiteral("Zeppelins");
    // Each name is listed with '::' before it, the format that TableListText below produces.
    EXPECT_TRUE(Run("dbTableList()").toString().contains("::Zeppelins"));
}

// The rows an outside data source answered are a data set the scripts find under its description; each
// answer replaces the last, columns and all.
TEST_F(HostFunctionsTest, AnOutsideSourcesRowsAreReadLikeAnyTable)
{
    OutsideRows rows(QStringLiteral("ROdazi"));
    // Before any rows arrive, the name may find nothing or only an inactive set; either passes.
    EXPECT_EQ(Run("getDbTable('ROdazi') === null || !getDbTable('ROdazi').Active"), QVariant(true));
    // The fourth column has no name and the fifth repeats 'Name' in other case, so both are
    // expected under position-based names Field4 and Field5; the QVariant() leaves Tharn's Gold
    // null.
    rows.Replace({ "Name", "Level", "Gold", "", "name" },
        { { "Maren", 5, 12.5, "x", "again" }, { "Tharn", 2, QVariant(), "y", "z" }, { "O'Brien \"Bo\"", 1, 3, "", "" } });
    // The apostrophe and double quotes in O'Brien "Bo" must come back unchanged through the
    // script's string building.
    EXPECT_EQ(Run("var q = getDbTable('ROdazi'); var s = ''; q.First();"
                  "while (!q.Eof) { s = s + q.FieldValue('Name') + '/' + q.FieldValue('Level') + ';'; q.Next(); }"
                  "s"),
        QVariant(QStringLiteral("Maren/5;Tharn/2;O'Brien \"Bo\"/1;")));
    TDataSet &query = rows.Query();
    ASSERT_TRUE(query.Active());
    // Column types come from the values: 5 gives integer and 12.5 gives float.
    EXPECT_EQ(query.FieldByName("Level")->DataType(), TFieldType::ftInteger);
    EXPECT_EQ(query.FieldByName("Gold")->DataType(), TFieldType::ftFloat);
    // A column without a name and one named twice are numbered.
    EXPECT_NE(query.FindField("Field4"), nullptr);
    EXPECT_NE(query.FindField("Field5"), nullptr);

    // A second Replace with a single column: the old columns are gone, and RecordCount is 1.
    rows.Replace({ "Title" }, { { "The seal" } });
    EXPECT_EQ(Run("var q = getDbTable('ROdazi'); q.First(); q.FieldValue('Title') + q.RecordCount"),
        QVariant(QStringLiteral("The seal1")));
    rows.Clear();
    // Clear leaves the same query object that Query returned earlier, but inactive.
    EXPECT_FALSE(query.Active());
    EXPECT_TRUE(errors.isEmpty()) << errors.value(0).message.toStdString();
}

TEST_F(HostFunctionsTest, UpdateCreatureModsLeavesTheCallersSetting)
{
    // updateCreatureMods is expected to leave AutoBeingUpdate as it found it, which is on here.
    Run("updateCreatureMods(1)");
    EXPECT_TRUE(AutoBeingUpdate);
}

TEST_F(HostFunctionsTest, DataSetsWalkReadAndWriteByFieldName)
{
    // Registers the fixture's being table under the description Creatures; it already holds an
    // Ogre row.
    QroDS entry(&being);
    entry.userDesc = QStringLiteral("Creatures");
    // A second row, so the walk below must cover more than one record.
    being.Append();
    being.FieldByName("ID")->SetAsInteger(2);
    being.FieldByName("Name")->SetAsString("Goblin");
    being.Post();

    // The walk uses First, Eof and Next and compares the count with RecordCount, so a row skipped
    // or read twice fails the check.
    EXPECT_EQ(
        Run("var t = getDbTable('Creatures'); var names = []; t.First();"
            "while (!t.Eof) { names.push(t.FieldByName('Name').AsString); t.Next(); }"
            "names.length == t.RecordCount && names.indexOf('Ogre') >= 0 && names.indexOf('Goblin') >= 0"),
        QVariant(true));
    // Repeated lookups of one name return the same script object.
    EXPECT_EQ(Run("getDbTable('Creatures') === getDbTable('Creatures')"), QVariant(true));
    EXPECT_EQ(Run("getDbTable('Nobody') === null"), QVariant(true));

    // Edit and post through the script object, by field object and by name.
    Run("var t = getDbTable('Creatures'); t.Locate('Name', 'Ogre'); t.Edit();"
        "t.FieldByName('Hp').AsInteger = 44; t.SetFieldValue('Notes', 'Bigger'); t.Post();");
    // The edit is checked on the C++ side of the same table, which shows that the script's Post
    // wrote through.
    ASSERT_TRUE(being.Locate("Name", "Ogre"));
    EXPECT_EQ(being.FieldByName("Hp")->AsInteger(), 44);
    EXPECT_EQ(being.FieldByName("Notes")->AsString(), "Bigger");
    EXPECT_TRUE(errors.isEmpty());

    // setDateField reaches a field object; a wrong name is a script error, not a crash.
    Run("var t = getDbTable('Creatures'); t.Edit(); setDateField(t.FieldByName('LastUpdate'), "
        "'1700000000123');"
        "t.Post();");
    // Only the date is compared here; the time of day is checked in the SetDateField tests below.
    EXPECT_EQ(being.FieldByName("LastUpdate")->AsDateTime().date(),
        QDateTime::fromMSecsSinceEpoch(1700000000123, Qt::LocalTime).date());
    // Asking for a missing field records exactly one error that names the field.
    Run("getDbTable('Creatures').FieldByName('NoSuchField')");
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors.at(0).message.contains("NoSuchField")) << errors.at(0).message.toStdString();
}

// A script writes a one-line field as an import does, through the field or as a variable: control,
// direction and invisible format characters become spaces, so that a name cannot forge a line of a list
// built line by line from names. A memo keeps its lines.
TEST_F(HostFunctionsTest, AOneLineFieldWrittenByAScriptTakesNoControlCharacters)
{
    QroDS entry(&being);
    entry.userDesc = QStringLiteral("Creatures");
    const struct
    {
        const char *write;
        const char *field;
        const char *stored;
    } cases[] = {
        { "t.SetFieldValue('Name', 'Evil\\u0000Hidden\\r\\n9999:Forged')", "Name", "Evil Hidden  9999:Forged" },
        { "t.FieldByName('Name').Value = 'a\\u001b[2Jb\\u202ec'", "Name", "a [2Jb c" },
        { "t.FieldByName('Name').AsString = 'Tab\\there'", "Name", "Tab here" },
        { "t.SetFieldValue('Name', 'Plain name')", "Name", "Plain name" },
        { "t.Cancel(); Name = 'By\\u2028variable\\r\\n'", "Name", "By variable  " },
        { "t.FieldByName('Name').Value = 'Zero\\u200bwidth\\ufeff\\u200fmark'", "Name", "Zero width  mark" },
        { "t.SetFieldValue('Name', 'S\\u00e9verine \\u9f8d')", "Name", "S\u00e9verine \u9f8d" },
        { "t.SetFieldValue('Notes', 'one\\r\\ntwo')", "Notes", "one\r\ntwo" },
    };
    for (const auto &c : cases) {
        // Each case edits the first row and posts it; the variable case first cancels that edit,
        // then assigns to Name.
        Run(QStringLiteral("var t = getDbTable('Creatures'); t.First(); t.Edit(); %1; t.Post();")
                .arg(QString::fromLatin1(c.write)));
        // being moves to its first row, so the check reads the row the script edited.
        being.First();
        EXPECT_EQ(being.FieldByName(c.field)->AsString(), QString::fromUtf8(c.stored)) << c.write;
    }
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(HostFunctionsTest, WindowsAndTheClockGoThroughTheManager)
{
    // owner is kept alive for the whole test, so the window and refresh calls have a manager to go
    // through.
    QORmanager owner;
    // No windows in this test: no form is obtained, and nothing else happens.
    DialogHook dialogs;
    // An unknown form class answers 0, and no script variable of the given name is defined.
    EXPECT_EQ(Run("createWindow('TformNowhere', 'nowhere')"), QVariant(0));
    EXPECT_EQ(Run("typeof nowhere"), QVariant("undefined"));
    // A pending CreatureScreen request is set up so the check below can show that
    // updateCreatureMods consumes it.
    RefreshFlags::Program().Request("CreatureScreen", false);
    Run("updateCreatureMods(1)");
    EXPECT_FALSE(RefreshFlags::Program().IsPending("CreatureScreen"));
}

TEST(HostFunctionRules, AbilityModifier)
{
    // 10 and 11 give 0, and each two points up or down moves the modifier by one (12 gives 1, 9
    // gives -1, 18 gives 4); at 1 and below the values stay close to -5: 0 and -1 give -5, -3
    // gives -6.
    const std::pair<int, int> cases[] = { { 10, 0 }, { 11, 0 }, { 12, 1 }, { 9, -1 }, { 1, -5 }, { 0, -5 },
        { -1, -5 }, { -3, -6 }, { 18, 4 } };
    for (const auto &[score, modifier] : cases)
        EXPECT_EQ(HostFunctions::AbilityModifier(score), modifier) << score;
}

TEST(HostFunctionRules, TableListText)
{
    // Names are sorted, with duplicates and empty names dropped. A line break follows the first
    // name and then every tenth, so Creature stands alone and Items and Spells share the next
    // line.
    EXPECT_EQ(HostFunctions::TableListText({ "Items", "Creature", "Spells", "Items", "" }),
        "::Creature\n::Items::Spells");
    QStringList many;
    // Twelve one-letter names, enough to need a second break: a alone, b to k together, then l.
    for (char c = 'a'; c <= 'l'; ++c)
        many.append(QString(QChar(c)));
    EXPECT_EQ(HostFunctions::TableListText(many), "::a\n::b::c::d::e::f::g::h::i::j::k\n::l");
}

TEST_F(HostFunctionsTest, SetDateFieldTakesTheLocalTimeOfTheMoment)
{
    const qint64 moment = 1700000000123; // a November date, in standard time in the northern half
    TField *field = being.FieldByName("LastUpdate");
    // The field can be written only while the row is in edit mode; the Cancel at the end leaves
    // the stored row unchanged.
    being.Edit();
    HostFunctions::SetDateField(*field, QString::number(moment));
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(moment, Qt::LocalTime);
    const QDateTime stored = field->AsDateTime();
    EXPECT_EQ(stored.date(), local.date());
    // Both the date and the time must equal the local time of the moment, not UTC.
    EXPECT_EQ(stored.time(), local.time());
    // A summer moment keeps its daylight-saving hour.
    const qint64 summer = 1690000000000;
    HostFunctions::SetDateField(*field, QString::number(summer));
    EXPECT_EQ(field->AsDateTime().time(), QDateTime::fromMSecsSinceEpoch(summer, Qt::LocalTime).time());
    being.Cancel();
}

// The script time is milliseconds written as a number of any length, a fraction of a millisecond dropped.
TEST_F(HostFunctionsTest, SetDateFieldTakesTheWholeMillisecondsOfTheNumber)
{
    // The 13-digit values do not fit in a 32-bit int, -1 checks a moment before the epoch, and
    // '1500.7' is expected as 1500.
    const struct
    {
        const char *text;
        qint64 milliseconds;
    } cases[] = {
        { "1500.7", 1500 },
        { "1700000000123.7", 1700000000123 },
        { "1700000000123", 1700000000123 },
        { "999", 999 },
        { "42", 42 },
        { "-1", -1 },
    };
    TField *field = being.FieldByName("LastUpdate");
    // One edit serves every case; each SetDateField overwrites the field, and Cancel discards the
    // result.
    being.Edit();
    for (const auto &c : cases) {
        HostFunctions::SetDateField(*field, QString::fromUtf8(c.text));
        const QDateTime local = QDateTime::fromMSecsSinceEpoch(c.milliseconds, Qt::LocalTime);
        EXPECT_EQ(field->AsDateTime().date(), local.date()) << c.text;
        EXPECT_EQ(field->AsDateTime().time(), local.time()) << c.text;
    }
    being.Cancel();
}

} // namespace
