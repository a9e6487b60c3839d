// The Generators window's result page and the Generator dialog over a game database's generator tables.

#include "qordesk/campaign/GenResult.h"
#include "qordesk/campaign/ProgramGeneratorTables.h"
#include "qordesk/campaign/TGenCat.h"
#include "qordesk/campaign/TGenGenerator.h"
#include "qordesk/campaign/TGenMgr.h"
#include "qordesk/campaign/screens/TformGenerateSelect.h"
#include "qordesk/campaign/screens/TformGenerateTables.h"

#include "platform/db/TField.h"
#include "platform/db/TTable.h"
#include "platform/sys/DialogHook.h"
#include "platform/sys/TextFile.h"
#include "platform/ui/TDBComboBox.h"
#include "platform/ui/TDBLookupComboBox.h"
#include "platform/ui/TtsColumn.h"
#include "qordesk/campaign/screens/CampaignScreens.h"
#include "qordesk/campaign/screens/TformGenerate.h"
#include "qordesk/campaign/screens/TformReports.h"
#include "qordesk/core/services/QORmanager.h"
#include "qordesk/shell/ReportCommands.h"
#include "qordesk/shell/ScreenService.h"
#include "qordesk/shell/ShellServices.h"
#include "qorparts/QORtoolbar.h"
#include "qorparts/QorDBgrid.h"
#include "qorparts/data/QorTable.h"
#include "tests/qordesk/core/GameDatabaseFixture.h"
#include "tests/support/TestFolders.h"

#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

TEST(TformGenerateTest, TheListsFollowTheKeyboard)
{
    // TformGenerate reads its categories from "tables" under the current folder, so the test moves
    // into a temporary folder holding tables/Names/Elf.tab and moves back afterwards.
    QTemporaryDir folder;
    ASSERT_TRUE(QDir(folder.path()).mkpath("tables/Names"));
    ASSERT_TRUE(TextFile::write(QDir(folder.path()).filePath("tables/Names/Elf.tab"), ":Start\nAerin\n").ok);
    const QString before = QDir::currentPath();
    QDir::setCurrent(folder.path());
    {
        // The window lives in its own block, so it is destroyed before the current folder is
        // restored.
        TformGenerate window;
        const QList<QListWidgetItem *> names = window.lstCat->findItems("Names", Qt::MatchExactly);
        ASSERT_EQ(names.size(), 1);
        // Moving the current row, as the arrow keys do, chooses the category and its first generator.
        window.lstCat->setCurrentItem(names.first());
        // Setting the current item, with no click, fills lstGen with Names' one generator, selects
        // it and enables Generate.
        ASSERT_EQ(window.lstGen->count(), 1);
        EXPECT_EQ(window.lstGen->currentItem()->text(), "Elf");
        EXPECT_TRUE(window.butGenerate->isEnabled());
    }
    QDir::setCurrent(before);
}

TEST(TformGenerateTest, TheRollAsTheWindowOpensNamesTheFilesProblems)
{
    QTemporaryDir folder;
    ASSERT_TRUE(QDir(folder.path()).mkpath("tables/Names"));
    ASSERT_TRUE(
        TextFile::write(QDir(folder.path()).filePath("tables/Names/Inn.tab"), ":Start\n1-4,a\n8-2,b\n").ok);
    const QString before = QDir::currentPath();
    QDir::setCurrent(folder.path());
    {
        // Opening the window rolls once and writes gen_out.html into the current folder; the page
        // carries the problem's quotes as &quot;.
        TformGenerate window;
        QString page;
        ASSERT_TRUE(TextFile::read(QDir(folder.path()).filePath("gen_out.html"), page).ok);
        EXPECT_TRUE(page.contains("Problems:")) << page.toStdString();
        EXPECT_TRUE(page.contains("Names/Inn.tab, line 3: the range &quot;8-2&quot;")) << page.toStdString();
    }
    QDir::setCurrent(before);
}

TEST(TformGenerateTest, TheScriptsTextGeneratorsRollTheShippedTablesThroughTheWindow)
{
    // The shipped tables in a program folder of the test's own: a roll writes its result page beside them.
    QTemporaryDir folder;
    // Only the Weather tables are copied, into a folder of the test's own that becomes the current
    // folder, so the roll's page is written there.
    ASSERT_TRUE(TestFolders::copyContentFolder(QStringLiteral("tables/Weather"), folder.path()));
    // When the program folder's gen_out.html was last written, compared at the end to show this
    // test did not write there.
    const QDateTime programsPage = TestFolders::programFileWritten(QStringLiteral("gen_out.html"));
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(folder.path()));
    {
        QORmanager owner; // the tables are looked for in its working folder
        // The shell and campaign screens are installed so ExpandTextGenerator can go through the
        // generators window, whose form, formGenerate, is deleted before the current folder is
        // restored.
        ShellServices::Install();
        CampaignScreens::Install();
        // A known generator gives text; an unknown name gives empty text.
        EXPECT_FALSE(ExpandTextGenerator(QStringLiteral("Weather"), QStringLiteral("Temperate")).isEmpty());
        EXPECT_TRUE(
            ExpandTextGenerator(QStringLiteral("Weather"), QStringLiteral("No such generator")).isEmpty());
        delete formGenerate;
    }
    QDir::setCurrent(previous);
    // The page was written into the test's own folder.
    EXPECT_TRUE(QFileInfo::exists(folder.filePath(QStringLiteral("gen_out.html"))));
    EXPECT_EQ(TestFolders::programFileWritten(QStringLiteral("gen_out.html")), programsPage)
        << "the program folder the build made is left as it was";
}

