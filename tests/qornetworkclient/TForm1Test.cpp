#include "NetworkTestSupport.h"

#include "platform/sys/DialogHook.h"
#include "qor/QORnetwork.h"
#include "qornetworkclient/TForm1.h"
#include "qoronline/QORnetworkX.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace NetworkTest;

namespace {

TEST(TForm1, StartsOffLineWithItsCommand)
{
    TForm1 form;
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Form1"));
    EXPECT_EQ(form.edCmd->text(), QStringLiteral("GetCurrentCreatureList"));
    EXPECT_EQ(form.qor->geometry(), QRect(80, 16, 153, 33));
    EXPECT_FALSE(form.qor->QORconnected());
    EXPECT_EQ(form.edPassphrase->echoMode(), QLineEdit::Password);
}

TEST(TForm1, ConnectsAsPlayerAndShowsTheAnswerAsPlainText)
{
    ServerThread server;
    TForm1 form;
    form.qor->putQORport(server.port());
    form.edPlayer->setText(QStringLiteral("Aria"));
    form.edPassphrase->setText(QStringLiteral("moonstone"));
    form.chkPlayer->click();
    ASSERT_TRUE(waitUntil(
        [&] { return form.qor->network()->engine()->statusLine() == QLatin1String("Status: On-Line"); }));
    EXPECT_TRUE(form.chkPlayer->isChecked());
    EXPECT_FALSE(form.qor->QORisServer());
    EXPECT_EQ(form.qor->QORplayer(), QStringLiteral("Aria"));

    DialogHook hook;
    hook.answer(DialogResult::Ok);
    form.edCmd->setText(QStringLiteral("<b>GetCurrentCreatureList</b>"));
    form.butSendCmd->click();
    ASSERT_EQ(hook.shown().size(), 1);
    EXPECT_EQ(hook.shown()[0].text, QStringLiteral("pong:<b>GetCurrentCreatureList</b>"));
    EXPECT_TRUE(form.qor->QORsyncMode());

    form.chkPlayer->click();
    EXPECT_FALSE(form.qor->QORconnected());
    EXPECT_FALSE(form.chkPlayer->isChecked());
}

TEST(TForm1, AWrongPassphraseEndsOffLineWithTheReason)
{
    ServerThread server;
    TForm1 form;
    form.qor->putQORport(server.port());
    form.edPlayer->setText(QStringLiteral("Aria"));
    form.edPassphrase->setText(QStringLiteral("guess"));
    DialogHook hook;
    hook.answer(DialogResult::Ok);
    form.chkPlayer->click();
    ASSERT_TRUE(waitUntil([&] { return !form.qor->QORconnected() && hook.shown().size() == 1; }));
    EXPECT_EQ(hook.shown()[0].caption, QStringLiteral("Networking error"));
    EXPECT_TRUE(hook.shown()[0].text.contains(QLatin1String("wrong passphrase")));
    EXPECT_FALSE(form.chkPlayer->isChecked());
}

TEST(TForm1, ACommandWhileOffLineShowsAnEmptyResultAtOnce)
{
    TForm1 form;
    DialogHook hook;
    hook.answer(DialogResult::Ok);
    form.butSendCmd->click();
    ASSERT_EQ(hook.shown().size(), 1);
    EXPECT_EQ(hook.shown()[0].text, QString());
}

} // namespace
