/*
 * Tests PersonalInfoCommand, which reads a GenerateID base and a UserID from personal.dat in a
 * given folder and can show a TformPersonal window to edit them. It checks the base, writes the
 * file back, and puts the values in force through IdBase() and the global QorTable::User. The
 * fixture builds each command with a window callback that logs the two shown field values and then
 * answers from a queue of replies, typing new values first when a reply carries them; an empty
 * queue fails the test. PersonalInfoTest is the start-up path, which asks only when the file is
 * missing, the base cannot be read or the user ID is blank or absent, while PersonalInfo always
 * asks.
 */
#include "qordesk/shell/PersonalInfoCommand.h"
#include "platform/db/TField.h"
#include "platform/sys/DialogHook.h"
#include "qordesk/core/data/TdmDb.h"
#include "qordesk/shell/TformPersonal.h"
#include "qorparts/data/QorTable.h"
#include "tests/qorparts/QorTestDatabase.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <optional>

namespace {

// The two field texts as a pair, compared with the defaulted == so that expected and shown windows
// match field by field.
struct Values
{
    QString generate;
    QString user;
    bool operator==(const Values &) const = default;
};

// Lets GoogleTest print Values in failure messages as "generate" / "user" instead of as raw bytes.
void PrintTo(const Values &values, std::ostream *out)
{
    *out << '"' << values.generate.toStdString() << "\" / \"" << values.user.toStdString() << '"';
}

// One queued answer for a single showing of the window: the result to return and, optionally, the
// field texts to set first.
struct Reply
{
    DialogResult result;
    std::optional<Values> typed; // what the user types before closing; none keeps the shown values
};

class PersonalInfoCommandTest : public ::testing::Test
{
protected:
    // QorTable::User is global; clearing it keeps one test's user from leaking into the next.
    void TearDown() override { QorTable::User.clear(); }

