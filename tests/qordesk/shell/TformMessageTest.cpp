/*
 * Tests the message window two ways: through DialogHook, which answers each expected request and
 * records the caption, text and preset input that were shown, and by building TformMessage
 * directly to inspect its buttons, input line, focus and height after Prepare. Confirm and
 * ShowMessageForm are driven only through the hook. The last test checks InstallQuestionWindow
 * against the presenter it replaces: Confirm-kind requests go to the message window, and every
 * other kind still reaches the earlier presenter.
 */
#include "qordesk/shell/TformMessage.h"
#include "platform/sys/DialogHook.h"
#include "platform/sys/Dialogs.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

TEST(TformMessageTest, ConfirmIsTrueOnlyForYes)
{
    // Each answer the hook gives is paired with what Confirm must return; only Yes counts as
    // confirmed.
    const struct
    {
        DialogResult answer;
        bool confirmed;
    } cases[] = { { DialogResult::Yes, true }, { DialogResult::No, false }, { DialogResult::Cancel, false } };
    for (const auto &c : cases) {
        // A new hook for each case keeps shown() limited to this case's box, which is why exactly
        // one entry is asserted.
        DialogHook hook;
        hook.expect(DialogKind::Message, c.answer);
        EXPECT_EQ(Confirm(QStringLiteral("Delete it?")), c.confirmed);
        ASSERT_EQ(hook.shown().size(), 1);
        // The caption is the message window's own title, whatever the question says.
        EXPECT_EQ(hook.shown()[0].caption, QStringLiteral("Message"));
        EXPECT_EQ(hook.shown()[0].text, QStringLiteral("Delete it?"));
    }
}

TEST(TformMessageTest, ButtonSets)
{
    TformMessage form;
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Message"));
    EXPECT_EQ(form.butYes->text(), QStringLiteral("&Yes"));
    EXPECT_EQ(form.butNo->text(), QStringLiteral("&No"));
    EXPECT_EQ(form.butOk->text(), QStringLiteral("O&k"));

    // With the Yes/No set and no input line, only Yes and No show and the input panel stays
    // hidden.
    form.Prepare(QStringLiteral("Sure?"), TformMessage::YesNoButtons, false, QString(), QString());
    EXPECT_TRUE(form.butYes->isVisibleTo(&form));
    EXPECT_TRUE(form.butNo->isVisibleTo(&form));
    EXPECT_FALSE(form.butOk->isVisibleTo(&form));
    EXPECT_FALSE(form.panInput->isVisibleTo(&form));

    // Prepare runs a second time on the same form, so it must also hide what the first call
    // showed: with buttons 0 only Ok shows, and the input panel holds the preset "7".
    form.Prepare(QStringLiteral("Done."), 0, true, QStringLiteral("7"), QStringLiteral("Number"));
    EXPECT_FALSE(form.butYes->isVisibleTo(&form));
    EXPECT_TRUE(form.butOk->isVisibleTo(&form));
    EXPECT_TRUE(form.panInput->isVisibleTo(&form));
    EXPECT_EQ(form.edInput->text(), QStringLiteral("7"));
}

// The window opens ready for the answer: a typed number replaces the preset in the input line, and Return
// answers a question with Yes; the read-only text above them never holds the focus.
TEST(TformMessageTest, OpensWithTheFocusOnTheAnswer)
{
    TformMessage form;
    form.Prepare(QStringLiteral("Number of points to heal"), 0, true, QStringLiteral("0"), QStringLiteral("Number"));
    form.show();
    // focusWidget only reports focus in the active window, so the form is activated and waited for
    // before the focus is checked.
    QApplication::setActiveWindow(&form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    EXPECT_EQ(QApplication::focusWidget(), form.edInput);
    EXPECT_EQ(form.edInput->selectedText(), QStringLiteral("0"));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("3"));
    EXPECT_EQ(form.edInput->text(), QStringLiteral("3"));
    form.hide();

    TformMessage question;
    question.Prepare(QStringLiteral("Sure?"), TformMessage::YesNoButtons, false, QString(), QString());
    question.show();
    QApplication::setActiveWindow(&question);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&question));
    EXPECT_EQ(QApplication::focusWidget(), question.butYes);
    EXPECT_TRUE(question.butYes->isDefault());
}

