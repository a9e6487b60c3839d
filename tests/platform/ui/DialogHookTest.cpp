/*
 * Tests the dialog hook, which answers Dialogs and WidgetDialogs calls from a queue instead of
 * showing anything, and records each request in shown(). Answers are taken in order and may name
 * the dialog kind they are for. A dialog with no answer, an answer for another kind, or answers
 * still queued when the hook ends are reported to the failure handler, and the dialog is declined.
 * Hooks nest, with the newest one answering, and a DialogRefusal in force declines dialogs before
 * any hook is asked.
 */
#include "platform/sys/DialogHook.h"
#include "platform/sys/DialogRefusal.h"
#include "platform/sys/Dialogs.h"
#include "platform/ui/WidgetDialogs.h"

#include <QDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <gtest/gtest.h>

namespace {

// Collects the failures the hook reports, for the tests of the failures themselves.
class FailureCapture
{
public:
    // Installs a handler that appends each message and keeps the handler it replaced. The
    // destructor puts that handler back, so captured failures never leak into later tests.
    FailureCapture()
        : m_previous(
            DialogHook::setFailureHandler([this](const QString &message) { messages.append(message); }))
    {
    }
    ~FailureCapture() { DialogHook::setFailureHandler(m_previous); }

    QStringList messages;

private:
    DialogHook::FailureHandler m_previous;
};

TEST(DialogHookTest, ConfirmIsTrueOnlyOnYes)
{
    // Cancel counts as a refusal, just like No. A fresh hook per case keeps one case's answer from
    // reaching the next.
    const struct
    {
        DialogResult answer;
        bool confirmed;
    } cases[] = { { DialogResult::Yes, true }, { DialogResult::No, false }, { DialogResult::Cancel, false } };
    for (const auto &c : cases) {
        DialogHook hook;
        hook.expect(DialogKind::Confirm, c.answer);
        EXPECT_EQ(Dialogs::confirm("Delete the record. Are you sure?"), c.confirmed);
        ASSERT_EQ(hook.shown().size(), 1);
        EXPECT_EQ(hook.shown()[0].caption, "Confirm");
        EXPECT_EQ(hook.shown()[0].text, "Delete the record. Are you sure?");
    }
}

TEST(DialogHookTest, BoxesAreRecordedWithKindAndCaption)
{
    QGuiApplication::setApplicationDisplayName("Veldrakon");
    DialogHook hook;
    // Five answers are queued for the five boxes below, in call order. The four boxes take Ok and
    // the yes/no message takes No.
    hook.answer(DialogResult::Ok).answer(DialogResult::Ok).answer(DialogResult::Ok).answer(DialogResult::Ok);
    hook.answer(DialogResult::No);
    Dialogs::notice("Saved");
    Dialogs::information("Summary");
    Dialogs::warning("tree: no root");
    Dialogs::error("Broken");
    EXPECT_EQ(Dialogs::message("Go off-line?", "Confirmation", DialogButtons::YesNo), DialogResult::No);

    // The notice takes the application display name set above as its caption, the other boxes take
    // their kind's name, and message() takes the caption it is given.
    const QList<DialogRequest> &shown = hook.shown();
    ASSERT_EQ(shown.size(), 5);
    const struct
    {
        DialogKind kind;
        QString caption;
        QString text;
    } expected[] = { { DialogKind::Notice, "Veldrakon", "Saved" },
        { DialogKind::Information, "Information", "Summary" },
        { DialogKind::Warning, "Warning", "tree: no root" }, { DialogKind::Error, "Error", "Broken" },
        { DialogKind::Message, "Confirmation", "Go off-line?" } };
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(shown[i].kind, expected[i].kind) << i;
        EXPECT_EQ(shown[i].caption, expected[i].caption) << i;
        EXPECT_EQ(shown[i].text, expected[i].text) << i;
    }
    // Every queued answer was used, so none is left to be reported when the hook ends.
    EXPECT_EQ(hook.pending(), 0);
}

