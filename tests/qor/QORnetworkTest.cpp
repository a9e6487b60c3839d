/*
 * Drives the QORnetwork component through its getters and setters on loopback. It covers the
 * initial values, how the port text is read, going on-line as a server and off again, storing only
 * the passphrase hash, and the signal order of Click. It also covers command answers in
 * asynchronous and synchronous mode, and checks that SendMsg delivers nothing to the server.
 */
#include "NetworkTestSupport.h"

#include "qor/QORnetwork.h"
#include "tests/support/FreePort.h"

#include <gtest/gtest.h>

using namespace NetworkTest;

namespace {

// The arguments of every event a component raised.
struct EventLog
{
    // One entry is recorded for each emission of a signal shaped (QObject *, QString, int). The
    // sender argument is dropped.
    struct Event
    {
        QString mess;
        int id;
    };
    QList<Event> events;
    // The network is the context, so recording stops once the component is destroyed.
    template<typename Signal> EventLog(QORnetwork &network, Signal signal)
    {
        QObject::connect(&network, signal, &network, [this](QObject *, const QString &mess, int id) {
            events.append({ mess, id });
        });
    }
    qsizetype size() const { return events.size(); }
    bool isEmpty() const { return events.isEmpty(); }
};

// The component counterpart of startPlayer. Name, passphrase and port are set before
// SetQORconnected(true), and a failed wait is left for the caller's checks to catch.
std::unique_ptr<QORnetwork> joinAsPlayer(quint16 port, const QString &name)
{
    auto network = std::make_unique<QORnetwork>();
    network->SetQORplayer(name);
    network->SetQORpassphrase(QStringLiteral("moonstone"));
    network->SetQORport(port);
    network->SetQORconnected(true);
    NetworkEngine *engine = network->engine();
    waitUntil([engine] { return engine->statusLine() == QLatin1String("Status: On-Line"); });
    return network;
}

TEST(QORnetwork, ANewComponentReadsItsInitialValues)
{
    QORnetwork network;
    EXPECT_EQ(network.GetQORplayer(), QString());
    EXPECT_EQ(network.GetQORserver(), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(network.GetQORthisMachine(), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(network.GetQORport(), 7777);
    EXPECT_FALSE(network.GetQORconnected());
    EXPECT_FALSE(network.GetQORisServer());
    EXPECT_FALSE(network.GetQORsyncMode());
    EXPECT_EQ(network.GetQORcmdReturn(), QString());
    EXPECT_EQ(network.GetQORidReturn(), 0);
}

// Given the field "80x", the port reads the leading digits as 80 and ignores the rest. The Qt
// property "QORport" reports the same value.
TEST(QORnetwork, ThePortReadsTheLeadingNumberOfItsField)
{
    QORnetwork network;
    network.SetQORport(7777);
    EXPECT_EQ(network.GetQORport(), 7777);
    network.engine()->setPortText(QStringLiteral("80x"));
    EXPECT_EQ(network.GetQORport(), 80);
    EXPECT_EQ(network.property("QORport").toInt(), 80);
}

// Setting connected to true a second time while on-line keeps the same listening port, so the
// server is not restarted. Going off-line also clears the server flag.
TEST(QORnetwork, GoesOnLineAsServerAndOffAgain)
{
    QORnetwork network;
    network.SetQORpassphrase(QStringLiteral("moonstone"));
    network.SetQORport(FreeTcpPort());
    network.SetQORisServer(true);
    network.SetQORconnected(true);
    EXPECT_TRUE(network.GetQORconnected());
    EXPECT_TRUE(network.GetQORisServer());
    const quint16 port = network.engine()->listeningPort();
    network.SetQORconnected(true);
    EXPECT_TRUE(network.GetQORconnected());
    EXPECT_EQ(network.engine()->listeningPort(), port);
    network.SetQORconnected(false);
    EXPECT_FALSE(network.GetQORconnected());
    EXPECT_FALSE(network.GetQORisServer());
}

// SetQORpassphraseHash refuses a plain passphrase and leaves the hash empty. It accepts the stored
// form, after which the engine matches the original passphrase.
TEST(QORnetwork, KeepsOnlyTheHashOfThePassphrase)
{
    QORnetwork network;
    network.SetQORpassphrase(QStringLiteral("moonstone"));
    const QString stored = network.GetQORpassphraseHash();
    EXPECT_FALSE(stored.contains(QLatin1String("moonstone")));
    QORnetwork restored;
    EXPECT_FALSE(restored.SetQORpassphraseHash(QStringLiteral("moonstone")));
    EXPECT_TRUE(restored.GetQORpassphraseHash().isEmpty());
    ASSERT_TRUE(restored.SetQORpassphraseHash(stored));
    EXPECT_TRUE(restored.engine()->passphraseHash().matches(QStringLiteral("moonstone")));
}

// Click emits dialogRequested first and then OnClick.
TEST(QORnetwork, ClickAsksForTheWindowThenRaisesOnClick)
{
    QORnetwork network;
    QStringList order;
    QObject::connect(&network, &QORnetwork::dialogRequested, [&] { order.append(QStringLiteral("dialog")); });
    QObject::connect(&network, &QORnetwork::OnClick, [&] { order.append(QStringLiteral("click")); });
    network.Click();
    EXPECT_EQ(order, (QStringList { QStringLiteral("dialog"), QStringLiteral("click") }));
}

// The server answers each command with its text in upper case. In asynchronous mode SendCommand
// returns an empty string at once, and the answers arrive as OnCommandDone in the order sent, with
// ids one apart. Answers are never raised as OnRecieveCommand on the player.
TEST(QORnetwork, ServerEventAndAsynchronousAnswers)
{
    QORnetwork server;
    server.SetQORpassphrase(QStringLiteral("moonstone"));
    server.SetQORport(FreeTcpPort());
    server.SetQORisServer(true);
    server.SetQORconnected(true);
    QObject::connect(&server, &QORnetwork::OnServerRecieveCommand, &server,
        [&server](
            QObject *, const QString &mess, int id) { server.SendCommandResponse(mess.toUpper(), id); });
    const auto player = joinAsPlayer(server.engine()->listeningPort(), QStringLiteral("Aria"));
    EventLog done(*player, &QORnetwork::OnCommandDone);
    EventLog never(*player, &QORnetwork::OnRecieveCommand);
    EXPECT_EQ(player->SendCommand(QStringLiteral("first")), QString());
    EXPECT_EQ(player->SendCommand(QStringLiteral("second")), QString());
    ASSERT_TRUE(waitUntil([&] { return done.size() == 2; }));
    EXPECT_EQ(done.events[0].mess, QStringLiteral("FIRST"));
    EXPECT_EQ(done.events[1].mess, QStringLiteral("SECOND"));
    EXPECT_EQ(done.events[1].id, done.events[0].id + 1);
    EXPECT_TRUE(never.isEmpty());
}

// The answering server must run on another thread because the player's synchronous wait processes
// nothing else. The limits are set after joining and shorten the wait for the unanswered "never"
// to 300 ms.
TEST(QORnetwork, SynchronousCommandsReturnTheirOwnAnswer)
{
    ServerThread server;
    const auto player = joinAsPlayer(server.port(), QStringLiteral("Aria"));
    ASSERT_TRUE(player->GetQORconnected());
    NetworkEngine::Limits limits;
    limits.syncTimeoutMs = 300;
    player->engine()->setLimits(limits);
    EventLog done(*player, &QORnetwork::OnCommandDone);
    player->SetQORsyncMode(true);
    // In synchronous mode the answer is the return value itself, and OnCommandDone is not raised.
    EXPECT_EQ(player->SendCommand(QStringLiteral("one")), QStringLiteral("pong:one"));
    // Unanswered, the wait gives up after its time-out with nothing, and the connection stays.
    int failures = 0;
    QObject::connect(player->engine(), &NetworkEngine::failure, [&] { ++failures; });
    EXPECT_EQ(player->SendCommand(QStringLiteral("never")), QString());
    EXPECT_TRUE(done.isEmpty());
    EXPECT_EQ(failures, 0);
    EXPECT_TRUE(player->GetQORconnected());
}

// The server records what it shows. The one frame expected after the join is the baseline that
// SendMsg must not add to.
TEST(QORnetwork, SendMsgSendsNothing)
{
    QORnetwork server;
    server.SetQORpassphrase(QStringLiteral("moonstone"));
    server.SetQORport(FreeTcpPort());
    server.SetQORisServer(true);
    server.SetQORconnected(true);
    Recorder shown(*server.engine());
    const auto player = joinAsPlayer(server.engine()->listeningPort(), QStringLiteral("Aria"));
    ASSERT_TRUE(waitUntil([&] { return shown.shown.size() == 1; }));
    player->SendMsg(QStringLiteral("All"), QStringLiteral("hello"));
    // A condition that never holds turns the wait into a 100 ms pause that still processes events,
    // which gives any message time to arrive.
    waitUntil([] { return false; }, 100);
    EXPECT_EQ(shown.shown.size(), 1);
}

} // namespace