    QString filePath() const { return m_folder.filePath(QStringLiteral("personal.dat")); }
    void writeFile(const QByteArray &bytes) const
    {
        QFile file(filePath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QByteArray readFile() const
    {
        QFile file(filePath());
        // Gives a marker instead of empty bytes, so that a missing file and an empty file compare
        // differently.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
    }

    // A command whose window records what it showed and closes with the queued replies.
    PersonalInfoCommand command(const QString &folder = QString())
    {
        // An empty folder argument means the fixture's temporary folder; the callback receives the
        // form each time the command would show it.
        return PersonalInfoCommand(folder.isEmpty() ? m_folder.path() : folder, [this](TformPersonal &form) {
            // Logged before any reply is applied, so m_shown holds what the command put in the
            // fields, not what was typed.
            m_shown.append({ form.edGenerate->text(), form.edUser->text() });
            if (m_replies.isEmpty()) {
                ADD_FAILURE() << "window shown with no reply queued";
                return DialogResult::Cancel;
            }
            // Replies are used in order, one per showing, so a test whose window comes back after
            // a warning must queue one reply per round.
            const Reply reply = m_replies.takeFirst();
            if (reply.typed) {
                form.edGenerate->setText(reply.typed->generate);
                form.edUser->setText(reply.typed->user);
            }
            return reply.result;
        });
    }

    QTemporaryDir m_folder;
    QList<Reply> m_replies;
    QList<Values> m_shown;
};

TEST_F(PersonalInfoCommandTest, StartUpAsksOnlyWhenMissingOrUnusable)
{
    // Each row gives the starting file, the window expected if any, the reply, the file afterwards
    // and the values then in force.
    const struct
    {
        const char *name;
        std::optional<QByteArray> file; // none: no file
        std::optional<Values> shown;    // none: no window
        std::optional<Reply> reply;
        QByteArray fileAfter;
        Values inForce;
    } cases[] = {
        { "first start", std::nullopt, Values { "100000", "TRQ001" },
            Reply { DialogResult::Ok, std::nullopt }, "GenerateID=100000\r\nUserID=TRQ001\r\n",
            { "100000", "TRQ001" } },
        { "small base repaired for the run", QByteArray("GenerateID=30\r\nUserID=Kim\r\n"), std::nullopt,
            std::nullopt, "GenerateID=30\r\nUserID=Kim\r\n", { "50000", "Kim" } },
        { "blank user", QByteArray("GenerateID=700\r\nUserID=   \r\n"), Values { "700", "(none)" },
            Reply { DialogResult::Cancel, std::nullopt }, "GenerateID=700\r\nUserID=   \r\n",
            { "700", "" } },
        { "placeholder kept from an earlier Ok", QByteArray("GenerateID=700\r\nUserID=(none)\r\n"),
            std::nullopt, std::nullopt, "GenerateID=700\r\nUserID=(none)\r\n", { "700", "" } },
        { "unreadable base", QByteArray("GenerateID=abc\nUserID=Kim\n"), Values { "50000", "Kim" },
            Reply { DialogResult::Ok, Values { "61000", "Kim" } }, "GenerateID=61000\r\nUserID=Kim\r\n",
            { "61000", "Kim" } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Removing the file first makes each row start from its own file state, with no file at
        // all when the row gives none.
        QFile::remove(filePath());
        if (c.file)
            writeFile(*c.file);
        // Clearing the log per row makes a row that expects no window fail if one appears.
        m_shown.clear();
        if (c.reply)
            m_replies = { *c.reply };

        PersonalInfoCommand startUp = command();
        startUp.PersonalInfoTest();

        EXPECT_EQ(m_shown, c.shown ? QList<Values> { *c.shown } : QList<Values> {});
        EXPECT_EQ(readFile(), c.fileAfter);
        // In force means IdBase() and QorTable::User. For example, a stored base of 30 runs as
        // 50000 without the file being rewritten, and a blank or "(none)" user runs as an empty
        // string.
        EXPECT_EQ(Values(QString::number(startUp.IdBase()), QorTable::User), c.inForce);
    }
}

TEST_F(PersonalInfoCommandTest, BaseGoesToTheDataModule)
{
    // With a data module open on the same folder, the base raised from the stored 30 to 50000 must
    // reach module.IdBase().
    TdmDb module(m_folder.path());
    writeFile("GenerateID=30\r\nUserID=Kim\r\n");
    command().PersonalInfoTest();
    EXPECT_EQ(module.IdBase(), 50000);
}

TEST_F(PersonalInfoCommandTest, CancelKeepsTheLoadedValuesUnrepaired)
{
    // The file has no UserID line at all.
    writeFile("GenerateID=30\r\n");
    QorTable::User = QStringLiteral("Before");
    m_replies = { { DialogResult::Cancel, Values { "1", "Someone" } } };
    PersonalInfoCommand menu = command();
    menu.PersonalInfo();
    // The window shows the stored base of 30, not raised, and an empty user field.
    EXPECT_EQ(m_shown, QList<Values> { Values("30", "") });
    EXPECT_EQ(readFile(), "GenerateID=30\r\n");
    EXPECT_EQ(menu.IdBase(), 30);
    // User changes from "Before" to the file's empty value even on Cancel: the loaded values take
    // effect, and only what was typed in the window is dropped.
    EXPECT_EQ(QorTable::User, QString());
}

TEST_F(PersonalInfoCommandTest, OkRewritesTheValuesAndKeepsOtherLines)
{
    const struct
    {
        Values typed;
        QByteArray fileAfter;
    } cases[] = {
        { { " 7000 ", " Me " }, "Name=Kim\r\nGenerateID=7000\r\nUserID=Me\r\nTheme=dark\r\n" },
        { { "8000", "" }, "Name=Kim\r\nGenerateID=8000\r\nTheme=dark\r\n" },
        // Blanks, or the placeholder shown for a missing user ID, are no user name.
        { { "8000", "   " }, "Name=Kim\r\nGenerateID=8000\r\nTheme=dark\r\n" },
        { { "8000", "(none)" }, "Name=Kim\r\nGenerateID=8000\r\nTheme=dark\r\n" },
    };
    for (const auto &c : cases) {
        // Keys are written in lower case with LF endings. After Ok, those two lines come back in
        // the same place as GenerateID and UserID with CRLF, Name and Theme keep their order, and
        // an empty user drops the UserID line.
        writeFile("Name=Kim\ngenerateid=5\nuserid=X\nTheme=dark\n");
        m_replies = { { DialogResult::Ok, c.typed } };
        PersonalInfoCommand menu = command();
        menu.PersonalInfo();
        EXPECT_EQ(readFile(), c.fileAfter);
        // Typed values are trimmed, so " 7000 " becomes 7000 and " Me " becomes Me.
        EXPECT_EQ(menu.IdBase(), c.typed.generate.trimmed().toInt());
        EXPECT_EQ(QorTable::User, c.typed.user.trimmed() == u"(none)" ? QString() : c.typed.user.trimmed());
    }
}

// Without a user name, records saved in later runs keep the owner they have.
TEST_F(PersonalInfoCommandTest, WithoutAUserNameSavesKeepTheRecordsOwner)
{
    QorTestDatabase db;
    db.createTable("groups", { { "ID", TFieldType::ftInteger }, { "UserID", TFieldType::ftString } }, "ID");
    TTable writer;
    writer.SetDatabase(&db.database);
    writer.SetTableName("groups");
    writer.Open();
    writer.Append();
    writer.FieldByName("ID")->SetAsInteger(1);
    writer.FieldByName("UserID")->SetAsString("GM7");
    writer.Post();
    // Puts the row in edit mode and posts it through a QorTable, then reopens the table to read
    // which owner was stored.
    const auto saveAndReadOwner = [&] {
        QorTable groups;
        groups.SetDatabase(&db.database);
        groups.SetTableName("groups");
        groups.Open();
        groups.Edit();
        groups.Post();
        groups.Close();
        groups.Open();
        return groups.FieldByName("UserID")->AsString();
    };

    // The first start: the user ID is emptied and the window closed with Ok.
    m_replies = { { DialogResult::Ok, Values { "100000", "" } } };
    command().PersonalInfoTest();
    // Ok with an empty user leaves no UserID line in the file.
    EXPECT_EQ(readFile(), "GenerateID=100000\r\n");
    // With QorTable::User empty, posting the row keeps GM7 instead of storing an empty owner.
    EXPECT_EQ(saveAndReadOwner(), "GM7");

    // Each later start asks again, showing the placeholder; Cancel and Ok on it alike keep the owner.
    for (const DialogResult answer : { DialogResult::Cancel, DialogResult::Ok }) {
        m_shown.clear();
        m_replies = { { answer, std::nullopt } };
        command().PersonalInfoTest();
        EXPECT_EQ(m_shown, QList<Values> { Values("100000", "(none)") });
        EXPECT_EQ(QorTable::User, QString());
        EXPECT_EQ(saveAndReadOwner(), "GM7");
    }
    // Neither Cancel nor Ok on the placeholder rewrote the file.
    EXPECT_EQ(readFile(), "GenerateID=100000\r\n");
}

TEST_F(PersonalInfoCommandTest, BaseOutsideTheUsableRangeIsRefused)
{
    writeFile("GenerateID=4000\r\nUserID=Kim\r\n");
    // Below 50 start-up would only repair it at the next start; above 2147433647 the window of IDs wraps.
    const QStringList refused = { "abc", "12abc", "", "0", "-5", "1", "49", "2147433648", "2147483647",
        "99999999999" };
    // Each refused base draws one warning, answered Ok, after which the window comes back; the
    // final Cancel ends the rounds.
    DialogHook hook;
    for (const QString &text : refused) {
        m_replies.append({ DialogResult::Ok, Values { text, "Other" } });
        hook.expect(DialogKind::Warning, DialogResult::Ok);
    }
    m_replies.append({ DialogResult::Cancel, std::nullopt });

    PersonalInfoCommand menu = command();
    menu.PersonalInfo();

    // One showing for each of the ten refused texts plus the final cancelled one: eleven in all.
    ASSERT_EQ(m_shown.size(), refused.size() + 1);
    // Each time the window comes back with what was typed.
    EXPECT_EQ(m_shown.last(), Values(refused.last(), "Other"));
    // The first warning names the text it could not read; the sixth, for "1", states the accepted
    // range.
    EXPECT_TRUE(hook.shown()[0].text.contains(QStringLiteral("abc")));
    EXPECT_TRUE(hook.shown()[5].text.contains(QStringLiteral("from 50 to 2147433647")));
    // After the final Cancel nothing typed is kept: file, base and user stay as loaded.
    EXPECT_EQ(readFile(), "GenerateID=4000\r\nUserID=Kim\r\n");
    EXPECT_EQ(menu.IdBase(), 4000);
    EXPECT_EQ(QorTable::User, QStringLiteral("Kim"));
}

// Each time the window shows, the first field has the focus: also when it comes back after the warning,
// Ok having taken the focus with the click that was refused.
TEST_F(PersonalInfoCommandTest, TheFirstFieldHasTheFocusAlsoAfterTheWarning)
{
    writeFile("GenerateID=4000\r\nUserID=Kim\r\n");
    DialogHook hook;
    hook.expect(DialogKind::Warning, DialogResult::Ok);
    QStringList focused;
    PersonalInfoCommand menu(m_folder.path(), [&focused](TformPersonal &form) {
        form.show();
        QApplication::setActiveWindow(&form);
        // The widget that has the focus while the window is active, named while the window lives.
        QWidget *focus = form.focusWidget();
        focused.append(focus ? focus->objectName() : QString());
        // On the second showing, the focus has been recorded, so the window is cancelled to end
        // the command.
        if (focused.size() > 1) {
            form.hide();
            return DialogResult::Cancel;
        }
        // On the first showing, an unreadable base and a real mouse click on Ok move the focus to
        // the button and draw the warning.
        form.edGenerate->setText(QStringLiteral("abc"));
        QTest::mouseClick(form.butOk, Qt::LeftButton);
        form.hide();
        return DialogResult::Ok;
    });
    menu.PersonalInfo();
    ASSERT_EQ(focused.size(), 2);
    EXPECT_EQ(hook.shown().size(), 1) << "the warning";
    for (const QString &focus : focused)
        EXPECT_EQ(focus, QStringLiteral("edGenerate"));
}

TEST_F(PersonalInfoCommandTest, BaseAtTheEndsOfTheRangeIsTaken)
{
    // Both ends of the range are accepted.
    for (const char *base : { "50", "2147433647" }) {
        SCOPED_TRACE(base);
        writeFile("GenerateID=4000\r\nUserID=Kim\r\n");
        m_replies = { { DialogResult::Ok, Values { base, "Kim" } } };
        PersonalInfoCommand menu = command();
        menu.PersonalInfo();
        EXPECT_EQ(menu.IdBase(), QString(base).toInt());
    }
}

TEST_F(PersonalInfoCommandTest, FileThatCannotBeReadIsReportedAndLeftAlone)
{
    // A folder named personal.dat cannot be opened as a file, so reading it fails.
    ASSERT_TRUE(QDir(m_folder.path()).mkdir(QStringLiteral("personal.dat")));
    DialogHook hook;
    hook.expect(DialogKind::Error, DialogResult::Ok);
    PersonalInfoCommand startUp = command();
    startUp.PersonalInfoTest();
    EXPECT_TRUE(m_shown.isEmpty());
    // Start-up reports the error, shows no window and runs with the defaults 100000 and TRQ001.
    EXPECT_EQ(startUp.IdBase(), 100000);
    EXPECT_EQ(QorTable::User, QStringLiteral("TRQ001"));

    QorTable::User = QStringLiteral("Kept");
    hook.expect(DialogKind::Error, DialogResult::Ok);
    command().PersonalInfo();
    EXPECT_TRUE(m_shown.isEmpty());
    // The menu path also reports the error, but leaves the user as it was instead of loading the
    // defaults.
    EXPECT_EQ(QorTable::User, QStringLiteral("Kept"));
    // The folder is still there, so nothing was written over it.
    EXPECT_TRUE(QFileInfo(filePath()).isDir());
}

TEST_F(PersonalInfoCommandTest, FileThatCannotBeWrittenIsReported)
{
    DialogHook hook;
    hook.expect(DialogKind::Error, DialogResult::Ok);
    m_replies = { { DialogResult::Ok, Values { "9000", "Kim" } } };
    // A folder that does not exist makes the save fail. The hook sees exactly one dialog, so the
    // missing file itself is not reported.
    PersonalInfoCommand menu = command(m_folder.filePath(QStringLiteral("no/such/folder")));
    menu.PersonalInfo();
    EXPECT_EQ(hook.shown().size(), 1);
    // The run goes on with what was entered.
    EXPECT_EQ(menu.IdBase(), 9000);
    EXPECT_EQ(QorTable::User, QStringLiteral("Kim"));
}

TEST_F(PersonalInfoCommandTest, WindowIsAnsweredThroughTheDialogHook)
{
    DialogHook hook;
    // Without a window callback, the window goes through DialogHook. The hook logs the default
    // 100000 the window showed, and the 4242 it supplies ends up as the saved base.
    hook.expect(DialogKind::Window, DialogResult::Ok, QStringLiteral("4242"));
    PersonalInfoCommand(m_folder.path()).PersonalInfoTest();
    ASSERT_EQ(hook.shown().size(), 1);
    EXPECT_EQ(hook.shown()[0].caption, QStringLiteral("Personal Information"));
    EXPECT_EQ(hook.shown()[0].input, QStringLiteral("100000"));
    EXPECT_EQ(readFile(), "GenerateID=4242\r\nUserID=TRQ001\r\n");
}

// Checks the fixed window size (minimum equal to maximum), the stay-on-top flag, the button
// captions, and the object names the fixture's callbacks use.
TEST(TformPersonalTest, FixedWindowKeptOnTop)
{
    TformPersonal form;
    EXPECT_EQ(form.objectName(), QStringLiteral("formPersonal"));
    EXPECT_TRUE(form.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(form.minimumSize(), form.maximumSize());
    EXPECT_EQ(form.butOk->text(), QStringLiteral("Ok"));
    EXPECT_EQ(form.butCancel->text(), QStringLiteral("Cancel"));
    EXPECT_EQ(form.edGenerate->objectName(), QStringLiteral("edGenerate"));
    EXPECT_EQ(form.edUser->objectName(), QStringLiteral("edUser"));
}

} // namespace