TEST(DialogHookTest, TextInputGivesTheEntryOrNothingWhenCancelled)
{
    DialogHook hook;
    // The second Ok carries no input, so the preset comes back. Cancel gives nothing even though
    // it carries input.
    hook.answer(DialogResult::Ok, "Bob").answer(DialogResult::Ok).answer(DialogResult::Cancel, "ignored");
    EXPECT_EQ(Dialogs::inputText("Enter Name", "Name of unique Item?", "(unique) Sword"), "Bob");
    EXPECT_EQ(Dialogs::inputText("Enter Name", "Name of unique Item?", "(unique) Sword"), "(unique) Sword");
    EXPECT_EQ(Dialogs::inputText("Enter Name", "Name of unique Item?", "(unique) Sword"), std::nullopt);
    ASSERT_EQ(hook.shown().size(), 3);
    EXPECT_EQ(hook.shown()[0].kind, DialogKind::InputText);
    EXPECT_EQ(hook.shown()[0].caption, "Enter Name");
    EXPECT_EQ(hook.shown()[0].text, "Name of unique Item?");
    // The request records the preset as its input, not the answer's text.
    EXPECT_EQ(hook.shown()[0].input, "(unique) Sword");
}

TEST(DialogHookTest, NumberInputReadsTheEntry)
{
    const struct
    {
        DialogAnswer answer;
        std::optional<int> number;
    } cases[] = { { { DialogResult::Ok, " 42 " }, 42 }, { { DialogResult::Ok, "-7" }, -7 },
        { { DialogResult::Ok, std::nullopt }, 5 }, // OK on the preset
        { { DialogResult::Ok, "many" }, std::nullopt }, { { DialogResult::Cancel, "3" }, std::nullopt } };
    // The entry is read as an integer after blanks are trimmed: " 42 " gives 42 and "many" gives
    // nothing. No input keeps the preset 5, and Cancel gives nothing whatever was typed.
    for (const auto &c : cases) {
        DialogHook hook;
        hook.expect(DialogKind::InputNumber, c.answer.result, c.answer.input);
        EXPECT_EQ(Dialogs::inputNumber("Heal", "Number of points to heal", 5), c.number)
            << c.answer.input.value_or("(none)").toStdString();
        // In every case the preset is recorded as text in the request.
        EXPECT_EQ(hook.shown().at(0).input, "5");
    }
}

TEST(DialogHookTest, ModalWindowIsAnsweredWithoutShowing)
{
    QDialog dialog;
    QLineEdit edit(&dialog);
    edit.setText("10");
    DialogHook hook;
    hook.expect(DialogKind::Window, DialogResult::Yes, "12");
    // The request's input is the edit's text at the call, "10". The queued answer's "12" is what
    // comes back, and the dialog is never made visible.
    const DialogAnswer answer = WidgetDialogs::runModal(
        dialog, { DialogKind::Window, "Message", "How many?", edit.text() }, [&edit] { return edit.text(); });
    EXPECT_EQ(answer.result, DialogResult::Yes);
    EXPECT_EQ(answer.input, "12");
    EXPECT_FALSE(dialog.isVisible());
    ASSERT_EQ(hook.shown().size(), 1);
    EXPECT_EQ(hook.shown()[0].caption, "Message");
    EXPECT_EQ(hook.shown()[0].input, "10");
}

TEST(DialogHookTest, ModalWindowAnswerWithoutInputKeepsThePreset)
{
    QDialog dialog;
    DialogHook hook;
    hook.answer(DialogResult::Ok);
    // With no reader and no input in the answer, the request's preset "7" is returned.
    const DialogAnswer answer
        = WidgetDialogs::runModal(dialog, { DialogKind::Window, "Message", "Text", "7" });
    EXPECT_EQ(answer.result, DialogResult::Ok);
    EXPECT_EQ(answer.input, "7");
}

TEST(DialogHookTest, DialogWithNoAnswerQueuedFailsAndIsDeclined)
{
    FailureCapture failures;
    DialogHook hook;
    // Each unanswered dialog is declined: confirm gives false and the text input gives nothing.
    // Each reports one failure naming its text or caption, yet both requests are still recorded.
    EXPECT_FALSE(Dialogs::confirm("Exit the Program?"));
    EXPECT_EQ(Dialogs::inputText("Campaign Entry", "Entry"), std::nullopt);
    ASSERT_EQ(failures.messages.size(), 2);
    EXPECT_TRUE(failures.messages[0].contains("Exit the Program?"));
    EXPECT_TRUE(failures.messages[1].contains("Campaign Entry"));
    EXPECT_EQ(hook.shown().size(), 2);
}

