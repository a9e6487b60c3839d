/*
 * Checks how ApplicationExceptionHandler turns an error message into boxes. A DialogHook scripts
 * each box's answer and records its text, and a FakeDatabase stands in for the program's data,
 * counting cancels of the failing table and calls to quit. Recognised phrases give fixed notices,
 * and the table-parameterised suite lists them. Any other message asks whether to quit, with
 * stronger wording when saving fails. Further tests follow an escaped exception through
 * VeldrakonApplication, naming the activity from the receiving widget, and the error route that
 * DataSetAction steps take over a real game database fixture.
 */
#include "qordesk/shell/ApplicationExceptionHandler.h"
#include "tests/qordesk/core/GameDatabaseFixture.h"

#include "platform/db/EDatabaseError.h"
#include "platform/db/TField.h"
#include "platform/db/TQuery.h"
#include "platform/db/TTable.h"
#include "platform/sys/DialogHook.h"
#include "platform/ui/DataSetAction.h"
#include "qordesk/core/script/ScriptFlags.h"
#include "qordesk/shell/VeldrakonApplication.h"

#include "qordesk/core/services/DebugLog.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class FakeDatabase : public ApplicationExceptionHandler::Database
{
public:
    // The value SaveChanges reports; false stands for unsaved changes and switches the quit
    // question to its urgent wording.
    bool saves = true;
    // What LastFailingTable reports; left empty, the handler has no table to name and says
    // "unidentified table".
    std::optional<ApplicationExceptionHandler::FailingTable> failing;
    // Counts calls of the cancel callback that failIn installs, so a test can see whether the
    // handler cancelled the table's pending change.
    int cancels = 0;
    int quits = 0;
    // Copies the global AutoBeingUpdate at the moment SaveChanges runs, to show whether the
    // handler had switched it off during the save.
    bool autoUpdateWhileSaving = true;

    bool SaveChanges() override
    {
        autoUpdateWhileSaving = AutoBeingUpdate;
        return saves;
    }
    std::optional<ApplicationExceptionHandler::FailingTable> LastFailingTable() override { return failing; }
    void Quit() override { ++quits; }

    // Without unsavedMaster the failing table's master counts as saved, which turns "Master record
    // missing" into the quit question instead of the save-first notice.
    void failIn(const QString &userDesc, std::optional<QString> unsavedMaster = std::nullopt)
    {
        failing
            = ApplicationExceptionHandler::FailingTable { userDesc, unsavedMaster, [this] { ++cancels; } };
    }
};

// Gathers the texts of the boxes the hook showed, in the order they appeared.
QStringList texts(const DialogHook &hook)
{
    QStringList shown;
    for (const DialogRequest &request : hook.shown())
        shown << request.text;
    return shown;
}

const QString quitQuestion = "An error has occurred.\n%1\nIt may help to quit and then restart Veldrakon.\n\nQuit now?";

// One row of the phrase table: the message, whether a failing table is known, the expected boxes
// in order, and the expected number of cancels.
struct PhraseCase
{
    const char *message;
    bool tableKnown;
    QStringList boxes;
    int cancels;
};

class ExceptionPhrases : public testing::TestWithParam<PhraseCase>
{
};

TEST_P(ExceptionPhrases, KnownMessagesBecomeTheirBoxes)
{
    const PhraseCase &c = GetParam();
    FakeDatabase database;
    // The known table is "Creatures" with an unsaved "Adventures" master, so the save-first notice
    // can name "Adventures".
    if (c.tableKnown)
        database.failIn("Creatures", QStringLiteral("Adventures"));
    DialogHook hook;
    // One Ok answer is scripted for each expected notice.
    for (int box = 0; box < c.boxes.size(); ++box)
        hook.expect(DialogKind::Notice, DialogResult::Ok);
    ApplicationExceptionHandler(database).Handle(QString::fromUtf8(c.message));
    EXPECT_EQ(texts(hook), c.boxes);
    EXPECT_EQ(database.cancels, c.cancels);
    // No recognised phrase ever leads to quitting.
    EXPECT_EQ(database.quits, 0);
}

