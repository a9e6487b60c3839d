// The import/export window over a game database: an export written, replaced only after the question,
// opened again and merged; a bad package refused with its reason.

#include "qordesk/campaign/screens/TformImportExport.h"

#include "tests/qordesk/core/GameDatabaseFixture.h"

#include "platform/db/TDatabase.h"
#include "platform/db/TField.h"
#include "platform/db/TTable.h"
#include "platform/sys/DialogHook.h"
#include "qordesk/campaign/ProgramGeneratorTables.h"
#include "qordesk/campaign/screens/CampaignScreens.h"
#include "qordesk/core/data/TdmDb.h"
#include "qordesk/shell/ScreenService.h"
#include "platform/ui/TtsDBGrid.h"
#include "qorparts/ScreenRegistry.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QTabWidget>
#include <QTableWidget>
#include <sqlite3.h>
#include <zip.h>

namespace {

// Reads the whole file, or gives an empty array when the file cannot be opened. A missing archive
// therefore compares as empty instead of stopping the test.
QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// With no program running, the window stages its exports in the current folder: each test has its own, so
// tests run side by side never share one.
class TformImportExportTest : public GameDatabaseFixture
{
protected:
    // The base fixture is set up first because the folder switched to here comes from it. The old
    // working folder is kept so that TearDown can return to it.
    void SetUp() override
    {
        GameDatabaseFixture::SetUp();
        m_oldFolder = QDir::currentPath();
        QDir::setCurrent(folder.path());
    }
    void TearDown() override
    {
        // The steps run in the reverse order of SetUp. The working folder is put back before the
        // base fixture tears down.
        QDir::setCurrent(m_oldFolder);
        GameDatabaseFixture::TearDown();
    }

    // A generator table written beside the program's data sets.
    void addGeneratorTable(const QString &source, const QString &data)
    {
        // Adds one row to gen_tables in the game database: table "Race", name "Orcs", with the
        // given source and data. Post writes it.
        TTable rows;
        rows.SetDatabase(gameData->db);
        rows.SetTableName("gen_tables");
        rows.Open();
        rows.Append();
        rows.FieldByName("Table")->SetAsString("Race");
        rows.FieldByName("Name")->SetAsString("Orcs");
        rows.FieldByName("Source")->SetAsString(source);
        rows.FieldByName("Data")->SetAsString(data);
        rows.Post();
    }