// Minimised, the reports and generators windows come back when their command is given again.
TEST(TformGenerateTest, TheReportsAndGeneratorsCommandsBringBackAMinimisedWindow)
{
    // A folder of the test's own: showing the generators rolls one and writes its page there.
    QTemporaryDir folder;
    ASSERT_TRUE(TestFolders::copyContentFolder(QStringLiteral("tables/Weather"), folder.path()));
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(folder.path()));
    {
        QORmanager owner;
        ShellServices::Install();
        CampaignScreens::Install();
        // Each case is a command that shows a window and returns it; the same command is given
        // twice, with the window minimised between.
        const struct
        {
            const char *what;
            std::function<QWidget *()> command;
        } cases[] = {
            { "Reports",
                [] {
                    ReportCommands::ShowWindow();
                    return static_cast<QWidget *>(CampaignScreens::Reports());
                } },
            { "Generators", [] { return ScreenService::ShowScreen(QStringLiteral("TformGenerate"), false, true); } },
        };
        for (const auto &c : cases) {
            QWidget *window = c.command();
            ASSERT_NE(window, nullptr) << c.what;
            ASSERT_TRUE(window->isWindow()) << c.what;
            window->showMinimized();
            ASSERT_TRUE(window->isMinimized()) << c.what;
            // The second command must give back the same window, restored and visible, not a new
            // one.
            EXPECT_EQ(c.command(), window) << c.what;
            EXPECT_FALSE(window->isMinimized()) << c.what;
            EXPECT_TRUE(window->isVisible()) << c.what;
            // Hidden so the next case starts without this window on screen.
            window->hide();
        }
        delete formGenerate;
    }
    QDir::setCurrent(previous);
}

TEST(TformGenerateTest, ResultPageSeparatesRunsAndNamesProblems)
{
    QTemporaryDir folder;
    QDir(folder.path()).mkpath("Names");
    ASSERT_TRUE(TextFile::write(folder.filePath("Names/Elf.tab"), ":Start\nA<b>x</b>\n").ok);
    ASSERT_TRUE(TextFile::write(folder.filePath("Names/Loop.tab"), ":Start\n[Start]\n").ok);
    // A roll function that returns 0 makes each roll take the first choice.
    TGenMgr generators(folder.path(), [](int) { return 0; });
    TGenGenerator *elf = generators.FindCategory("Names")->FindGenerator("Elf");
    ASSERT_NE(elf, nullptr);
    // Three rolls are joined with <hr> inside one <font size=-1> element, and the item's own
    // markup is kept as written.
    EXPECT_EQ(TformGenerate::ResultPage(generators, *elf, 3),
        QString("<font size=-1>A<b>x</b><hr>A<b>x</b><hr>A<b>x</b></font>"));
    // Zero rolls give the element with nothing inside.
    EXPECT_EQ(TformGenerate::ResultPage(generators, *elf, 0), QString("<font size=-1></font>"));
    TGenGenerator *loop = generators.FindCategory("Names")->FindGenerator("Loop");
    // Loop's Start names itself, so the page lists a problem naming Loop.tab.
    const QString page = TformGenerate::ResultPage(generators, *loop, 1);
    EXPECT_TRUE(page.contains("Problems")) << page.toStdString();
    EXPECT_TRUE(page.contains("Loop.tab")) << page.toStdString();
}

