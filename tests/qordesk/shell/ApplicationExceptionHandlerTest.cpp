#include "qordesk/shell/ApplicationExceptionHandler.h"
#include "platform/db/EDatabaseError.h"
#include "platform/sys/DialogHook.h"
#include "qordesk/core/script/ScriptFlags.h"
#include "qordesk/shell/VeldrakonApplication.h"

#include <gtest/gtest.h>

namespace {

class FakeDatabase : public ApplicationExceptionHandler::Database
{
public:
    bool saves = true;
    std::optional<ApplicationExceptionHandler::FailingTable> failing;
    int cancels = 0;
    int quits = 0;
    bool autoUpdateWhileSaving = true;

    bool SaveChanges() override
    {
        autoUpdateWhileSaving = AutoBeingUpdate;
        return saves;
    }
    std::optional<ApplicationExceptionHandler::FailingTable> LastFailingTable() override { return failing; }
    void Quit() override { ++quits; }

    void failIn(const QString &userDesc, std::optional<QString> unsavedMaster = std::nullopt)
    {
        failing
            = ApplicationExceptionHandler::FailingTable { userDesc, unsavedMaster, [this] { ++cancels; } };
    }
};

QStringList texts(const DialogHook &hook)
{
    QStringList shown;
    for (const DialogRequest &request : hook.shown())
        shown << request.text;
    return shown;
}

const QString quitQuestion = "         An error has ocurred.\n%1\nIt may help to quit and then restart QOR.\n"
                             "                Quit now?";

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
    if (c.tableKnown)
        database.failIn("Creatures", QStringLiteral("Adventures"));
    DialogHook hook;
    for (int box = 0; box < c.boxes.size(); ++box)
        hook.expect(DialogKind::Notice, DialogResult::Ok);
    ApplicationExceptionHandler(database).Handle(QString::fromUtf8(c.message));
    EXPECT_EQ(texts(hook), c.boxes);
    EXPECT_EQ(database.cancels, c.cancels);
    EXPECT_EQ(database.quits, 0);
}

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
        QStringList {
            "         An error has ocurred.\nSomething odd\nThe latest database changes couldn't be "
            "saved.\n      It's recommended to quit now!\n\n                Quit now?" });
    EXPECT_EQ(database.quits, 0);
}

TEST(ApplicationExceptionHandlerTest, CreatureUpdatesAreSuspendedWhileItRuns)
{
    FakeDatabase database;
    DialogHook hook;
    hook.expect(DialogKind::Notice, DialogResult::Ok);
    ASSERT_TRUE(AutoBeingUpdate);
    ApplicationExceptionHandler(database).Handle("bitmap image is not valid");
    EXPECT_FALSE(database.autoUpdateWhileSaving);
    EXPECT_TRUE(AutoBeingUpdate);
}

TEST(ApplicationExceptionHandlerTest, EscapedExceptionsReachTheInstalledHandler)
{
    QStringList messages;
    VeldrakonApplication::SetExceptionHandler([&](const QString &message) { messages << message; });
    VeldrakonApplication::HandleException(std::make_exception_ptr(EDatabaseError("Key violation")));
    VeldrakonApplication::HandleException(std::make_exception_ptr(std::runtime_error("plain")));
    VeldrakonApplication::HandleException(std::make_exception_ptr(42));
    VeldrakonApplication::SetExceptionHandler({});
    EXPECT_EQ(messages, QStringList({ "Key violation", "plain", "Unknown error" }));
}

} // namespace