// The cases show that matching ignores case ("KEY VIOLATION") and a trailing period. Only a
// duplicate in a known table cancels, and it does so once. In the last case the boxes come in the
// handler's own order, master-detail before duplicate, not in the order the phrases appear in the
// message.
INSTANTIATE_TEST_SUITE_P(Phrases, ExceptionPhrases,
    testing::Values(
        PhraseCase { "Bitmap image is not valid", false, { "Problem displaying bitmap (retry)" }, 0 },
        PhraseCase {
            "Master record missing.", true, { "You need to save the \"Adventures\" record first" }, 0 },
        PhraseCase { "Master has detail records.", false,
            { "Cannot be deleted until\nall dependant records (see tabs?) are deleted" }, 0 },
        PhraseCase { "Key violation.", true, { "Duplicate record in \"Creatures\"" }, 1 },
        PhraseCase { "KEY VIOLATION", false, { "Duplicate record in unidentified table" }, 0 },
        // Each phrase is tested on its own: one message may show several boxes.
        PhraseCase { "Key violation; master has detail records", true,
            { "Cannot be deleted until\nall dependant records (see tabs?) are deleted",
                "Duplicate record in \"Creatures\"" },
            1 }));

// With no unsaved master the phrase is not treated as known, so the general quit question is
// asked; answering No leaves quits at 0.
TEST(ApplicationExceptionHandlerTest, MasterRecordMissingWithTheMasterSavedAsksAboutQuitting)
{
    FakeDatabase database;
    database.failIn("Creatures"); // its master is browsing
    DialogHook hook;
    hook.expect(DialogKind::Message, DialogResult::No);
    ApplicationExceptionHandler(database).Handle("Master record missing");
    EXPECT_EQ(texts(hook), QStringList { quitQuestion.arg("Master record missing") });
    EXPECT_EQ(database.quits, 0);
}

TEST(ApplicationExceptionHandlerTest, UnknownErrorQuitsOnYes)
{
    FakeDatabase database;
    DialogHook hook;
    hook.expect(DialogKind::Message, DialogResult::Yes);
    // An unrecognised message asks the quit question, and Yes calls Quit exactly once.
    ApplicationExceptionHandler(database).Handle("Disk Full");
    EXPECT_EQ(texts(hook), QStringList { quitQuestion.arg("Disk Full") });
    EXPECT_EQ(database.quits, 1);
}

TEST(ApplicationExceptionHandlerTest, UnsavedChangesMakeTheQuestionUrgentAndNoGoesOn)
{
    FakeDatabase database;
    database.saves = false;
    DialogHook hook;
    hook.expect(DialogKind::Message, DialogResult::No);
    ApplicationExceptionHandler(database).Handle("Something odd");
    EXPECT_EQ(texts(hook),
        QStringList { "An error has occurred.\nSomething odd\nThe latest database "
                      "changes couldn't be saved.\nIt's recommended to quit now!\n\nQuit now?" });
    EXPECT_EQ(database.quits, 0);
}

TEST(ApplicationExceptionHandlerTest, CreatureUpdatesAreSuspendedWhileItRuns)
{
    FakeDatabase database;
    DialogHook hook;
    hook.expect(DialogKind::Notice, DialogResult::Ok);
    // The global starts true; the handler has it false while saving and sets it back to true
    // afterwards.
    ASSERT_TRUE(AutoBeingUpdate);
    ApplicationExceptionHandler(database).Handle("bitmap image is not valid");
    EXPECT_FALSE(database.autoUpdateWhileSaving);
    EXPECT_TRUE(AutoBeingUpdate);
}

TEST(ApplicationExceptionHandlerTest, EscapedExceptionsReachTheInstalledHandler)
{
    QStringList messages;
    // The installed handler receives the message text; the second argument, the activity, is
    // ignored here.
    VeldrakonApplication::SetExceptionHandler([&](const QString &message, const QString &) { messages << message; });
    VeldrakonApplication::HandleException(std::make_exception_ptr(EDatabaseError("Key violation")));
    VeldrakonApplication::HandleException(std::make_exception_ptr(std::runtime_error("plain")));
    // An EDatabaseError and a std::runtime_error pass on their own text, while a thrown int
    // becomes "Unknown error".
    VeldrakonApplication::HandleException(std::make_exception_ptr(42));
    // Cleared so later tests are not routed into this lambda.
    VeldrakonApplication::SetExceptionHandler({});
    EXPECT_EQ(messages, QStringList({ "Key violation", "plain", "Unknown error" }));
}