// A roll naming hundreds of missing groups lists the first hundred problems and says how many more there are.
TEST(TformGenerateTest, ProblemsPastTheFirstHundredAreCounted)
{
    QTemporaryDir folder;
    QDir(folder.path()).mkpath("Gaps");
    QString line;
    // 500 references to groups that do not exist, each giving a problem.
    for (int i = 0; i < 500; ++i)
        line += QStringLiteral("[NoSuchGroup%1]").arg(i);
    ASSERT_TRUE(TextFile::write(folder.filePath("Gaps/Many.tab"), ":Start\n" + line + "\n").ok);
    TGenMgr generators(folder.path(), [](int) { return 0; });
    // For one roll and for three, the page lists 100 problems and counts 400 more, out of 500, so
    // the three-roll page does not count the same problems three times.
    for (const int count : { 1, 3 }) {
        const QString page = TformGenerate::ResultPage(
            generators, *generators.FindCategory("Gaps")->FindGenerator("Many"), count);
        EXPECT_EQ(page.count("names no group of"), TGenMgr::maxProblems) << count;
        EXPECT_TRUE(page.contains("[NoSuchGroup99]")) << count;
        EXPECT_TRUE(page.endsWith("<br>... and 400 more.</p>")) << page.right(200).toStdString();
    }
}

// Every roll is bounded, but 999 rolls of a table just under the bound are not: the page stops growing once
// it is past the bound of one roll, and says how many were made. A reference of megabytes is quoted short.
TEST(TformGenerateTest, ManyLargeRollsStopAndLongReferencesAreQuotedShort)
{
    QTemporaryDir folder;
    QDir(folder.path()).mkpath("Big");
    // Each roll of Wide is 400,000 characters; Name's one reference is 3,000,000 characters long;
    // Full's one roll is 999,990.
    ASSERT_TRUE(TextFile::write(folder.filePath("Big/Wide.tab"), ":Start\n" + QString(400000, u'x') + "\n").ok);
    ASSERT_TRUE(TextFile::write(folder.filePath("Big/Name.tab"), ":Start\n[" + QString(3000000, u'z') + "]\n").ok);
    ASSERT_TRUE(
        TextFile::write(folder.filePath("Big/Full.tab"), ":Start\n" + QString(999990, u'y') + "\n").ok);
    TGenMgr generators(folder.path(), [](int) { return 0; });
    const QString page
        = TformGenerate::ResultPage(generators, *generators.FindCategory("Big")->FindGenerator("Wide"), 999);
    // Two rolls make 800,000 characters, under the 1,000,000 the messages name; the third makes
    // 1,200,000, past it, so the page stops at three and stays under twice the bound.
    EXPECT_LT(page.size(), 2 * TGenMgr::maxRollChars);
    EXPECT_TRUE(page.contains("3 of the 999 rolls were made")) << page.right(300).toStdString();
    // Laid out, such a page held the window for minutes: the window shows a note and the problems.
    const QString shown = TformGenerate::ShownPage(page);
    EXPECT_LT(shown.size(), 2000);
    EXPECT_TRUE(shown.contains("too many to show here")) << shown.toStdString();
    EXPECT_TRUE(shown.contains("3 of the 999 rolls were made")) << shown.toStdString();
    EXPECT_EQ(TformGenerate::ShownPage(QStringLiteral("<font size=-1>Elf</font>")), QStringLiteral("<font size=-1>Elf</font>"));
    const QString named
        = TformGenerate::ResultPage(generators, *generators.FindCategory("Big")->FindGenerator("Name"), 1);
    EXPECT_LT(named.size(), 1000);
    // The reference is quoted by its start and an ellipsis, so the page stays under 1,000
    // characters.
    EXPECT_TRUE(named.contains("zzz…")) << named.toStdString();
    // A roll that alone fills the bound is the only one made, and said so in the singular.
    const QString full
        = TformGenerate::ResultPage(generators, *generators.FindCategory("Big")->FindGenerator("Full"), 999);
    EXPECT_TRUE(full.contains("1 of the 999 rolls was made: it wrote more than 1,000,000 characters"))
        << full.right(300).toStdString();
}

// A game database with four generator tables written straight into gen_tables: three of the type
// Race, one with a quote in its name and purpose, and Items/Loot, whose chance is written "5x".
// Data holds lines of chance:qty:id:item.
class GeneratorTablesTest : public GameDatabaseFixture
{
protected:
    void SetUp() override
    {
        GameDatabaseFixture::SetUp();
        openModules();
        TTable rows;
        rows.SetDatabase(gameData->db);
        rows.SetTableName("gen_tables");
        rows.Open();
        const struct
        {
            const char *type, *name, *purpose, *data;
        } tables[] = {
            { "Race", "Goblins", "Random Encounter", "1:2:G:Goblin\n" },
            { "Race", "Orcs", "", "1:1:O:Orc\n" },
            { "Race", "Odd 'quote", "it's", "1:1:Q:Quoted\n" },
            { "Items", "Loot", "", "5x:1:C:Coin\n" },
        };
        for (const auto &t : tables) {
            rows.Append();
            rows.FieldByName("Table")->SetAsString(t.type);
            rows.FieldByName("Name")->SetAsString(t.name);
            rows.FieldByName("Purpose")->SetAsString(t.purpose);
            rows.FieldByName("Data")->SetAsString(t.data);
            rows.Post();
        }
        // The rows were written through a table of the test's own, so the module's tabGenTables is
        // refreshed to see them before any window opens.
        creatureData->tabGenTables->Refresh();
    }
};

