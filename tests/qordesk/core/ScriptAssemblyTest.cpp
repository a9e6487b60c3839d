/*
 * Tests how the rule scripts are put together and loaded into the host's engine: the included rows
 * of the scripts table, in the table's index order, followed by the library file from a program
 * folder. The ScriptHostFixture base supplies a fresh database with a scripts table, a temporary
 * folder and a host whose script errors are collected in a list. The helpers here add rows and
 * write a library file into that folder. The tests check the text's order, a repeated load, the
 * entries the shipped library must define, a missing or broken library, and a reload that replaces
 * functions but keeps global.
 */
#include "ScriptHostFixture.h"

#include "platform/sys/DialogHook.h"

#include <QFile>

namespace {

class ScriptAssemblyTest : public ScriptHostFixture
{
protected:
    // Each row is appended and posted at once, so it is in the table when BuildText or Load walks
    // it. Include false marks a row that must be left out.
    void AddScriptRow(const char *name, const char *expr, bool include)
    {
        scripts.Append();
        scripts.FieldByName("Name")->SetAsString(name);
        scripts.FieldByName("Expr")->SetAsString(expr);
        scripts.FieldByName("Include")->SetAsBoolean(include);
        scripts.Post();
    }

    // Writes the text as the library file in the temporary folder and returns the folder, which
    // LoadScripts takes as the program folder. The QFile closes when it leaves scope, so the text
    // is written before any load reads it.
    QString WriteLibrary(const QByteArray &text)
    {
        QFile file(folder.filePath(ScriptAssembly::libraryFileName));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        return folder.path();
    }