TEST(DialogHookTest, AnswerForAnotherKindFailsAndIsDeclined)
{
    FailureCapture failures;
    DialogHook hook;
    hook.expect(DialogKind::InputNumber, DialogResult::Ok, "3");
    EXPECT_FALSE(Dialogs::confirm("Really?"));
    ASSERT_EQ(failures.messages.size(), 1);
    // The failure message names both the queued kind and the kind that was asked for.
    EXPECT_TRUE(failures.messages[0].contains("number input"));
    EXPECT_TRUE(failures.messages[0].contains("confirmation"));
}

TEST(DialogHookTest, UnusedAnswersFailWhenTheHookEnds)
{
    FailureCapture failures;
    {
        DialogHook hook;
        hook.answer(DialogResult::Yes).answer(DialogResult::No);
        // The second answer is never used, so ending the hook reports it once, with the count of
        // answers left.
        EXPECT_TRUE(Dialogs::confirm("One?"));
    }
    ASSERT_EQ(failures.messages.size(), 1);
    EXPECT_TRUE(failures.messages[0].contains("1 queued"));
}

TEST(DialogHookTest, HeadlessDialogWithoutHookFailsInsteadOfWaiting)
{
    // Without a hook in headless mode, every dialog is reported and declined, even a notice that
    // asks nothing, so no test waits for a user.
    ASSERT_TRUE(DialogHook::headless());
    ASSERT_EQ(DialogHook::active(), nullptr);
    FailureCapture failures;
    Dialogs::notice("Nobody is there");
    EXPECT_FALSE(Dialogs::confirm("Nobody to say yes"));
    QDialog dialog;
    EXPECT_EQ(WidgetDialogs::runModal(dialog, { DialogKind::Window, "Select", "", "" }).result,
        DialogResult::Cancel);
    // One failure each for the notice, the confirmation and the modal window.
    EXPECT_EQ(failures.messages.size(), 3);
}

TEST(DialogHookTest, InnerHookAnswersWhileItLives)
{
    DialogHook outer;
    outer.answer(DialogResult::No);
    {
        DialogHook inner;
        inner.answer(DialogResult::Yes);
        // The newest hook answers while it lives. When it ends the outer one is active again, and
        // the inner dialog is not recorded on the outer hook.
        EXPECT_EQ(DialogHook::active(), &inner);
        EXPECT_TRUE(Dialogs::confirm("Inner?"));
    }
    EXPECT_EQ(DialogHook::active(), &outer);
    EXPECT_FALSE(Dialogs::confirm("Outer?"));
    EXPECT_EQ(outer.shown().size(), 1);
}

TEST(DialogHookTest, ARefusalDeclinesEveryDialogUnshownBeforeAnyHookAndCountsThem)
{
    FailureCapture failures;
    DialogHook hook;
    hook.expect(DialogKind::Confirm, DialogResult::Yes);
    {
        // The refusal declines all four dialogs, the modal window included, without asking the
        // hook or reporting failures. It keeps their count, the first request and its reason.
        const DialogRefusal refusal(QStringLiteral("nobody is there"));
        EXPECT_EQ(DialogRefusal::active(), &refusal);
        EXPECT_FALSE(Dialogs::confirm("Delete?"));
        Dialogs::notice("Done.");
        EXPECT_EQ(Dialogs::inputNumber("Count", "How many?", 3), std::nullopt);
        QDialog window;
        EXPECT_EQ(WidgetDialogs::runModal(window, { DialogKind::Window, "Pick", {}, {} }).result, DialogResult::Cancel);
        EXPECT_EQ(refusal.count(), 4);
        EXPECT_EQ(refusal.first().text, QStringLiteral("Delete?"));
        EXPECT_EQ(refusal.reason(), QStringLiteral("nobody is there"));
    }
    // Once the refusal ends, no refusal is active and dialogs reach the hook again.
    EXPECT_EQ(DialogRefusal::active(), nullptr);
    // The hook's answer was left for the dialog after the refusal.
    EXPECT_TRUE(hook.shown().isEmpty());
    EXPECT_TRUE(Dialogs::confirm("Delete?"));
    EXPECT_TRUE(failures.messages.isEmpty());
}

} // namespace