TEST_F(GeneratorTablesTest, NamesByTypeAndPurposeAndRolls)
{
    // Names come in name order, not in the order written, and an empty purpose matches every table
    // of the type.
    EXPECT_EQ(ProgramGeneratorTables::TableNames(*gameData->db, "Race", ""),
        (QStringList { "Goblins", "Odd 'quote", "Orcs" }));
    // The purpose is matched with its spaces trimmed, and a purpose with a quote matches as well.
    EXPECT_EQ(ProgramGeneratorTables::TableNames(*gameData->db, "Race", " Random Encounter "),
        QStringList { "Goblins" });
    EXPECT_EQ(
        ProgramGeneratorTables::TableNames(*gameData->db, "Race", "it's"), QStringList { "Odd 'quote" });
    // A roll gives id, quantity and item joined by ":" and ended with "\r\n"; the 2 comes from
    // Goblins' data line "1:2:G:Goblin". An unknown table gives empty text.
    EXPECT_EQ(ProgramGeneratorTables::RollText("Race", "Goblins"), QString("G:2:Goblin\r\n"));
    EXPECT_EQ(ProgramGeneratorTables::RollText("Race", "Nothing"), QString());
}

TEST_F(GeneratorTablesTest, TheDialogRollsIntoTheCallersList)
{
    // The caller's list starts with one earlier roll, shown as the grid's one row.
    GenResult result("Race");
    result.Add("X", 1, "Earlier");
    TformGenerateSelect dialog;
    // Given a type, the dialog locks the type box and chooses the table named Orcs.
    dialog.Prepare(result, "Orcs", "Race", "Generate Encounter");
    EXPECT_FALSE(dialog.cmbType->isEnabled());
    EXPECT_EQ(dialog.cmbTable->currentText(), QString("Orcs"));
    EXPECT_EQ(dialog.grid->rowCount(), 1);
    dialog.edNum->setValue(3);
    // Three rolls replace the earlier one rather than adding to it: the list holds 3, not 4.
    dialog.butGenerateClick();
    EXPECT_EQ(result.Items().size(), 3);
    EXPECT_EQ(dialog.grid->rowCount(), 3);
    EXPECT_EQ(dialog.grid->item(0, 1)->text(), QString("Orc"));

    // A purpose with no table of the type leaves no table chosen, and Generate adds nothing.
    dialog.cmbPurpose->setCurrentText("Random Encounter");
    EXPECT_EQ(dialog.cmbTable->currentText(), QString("Goblins"));
    dialog.cmbPurpose->setCurrentText("Nothing like it");
    EXPECT_EQ(dialog.cmbTable->currentText(), QString());
    // With no table chosen, the list is left empty, the three Orcs gone from it.
    dialog.butGenerateClick();
    EXPECT_TRUE(result.Items().isEmpty());

    // The requested table comes back with its purpose; closing keeps the choice in the configuration
    // record, posted.
    dialog.cmbPurpose->setCurrentText("");
    // Closing stores the table in the configuration's GenerateTable field and posts it, leaving
    // the configuration in browse state.
    dialog.reject();
    EXPECT_EQ(gameData->tabConfig->FieldByName("GenerateTable")->AsString(), QString("Orcs"));
    EXPECT_EQ(gameData->tabConfig->State(), TDataSetState::dsBrowse);
}

// The dialog opens ready to roll: the focus in its first input it lets the user change, and Return
// generates, never clears the results, whether the type is locked by the caller or free.
TEST_F(GeneratorTablesTest, ReturnAsTheDialogOpensGenerates)
{
    // With a type, the type box is locked, so the focus starts in the table box; with none it
    // starts in the type box.
    const struct
    {
        const char *type;
        const char *firstInput;
    } cases[] = { { "Race", "cmbTable" }, { "", "cmbType" } };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.type);
        GenResult result("Race");
        result.Add("X", 1, "Earlier");
        TformGenerateSelect dialog;
        dialog.Prepare(result, "Orcs", c.type, "Generate Encounter");
        dialog.show();
        dialog.activateWindow();
        // The focus is checked only once the window manager has made the dialog active.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        ASSERT_NE(dialog.focusWidget(), nullptr);
        EXPECT_EQ(dialog.focusWidget()->objectName(), QString(c.firstInput));
        EXPECT_TRUE(dialog.butGenerate->isDefault());
        dialog.edNum->setValue(2);
        // Return on the focused box presses the default Generate button: two rolls replace the
        // earlier one in both the grid and the list.
        QTest::keyClick(dialog.focusWidget(), Qt::Key_Return);
        EXPECT_EQ(dialog.grid->rowCount(), 2);
        EXPECT_EQ(result.Items().size(), 2);
        dialog.reject();
    }
}