    // Sets the window to export by source into the archive it returns.
    QString exportBySource(TformImportExport &window)
    {
        // The lambda captures the path by value because the window keeps it and calls it after
        // this helper has returned. The tests that set the hook inline capture by reference
        // instead; their local path lives as long as the test.
        const QString archive = folder.filePath(QStringLiteral("out.zip"));
        window.chooseExportFile = [archive] { return archive; };
        // Clicking the BySource button chooses the export kind. The test below checks that this
        // shows the BySource tab and hides the ByUser tab.
        window.grpBy->button(TformImportExport::BySource)->click();
        return archive;
    }

private:
    QString m_oldFolder;
};

TEST_F(TformImportExportTest, TheMenuItemReachesTheWindow)
{
    CampaignScreens::Install();
    EXPECT_TRUE(ScreenRegistry::isRegistered(QStringLiteral("TformImportExport")));
}

TEST_F(TformImportExportTest, ExportsReplacesOnlyAfterTheQuestionAndImportsAgain)
{
    openModules();
    TformImportExport window;
    const QString archive = folder.filePath(QStringLiteral("out.zip"));
    window.chooseExportFile = [&] { return archive; };
    window.grpBy->button(TformImportExport::BySource)->click();
    EXPECT_TRUE(window.pagExp->isTabVisible(TformImportExport::BySource));
    EXPECT_FALSE(window.pagExp->isTabVisible(TformImportExport::ByUser));
    window.butDoItClick();
    ASSERT_TRUE(window.lblExportResult->text().startsWith(QLatin1String("Exported")))
        << window.lblExportResult->text().toStdString();
    // The first export's bytes are the reference for the replacement that is confirmed later.
    const QByteArray first = bytesOf(archive);
    ASSERT_FALSE(first.isEmpty());

    {
        DialogHook hook;
        hook.expect(DialogKind::Confirm, DialogResult::No);
        // Cutting the archive to 10 bytes makes it differ from any full export. Answering No must
        // leave exactly these 10 bytes in place.
        QFile::resize(archive, 10);
        const QByteArray truncated = bytesOf(archive);
        window.butDoItClick();
        EXPECT_EQ(bytesOf(archive), truncated);
        EXPECT_TRUE(window.lblExportResult->text().startsWith(QLatin1String("Nothing was exported")))
            << window.lblExportResult->text().toStdString();
        // With Yes the archive is written again, so its size returns to the size of the first
        // export.
        hook.expect(DialogKind::Confirm, DialogResult::Yes);
        window.butDoItClick();
        EXPECT_EQ(bytesOf(archive).size(), first.size());
    }

    // The import page is index 1 of pagImportExport. Selecting the file reads the package, listing
    // its tables in dbList and its entries in Package().
    window.chooseImportFile = [&] { return archive; };
    window.pagImportExport->setCurrentIndex(1);
    window.butSelectFileClick();
    EXPECT_GT(window.dbList->count(), 0);
    EXPECT_FALSE(window.Package().entries().isEmpty());
    {
        DialogHook hook;
        hook.expect(DialogKind::Confirm, DialogResult::Yes);
        window.butImportClick();
        // The first dialog shown during the import is the confirmation, and it warns that records
        // will be over-written.
        EXPECT_TRUE(hook.shown().first().text.contains(QLatin1String("over-write")));
    }
    EXPECT_TRUE(window.lblImportResult->text().startsWith(QLatin1String("Imported")))
        << window.lblImportResult->text().toStdString();
}

TEST_F(TformImportExportTest, AnExportThatLeavesTablesOutSaysWhich)
{
    openModules();
    // The row carries the source "Home". The export is then expected to warn exactly once, naming
    // gen_tables both in the dialog and in the result label.
    addGeneratorTable("Home", "1:1:O:Orc\n");
    TformImportExport window;
    exportBySource(window);
    DialogHook hook;
    hook.expect(DialogKind::Warning, DialogResult::Ok);
    window.butDoItClick();
    ASSERT_EQ(hook.shown().size(), 1);
    EXPECT_TRUE(hook.shown().first().text.contains(QLatin1String("gen_tables")));
    EXPECT_TRUE(window.lblExportResult->text().contains(QLatin1String("gen_tables")))
        << window.lblExportResult->text().toStdString();
}

TEST_F(TformImportExportTest, RollsAfterAnImportReadTheGeneratorTablesAfresh)
{
    openModules();
    TformImportExport window;
    // The archive is made before the generator row exists, so the package holds gen_tables without
    // it.
    const QString archive = exportBySource(window);
    window.butDoItClick();
    ASSERT_TRUE(QFile::exists(archive)) << window.lblExportResult->text().toStdString();

    // A table rolled before it had a row is remembered as empty; the row then comes in.
    EXPECT_EQ(ProgramGeneratorTables::RollText("Race", "Orcs"), QString());
    // The row is added directly, after the roll that found the table empty.
    addGeneratorTable(QString(), "1:1:O:Orc\n");

    window.chooseImportFile = [&] { return archive; };
    window.pagImportExport->setCurrentIndex(1);
    window.butSelectFileClick();
    DialogHook hook;
    hook.expect(DialogKind::Confirm, DialogResult::Yes);
    window.butImportClick();
    ASSERT_TRUE(window.lblImportResult->text().startsWith(QLatin1String("Imported")))
        << window.lblImportResult->text().toStdString();
    // This would still be the empty result if the import left the earlier roll's answer in place.
    EXPECT_EQ(ProgramGeneratorTables::RollText("Race", "Orcs"), QString("O:1:Orc\r\n"));
}

TEST_F(TformImportExportTest, ABadPackageIsRefusedWithItsReason)
{
    openModules();
    const QString archive = folder.filePath(QStringLiteral("bad.zip"));
    int error = 0;
    // The archive is built by hand with libzip. ZIP_CREATE with ZIP_TRUNCATE creates the file, or
    // empties it if it already exists.
    zip_t *zip = zip_open(QFile::encodeName(archive).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(zip, nullptr);
    static const char text[] = "not a table";
    // The config.db entry holds a short plain text, including its terminating zero because sizeof
    // counts it, so it is no database. The 0 passed as freep keeps libzip from freeing the static
    // buffer.
    zip_file_add(zip, "config.db", zip_source_buffer(zip, text, sizeof text, 0), 0);
    // The archive is written only by zip_close, which returns 0 on success.
    ASSERT_EQ(zip_close(zip), 0);

    TformImportExport window;
    window.chooseImportFile = [&] { return archive; };
    DialogHook hook;
    // Reading the refused package raises one error, whose reason names config.db in the import
    // label.
    hook.expect(DialogKind::Error, DialogResult::Ok);
    window.butSelectFileClick();
    EXPECT_TRUE(window.lblImportResult->text().contains(QLatin1String("config.db")))
        << window.lblImportResult->text().toStdString();
    // A refused package leaves nothing loaded: no entries and no creature rows.
    EXPECT_TRUE(window.Package().entries().isEmpty());
    EXPECT_EQ(window.gridCreatures->rowCount(), 0);
    // Importing with no package loaded shows a Notice rather than a confirmation.
    hook.expect(DialogKind::Notice, DialogResult::Ok);
    window.butImportClick();
}

// The question before an import counts what it replaces as the database stands then: after a first import
// a second one replaces the records the first added.
TEST_F(TformImportExportTest, EachImportQuestionCountsWhatItReplacesAfresh)
{
    openModules();
    TformImportExport window;
    const QString archive = folder.filePath(QStringLiteral("out.zip"));
    window.chooseExportFile = [&] { return archive; };
    window.grpBy->button(TformImportExport::BySource)->click();
    window.butDoItClick();
    window.chooseImportFile = [&] { return archive; };
    // The file is selected without switching to the import page first; the entries are read all
    // the same.
    window.butSelectFileClick();
    ASSERT_FALSE(window.Package().entries().isEmpty()) << window.lblImportResult->text().toStdString();

    // A table of the package emptied after it was opened: its records are new to the database.
    QString emptied;
    // Takes the first entry that has no ownerField and has rows, and deletes all its rows through
    // the raw SQLite handle. The loop stops at the first DELETE that succeeds.
    qint64 rows = 0;
    for (const PackageEntry &entry : window.Package().entries())
        if (entry.ownerField.isEmpty() && entry.rows > 0
            && sqlite3_exec(dmDb->db->handle(),
                   QStringLiteral("DELETE FROM \"%1\"").arg(entry.table).toUtf8().constData(), nullptr, nullptr,
                   nullptr)
                == SQLITE_OK) {
            emptied = entry.table;
            rows = entry.rows;
            break;
        }
    ASSERT_FALSE(emptied.isEmpty());
    // The rows were removed through the raw handle, past the database layer, so the change is
    // reported to it by name.
    dmDb->db->noteTableChanged(emptied);
    const QString line = QStringLiteral("%1: %2 records, replacing %3");
    // With emptied "Race" and rows 5, the first question must read "Race: 5 records, replacing 0".
    // The second, after that import put the 5 rows back, must read "Race: 5 records, replacing 5".
    for (const qint64 replaced : { qint64(0), rows }) {
        DialogHook hook;
        hook.expect(DialogKind::Confirm, DialogResult::Yes);
        window.butImportClick();
        ASSERT_FALSE(hook.shown().isEmpty());
        EXPECT_TRUE(hook.shown().first().text.contains(line.arg(emptied).arg(rows).arg(replaced)))
            << hook.shown().first().text.toStdString();
    }
}

// The export folder keeps the last package opened: a window opened after a restart offers it again. The
// "List" page shows the creature list that a list export writes.
TEST_F(TformImportExportTest, TheUnpackedPackageIsOfferedAgainAndTheListPageShowsTheList)
{
    openModules();
    const QString archive = folder.filePath(QStringLiteral("out.zip"));
    qsizetype tables = 0;
    {
        // The first window is destroyed at the end of this block. Only the unpacked package in the
        // export folder carries over to the next window.
        TformImportExport window;
        window.chooseExportFile = [&] { return archive; };
        window.grpBy->button(TformImportExport::BySource)->click();
        window.butDoItClick();
        window.chooseImportFile = [&] { return archive; };
        window.butSelectFileClick();
        tables = window.Package().entries().size();
        ASSERT_GT(tables, 0) << window.lblImportResult->text().toStdString();
    }
    TformImportExport again;
    // The new window lists as many tables as the package had when it was opened, without selecting
    // a file.
    EXPECT_EQ(again.Package().entries().size(), tables);
    EXPECT_EQ(again.dbList->count(), tables);
    {
        DialogHook hook;
        hook.expect(DialogKind::Confirm, DialogResult::Yes);
        again.butImportClick();
    }
    EXPECT_TRUE(again.lblImportResult->text().startsWith(QLatin1String("Imported")));

    // Choosing the creature list export fills gridList from dmDb->qryBeingsView. There is one grid
    // row per record of that data set.
    again.grpBy->button(TformImportExport::CurrentCreatureList)->click();
    TDataSet *list = dmDb->qryBeingsView;
    ASSERT_TRUE(list->Active());
    EXPECT_GT(again.gridList->Cols(), 0);
    EXPECT_EQ(again.gridList->Rows(), list->RecordCount());
}
