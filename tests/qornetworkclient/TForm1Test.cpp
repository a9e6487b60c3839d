/*
 * Drives the network client's window, TForm1, through its buttons and boxes. It covers the
 * starting state, the player name read from the settings file, connecting as a player to a
 * ServerThread, serving as a host that refuses commands, a refused login, closing with the
 * settings open, and sending while off line. The embedded qor control holds the network state.
 * Tests put its port and wait on its engine with waitUntil, while DialogHook answers and records
 * the message boxes that show answers and errors.
 */
#include "NetworkTestSupport.h"

#include "platform/sys/DialogHook.h"
#include "qor/QORnetwork.h"
#include "qor/screens/TformConfig.h"
#include "qornetworkclient/TForm1.h"
#include "qoronline/ControlSettings.h"
#include "qoronline/QORnetworkX.h"

#include <QCheckBox>
#include <QEventLoop>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTimer>

#include "tests/support/FreePort.h"

#include <gtest/gtest.h>

using namespace NetworkTest;

namespace {

TEST(TForm1, StartsOffLineWithItsCommand)
{
    TForm1 form;
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Veldrakon Network Client"));
    EXPECT_EQ(form.qor->text(), QStringLiteral("Settings Dialog"));
    EXPECT_EQ(form.edCmd->text(), QStringLiteral("GetCurrentCreatureList"));
    EXPECT_EQ(form.qor->geometry(), QRect(80, 16, 153, 33));
    EXPECT_FALSE(form.qor->QORconnected());
    EXPECT_EQ(form.edPassphrase->echoMode(), QLineEdit::Password);
}

// The player's name kept from the last run is shown in the box, so connecting keeps it.
TEST(TForm1, ThePlayerNameOfTheLastRunIsShownAndKept)
{
    const QString file = ControlSettings::defaultFilePath();
    QFile kept(file);
    // A missing file fails to open, which leaves before empty.
    const QByteArray before = kept.open(QIODevice::ReadOnly) ? kept.readAll() : QByteArray();
    const bool existed = kept.exists();
    kept.close();
    // On scope exit the test file is removed and the old bytes are written back only if a file
    // existed, so the run leaves the settings as it found them.
    const auto restore = qScopeGuard([&] {
        QFile::remove(file);
        if (existed) {
            QFile back(file);
            if (back.open(QIODevice::WriteOnly))
                back.write(before);
        }
    });
    {
        QFile written(file);
        ASSERT_TRUE(written.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // This holds the player name under the [qor] group, which the form reads when it is built
        // below.
        written.write("[qor]\nQORplayer=Alice\n");
    }
    TForm1 form;
    EXPECT_EQ(form.qor->QORplayer(), QStringLiteral("Alice"));
    EXPECT_EQ(form.edPlayer->text(), QStringLiteral("Alice"));
}

TEST(TForm1, ConnectsAsPlayerAndShowsTheAnswerAsPlainText)
{
    ServerThread server;
    TForm1 form;
    form.qor->putQORport(server.port());
    form.edPlayer->setText(QStringLiteral("Aria"));
    form.edPassphrase->setText(QStringLiteral("moonstone"));
    // Clicking the player box starts the connection with the port, name and passphrase set above.
    form.chkPlayer->click();
    ASSERT_TRUE(waitUntil(
        [&] { return form.qor->network()->engine()->statusLine() == QLatin1String("Status: On-Line"); }));
    EXPECT_TRUE(form.chkPlayer->isChecked());
    EXPECT_FALSE(form.qor->QORisServer());
    EXPECT_EQ(form.qor->QORplayer(), QStringLiteral("Aria"));

    DialogHook hook;
    hook.answer(DialogResult::Ok);
    // The command carries markup. The shown answer below keeps the tags as characters, so the text
    // is not rendered.
    form.edCmd->setText(QStringLiteral("<b>GetCurrentCreatureList</b>"));
    form.butSendCmd->click();
    ASSERT_EQ(hook.shown().size(), 1);
    EXPECT_EQ(hook.shown()[0].text, QStringLiteral("pong:<b>GetCurrentCreatureList</b>"));
    EXPECT_TRUE(form.qor->QORsyncMode());

    // A second click goes off line and unchecks the box.
    form.chkPlayer->click();
    EXPECT_FALSE(form.qor->QORconnected());
    EXPECT_FALSE(form.chkPlayer->isChecked());
}

// The player's program holds no campaign to answer from: as a server it refuses each command at once, so a
// player connected to it does not wait out the time-out.
TEST(TForm1, AsServerItRefusesEveryCommandAtOnce)
{
    TForm1 form;
    form.qor->putQORport(FreeTcpPort());
    form.edPlayer->setText(QStringLiteral("Host"));
    form.edPassphrase->setText(QStringLiteral("moonstone"));
    // Server mode is set before the click, so the click starts a listening server rather than a
    // player.
    form.chkServer->setChecked(true);
    form.chkPlayer->click();
    NetworkEngine *server = form.qor->network()->engine();
    ASSERT_TRUE(waitUntil([&] { return server->listeningPort() != 0; }));
    ASSERT_TRUE(form.qor->QORisServer());

    const auto player = startPlayer(*server, QStringLiteral("Aria"));
    Recorder heard(*player);
    player->DoSendCommand(QStringLiteral("GetCurrentCreatureList"));
    ASSERT_TRUE(waitUntil([&] { return heard.answers.size() == 1; }, 5000));
    // The player's answer is exactly the form's refusal text for that command.
    EXPECT_EQ(heard.answers[0].result, TForm1::RefusalOf(QStringLiteral("GetCurrentCreatureList")));
    EXPECT_TRUE(heard.answers[0].result.startsWith(QLatin1String("Refused")));
    form.chkPlayer->click();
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
    // The user reads the box while the server closes the connection: an event loop runs inside the
    // socket's own handler until the connection is gone, and a while after.
    QObject::connect(form.qor->network()->engine(), &NetworkEngine::failure, &form, [&] {
        QEventLoop reading;
        QTimer poll;
        // The loop runs on for 20 polls of 5 ms, about 100 ms, after the connection is gone. The
        // single shot at waitMs ends it in any case.
        int afterwards = 20;
        QObject::connect(&poll, &QTimer::timeout, &reading, [&] {
            if (!form.qor->QORconnected() && --afterwards == 0)
                reading.quit();
        });
        QTimer::singleShot(waitMs, &reading, &QEventLoop::quit);
        poll.start(5);
        reading.exec();
    });
    form.chkPlayer->click();
    ASSERT_TRUE(waitUntil([&] { return !form.qor->QORconnected() && hook.shown().size() == 1; }));
    // This waits 100 ms for nothing, so late events run before the checks.
    waitUntil([] { return false; }, 100);
    EXPECT_EQ(hook.shown()[0].caption, QStringLiteral("Networking error"));
    EXPECT_TRUE(hook.shown()[0].text.contains(QLatin1String("wrong passphrase")));
    EXPECT_FALSE(form.chkPlayer->isChecked());
}

// The player closes the client with the network settings still open: no window is left to keep the
// program running.
TEST(TForm1, ClosingTheWindowClosesTheNetworkSettingsToo)
{
    TForm1 form;
    form.show();
    // A click on the qor control opens its configuration window.
    form.qor->click();
    ASSERT_TRUE(form.qor->configWindow());
    ASSERT_TRUE(form.qor->configWindow()->isVisible());
    form.close();
    EXPECT_FALSE(form.qor->configWindow()->isVisible());
}

TEST(TForm1, ACommandWhileOffLineShowsAnEmptyResultAtOnce)
{
    TForm1 form;
    DialogHook hook;
    hook.answer(DialogResult::Ok);
    // Off line, the send shows one box at once with an empty text.
    form.butSendCmd->click();
    ASSERT_EQ(hook.shown().size(), 1);
    EXPECT_EQ(hook.shown()[0].text, QString());
}

} // namespace