TEST_F(GeneratorTablesTest, OnlyDoneHandsTheRollsToTheCaller)
{
    // ShowGenerateSelect gives 1 for Ok and 2 for Cancel; only Ok hands the two rolls to the
    // caller, while Cancel leaves the earlier list.
    const struct
    {
        DialogResult closedWith;
        int answer;
        QStringList descs;
    } cases[] = {
        { DialogResult::Ok, 1, { "Orc", "Orc" } },
        { DialogResult::Cancel, 2, { "Earlier" } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.answer);
        GenResult result("Race");
        result.Add("X", 1, "Earlier");
        // The hook acts as the user while the dialog is shown: it finds the dialog among the
        // top-level widgets, rolls twice and closes it with the case's result.
        DialogHook hook;
        // The user rolls twice in the dialog, then closes it with Done or otherwise.
        hook.expect(DialogKind::Window, [&c](const DialogRequest &) {
            for (QWidget *top : QApplication::topLevelWidgets())
                if (auto *dialog = qobject_cast<TformGenerateSelect *>(top)) {
                    dialog->edNum->setValue(2);
                    dialog->butGenerateClick();
                    EXPECT_EQ(dialog->grid->rowCount(), 2);
                }
            return c.closedWith;
        });
        EXPECT_EQ(ShowGenerateSelect(result, "Orcs", "Race", "Generate Encounter"), c.answer);
        QStringList descs;
        for (const GenItem &item : result.Items())
            descs << item.Desc;
        EXPECT_EQ(descs, c.descs);
    }
}

namespace {

// Moves the window's table to the row with this type and name, by the compound key "Table;Name";
// returns whether one was found.
bool showRow(TformGenerateTables &window, const QString &type, const QString &name)
{
    return window.tabGenTables->Locate("Table;Name", QVariantList { type, name });
}

// Reads a field of the window's current row as text.
QString field(TformGenerateTables &window, const char *name)
{
    return window.tabGenTables->FieldByName(name)->AsString();
}

// Changes a grid cell's text as an edit would, so the window's handling of a changed cell runs;
// the refusal and warning tests rely on this.
void setCell(TformGenerateTables &window, int row, int column, const QString &text)
{
    window.grid->item(row, column)->setText(text);
}

} // namespace

TEST_F(GeneratorTablesTest, TheEditorShowsTheChanceAsWritten)
{
    TformGenerateTables window;
    ASSERT_TRUE(showRow(window, "Items", "Loot"));
    ASSERT_EQ(window.grid->rowCount(), 1);
    // The chance column shows "5x" as stored, not turned into a number.
    EXPECT_EQ(window.grid->item(0, TformGenerateTables::colChance)->text(), QString("5x"));
    // Edit and Post with the grid untouched leave Data as it was.
    window.tabGenTables->Edit();
    window.tabGenTables->Post();
    EXPECT_EQ(field(window, "Data"), QString("5x:1:C:Coin\n"));
}

