// The report templates that ship with the program, generated on the starter database with the shipped
// rule scripts: each must run to its end without a script error and fill in its values.

#include "qordesk/campaign/HTMLoutput.h"
#include "qordesk/campaign/ProgramReportServices.h"
#include "qordesk/campaign/ReportRun.h"

#include "platform/db/TField.h"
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
        openModules();
        previousReporter = ScriptErrorReporter::SetHandler(
            [this](TDCScripter &, const TScriptError &error) { errors << error.message; });
        ASSERT_TRUE(ScriptAssembly::Load(*gameData->script2, *gameData->tabScripts, ScriptAssembly::Rows::All,
            TestFolders::programFolder()));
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
