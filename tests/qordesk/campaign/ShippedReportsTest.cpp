// The report templates that ship with the program, generated on the starter database with the shipped
// rule scripts: each must run to its end without a script error and fill in its values.

#include "qordesk/campaign/HTMLoutput.h"
#include "qordesk/campaign/ProgramReportServices.h"
#include "qordesk/campaign/ReportRun.h"

#include "platform/db/TField.h"
#include "platform/db/TQuery.h"
#include "platform/db/TTable.h"
#include "platform/script/TScriptError.h"
#include "platform/sys/TextFile.h"
#include "qordesk/core/script/ScriptAssembly.h"
#include "qordesk/core/script/ScriptErrorReporter.h"
#include "qordesk/core/script/ScriptFlags.h"
#include "tests/qordesk/core/GameDatabaseFixture.h"

class ShippedReportsTest : public GameDatabaseFixture
{
protected:
    void SetUp() override
    {
        GameDatabaseFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(copyShippedRules());
        openModules();
        previousReporter = ScriptErrorReporter::SetHandler(
            [this](TDCScripter &, const TScriptError &error) { errors << error.message; });
        ASSERT_TRUE(ScriptAssembly::Load(*gameData->script2, *gameData->tabScripts, TestFolders::programFolder()));
        program = folder.path();
        ReportRun::EnsureFolders(program);
        const QDir shipped(TestFolders::contentFile(QStringLiteral("reports")));
        for (const QString &file : shipped.entryList(QDir::Files))
            ASSERT_TRUE(QFile::copy(shipped.filePath(file), ReportRun::TemplatePath(program, file)));
    }
    void TearDown() override
    {
        ScriptErrorReporter::SetHandler(previousReporter);
        ScriptReady = false;
        GameDatabaseFixture::TearDown();
    }

    // A cell of the creature's row in the party summary, made afresh over the creatures as stored.
    QString partySummaryCell(const QString &name, int column)
    {
        creatureData->tabBeingLookup->Refresh();
        gameData->qryBeingsView->Close();
        gameData->qryBeingsView->Open();
        ProgramReportServices services(*scripts);
        HTMLoutput output(services, QString());
        if (!ReportRun::Generate(output, services, program, QStringLiteral("PartySummary.htm")).ok)
            return QStringLiteral("(no report)");
        const QString text = output.Output();
        const qsizetype at = text.indexOf(QStringLiteral("<td>%1</td>").arg(name));
        if (at < 0)
            return QStringLiteral("(no row)");
        const QString row = text.mid(at, text.indexOf(QStringLiteral("</tr>"), at) - at);
        return row.split(QStringLiteral("<td>")).value(column).remove(QStringLiteral("</td>"));
    }

    ScriptErrorReporter::Handler previousReporter;
    QStringList errors;
    QString program;
};

TEST_F(ShippedReportsTest, EveryShippedReportGeneratesOnTheStarterData)
{
    ProgramReportServices services(*scripts);
    HTMLoutput output(services, QString());
    const QStringList names = ReportRun::TemplateNames(program);
    ASSERT_GE(names.size(), 5);
    for (const QString &name : names) {
        errors.clear();
        const ReportRun::Result run = ReportRun::Generate(output, services, program, name);
        ASSERT_TRUE(run.ok) << name.toStdString() << ": " << run.message.toStdString();
        EXPECT_TRUE(errors.isEmpty()) << name.toStdString() << ": " << errors.join(u'\n').toStdString();
        QString written;
        ASSERT_TRUE(TextFile::read(run.outputPath, written).ok);
        EXPECT_FALSE(written.contains(QStringLiteral("[["))) << name.toStdString();
        EXPECT_TRUE(written.contains(QStringLiteral("</html>"))) << name.toStdString();
        EXPECT_EQ(scripts->Variables().SearchStack().Depth(), 1) << name.toStdString();
    }
    EXPECT_TRUE(UserVariableHook);
}