TEST_F(GeneratorTablesTest, TheEditorPostsItsGridIntoDataAndTheNextRollReadsIt)
{
    // Cache the table as it stands, so the roll after the edit shows the cache was dropped.
    EXPECT_EQ(ProgramGeneratorTables::RollText("Race", "Orcs"), QString("O:1:Orc\r\n"));
    TformGenerateTables window;
    ASSERT_TRUE(showRow(window, "Race", "Orcs"));
    ASSERT_EQ(window.grid->rowCount(), 1);
    EXPECT_EQ(window.grid->item(0, TformGenerateTables::colChance)->text(), QString("1"));
    EXPECT_EQ(window.grid->item(0, TformGenerateTables::colQty)->text(), QString("1"));
    EXPECT_EQ(window.grid->item(0, TformGenerateTables::colID)->text(), QString("O"));
    EXPECT_EQ(window.grid->item(0, TformGenerateTables::colItem)->text(), QString("Orc"));
    // Filling the grid from the row does not count as a change.
    EXPECT_FALSE(window.GridChanged());

    // A new line below the current one, its chance raised so the roll can hardly miss it.
    window.grid->setCurrentCell(0, TformGenerateTables::colItem);
    // Add puts a new line under the current row and makes it current; the grid is marked changed
    // and the table row is left in edit.
    window.butAddClick();
    ASSERT_EQ(window.grid->rowCount(), 2);
    EXPECT_EQ(window.grid->currentRow(), 1);
    EXPECT_TRUE(window.GridChanged());
    EXPECT_NE(window.tabGenTables->State(), TDataSetState::dsBrowse);
    setCell(window, 1, TformGenerateTables::colID, "T");
    setCell(window, 1, TformGenerateTables::colItem, "Troll");
    // Chance 1000 against Orc's 1: Troll's line comes up 1000 times in 1001.
    setCell(window, 1, TformGenerateTables::colChance, "1000");
    // AddToCurrent adds a line with the chance "+" below, which rolls with the line before it:
    // Club comes with Troll, as the notice below shows.
    window.butAddToCurrentClick();
    ASSERT_EQ(window.grid->rowCount(), 3);
    EXPECT_EQ(window.grid->item(2, TformGenerateTables::colChance)->text(), QString("+"));
    setCell(window, 2, TformGenerateTables::colItem, "Club");

    DialogHook hook;
    hook.expect(DialogKind::Notice, DialogResult::Ok);
    // Test posts the grid into Data, leaving the row in browse state, and shows one roll in a
    // notice the hook answers.
    window.butTestClick();
    EXPECT_EQ(window.tabGenTables->State(), TDataSetState::dsBrowse);
    EXPECT_FALSE(window.GridChanged());
    // Data is rebuilt from the grid, one line per row; Club's empty id gives "+:1::Club".
    EXPECT_EQ(field(window, "Data"), QString("1:1:O:Orc\n1000:1:T:Troll\n+:1::Club\n"));
    // Dice Total is 1 + 1000 = 1001; the "+" line adds nothing to it.
    EXPECT_EQ(window.tabGenTables->FieldByName("Dice Total")->AsInteger(), 1001);
    ASSERT_EQ(hook.shown().size(), 1);
    const QString shown = hook.shown().first().text;
    EXPECT_TRUE(shown == "1 Troll\r\n1 Club\r\n" || shown == "1 Orc\r\n") << shown.toStdString();
    bool trollRolled = false;
    // Five rolls give Orc alone about once in 10^15 tries, so this loop fails only if RollText
    // still rolls the Data from before the edit.
    for (int run = 0; run < 5 && !trollRolled; ++run)
        trollRolled = ProgramGeneratorTables::RollText("Race", "Orcs").contains("Troll");
    EXPECT_TRUE(trollRolled);

    // Removing a line rebuilds Data without it.
    window.grid->setCurrentCell(0, TformGenerateTables::colItem);
    // Remove drops the current row, row 0 with Orc, and the Post writes the two lines left.
    window.butRemoveClick();
    window.tabGenTables->Post();
    EXPECT_EQ(field(window, "Data"), QString("1000:1:T:Troll\n+:1::Club\n"));
}

TEST_F(GeneratorTablesTest, TheEditorLeavesDataAloneWithoutAGridChange)
{
    TTable rows;
    rows.SetDatabase(gameData->db);
    rows.SetTableName("gen_tables");
    rows.Open();
    ASSERT_TRUE(rows.Locate("Table;Name", QVariantList { "Race", "Orcs" }));
    rows.Edit();
    rows.FieldByName("Data")->SetAsString("2:1:O:Orc"); // no final line feed: a rebuild would add one
    rows.Post();

    // Changing another field and posting leaves Data byte for byte, so the grid is written back
    // only when it changed.
    TformGenerateTables window;
    ASSERT_TRUE(showRow(window, "Race", "Orcs"));
    window.tabGenTables->Edit();
    window.tabGenTables->FieldByName("Purpose")->SetAsString("Random Encounter");
    window.tabGenTables->Post();
    EXPECT_EQ(field(window, "Data"), QString("2:1:O:Orc"));
}