TEST(TformMessageTest, HeightCountsAtMostTwelveLines)
{
    const auto heightFor = [](int lines) {
        // Each call builds a fresh form, so the heights compared differ only in line count.
        TformMessage form;
        // Joining with newlines gives exactly the asked number of lines: 3 gives
        // "line\nline\nline".
        form.Prepare(QStringLiteral("line\n").repeated(lines - 1) + QStringLiteral("line"), 0, false,
            QString(), QString());
        return form.height();
    };
    // Twenty lines are as tall as twelve, so the height stops growing at twelve; six against
    // twelve shows it still grows below that.
    EXPECT_EQ(heightFor(20), heightFor(12));
    EXPECT_GT(heightFor(12), heightFor(6));
}

TEST(TformMessageTest, InputLineGivesWhatWasEntered)
{
    DialogHook hook;
    // The hook answers Ok as if "42" had been typed into the input line.
    hook.expect(DialogKind::Message, DialogResult::Ok, QStringLiteral("42"));
    QString value = QStringLiteral("3");
    // value goes both ways: its "3" is the preset shown, and on Ok it receives the entered text.
    EXPECT_EQ(ShowMessageForm(QStringLiteral("How many?"), 0, true, value, QStringLiteral("Number")),
        DialogResult::Ok);
    EXPECT_EQ(value, QStringLiteral("42"));
    EXPECT_EQ(hook.shown()[0].input, QStringLiteral("3"));
}

TEST(TformMessageTest, ProgramQuestionsShowOnTheMessageWindow)
{
    QStringList passedOn;
    // A presenter that records each caption and answers Ok is set first, so any request that
    // InstallQuestionWindow passes on can be seen; setPresenter returns the presenter it replaces.
    const Dialogs::Presenter saved = Dialogs::setPresenter({ [&passedOn](const DialogRequest &request,
                                                                 DialogButtons) {
                                                                passedOn.append(request.caption);
                                                                return DialogResult::Ok;
                                                            },
        {} });
    InstallQuestionWindow();
    // Swapping saved back in hands over the presenter InstallQuestionWindow set, so the test calls
    // it directly and leaves nothing installed afterwards.
    const Dialogs::Presenter installed = Dialogs::setPresenter(saved);

    // The presenter is what a request reaches when no hook answers it: a question asked from code without
    // windows shows on the message window, which the hook then sees.
    DialogHook hook;
    hook.expect(DialogKind::Message, DialogResult::No);
    EXPECT_EQ(installed.messageBox({ DialogKind::Confirm, QStringLiteral("Confirm"),
                                       QStringLiteral("Start the Next round of an Encounter?"), {} },
                  DialogButtons::YesNo),
        DialogResult::No);
    ASSERT_EQ(hook.shown().size(), 1);
    EXPECT_EQ(hook.shown()[0].caption, QStringLiteral("Message"));
    EXPECT_EQ(hook.shown()[0].text, QStringLiteral("Start the Next round of an Encounter?"));
    // The Confirm request was answered by the message window alone and never reached the recording
    // presenter.
    EXPECT_TRUE(passedOn.isEmpty());

    // Other boxes keep the presenter they had.
    EXPECT_EQ(installed.messageBox(
                  { DialogKind::Notice, QStringLiteral("Veldrakon"), QStringLiteral("Done."), {} }, DialogButtons::Ok),
        DialogResult::Ok);
    // A Notice request passes through to the earlier presenter, and the hook's count stays at one.
    EXPECT_EQ(passedOn, QStringList { QStringLiteral("Veldrakon") });
    EXPECT_EQ(hook.shown().size(), 1);
}

} // namespace
