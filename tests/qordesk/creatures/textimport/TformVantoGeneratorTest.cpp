// The creature text import window over the started program with the starter rules: the import box,
// its samples, the clipboard, the offline generator and the import through the scripts, which completes
// each creature through the recalculation window.

#include "qordesk/creatures/screens/TformVantoGenerator.h"

#include "ProgressAtMessage.h"
#include "platform/ui/TDBLookupComboBox.h"
#include "qordesk/creatures/CreatureTextImport.h"
#include "qordesk/creatures/screens/CreatureScreens.h"
#include "qordesk/creatures/screens/ImportedCreatureUpdate.h"
#include "qordesk/creatures/screens/TfrmCreatureConditions.h"
#include "qordesk/creatures/screens/TfrmCreatureUpdate.h"

#include "platform/db/TField.h"
#include "platform/db/TQuery.h"
#include "platform/sys/DialogHook.h"
#include "qordesk/core/data/TdmDb.h"
#include "qordesk/core/script/ScriptFlags.h"
#include "qordesk/core/script/ScriptHost.h"
#include "qordesk/core/services/QORmanager.h"
#include "qordesk/shell/PrepareEnvironment.h"
#include "qordesk/shell/ProgramClosing.h"
#include "qordesk/shell/ProgramForms.h"
#include "qordesk/shell/ScreenService.h"
#include "qordesk/shell/TformMain.h"
#include "qordesk/shell/TformSplash.h"
#include "qorparts/QORtoolbar.h"
#include "tests/support/TestFolders.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QScopeGuard>
#include <QStatusBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Every test gets a fresh copy of the program in a temporary folder, started with its forms and
// scripts, a dialog hook, and the import window open. TearDown closes the screens and resets the
// program-wide flags so the next test starts from nothing.
class TformVantoGeneratorTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // QTemporaryDir can fail to create its folder, and every copy below writes into its path,
        // so the test stops here.
        ASSERT_TRUE(m_folder.isValid());
        const QDir target(m_folder.path());
        // Only the plain files of each shipped folder are copied (QDir::Files); any subfolders of
        // the shipped content are left out.
        for (const char *part : { "schema", "rules" }) {
            ASSERT_TRUE(target.mkdir(QLatin1String(part)));
            const QDir shipped(TestFolders::contentFile(QLatin1String(part)));
            for (const QString &file : shipped.entryList(QDir::Files))
                ASSERT_TRUE(QFile::copy(shipped.filePath(file), target.filePath(part + (u'/' + file))));
        }
        // The script library comes from the program folder, unlike the rest, which comes from the
        // test content.
        ASSERT_TRUE(
            QFile::copy(QDir(TestFolders::programFolder()).filePath("qor.js"), target.filePath("qor.js")));
        for (const char *file : { "Eula.rtf", "Tirvalen.jpg" })
            ASSERT_TRUE(QFile::copy(TestFolders::contentFile(file), target.filePath(file)));
        // The whole folder is filled before PrepareEnvironment points the program at it below.
        ASSERT_TRUE(TestFolders::writeEarlierStarts(m_folder.path()));
        // The start sample: the first test expects exactly this text in the box once the window
        // opens.
        write("VantoNPCsample.txt", "Sample, Male Human Fighter1: CR 1\n");
        // Startup closes windows on its own, and the default would quit the application when the
        // last one goes; TearDown sets it back.
        QGuiApplication::setQuitOnLastWindowClosed(false);
        PrepareEnvironment(m_folder.path());
        m_forms = std::make_unique<ProgramForms>();
        m_forms->Create(m_folder.path());
        CreatureScreens::Install();
        // The splash timer's slot is called by hand so startup finishes without waiting on the
        // real timer; with no event loop running, the deferred deletes queued so far are then run
        // directly.
        formSplash->timerTimer();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The import goes through the scripts, so nothing below can work unless startup made them
        // ready.
        ASSERT_TRUE(ScriptReady);
        // Created after startup and before the window opens; from here each dialog is recorded and
        // answered by what a test queued with answer or expect.
        hook = std::make_unique<DialogHook>();
        TformVantoGenerator::Open();
        // Open sets the global that each test dereferences as its window.
        ASSERT_NE(formVantoGenerator, nullptr);
    }
    void TearDown() override
    {
        // The hook goes first, so it is removed before any screen is torn down.
        hook.reset();
        // Each screen a test may have opened is deleted by name; if LiveScreen gives null for one
        // that is not open, the delete does nothing.
        for (const char *screen : { "TfrmCreatureUpdate", "TfrmCreatureConditions", "TformVantoGenerator" })
            delete ScreenService::LiveScreen(QLatin1String(screen));
        m_forms.reset();
        // Runs the deletes queued while the forms were torn down, before the folder and flags are
        // reset.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QDir::setCurrent(m_oldFolder);
        QGuiApplication::setQuitOnLastWindowClosed(true);
        // These globals outlive the fixture, so they are cleared for the next test.
        ProgramClosing = false;
        ScriptReady = false;
    }

    // An ASSERT in a void helper only returns from the helper, so a failed open does not stop the
    // calling test by itself.
    void write(const QString &name, const QByteArray &bytes)
    {
        QFile file(QDir(m_folder.path()).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // Returns the ID of the first row with that name, or 0 when none exists; the tests read 0 as
    // "not stored" and anything positive as stored.
    static int creatureNamed(const QString &name)
    {
        TQuery query;
        TdmDb::SetQuery(&query, "select ID from being where Name = :name", { { "name", name } });
        query.SetDatabase(dmDb->db);
        query.Open();
        return query.Eof() ? 0 : query.Fields().at(0)->AsInteger();
    }

    // The texts of the dialogs shown so far.
    QStringList shown() const
    {
        QStringList texts;
        for (const DialogRequest &request : hook->shown())
            texts.append(request.text);
        return texts;
    }

    std::unique_ptr<DialogHook> hook;
    QTemporaryDir m_folder;
    // Taken when the fixture is built, before SetUp or the program can change the current folder.
    QString m_oldFolder = QDir::currentPath();
    std::unique_ptr<ProgramForms> m_forms;
};

TEST_F(TformVantoGeneratorTest, TheWindowOpensWithTheStartSampleAndItsPages)
{
    TformVantoGenerator &window = *formVantoGenerator;
    EXPECT_EQ(window.windowTitle(), "Vanto Generators");
    // Docked: the window is a tab of the main window, not a free window.
    EXPECT_TRUE(window.tbTab->Docked()) << "a page of the main window";
    EXPECT_EQ(window.memoNPC->toPlainText(), "Sample, Male Human Fighter1: CR 1\n");
    ASSERT_EQ(window.pages->count(), 3);
    EXPECT_EQ(window.pages->tabText(0), "NPCs/Monsters ");
    EXPECT_EQ(window.pages->tabText(1), "Treasure");
    EXPECT_EQ(window.pages->tabText(2), "Dungeon");
    EXPECT_EQ(window.butGroupAdd->toolTip(), "Add a New Group");
    // The command of the main window's menu shows the same window.
    EXPECT_TRUE(formMain->ExecuteCommand("CreatAddVanto"));
    EXPECT_EQ(ScreenService::LiveScreen("TformVantoGenerator"), &window);
}

TEST_F(TformVantoGeneratorTest, SamplesClearAndPasteReplaceTheBoxAndAMissingFileIsReported)
{
    TformVantoGenerator &window = *formVantoGenerator;
    // Written during the test, which works because the entry reads the file when it is triggered,
    // not when the window opened.
    write("popupFullMulti.txt", "Full, Male Elf Wizard1: CR 1\n------\nMore, Dwarf: CR 1\n");
    const QList<QAction *> entries = window.popupSample->actions();
    ASSERT_EQ(entries.size(), 4);
    EXPECT_EQ(entries[3]->text(), "Full - multiple creatures");
    entries[3]->trigger();
    EXPECT_EQ(window.memoNPC->toPlainText(), "Full, Male Elf Wizard1: CR 1\n------\nMore, Dwarf: CR 1\n");

    // The answer is queued before the call that shows the dialog; without it no reply would be
    // ready for the hook.
    hook->answer(DialogResult::Ok);
    // No popupSimple.txt was ever written to the folder, so the load fails and reports the full
    // path.
    window.LoadSample("popupSimple");
    const QString missing = QDir(manager->WorkingDir()).filePath("popupSimple.txt");
    EXPECT_EQ(shown(), QStringList { "Unable to find file: " + missing });
    EXPECT_TRUE(window.memoNPC->toPlainText().startsWith("Full")) << "the box keeps its text";

    // The box already holds the multi-creature text, so an exact match shows the paste replaced it
    // rather than appending.
    QApplication::clipboard()->setText("Pasted, Human: CR 1");
    window.butPaste->click();
    EXPECT_EQ(window.memoNPC->toPlainText(), "Pasted, Human: CR 1") << "pasting replaces";
    window.butClear->click();
    EXPECT_TRUE(window.memoNPC->toPlainText().isEmpty());

    // The generator button only reports that it is missing, with an Ok to answer.
    hook->answer(DialogResult::Ok);
    window.butStartGenerator->click();
    EXPECT_EQ(shown().last(), "Sorry. Not installed");
}

TEST_F(TformVantoGeneratorTest, AddImportsTheBoxAndCompletesEachCreatureThroughTheRecalculationWindow)
{
    TformVantoGenerator &window = *formVantoGenerator;
    // Two blocks split by a line of six dashes: Brannoc with full figures, skills and a feat, Elra
    // with only her header line.
    window.memoNPC->setPlainText(QStringLiteral(
        "Brannoc, Male Human Fighter2: CR 2; Size M; HP 20; Spd 30ft; AL LN; Str 16, Dex 13, Con 14, Int 10, "
        "Wis 12, Cha 8\nSkills and Feats: Climb +7 (5 Ranks); Power Attack\n------\n"
        "Elra, Female Elf Wizard1: CR 1\n"));
    // One click parses, stores and completes both creatures; no dialog is expected.
    window.butAdd->click();
    EXPECT_EQ(window.statusBar->currentMessage(), "Import Completed.");
    // The box's text reaches the scripts with CR LF line ends, so the separator is found as CR LF,
    // six dashes, CR LF.
    EXPECT_TRUE(scriptHost->Variables().ExternString().contains("\r\n------\r\n"));
    const int brannoc = creatureNamed("Brannoc");
    const int elra = creatureNamed("Elra");
    // ASSERT rather than EXPECT: the queries below use these IDs.
    ASSERT_GT(brannoc, 0);
    ASSERT_GT(elra, 0);
    EXPECT_TRUE(shown().isEmpty()) << shown().join('\n').toStdString();

    // Elra came without scores: the race's are hers, the window was set for a character race, and her
    // hit points were rolled.
    auto *update = qobject_cast<TfrmCreatureUpdate *>(ScreenService::LiveScreen("TfrmCreatureUpdate"));
    ASSERT_NE(update, nullptr);
    // The recalculation window does its work without being shown.
    EXPECT_FALSE(update->isVisible());
    EXPECT_EQ(update->cmbAbilitiesMethod->currentText(), "1 - Roll as NPC");
    EXPECT_TRUE(update->chkRerollAbilities->isChecked());
    EXPECT_TRUE(update->chkStatBlock->isChecked());
    EXPECT_FALSE(update->chkStats->isChecked());
    TQuery query;
    TdmDb::SetQuery(
        &query, "select Hp_base, Hp, IsPureCharacter, Str_mod from being where ID = :id", { { "id", elra } });
    query.SetDatabase(dmDb->db);
    query.Open();
    // A rolled total is at least 1, the lowest any roll can give.
    EXPECT_GE(query.FieldByName("Hp_base")->AsInteger(), 1);
    EXPECT_TRUE(query.FieldByName("IsPureCharacter")->AsBoolean());
    TdmDb::SetQuery(&query, "select Hp, Str_mod from being where ID = :id", { { "id", brannoc } });
    query.SetDatabase(dmDb->db);
    query.Open();
    // Brannoc's given HP 20 is kept as written, and Str 16 gives a modifier of (16 - 10) / 2 = 3.
    EXPECT_EQ(query.FieldByName("Hp")->AsInteger(), 20);
    EXPECT_EQ(query.FieldByName("Str_mod")->AsInteger(), 3);

    // The scripts may complete the current creature alone.
    EXPECT_TRUE(manager->RunScript(QStringLiteral("updtCreature();")));

    // An empty box still runs the import, which makes nothing.
    window.butClear->click();
    // An empty box still runs to "Import Completed." and leaves the scripts an empty text.
    window.butAdd->click();
    EXPECT_EQ(window.statusBar->currentMessage(), "Import Completed.");
    EXPECT_TRUE(scriptHost->Variables().ExternString().isEmpty());
}

// Each creature's conditions are reviewed under its own name while it is completed; the creature current
// before the import is current again afterwards, and the review the import opened is closed with it.
TEST_F(TformVantoGeneratorTest, TheConditionsReviewNamesTheCreatureBeingCompletedAndGoesWithTheImport)
{
    const QVariant before = dmDb->tabConfig->FieldByName("CurrentCreature")->Value();
    QList<std::pair<int, int>> reviewed; // the creature named, the creature whose rows are shown
    // The usual completion is wrapped: it still runs, then the wrapper records which creature the
    // conditions review names and which row the being table stands on.
    CreatureTextImport::Install([&reviewed] {
        ImportedCreatureUpdate::Run();
        ASSERT_TRUE(frmCreatureConditions);
        reviewed.append({ frmCreatureConditions->cmbCreature->KeyValue().toInt(),
            dmDb->tabBeing->FieldByName("ID")->AsInteger() });
    });
    // The guard reinstalls the usual completion even when an assertion leaves early, so no later
    // import calls a wrapper whose captured list is gone.
    const auto reinstall = qScopeGuard([] { CreatureTextImport::Install(&ImportedCreatureUpdate::Run); });
    TformVantoGenerator &window = *formVantoGenerator;
    window.memoNPC->setPlainText(
        QStringLiteral("Brannoc, Male Human Fighter2: CR 2\n------\nElra, Female Elf Wizard1: CR 1\n"));
    window.butAdd->click();
    ASSERT_EQ(window.statusBar->currentMessage(), "Import Completed.");
    const int brannoc = creatureNamed("Brannoc");
    const int elra = creatureNamed("Elra");
    // Equal pairs, in text order, show the review followed each creature as it was completed.
    EXPECT_EQ(reviewed, (QList<std::pair<int, int>> { { brannoc, brannoc }, { elra, elra } }));
    EXPECT_EQ(dmDb->tabConfig->FieldByName("CurrentCreature")->Value(), before);
    // The being table's cursor is back on the former creature, as well as the stored setting.
    EXPECT_EQ(dmDb->tabBeing->FieldByName("ID")->Value(), before);
    // Passes whether the review was deleted or only hidden.
    EXPECT_FALSE(frmCreatureConditions && frmCreatureConditions->isVisible());
    // Nor is it left up by the next import.
    window.butAdd->click();
    EXPECT_FALSE(frmCreatureConditions && frmCreatureConditions->isVisible());
}

// A review the game master had open stays open, on the creature current before and after the import.
TEST_F(TformVantoGeneratorTest, AConditionsReviewOpenBeforeTheImportStaysOpen)
{
    // The review is already up before the import starts, so the import must leave it as it found
    // it.
    ScreenService::ShowScreen(QStringLiteral("TfrmCreatureConditions"), false, true);
    ASSERT_TRUE(frmCreatureConditions);
    const QVariant before = dmDb->tabConfig->FieldByName("CurrentCreature")->Value();
    TformVantoGenerator &window = *formVantoGenerator;
    window.memoNPC->setPlainText(QStringLiteral("Brannoc, Male Human Fighter2: CR 2\n"));
    window.butAdd->click();
    ASSERT_GT(creatureNamed("Brannoc"), 0);
    ASSERT_TRUE(frmCreatureConditions);
    EXPECT_TRUE(frmCreatureConditions->isVisible());
    EXPECT_EQ(frmCreatureConditions->cmbCreature->KeyValue(), before);
}

// A review the game master docked and left behind the import window keeps its place: the import neither
// brings it forward nor hides it, and it names the creature current before the import.
TEST_F(TformVantoGeneratorTest, ADockedConditionsReviewBehindTheImportKeepsItsPlace)
{
    // Unlike the previous test, the review is shown docked, as a tab of the primary dock site.
    ScreenService::ShowScreen(QStringLiteral("TfrmCreatureConditions"), true, true);
    ASSERT_TRUE(frmCreatureConditions);
    QTabWidget *site = QORtoolbar::PrimaryDockSite();
    ASSERT_TRUE(site);
    ASSERT_GE(site->indexOf(frmCreatureConditions), 0);
    // Opening the import again puts its tab in front of the review's.
    TformVantoGenerator::Open();
    TformVantoGenerator &window = *formVantoGenerator;
    ASSERT_EQ(site->currentWidget(), &window);
    const QVariant before = dmDb->tabConfig->FieldByName("CurrentCreature")->Value();
    QList<QWidget *> inFront;
    // After each creature is completed, the wrapper records which tab is in front.
    CreatureTextImport::Install([&inFront, site] {
        ImportedCreatureUpdate::Run();
        inFront.append(site->currentWidget());
    });
    const auto reinstall = qScopeGuard([] { CreatureTextImport::Install(&ImportedCreatureUpdate::Run); });
    window.memoNPC->setPlainText(
        QStringLiteral("Brannoc, Male Human Fighter2: CR 2\n------\nElra, Female Elf Wizard1: CR 1\n"));
    window.butAdd->click();
    ASSERT_EQ(window.statusBar->currentMessage(), "Import Completed.");
    // One entry per creature, each the import window: the review never came forward during the
    // import.
    EXPECT_EQ(inFront, (QList<QWidget *> { &window, &window }));
    EXPECT_EQ(site->currentWidget(), &window);
    const int review = site->indexOf(frmCreatureConditions);
    ASSERT_GE(review, 0);
    EXPECT_TRUE(site->isTabVisible(review));
    // A QTabWidget shows only its current page, so the review is made current before checking that
    // it shows.
    site->setCurrentIndex(review);
    EXPECT_TRUE(frmCreatureConditions->isVisible());
    EXPECT_EQ(frmCreatureConditions->cmbCreature->KeyValue(), before);
}

// A text longer than the import takes, or listing more names, is refused whole: nothing is stored and the
// status says the import failed.
TEST_F(TformVantoGeneratorTest, ATextTooLargeForTheImportIsRefusedWhole)
{
    TformVantoGenerator &window = *formVantoGenerator;
    const QString text
        = QStringLiteral("Brannoc, Male Human Fighter2: CR 2; HP 20\nSkills and Feats: Climb +2, Jump +2\n");
    // Each case lowers one limit below what the text needs; the character limit is set to the
    // text's own length.
    const struct
    {
        qsizetype maxTextChars;
        qsizetype maxNames;
        const char *told;
    } cases[] = {
        { text.size(), 100, "The text has" },
        { 10000, 2, "The text lists about 3 names" },
    };
    // The limits are statics; the guard puts them back even when an assertion leaves early, so
    // other tests import with the usual limits.
    const qsizetype chars = CreatureTextImport::maxTextChars, names = CreatureTextImport::maxNames;
    const auto restored = qScopeGuard([=] {
        CreatureTextImport::maxTextChars = chars;
        CreatureTextImport::maxNames = names;
    });
    for (const auto &c : cases) {
        SCOPED_TRACE(c.told);
        CreatureTextImport::maxTextChars = c.maxTextChars;
        CreatureTextImport::maxNames = c.maxNames;
        hook.reset(); // one at a time: the one going uninstalls itself
        hook = std::make_unique<DialogHook>();
        window.memoNPC->setPlainText(text);
        hook->answer(DialogResult::Ok);
        window.butAdd->click();
        // Exactly one dialog: the refusal, and nothing about single creatures.
        ASSERT_EQ(shown().size(), 1);
        EXPECT_TRUE(shown().first().startsWith(c.told)) << shown().first().toStdString();
        EXPECT_TRUE(shown().first().endsWith("Nothing was imported: import the text in parts."));
        EXPECT_EQ(creatureNamed("Brannoc"), 0);
        EXPECT_EQ(window.statusBar->currentMessage(), "Import failed.");
        // Through the scripts the same.
        scriptHost->Variables().SetExternString(text + u'x');
        hook->answer(DialogResult::Ok);
        EXPECT_TRUE(manager->RunScript(QStringLiteral("addCreatures( externString )")));
        // Two dialogs in all: the box's refusal and the script's.
        EXPECT_EQ(shown().size(), 2);
        EXPECT_EQ(creatureNamed("Brannoc"), 0);
    }
}

TEST_F(TformVantoGeneratorTest, ABlockItCannotReadIsLeftOutAndTheStatusSaysSo)
{
    TformVantoGenerator &window = *formVantoGenerator;
    // The first block's challenge rating "x" is no number, so only that block fails; the second is
    // still stored.
    window.memoNPC->setPlainText(
        QStringLiteral("Broken, Human: CR x\n------\nBrannoc, Male Human Fighter2: CR 2; HP 20\n"));
    hook->answer(DialogResult::Ok);
    window.butAdd->click();
    ASSERT_EQ(shown().size(), 1);
    // The message names the block by its name and the line it starts on.
    EXPECT_TRUE(shown().first().startsWith("Broken (line 1) was not imported: The challenge rating \"x\""))
        << shown().first().toStdString();
    EXPECT_GT(creatureNamed("Brannoc"), 0);
    EXPECT_EQ(creatureNamed("Broken"), 0);
    EXPECT_EQ(
        window.statusBar->currentMessage(), "Import Completed: 1 creature(s) imported, 1 block(s) left out.");
}

// Between creatures the window tells how far the import is and offers Stop; stopped, it tells how many
// creatures were stored and where it stopped, not that the import failed.
TEST_F(TformVantoGeneratorTest, StopBetweenCreaturesKeepsThoseStoredAndSaysSo)
{
    TformVantoGenerator &window = *formVantoGenerator;
    window.memoNPC->setPlainText(QStringLiteral("Ada, Male Human Fighter1: CR 1\n------\n"
                                                "Bram, Male Human Fighter1: CR 1\n------\n"
                                                "Cora, Male Dwarf Fighter1: CR 1\n"));
    QStringList progressShown;
    // A zero-interval timer fires whenever events are processed while the click runs; it records
    // each new progress label and cancels once the second creature is announced.
    QTimer stopper;
    QObject::connect(&stopper, &QTimer::timeout, &window, [&] {
        auto *progress = window.findChild<QProgressDialog *>(QStringLiteral("importProgress"));
        // Once cancelled, later timeouts do nothing, so cancel runs only once.
        if (!progress || progress->wasCanceled())
            return;
        // The timer fires many times on one label; each label is recorded once.
        if (progressShown.isEmpty() || progressShown.last() != progress->labelText())
            progressShown.append(progress->labelText());
        if (progress->labelText() == "Importing creature 2 of 3")
            progress->cancel();
    });
    stopper.start(0);
    // The stop is told in a dialog as well as the status bar, which needs an Ok queued.
    hook->answer(DialogResult::Ok);
    window.butAdd->click();
    stopper.stop();
    // Cancelled at "2 of 3": Ada is stored, and neither Bram nor Cora is.
    EXPECT_EQ(progressShown, QStringList({ "Importing creature 1 of 3", "Importing creature 2 of 3" }));
    EXPECT_GT(creatureNamed("Ada"), 0);
    EXPECT_EQ(creatureNamed("Bram"), 0);
    EXPECT_EQ(creatureNamed("Cora"), 0);
    // Bram's header is the third line of the box, after Ada's line and the separator.
    const QString told = QStringLiteral("Import stopped before Bram (line 3): stored 1 of 3 creature(s).");
    EXPECT_EQ(window.statusBar->currentMessage(), told);
    EXPECT_EQ(shown(), QStringList({ told }));
}

// What the import says at its end (the names the rules lack) is not covered by its progress, nor is its
// Return taken by Stop: the progress is gone before the message shows, and no delayed show of it is pending
// that would bring it up over the message later, also after a lone creature (which shows no progress).
TEST_F(TformVantoGeneratorTest, TheImportsMessageIsNotCoveredByItsProgress)
{
    struct Case
    {
        const char *name;
        QString text;
        QStringList creatures;
    };
    // Unknown skills and feats give the import an end message listing names the rules lack.
    const QString ada = QStringLiteral("Ada, Male Human Fighter1: CR 1\n"
                                       "Skills and Feats: Unknownskill +5 (1 Ranks); Unknownfeat\n");
    const QString bram = QStringLiteral("Bram, Male Human Fighter1: CR 1\n"
                                        "Skills and Feats: Otherskill +3 (1 Ranks); Otherfeat\n");
    // Two creatures show a progress dialog and a lone one shows none; the end message must be
    // clear of it in both.
    for (const Case &c : { Case { "two creatures", ada + QStringLiteral("------\n") + bram, { "Ada", "Bram" } },
             Case { "a lone creature", bram, { "Bram" } } }) {
        SCOPED_TRACE(c.name);
        TformVantoGenerator &window = *formVantoGenerator;
        window.memoNPC->setPlainText(c.text);
        // The message handler calls note() as the dialog shows; the counts it keeps are checked
        // after the click.
        ProgressAtMessage progress(window, QStringLiteral("importProgress"));
        // expect answers each message dialog with Ok, after noting the state of the progress.
        hook->expect(DialogKind::Message, [&](const DialogRequest &) {
            progress.note();
            return DialogResult::Ok;
        });
        window.butAdd->click();
        // Exactly one end message per import.
        EXPECT_EQ(progress.messages, 1);
        EXPECT_FALSE(progress.up);
        EXPECT_FALSE(progress.pending);
        for (const QString &name : c.creatures)
            EXPECT_GT(creatureNamed(name), 0) << name.toStdString();
    }
}

} // namespace