TEST_F(GeneratorTablesTest, AColonInAChanceQuantityOrIdCellIsRefused)
{
    // Stored lines are "chance:qty:id:item", so a ":" in any but the item would shift the line's fields.
    const struct
    {
        int column;
        const char *typed, *kept;
    } cases[] = {
        { TformGenerateTables::colChance, "1:5", "1" },
        { TformGenerateTables::colQty, "2:3", "1" },
        { TformGenerateTables::colID, "T:x", "O" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        TformGenerateTables window;
        ASSERT_TRUE(showRow(window, "Race", "Orcs"));
        DialogHook hook;
        hook.expect(DialogKind::Error, DialogResult::Ok);
        // Typing a ":" in these columns shows one error, puts the old text back and leaves the
        // grid unchanged.
        setCell(window, 0, c.column, c.typed);
        EXPECT_EQ(hook.shown().size(), 1);
        EXPECT_EQ(window.grid->item(0, c.column)->text(), QString(c.kept));
        EXPECT_FALSE(window.GridChanged());
    }

    // The item is the line's last field and keeps its ":"; a later edit of a refused cell still counts.
    TformGenerateTables window;
    ASSERT_TRUE(showRow(window, "Race", "Orcs"));
    // The quantity edit after a refused one still marks the grid changed, so the Post writes the
    // item with its ":" and the new quantity 2.
    setCell(window, 0, TformGenerateTables::colItem, "Orc: chieftain");
    setCell(window, 0, TformGenerateTables::colQty, "2");
    window.tabGenTables->Post();
    EXPECT_EQ(field(window, "Data"), QString("1:2:O:Orc: chieftain\n"));
}

TEST_F(GeneratorTablesTest, AChanceTypedBelowZeroIsKeptWithAWarning)
{
    TformGenerateTables window;
    ASSERT_TRUE(showRow(window, "Race", "Orcs"));
    DialogHook hook;
    hook.expect(DialogKind::Warning, DialogResult::Ok);
    // A chance below zero is kept after one warning naming the chance and the item, and is posted
    // as typed.
    setCell(window, 0, TformGenerateTables::colChance, "-3");
    ASSERT_EQ(hook.shown().size(), 1);
    EXPECT_EQ(hook.shown().first().kind, DialogKind::Warning);
    EXPECT_TRUE(hook.shown().first().text.startsWith("The chance \"-3\" of \"Orc\" is below zero"))
        << hook.shown().first().text.toStdString();
    window.tabGenTables->Post();
    EXPECT_EQ(field(window, "Data"), QString("-3:1:O:Orc\n"));

    // Sound chances and "+" pass without a word.
    for (const char *typed : { "0", "4", "+" })
        setCell(window, 0, TformGenerateTables::colChance, typed);
    // 0, 4 and "+" raise no dialog, so the hook still holds one.
    EXPECT_EQ(hook.shown().size(), 1);
}

TEST_F(GeneratorTablesTest, CopyAppendsTheRowUnderANewNameAndSetColumnsStoresTheAnswer)
{
    TformGenerateTables window;
    ASSERT_TRUE(showRow(window, "Race", "Goblins"));
    const int before = window.tabGenTables->RecordCount();
    // Copy appends a row with the type and Data of the current one and " (copy)" after its name,
    // and the grid shows the copy's one line.
    window.butCopyClick();
    EXPECT_EQ(window.tabGenTables->RecordCount(), before + 1);
    EXPECT_EQ(field(window, "Name"), QString("Goblins (copy)"));
    EXPECT_EQ(field(window, "Table"), QString("Race"));
    EXPECT_EQ(field(window, "Data"), QString("1:2:G:Goblin\n"));
    EXPECT_EQ(window.grid->rowCount(), 1);

    // Copying the same row again gives a name no table of the type has yet.
    for (const char *next : { "Goblins (copy 2)", "Goblins (copy 3)" }) {
        // Each copy starts from Goblins again; the name counts up past the names the type already
        // has.
        ASSERT_TRUE(showRow(window, "Race", "Goblins"));
        window.butCopyClick();
        EXPECT_EQ(field(window, "Name"), QString(next));
        EXPECT_EQ(field(window, "Table"), QString("Race"));
    }
    // Only the first copy has the plain " (copy)" name; the later ones got numbers.
    EXPECT_EQ(ProgramGeneratorTables::TableNames(*gameData->db, "Race", "").count("Goblins (copy)"), 1);

    DialogHook hook;
    // The hook answers the column-names prompt with "Low;High"; Set Columns stores it in Columns
    // and posts.
    hook.expect(DialogKind::InputText, DialogResult::Ok, QString("Low;High"));
    window.butSetColumnsClick();
    EXPECT_EQ(field(window, "Columns"), QString("Low;High"));
    EXPECT_EQ(window.tabGenTables->State(), TDataSetState::dsBrowse);
    ASSERT_EQ(hook.shown().size(), 1);
    EXPECT_EQ(hook.shown().first().caption, QString("Columns Names"));

    // A new row stores the type the window shows for it.
    window.tabGenTables->Append();
    EXPECT_EQ(field(window, "Table"), QString("Race"));
    EXPECT_EQ(window.dbCmbDataSource->currentText(), QString("Race"));
    window.tabGenTables->Cancel();

    // On an empty table Copy does nothing.
    while (!window.tabGenTables->IsEmpty())
        window.tabGenTables->Delete();
    // With every row deleted, Copy has no row to copy and appends none.
    window.butCopyClick();
    EXPECT_TRUE(window.tabGenTables->IsEmpty());
}

TEST_F(GeneratorTablesTest, TheTypeChoosesTheSourceList)
{
    // Each index of the type box: most show a source list with one column headed by its kind,
    // Items also shows the item-type box, and 7 hides the source panel.
    const struct
    {
        int type;
        const char *heading; // empty: no source list
        bool itemTypes;
    } cases[] = {
        { 0, "Race", false },
        { 1, "Items", true },
        { 3, "Classes", false },
        { 6, "Magic Effects", false },
        { 7, "", false },
    };
    TformGenerateTables window;
    window.show();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.heading);
        window.dbCmbDataSource->setCurrentIndex(c.type);
        EXPECT_EQ(window.panSrc->isHidden(), QString(c.heading).isEmpty());
        // isVisibleTo checks the item-type box against the toolbar it sits in.
        EXPECT_EQ(window.cmbTabType->isVisibleTo(window.tbSrc), c.itemTypes);
        if (QString(c.heading).isEmpty())
            continue;
        ASSERT_EQ(window.gridSrc->Cols(), 1);
        EXPECT_EQ(window.gridSrc->Col(1)->Heading(), QString(c.heading));
    }
    window.tabGenTables->Cancel();
}