TEST_F(ShippedReportsTest, TheCreatureSheetShowsTheCurrentCreature)
{
    // A creature whose name needs escaping becomes the current one.
    TTable creatures;
    creatures.SetDatabase(gameData->db);
    creatures.SetTableName(QStringLiteral("being"));
    creatures.Open();
    creatures.Append();
    creatures.FieldByName(QStringLiteral("ID"))->SetAsInteger(4711);
    creatures.FieldByName(QStringLiteral("Name"))->SetAsString(QStringLiteral("Grok & <Sons>"));
    creatures.FieldByName(QStringLiteral("Hp"))->SetAsInteger(30);
    creatures.Post();
    gameData->tabConfig->Edit();
    gameData->tabConfig->FieldByName(QStringLiteral("CurrentCreature"))->SetAsInteger(4711);
    gameData->tabConfig->Post();
    ASSERT_FALSE(gameData->tabBeing->IsEmpty());
    ProgramReportServices services(*scripts);
    HTMLoutput output(services, QString());
    const ReportRun::Result run
        = ReportRun::Generate(output, services, program, QStringLiteral("CreatureSheet.htm"));
    ASSERT_TRUE(run.ok) << run.message.toStdString();
    EXPECT_TRUE(output.Output().contains(QStringLiteral("<h1>Grok &amp; &lt;Sons&gt;</h1>")))
        << output.Output().left(2000).toStdString();
}

// A condition is listed with the time it has left, as the conditions window shows it, not the duration
// it was given: the game master may have set its expiry since.
TEST_F(ShippedReportsTest, TheCreatureSheetListsAConditionWithItsTimeLeft)
{
    gameData->ExecSQL(QStringLiteral(
        "insert into beingConditions (BeingID, Src, SrcID, Active, Name, Duration, ExpireTime) "
        "select 2001, 'Condition', 9001, 1, 'Light', '10m', CurrTime + 20.5 / 1440 from config"));
    ASSERT_TRUE(gameData->SetCurrentCreature(2001));
    gameData->tabBeingCond->Refresh();
    ProgramReportServices services(*scripts);
    HTMLoutput output(services, QString());
    ASSERT_TRUE(ReportRun::Generate(output, services, program, QStringLiteral("CreatureSheet.htm")).ok);
    EXPECT_TRUE(output.Output().contains(QStringLiteral("<li>Light (20m)</li>"))) << output.Output().toStdString();
}

// The creature reports give the flat-footed armour class as the statistics block does, not the turn's
// flat-footed flag.
TEST_F(ShippedReportsTest, TheCreatureReportsGiveTheFlatFootedArmourClass)
{
    ASSERT_TRUE(gameData->SetCurrentCreature(2001)); // the fighter
    ASSERT_EQ(gameData->tabBeing->FieldByName(QStringLiteral("ID"))->AsInteger(), 2001);
    ASSERT_NE(gameData->tabBeing->FieldByName(QStringLiteral("FlatFooted"))->AsInteger(), 17);
    ProgramReportServices services(*scripts);
    for (const char *report : { "CreatureSheet.htm", "Creature.htm" }) {
        HTMLoutput output(services, QString());
        const ReportRun::Result run = ReportRun::Generate(output, services, program, QLatin1String(report));
        ASSERT_TRUE(run.ok) << report << ": " << run.message.toStdString();
        EXPECT_TRUE(output.Output().contains(QStringLiteral(", flat-footed 17<")))
            << report << ": " << output.Output().left(3000).toStdString();
    }
}