// The box names what the user was doing and shows the message; the debug log keeps the message as well.
TEST(ApplicationExceptionHandlerTest, TheQuestionNamesTheActivityAndShowsTheMessage)
{
    QTemporaryDir folder;
    const QString previous = QDir::currentPath();
    // The debug log is read from the current directory (see the path checked below), so a
    // temporary folder keeps the test's log apart.
    ASSERT_TRUE(QDir::setCurrent(folder.path()));
    OpenDebugLog();
    FakeDatabase database;
    DialogHook hook;
    hook.expect(DialogKind::Message, DialogResult::No);
    const QString failure = "tabExpDef: Cannot perform this operation on a closed dataset";
    // The second argument is the quoted activity, which the box puts after "in" and the log after
    // "Error in".
    ApplicationExceptionHandler(database).Handle(failure, "\"Level Up\"");
    QFile log(folder.filePath("Debug.log"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString logged = QString::fromUtf8(log.readAll());
    // The previous directory is put back before the checks on the box and the log.
    QDir::setCurrent(previous);
    ASSERT_EQ(hook.shown().size(), 1);
    const QString shown = hook.shown().first().text;
    EXPECT_TRUE(shown.startsWith("An error has occurred in \"Level Up\".\n" + failure + "\n")) << shown.toStdString();
    EXPECT_TRUE(logged.contains("Error in \"Level Up\": " + failure)) << logged.toStdString();
}

// What the user was doing is read from the receiver of the failing event: its button or command and the
// screen it sits on.
TEST(ApplicationExceptionHandlerTest, TheActivityIsTheButtonAndItsScreen)
{
    // Cases traced: the button gives its text without the '&' mnemonic plus its screen's title; a
    // plain label and the screen itself give only the screen title; a button placed directly on
    // the main window gives only its text; the main window itself and a plain QObject give an
    // empty activity.
    QMainWindow main;
    main.setWindowTitle("Veldrakon - Standard");
    auto *screen = new QWidget(&main);
    screen->setWindowTitle("Level Up");
    auto *button = new QPushButton("Add &Class Level(s)", screen);
    auto *plain = new QLabel(screen);
    auto *outside = new QPushButton("Creatures", &main);
    QObject timerOwner;
    struct Case
    {
        const QObject *receiver;
        QString activity;
    } cases[] = {
        { button, "\"Add Class Level(s)\" in \"Level Up\"" },
        { plain, "\"Level Up\"" },
        { screen, "\"Level Up\"" },
        { outside, "\"Creatures\"" },
        { &main, QString() },
        { &timerOwner, QString() },
    };
    for (const Case &c : cases)
        EXPECT_EQ(VeldrakonApplication::ActivityOf(c.receiver), c.activity) << c.activity.toStdString();
}

// Errors that end a step of the program's tables (a navigator's post, an edit) take the handler's boxes;
// any other error still shows its own text and asks nothing.
class DataSetErrorsTest : public GameDatabaseFixture
{
protected:
    void SetUp() override
    {
        // The modules are opened before routing is installed, in the same order as the main
        // window.
        GameDatabaseFixture::SetUp();
        openModules();
        ApplicationExceptionHandler::RouteDataSetErrors(); // as the main window does
    }
    void TearDown() override
    {
        // The route is cleared so tests after this fixture see DataSetAction's default error
        // handling.
        DataSetAction::SetErrorRoute({});
        GameDatabaseFixture::TearDown();
    }
    // Adds a source of that name in one step.
    static bool addSource(TTable &sources, const QString &name)
    {
        // DataSetAction::run returns false when the step throws, after the routed handler has
        // shown its boxes.
        return DataSetAction::run([&] {
            sources.Append();
            sources.FieldByName(QStringLiteral("Source"))->SetAsString(name);
            sources.Post();
        });
    }
};

TEST_F(DataSetErrorsTest, ADuplicateNamesItsTableAndItsInsertIsCancelled)
{
    TTable *sources = gameData->tabSrc;
    DialogHook hook;
    hook.expect(DialogKind::Notice, DialogResult::Ok);
    EXPECT_FALSE(addSource(*sources, QStringLiteral("Core")));
    EXPECT_EQ(texts(hook), QStringList { "Duplicate record in \"Sources\"" });
    EXPECT_EQ(sources->State(), TDataSetState::dsBrowse);
    EXPECT_EQ(sources->RecordCount(), 1);
}

TEST_F(DataSetErrorsTest, ATableThatFailedInAnEarlierStepIsNotBlamed)
{
    // The first failed add marks the module's sources table as failing; a second Append then
    // leaves that module table in insert state.
    TTable *sources = gameData->tabSrc;
    {
        DialogHook hook;
        // Any box in this setup step is answered Ok, without checking its text.
        hook.answer(DialogResult::Ok);
        ASSERT_FALSE(addSource(*sources, QStringLiteral("Core")));
    }
    sources->Append();
    // A window's own table over the same rows: its failure is not the module's.
    TTable own;
    own.SetDatabase(gameData->db);
    own.SetTableName(QStringLiteral("sources"));
    own.Open();
    DialogHook hook;
    hook.expect(DialogKind::Notice, DialogResult::Ok);
    // The duplicate comes from a table the module does not own, so the handler cannot name it and
    // leaves the module's pending insert alone.
    EXPECT_FALSE(addSource(own, QStringLiteral("Core")));
    EXPECT_EQ(texts(hook), QStringList { "Duplicate record in unidentified table" });
    EXPECT_EQ(sources->State(), TDataSetState::dsInsert) << "the module's pending insert is left alone";
    // Drops the module's leftover insert so the shared table is left in browse state.
    sources->Cancel();
}

TEST_F(DataSetErrorsTest, AnotherErrorShowsItsOwnTextAndAsksNothing)
{
    DialogHook hook;
    // An unknown field is not a recognised phrase, so one error box shows the raw text and no quit
    // question is asked.
    hook.expect(DialogKind::Error, DialogResult::Ok);
    EXPECT_FALSE(DataSetAction::run([&] { gameData->tabSrc->FieldByName(QStringLiteral("NoSuchField")); }));
    ASSERT_EQ(hook.shown().size(), 1);
    EXPECT_TRUE(hook.shown().first().text.contains(QStringLiteral("NoSuchField")));
}

} // namespace

namespace {

// A new adventure not yet saved has no notes of its own: the current adventure's are not shown under it,
// and a note added then is refused with the box for an unsaved master, nothing stored.
TEST_F(DataSetErrorsTest, ANoteUnderAnUnsavedAdventureIsRefused)
{
    TdmDb &data = *gameData;
    TTable *notes = data.tabAdvDetails;
    TTable *adventures = data.tabAdventure;
    ASSERT_TRUE(notes->Active());
    ASSERT_TRUE(adventures->Active());
    const int current = data.tabConfig->FieldByName(QStringLiteral("CurrentAdventure"))->AsInteger();
    // Notes are filtered to the current adventure; the test later checks that the filter survives
    // the unsaved adventure.
    const QString shown = QStringLiteral("adventure = %1").arg(current);
    notes->SetFilter(shown);
    notes->SetFiltered(true);
    auto addNote = [notes](const QString &entry) {
        return DataSetAction::run([&] {
            notes->Append();
            notes->FieldByName(QStringLiteral("Entry"))->SetAsString(entry);
            notes->Post();
        });
    };
    ASSERT_TRUE(addNote(QStringLiteral("Barrow note")));
    // A duplicate "Core" source is refused: the handler names the "Sources" table, cancels the
    // pending insert so the table is back in browse state, and the table still holds its single
    // row.
    const int stored = notes->RecordCount();
    ASSERT_GT(stored, 0);
    // Counts every row in Knowledge through a separate query, so it does not depend on the notes
    // table's filter.
    auto storedNotes = [&data] {
        TQuery counted;
        counted.SetDatabase(data.db);
        counted.SetSQL(QStringLiteral("select count(*) as n from Knowledge"));
        counted.Open();
        return counted.FieldByName(QStringLiteral("n"))->AsInteger();
    };
    const int before = storedNotes();

    // An appended, unposted adventure becomes the master, and under it the notes table shows no
    // rows.
    adventures->Append();
    EXPECT_EQ(notes->RecordCount(), 0) << "the unsaved adventure shows no notes";
    {
        DialogHook hook;
        hook.expect(DialogKind::Notice, DialogResult::Ok);
        // The note is refused with the save-first notice naming "Adventures", the notes table goes
        // back to browse state, and nothing is stored.
        EXPECT_FALSE(addNote(QStringLiteral("Lost note")));
        EXPECT_EQ(texts(hook), QStringList { "You need to save the \"Adventures\" record first" });
    }
    EXPECT_EQ(storedNotes(), before);
    EXPECT_EQ(notes->State(), TDataSetState::dsBrowse);

    // Cancelling the new adventure brings back the current adventure's notes, and a later note is
    // stored normally.
    adventures->Cancel();
    EXPECT_EQ(notes->Filter(), shown);
    EXPECT_EQ(notes->RecordCount(), stored) << "the current adventure's notes come back";
    EXPECT_TRUE(addNote(QStringLiteral("Second note")));
    EXPECT_EQ(storedNotes(), before + 1);
}

} // namespace