TEST_F(GeneratorTablesTest, TheItemTypeChosenNarrowsTheItemsOffered)
{
    // Three items of two types and the two type names, written straight to the database;
    // tabItemTypes is refreshed so the window's item-type box lists them.
    TTable items;
    items.SetDatabase(gameData->db);
    items.SetTableName("items");
    items.Open();
    const struct
    {
        int id;
        const char *type, *name;
    } rows[] = { { 1, "Weapon", "Longsword" }, { 2, "Potion", "Potion of healing" }, { 3, "Weapon", "Axe" } };
    for (const auto &row : rows) {
        items.Append();
        items.FieldByName("ID")->SetAsInteger(row.id);
        items.FieldByName("TypeItem")->SetAsString(row.type);
        items.FieldByName("Name")->SetAsString(row.name);
        items.Post();
    }
    TTable types;
    types.SetDatabase(gameData->db);
    types.SetTableName("itemTypes");
    types.Open();
    for (const char *type : { "Potion", "Weapon" }) {
        types.Append();
        types.FieldByName("Name")->SetAsString(type);
        types.Post();
    }
    gameData->tabItemTypes->Refresh();

    TformGenerateTables window;
    // Index 1 is the Items type, which shows the item-type box.
    window.dbCmbDataSource->setCurrentIndex(1);
    const auto offered = [&window] {
        QStringList names;
        TDataSet *list = window.gridSrc->DataSource()->DataSet();
        for (list->First(); !list->Eof(); list->Next())
            names << list->FieldByName("Name")->AsString();
        return names;
    };
    const int potion = window.cmbTabType->findText("Potion");
    ASSERT_GE(potion, 0);
    window.cmbTabType->setCurrentIndex(potion);
    // setCurrentIndex does not emit activated, which Qt sends only for a user's choice, so the
    // test emits it to run the window's handler.
    emit window.cmbTabType->activated(potion);
    // The choice is stored in the configuration's CurrItemType and narrows the source list to
    // Potion items.
    EXPECT_EQ(gameData->tabConfig->FieldByName("CurrItemType")->AsString(), "Potion");
    EXPECT_EQ(offered(), QStringList { "Potion of healing" });
    window.gridSrc->DataSource()->DataSet()->First();
    // With the source at its first row, Add puts that item's name and its ID, 2, into the new grid
    // line.
    window.butAddClick();
    const int added = window.grid->currentRow();
    ASSERT_GE(added, 0);
    EXPECT_EQ(window.grid->item(added, TformGenerateTables::colItem)->text(), "Potion of healing");
    EXPECT_EQ(window.grid->item(added, TformGenerateTables::colID)->text(), "2");
    window.tabGenTables->Cancel();
}

TEST_F(GeneratorTablesTest, DoubleClickOpensTheTablePageOnTheRowClickedWithoutEditingIt)
{
    TformGenerateTables window;
    // Shown at a set size and waited on, so the grid's cells have places to click.
    window.resize(900, 560);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Index "Table;Name": Items/Loot, Race/Goblins, Race/Odd 'quote, Race/Orcs.
    for (const int row : { 0, 1, 2 }) {
        SCOPED_TRACE(row);
        // Each round starts from the list page, page 0.
        window.pages->setCurrentIndex(0);
        QCoreApplication::processEvents();
        const QRect cell = window.QorDBgrid1->visualRect(window.QorDBgrid1->model()->index(row, 1));
        ASSERT_TRUE(cell.isValid());
        // A click, then a double-click, on the row's name cell.
        QTest::mouseClick(window.QorDBgrid1->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(window.QorDBgrid1->viewport(), Qt::LeftButton, {}, cell.center());
        QCoreApplication::processEvents();
        // The double-click opens page 1, the table page, on the clicked row; RecNo counts from 1,
        // so row 0 is record 1.
        EXPECT_EQ(window.pages->currentIndex(), 1);
        EXPECT_EQ(window.tabGenTables->RecNo(), row + 1);
        EXPECT_EQ(window.QorDBgrid1->model()->index(row, 1).data().toString(), field(window, "Name"));
        // Showing the row's table changes nothing: there is nothing to post or cancel.
        EXPECT_EQ(window.tabGenTables->State(), TDataSetState::dsBrowse);
    }
}