    // typeof gives "function" or "undefined", so a test can see whether a name was defined without
    // calling it.
    QVariant TypeOf(const QString &name) { return Run("typeof " + name); }
};

// Row b is switched off while a and c are included. Row c is added after the library is written,
// so BuildText reads the rows present when it is called.
TEST_F(ScriptAssemblyTest, RowsInNameOrderThenTheLibrary)
{
    // With the index on Name, the rows are walked as a, b, c even though b was appended first.
    scripts.SetIndexFieldNames("Name");
    AddScriptRow("b", "var fromB = 2;", false);
    AddScriptRow("a", "var fromA = 1;", true);
    const QString library = WriteLibrary("var fromLibrary = 3;");
    QString error;
    AddScriptRow("c", "var fromC = 4;", true);
    // BuildText takes a library file path in the written folder, while LoadScripts takes the
    // folder itself.
    const QString text = ScriptAssembly::BuildText(scripts, library + "/qor.js", error);
    EXPECT_TRUE(error.isEmpty());
    // Each part is preceded by "\r\n": a, then c, then the library. Row b is missing because its
    // Include is false.
    EXPECT_EQ(text, "\r\nvar fromA = 1;\r\nvar fromC = 4;\r\nvar fromLibrary = 3;");
    EXPECT_EQ(scripts.FieldByName("Name")->AsString(), "a"); // left on the first row
}

TEST_F(ScriptAssemblyTest, StartUpAndUpdateScriptsLeaveOutTheRowsSwitchedOff)
{
    AddScriptRow("a", "function fromIncluded() { return 1; }", true);
    AddScriptRow("b", "function fromExcluded() { return 2; }", false);
    // The fixture's TearDown resets ScriptReady, so each test starts with it false.
    EXPECT_FALSE(ScriptReady);
    // Loaded at start, then again as "Update Scripts" does: the same rows both times.
    for (int load = 1; load <= 2; ++load) {
        // The pass number labels any failure. Pass 2 shows that reloading neither loses the
        // included row nor picks up the excluded one.
        SCOPED_TRACE(load);
        ASSERT_TRUE(LoadScripts());
        EXPECT_TRUE(ScriptReady);
        EXPECT_EQ(TypeOf("fromIncluded"), QVariant("function"));
        EXPECT_EQ(TypeOf("fromExcluded"), QVariant("undefined"));
    }
    EXPECT_TRUE(errors.isEmpty());
}

// Loads the shipped library from the default program folder and checks every name the program
// calls by text.
TEST_F(ScriptAssemblyTest, TheShippedLibraryHasTheEntriesTheProgramCalls)
{
    ASSERT_TRUE(LoadScripts());
    const char *functions[] = { "evalExp", "eval", "getVar", "testSetVar", "g_getUserVariable",
        "g_createClassDef", "g_ClassUpdate", "g_RaceUpdate", "g_UpdateCreatureList",
        "g_updateCreatureSkillRanks", "g_bngChng", "g_ObjectUpdateFunction", "g_UpdateInitiative",
        "g_testCreateAction", "damage_create", "g_healCreature", "g_setHealingPoints", "g_setAbilityRolls",
        "g_updateAbilityRolls", "g_reAddCreature", "g_getCreatureOptions", "g_clearVars",
        "g_updateRaceFeatures", "g_updateAbilities", "g_spellUpdate", "g_updateConditions", "g_updateFeats",
        "g_updateItems", "g_updateSkills", "g_updt_CreatureAttacks", "g_updateStatblock", "g_modsCreate",
        "g_setSubClasses", "g_updateGroupEL", "g_updateItemEnchantment", "global.Creatures.getRecord",
        "global.Creatures.getCurrent", "global.Creatures.updateCurrentToDb",
        "global.Creatures.updateFieldsFromDb", "global.Initiative.firstRound", "global.Initiative.endRound", "global.Initiative.nextRound",
        "global.Initiative.nextCreature", "global.Initiative.creatureDone", "global.placeMap.place" };
    // Dotted names such as global.Creatures.getRecord go through typeof as well, so each object on
    // the path must exist.
    for (const char *name : functions)
        EXPECT_EQ(TypeOf(name), QVariant("function")) << name;

    // The statements the program builds run as they stand.
    const char *statements[] = { "g_createClassDef();", "global.Creatures.updateCurrentToDb()",
        "var c = global.Creatures.getRecord(ID); c.setVar('V_x', 1); c.updateToDb(); c.modItems.calcMods();",
        "global.Creatures.getRecord(ID).V_RaceIDs", "g_UpdateInitiative( ID, false );",
        "g_healCreature( NULL, NULL, true );", "global.Actions.records\t= new Array();",
        "var d = new damage_create(global.Creatures.getCurrent(), \"Enter Damage\", true); d.edit();",
        "global[\"Options\"].StatblockUpdate = 1", "global.Spells.records", "global.Abilities.records" };
    // RunScript returns false when a statement throws. Each of these must therefore run, so names
    // such as ID and NULL must resolve once the library has run.
    for (const char *statement : statements)
        EXPECT_TRUE(host.Runner().RunScript(statement)) << statement;
    // Every creature may fight defensively: the first of its option lines, as "name=value".
    EXPECT_TRUE(Run("g_getCreatureOptions()").toString().startsWith(QStringLiteral("V_Op_B_Fighting Defensively=")))
        << Run("g_getCreatureOptions()").toString().toStdString();
    // Any error reported by the calls above lands in errors, and the first message is printed on
    // failure.
    EXPECT_TRUE(errors.isEmpty()) << errors.value(0).message.toStdString();
}

TEST_F(ScriptAssemblyTest, AMissingLibraryLeavesTheScriptsNotReady)
{
    // Catches the dialog the load shows and answers its single message with OK.
    DialogHook dialogs;
    dialogs.expect(DialogKind::Message, DialogResult::Ok);
    // The folder "nowhere" does not exist, so there is no library to read and Load returns false.
    EXPECT_FALSE(LoadScripts(folder.filePath("nowhere")));
    EXPECT_FALSE(ScriptReady);
    ASSERT_EQ(dialogs.shown().size(), 1);
    // Only the prefix is fixed. The reason that follows it is not checked.
    EXPECT_TRUE(dialogs.shown().at(0).text.startsWith("The rule scripts were not loaded: "));
    QVariant result;
    // While the scripts are not ready, RunScript still returns true but gives no value.
    EXPECT_TRUE(host.Runner().RunScript("1", &result));
    EXPECT_FALSE(result.isValid());
}

TEST_F(ScriptAssemblyTest, ALibraryThatFailsToRunIsReportedOnceAndLeavesTheScriptsNotReady)
{
    // The library has a syntax error, so running it fails.
    const QString programFolder = WriteLibrary("function broken( {");
    EXPECT_FALSE(LoadScripts(programFolder));
    EXPECT_FALSE(ScriptReady);
    // The failure reaches the error handler exactly once.
    EXPECT_EQ(errors.size(), 1);
}

TEST_F(ScriptAssemblyTest, ReloadingReplacesTheScriptsButKeepsGlobal)
{
    // The first library defines first, creates global only when it is missing, and counts its runs
    // in global.runs.
    const QString library
        = WriteLibrary("function evalExp(t) { return eval(t); }\n"
                       "function first() { return 1; }\nif (!global) global = { runs: 0 };\n"
                       "global.runs++;");
    ASSERT_TRUE(LoadScripts(library));
    // Overwrites the same file with a library that has no first.
    WriteLibrary("function evalExp(t) { return eval(t); }\nglobal.runs++;");
    ASSERT_TRUE(LoadScripts(library));
    // first is gone, so a reload starts from the new text instead of adding to the old scripts.
    EXPECT_EQ(TypeOf("first"), QVariant("undefined"));
    // global survived the reload: the first run left runs at 1 and the second added 1.
    EXPECT_EQ(Run("global.runs"), QVariant(2));
}

} // namespace
