#include "ScriptHostFixture.h"

#include "qordesk/core/script/HostDialogs.h"

#include "platform/script/TScriptValues.h"
#include "platform/sys/DialogHook.h"
#include "qordesk/core/services/ProgramFrame.h"

#include <QScopeGuard>

namespace {

using ScriptVariablesTest = ScriptHostFixture;

struct IdCase
{
    const char *name;
    bool claimed;
};

TEST_F(ScriptVariablesTest, ClaimsTheNamesTheProgramResolves)
{
    const IdCase cases[] = {
        { "global", true },
        { "externString", true },
        { "Global", false }, // exact case
        { "V_Str", true },   // a creature variable
        { "V_a.b", false },  // a full stop makes it the script's own
        { "V_a b", false },  // so does a blank
        { "xV_Str", false }, // "V_" must come first
        { "Hp", true },      // a field of the creature record
        { "hp", true },      // field names ignore case
        { "SrcID", true },   // a field of the condition row, second in the list
        { "NoSuchField", false },
    };
    for (const IdCase &c : cases) {
        int id = TDCScripter::NoVarId;
        host.Variables().GetUserVarID(c.name, id);
        EXPECT_EQ(id == ScriptVariables::UserVarId, c.claimed) << c.name;
    }
}

TEST_F(ScriptVariablesTest, ScriptsReadFieldsOfTheTopList)
{
    ASSERT_TRUE(LoadScripts());
    EXPECT_EQ(Run("Hp + Str"), QVariant(48));
    EXPECT_EQ(Run("Notes"), QVariant("Big"));
    // The creature's Name comes before the condition row's, which has one too.
    EXPECT_EQ(Run("Name"), QVariant("Ogre"));
    // An empty text field reads as an empty text, an empty number as null.
    EXPECT_EQ(Run("Deity === ''"), QVariant(true));
    EXPECT_EQ(Run("Xp === null"), QVariant(true));
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(ScriptVariablesTest, APushedListHidesTheCreatureUntilPopped)
{
    ASSERT_TRUE(LoadScripts());
    TTable monsters;
    OpenTable(monsters, "being");
    monsters.Append();
    monsters.FieldByName("ID")->SetAsInteger(2);
    monsters.FieldByName("Hp")->SetAsInteger(7);
    monsters.Post();

    VarSearchStack &stack = host.Variables().SearchStack();
    stack.PushVarSearch();
    stack.AddVarSearchSet(&monsters);
    EXPECT_EQ(stack.CurrentVarSearchSet(), &monsters);
    EXPECT_EQ(Run("Hp"), QVariant(7));
    stack.PopVarSearch();
    EXPECT_EQ(stack.CurrentVarSearchSet(), &being);
    EXPECT_EQ(Run("Hp"), QVariant(30));
}

TEST_F(ScriptVariablesTest, CreatureVariablesGoThroughGetVarAndTestSetVar)
{
    ASSERT_TRUE(LoadScripts());
    ScriptRunner &runner = host.Runner();
    runner.SetScriptVariable("V_Str", 5);
    EXPECT_EQ(runner.GetScriptVariable("V_Str"), QVariant(5));
    EXPECT_EQ(Run("V_Str * 2"), QVariant(10));
    Run("V_Title = 'Chief'");
    EXPECT_EQ(Run("global.Creatures.getRecord(1).getVar('V_Title')"), QVariant("Chief"));
    // A variable the creature does not have reads as an empty text, not null.
    EXPECT_EQ(runner.GetScriptVariable("V_Missing"), QVariant(QString()));
    EXPECT_EQ(Run("V_Missing === ''"), QVariant(true));
}

TEST_F(ScriptVariablesTest, GlobalAndExternStringAreKeptByTheProgram)
{
    ASSERT_TRUE(LoadScripts());
    EXPECT_EQ(Run("global.Options.StatblockUpdate"), QVariant(true));
    Run("global.Options.Mine = 3");
    EXPECT_EQ(Run("global['Options'].Mine"), QVariant(3));

    host.Variables().SetExternString("from the program");
    EXPECT_EQ(Run("externString"), QVariant("from the program"));
    // A script cannot write the external string.
    DialogHook dialogs;
    dialogs.expect(DialogKind::Message, DialogResult::Ok);
    Run("externString = 'x'");
    EXPECT_EQ(dialogs.shown().at(0).text, "Variable not found:externString");
    EXPECT_EQ(host.Variables().ExternString(), "from the program");
}

TEST_F(ScriptVariablesTest, AUserVariableOfTheScriptsWinsOverTheField)
{
    ASSERT_TRUE(LoadScripts());
    Run("g_getUserVariable = function (name) { return name === 'Hp' ? 99 : ''; }");
    EXPECT_EQ(Run("Hp"), QVariant(99));
    EXPECT_EQ(Run("Str"), QVariant(18)); // an empty answer falls back to the field
    // Read by the program: with the scripts not ready nobody is asked.
    ScriptReady = false;
    EXPECT_EQ(host.Runner().GetScriptVariable("Hp"), QVariant(30));
    ScriptReady = true;
    EXPECT_EQ(host.Runner().GetScriptVariable("Hp"), QVariant(99));
    UserVariableHook = false;
    EXPECT_EQ(Run("Hp"), QVariant(30));
    UserVariableHook = true;

    // A reloaded script text answers from then on.
    host.script2.SetScript("function evalExp(t) { return eval(t); }\n"
                           "function g_getUserVariable(name) { return name === 'Str' ? 0 : null; }");
    ASSERT_TRUE(host.script2.Run());
    EXPECT_EQ(Run("Hp"), QVariant(30));
    EXPECT_EQ(Run("Str"), QVariant(0)); // 0 is an answer
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(ScriptVariablesTest, WritingAFieldPostsWhatItBeganAndKeepsACallersEdit)
{
    ASSERT_TRUE(LoadScripts());
    Run("Hp = 12");
    EXPECT_EQ(being.State(), TDataSetState::dsBrowse);
    being.Refresh();
    EXPECT_EQ(being.FieldByName("Hp")->AsInteger(), 12);

    being.Edit();
    Run("Hp = 13");
    EXPECT_EQ(being.State(), TDataSetState::dsEdit);
    EXPECT_EQ(being.FieldByName("Hp")->AsInteger(), 13);
    being.Cancel();
}

// The windows lay out a field's whole text at once: a rule writing a text of millions of characters, which a
// player's command may leave in the rules' data, would hold the program for minutes.
TEST_F(ScriptVariablesTest, ATextTooLongForItsFieldIsCutWithALineInTheLog)
{
    ASSERT_TRUE(LoadScripts());
    struct LogFrame : ProgramFrame
    {
        void LogMessage(const QString &line) override { logged << line; }
        QStringList logged;
    } frame;
    ProgramFrame *const before = ProgramFrame::Install(&frame);
    const auto restoreFrame = qScopeGuard([before] { ProgramFrame::Install(before); });
    const struct
    {
        const char *field;
        int length;
        int kept;
        bool logged;
    } cases[] = {
        { "Notes", 3000000, 64 * 1024, true },
        { "Notes", 5000, 5000, false },
        // A one-line field of a set width kept no more before.
        { "Name", 30000000, 50, false },
    };
    for (const auto &c : cases) {
        frame.logged.clear();
        Run(QStringLiteral("%1 = 'Goblin ' + 'x'.repeat(%2 - 7)").arg(QString::fromLatin1(c.field)).arg(c.length));
        being.Refresh();
        const QString stored = being.FieldByName(QString::fromLatin1(c.field))->AsString();
        EXPECT_EQ(stored.size(), c.kept) << c.field << ' ' << c.length;
        EXPECT_TRUE(stored.startsWith(QStringLiteral("Goblin x"))) << c.field << ' ' << c.length;
        EXPECT_EQ(frame.logged.size(), c.logged ? 1 : 0) << c.field << ' ' << c.length;
        if (c.logged && !frame.logged.isEmpty()) {
            EXPECT_TRUE(frame.logged.first().contains(QString::fromLatin1(c.field))) << frame.logged.first().toStdString();
        }
    }
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(ScriptVariablesTest, ARefusedFieldWriteIsAScriptErrorAndCancelsTheEdit)
{
    ASSERT_TRUE(LoadScripts());
    EXPECT_FALSE(host.Runner().RunScript("Hp = 'many'"));
    ASSERT_EQ(errors.size(), 1);
    EXPECT_EQ(being.State(), TDataSetState::dsBrowse);
    EXPECT_EQ(being.FieldByName("Hp")->AsInteger(), 30);
}

TEST_F(ScriptVariablesTest, ANameNothingResolves)
{
    ASSERT_TRUE(LoadScripts());
    // Read by the program with its variable id: the alert names it and the value stays. It asks nothing,
    // since no answer would change what happens.
    {
        QStringList shown;
        bool asked = false;
        HostDialogs::Install([&](const QString &text, bool question, QString *, const QString &) {
            shown << text;
            asked = asked || question;
            return true;
        });
        QVariant value = QStringLiteral("unchanged");
        host.Variables().GetUserVar("Nothing", ScriptVariables::UserVarId, value);
        HostDialogs::Install({});
        EXPECT_EQ(shown, QStringList { "Script Alert - Variable not found:Nothing" });
        EXPECT_FALSE(asked);
        EXPECT_EQ(value, QVariant("unchanged"));
    }
    // Written by the program: a message.
    {
        DialogHook dialogs;
        dialogs.expect(DialogKind::Message, DialogResult::Ok);
        host.Runner().SetScriptVariable("Nothing", 1);
        EXPECT_EQ(dialogs.shown().at(0).text, "Variable not found:Nothing");
    }
    // Read by a script: the engine's own error for an undefined name.
    EXPECT_FALSE(host.Runner().RunScript("Nothing + 1"));
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors.at(0).message.contains("Nothing")) << errors.at(0).message.toStdString();
}

TEST_F(ScriptVariablesTest, AnotherIdIsLeftToTheEngine)
{
    QVariant value = 5;
    host.Variables().GetUserVar("Hp", 7, value);
    EXPECT_EQ(value, QVariant(5));
    host.Variables().SetUserVar("Hp", 7, 1);
    EXPECT_EQ(being.FieldByName("Hp")->AsInteger(), 30);
}

} // namespace