// The creature reports give the challenge rating as the books write it: below 1 as a fraction, whole ones
// without decimals, none as nothing.
TEST_F(ShippedReportsTest, TheCreatureReportsGiveTheChallengeRatingAsTheBooksWriteIt)
{
    const struct
    {
        QVariant stored;
        const char *shown;
    } cases[] = {
        { 1.0 / 3, "1/3" },
        { 0.5, "1/2" },
        { 0.25, "1/4" },
        { 1.0 / 6, "1/6" },
        { 0.125, "1/8" },
        { 0.1, "1/10" },
        { 1.0, "1" },
        { 12.0, "12" },
        { QVariant(), "" },
    };
    ProgramReportServices services(*scripts);
    for (const auto &c : cases) {
        gameData->ExecSQL(QStringLiteral("update being set CR = %1 where ID = 2001")
                              .arg(c.stored.isValid() ? QString::number(c.stored.toDouble(), 'g', 17) : QStringLiteral("NULL")));
        ASSERT_TRUE(gameData->SetCurrentCreature(2001));
        gameData->tabBeing->Refresh();
        for (const char *report : { "CreatureSheet.htm", "Creature.htm" }) {
            HTMLoutput output(services, QString());
            const ReportRun::Result run = ReportRun::Generate(output, services, program, QLatin1String(report));
            ASSERT_TRUE(run.ok) << report << ": " << run.message.toStdString();
            EXPECT_TRUE(output.Output().contains(QStringLiteral("challenge rating %1;").arg(QLatin1String(c.shown))))
                << report << ", " << c.shown << ": "
                << output.Output().mid(output.Output().indexOf(QStringLiteral("challenge")), 40).toStdString();
        }
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

// The creature reports name the classes before the level, and a creature without classes (a wolf) by its
// level alone, with no separator left in front.
TEST_F(ShippedReportsTest, TheCreatureReportsNameTheLevelWithOrWithoutClasses)
{
    const struct
    {
        QVariant classes;
        const char *shown;
    } cases[] = {
        { QStringLiteral("Fighter 2"), "Fighter 2, level 2, challenge rating 1;" },
        { QVariant(), "level 2, challenge rating 1;" },
        { QString(), "level 2, challenge rating 1;" },
    };
    ProgramReportServices services(*scripts);
    for (const auto &c : cases) {
        gameData->ExecSQL(QStringLiteral("update being set ClassDesc = :classes, Gender = NULL, Level = 2, CR = 1 "
                                         "where ID = 2001"),
            { { QStringLiteral("classes"), c.classes } });
        ASSERT_TRUE(gameData->SetCurrentCreature(2001));
        gameData->tabBeing->Refresh();
        for (const char *report : { "CreatureSheet.htm", "Creature.htm" }) {
            HTMLoutput output(services, QString());
            ASSERT_TRUE(ReportRun::Generate(output, services, program, QLatin1String(report)).ok) << report;
            const QString text = output.Output();
            const qsizetype end = text.indexOf(QStringLiteral("challenge rating"));
            ASSERT_GE(end, 0) << report;
            const qsizetype start = text.lastIndexOf(u'>', end) + 1;
            EXPECT_EQ(text.mid(start, end - start + 19).trimmed(), QLatin1String(c.shown)) << report;
        }
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

// The encounter report lists whom Manage Encounter lists: every creature in the encounter, wherever it is,
// the players' side apart from the opponents (any other side).
TEST_F(ShippedReportsTest, TheEncounterReportListsTheCreaturesInTheEncounter)
{
    gameData->ExecSQL(QStringLiteral("update being set InEncounter = 0, PlayerEncounter = 0"));
    gameData->ExecSQL(QStringLiteral("update being set InEncounter = 1, PlayerEncounter = 11 where ID in (1001, 1002)"));
    gameData->ExecSQL(QStringLiteral("update being set InEncounter = 2, PlayerEncounter = 12 where ID = 1003"));
    gameData->ExecSQL(QStringLiteral("update being set InEncounter = 1, PlayerEncounter = 10 where ID = 2001"));
    gameData->ExecSQL(QStringLiteral("update being set Id_map = -5 where ID in (1001, 1002, 1003, 2001)"));
    // Initiative against record order: the orc acts first, then the goblin, then the kobold.
    gameData->ExecSQL(
        QStringLiteral("update being set Init_Order = 4 - (ID - 1000) where ID in (1001, 1002, 1003)"));
    creatureData->tabBeingLookup->Refresh();
    creatureData->tabBeingInitiative->Refresh();
    ProgramReportServices services(*scripts);
    HTMLoutput output(services, QString());
    const ReportRun::Result run = ReportRun::Generate(output, services, program, QStringLiteral("Encounter.htm"));
    ASSERT_TRUE(run.ok) << run.message.toStdString();
    const QString text = output.Output();
    const qsizetype opponents = text.indexOf(QStringLiteral("<h2>Opponents</h2>"));
    ASSERT_GT(opponents, 0);
    const QString players = text.left(opponents);
    const QString others = text.mid(opponents);
    EXPECT_TRUE(players.contains(QStringLiteral("<td>Tharn Ironhand</td>"))) << text.toStdString();
    for (const char *name : { "Kobold", "Goblin", "Orc" }) {
        EXPECT_TRUE(others.contains(QStringLiteral("<td>%1</td>").arg(QLatin1String(name)))) << name;
        EXPECT_FALSE(players.contains(QLatin1String(name))) << name;
    }
    EXPECT_FALSE(text.contains(QStringLiteral("Hobgoblin"))) << "not in the encounter";
    EXPECT_EQ(others.count(QStringLiteral("class=\"down\"")), 1) << "the defeated orc";
    const qsizetype orc = others.indexOf(QStringLiteral("<td>Orc</td>"));
    const qsizetype goblin = others.indexOf(QStringLiteral("<td>Goblin</td>"));
    const qsizetype kobold = others.indexOf(QStringLiteral("<td>Kobold</td>"));
    EXPECT_TRUE(orc < goblin && goblin < kobold) << "in initiative order: " << others.toStdString();
}

// What the sheet reports is what Level Up and the fights wrote: the ranks bought (the fractional ones of
// cross-class skills included), no damage as 0, and between fights the party's flat-footed armour class.
TEST_F(ShippedReportsTest, TheSheetAndThePartySummaryShowRanksDamageAndFlatFootedArmourClass)
{
    gameData->ExecSQL(QStringLiteral(
        "update char_skills set Ranks = 0, RanksFull = 4.5 where Creat_id = 2001 and skill_id = 17"));
    gameData->ExecSQL(QStringLiteral("update being set Hp_damage = null, FlatFooted = 0 where ID = 2001"));
    ASSERT_TRUE(gameData->SetCurrentCreature(2001));
    gameData->tabBeing->Refresh();
    ProgramReportServices services(*scripts);
    {
        HTMLoutput output(services, QString());
        ASSERT_TRUE(ReportRun::Generate(output, services, program, QStringLiteral("CreatureSheet.htm")).ok);
        EXPECT_TRUE(output.Output().contains(QStringLiteral("<td>4.5</td>")))
            << output.Output().toStdString();
        EXPECT_TRUE(output.Output().contains(QStringLiteral("(damage taken 0)")))
            << output.Output().toStdString();
    }
    gameData->ExecSQL(
        QStringLiteral("update being set ID_map = (select CurrentMap from config) where ID = 2001"));
    EXPECT_EQ(partySummaryCell(QStringLiteral("Tharn Ironhand"), 4), QStringLiteral("17"));
}

// While a creature is caught flat-footed (the fight's first round, kept over a restart) the party summary
// still gives its flat-footed armour class as the statistics block does: Pip, a Small halfling rogue in
// leather with Dex 17, has 10 + 2 + 1 = 13; Tharn 17.
TEST_F(ShippedReportsTest, ThePartySummaryGivesTheFlatFootedArmourClassOfACreatureCaughtFlatFooted)
{
    gameData->ExecSQL(QStringLiteral("update being set FlatFooted = 1, ID_map = (select CurrentMap from config) "
                                     "where ID in (2001, 2003)"));
    const struct
    {
        int current;
        const char *name, *flatFooted;
    } cases[] = { { 2001, "Pip Underbough", "13" }, { 2003, "Pip Underbough", "13" },
        { 2003, "Tharn Ironhand", "17" } };
    for (const auto &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 with %2 current").arg(QLatin1String(c.name)).arg(c.current).toStdString());
        ASSERT_TRUE(gameData->SetCurrentCreature(c.current));
        gameData->tabBeing->Refresh();
        EXPECT_EQ(partySummaryCell(QLatin1String(c.name), 4), QLatin1String(c.flatFooted));
    }
}

// The item list lists every item of the campaign, of every type, whichever item type the items screen
// shows.
TEST_F(ShippedReportsTest, TheItemListListsEveryItem)
{
    TQuery counted;
    counted.SetDatabase(gameData->db);
    counted.SetSQL(QStringLiteral("select count(*) as n, count(distinct TypeItem) as types from items"));
    counted.Open();
    const int items = counted.FieldByName(QStringLiteral("n"))->AsInteger();
    ASSERT_GT(counted.FieldByName(QStringLiteral("types"))->AsInteger(), 1);
    ProgramReportServices services(*scripts);
    HTMLoutput output(services, QString());
    ASSERT_TRUE(ReportRun::Generate(output, services, program, QStringLiteral("ItemList.htm")).ok);
    // One row an item under the heading row.
    EXPECT_EQ(output.Output().count(QStringLiteral("<tr>")) - 1, items);
}

// A tag whose script the time or memory limit stops ends the report: nothing is written, no script error
// window comes, and the one message names the template, the tag and what stopped it.
TEST_F(ShippedReportsTest, ATagStoppedByTheScriptLimitsWritesNoReport)
{
    const struct
    {
        const char *statement;
        const char *reason;
    } cases[] = {
        { "while (true) {}", "it ran longer than 300 ms" },
        { "var kept = []; while (true) kept.push('x'.repeat(1000000) + kept.length);",
            "the program grew by more than 64 MB" },
    };
    ProgramReportServices services(*scripts);
    HTMLoutput output(services, QString());
    for (const auto &c : cases) {
        SCOPED_TRACE(c.statement);
        const bool loops = QLatin1String(c.reason).contains(QLatin1String("longer"));
        scripts->script2.SetTimeLimit(loops ? 300 : 20000);
        scripts->script2.SetMemoryLimit(qint64(64) * 1024 * 1024);
        ASSERT_TRUE(TextFile::write(ReportRun::TemplatePath(program, QStringLiteral("Slow.htm")),
            QStringLiteral("before [[:Execute: %1 ]] after").arg(QLatin1String(c.statement)))
                        .ok);
        errors.clear();
        const ReportRun::Result run
            = ReportRun::Generate(output, services, program, QStringLiteral("Slow.htm"));
        EXPECT_FALSE(run.ok);
        EXPECT_FALSE(run.stopped);
        for (const QString &named : { QStringLiteral("Slow.htm"),
                 QStringLiteral("[[:Execute:") + QString::fromLatin1(c.statement).left(40),
                 QString::fromLatin1(c.reason) })
            EXPECT_TRUE(run.message.contains(named))
                << named.toStdString() << " in " << run.message.toStdString();
        EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
        EXPECT_FALSE(QFile::exists(ReportRun::OutputPath(program, QStringLiteral("Slow.htm"))));
    }
}

// A tag that fails in every record of its block is told once, with how many more records it failed in; the
// report is made to its end and written.
TEST_F(ShippedReportsTest, ATagFailingInEveryRecordIsToldOnceAndTheReportIsWritten)
{
    ASSERT_TRUE(TextFile::write(ReportRun::TemplatePath(program, QStringLiteral("Failing.htm")),
        QStringLiteral("[[:Start:Skills]]<li>[[Name]] [[undefinedFunc()]]</li>[[:End:]][[alsoUndefined]]"))
                    .ok);
    ProgramReportServices services(*scripts);
    HTMLoutput output(services, QString());
    const ReportRun::Result run
        = ReportRun::Generate(output, services, program, QStringLiteral("Failing.htm"));
    ASSERT_TRUE(run.ok) << run.message.toStdString();
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    const qsizetype rows = output.Output().count(QStringLiteral("<li>"));
    ASSERT_GT(rows, 2);
    EXPECT_TRUE(QFile::exists(run.outputPath));
    EXPECT_TRUE(run.scriptErrors.startsWith(QStringLiteral("[[undefinedFunc()]] failed: ReferenceError")))
        << run.scriptErrors.toStdString();
    for (const QString &told : { QStringLiteral("the same way %1 more times").arg(rows - 1),
             QStringLiteral("1 other script error came after it") })
        EXPECT_TRUE(run.scriptErrors.contains(told))
            << told.toStdString() << " in " << run.scriptErrors.toStdString();
}
