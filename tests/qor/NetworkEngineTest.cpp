/*
 * Drives NetworkEngine as server and as player over loopback sockets, checking status texts, port
 * and passphrase refusals, chat relay, command ids and answers, and the server's bounds on
 * joining, guessing and waiting commands. Tests start a server with startServer, players with
 * startPlayer and hand-driven connections with RawPeer, then read each engine's failures, shown
 * packets, answers, raised commands and log lines through a Recorder. waitUntil waits for a
 * condition, and with one that never holds it serves as a plain pause. Several tests set
 * NetworkEngine::Limits before the server starts so that a bound is small enough to reach. Command
 * ids come from QORnetCmds::instance(), one registry for the whole process.
 */
#include "NetworkTestSupport.h"

#include "bench/qor/RelayTally.h"
#include "qor/QORnetCmds.h"
#include "tests/support/FreePort.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <map>

using namespace NetworkTest;

namespace {

const QString command = QStringLiteral("Command");
const QString message = QStringLiteral("Message");

// Answers every command with "<command> for <sender>", at once.
void answerEveryCommand(NetworkEngine &server)
{
    // The reply is made at once inside the signal, and commandSender(id) supplies the name the id
    // was registered under, which is how the tests tell whose answer is whose.
    QObject::connect(
        &server, &NetworkEngine::serverCommandReceived, &server, [&server](const QString &text, qint32 id) {
            server.SendCommandResponse(text + QStringLiteral(" for ") + server.commandSender(id), id);
        });
}

TEST(NetworkEngine, StatusCodesGiveTheirTexts)
{
    // The count is shown only with code 2 and takes no singular form, so one client reads '1
    // Clients'; an unknown code such as 7 gives '?Undefined?'.
    EXPECT_EQ(NetworkEngine::statusText(0, 0), QStringLiteral("On-Line"));
    EXPECT_EQ(NetworkEngine::statusText(1, 0), QStringLiteral("Off-Line"));
    EXPECT_EQ(NetworkEngine::statusText(2, 3), QStringLiteral("On-Line: 3 Clients"));
    EXPECT_EQ(NetworkEngine::statusText(2, 1), QStringLiteral("On-Line: 1 Clients"));
    EXPECT_EQ(NetworkEngine::statusText(3, 0), QStringLiteral("Connecting..."));
    EXPECT_EQ(NetworkEngine::statusText(7, 0), QStringLiteral("?Undefined?"));
    // leadingNumber reads the digits at the start and stops at the first other character: '80x'
    // gives 80, and text with no leading digit gives 0.
    for (const auto &[text, value] : { std::pair { "7777", 7777 }, { "80x", 80 }, { "abc", 0 }, { "", 0 } })
        EXPECT_EQ(NetworkEngine::leadingNumber(QString::fromLatin1(text)), value) << text;
}

TEST(NetworkEngine, AServerWithoutPassphraseDoesNotGoOnLine)
{
    NetworkEngine server;
    Recorder recorded(server);
    // Port 0 and no passphrase: the single failure names the port the server could not start on,
    // the log gives the missing passphrase as the reason, and the fields stay editable.
    server.setServerChecked(true);
    server.setPortText(QStringLiteral("0"));
    server.SetOnline(true);
    EXPECT_FALSE(server.connected());
    EXPECT_FALSE(server.isServer());
    EXPECT_EQ(server.statusLine(), QStringLiteral("Status: Off-Line"));
    EXPECT_TRUE(server.fieldsEnabled());
    ASSERT_EQ(recorded.failures.size(), 1);
    EXPECT_TRUE(recorded.failures[0].startsWith(
        QLatin1String("Networking error|Couldn't start Veldrakon as a server on port 0")));
    EXPECT_TRUE(recorded.logged(QStringLiteral("no passphrase")));
}

// A port that is not 1 to 65535 is refused on either side; 0 would listen on whatever port is free.
TEST(NetworkEngine, APortOutsideOneTo65535IsRefused)
{
    // Each bad text is tried as server and as player; every try must fail exactly once, stay
    // off-line and leave listeningPort at 0, and the failure quotes the text as given.
    for (const char *text : { "abc", "0", "", "70000" }) {
        for (const bool asServer : { true, false }) {
            NetworkEngine engine;
            Recorder recorded(engine);
            engine.setPassphrase(QStringLiteral("x"), fewIterations);
            engine.setServerChecked(asServer);
            engine.setPortText(QLatin1String(text));
            engine.SetOnline(true);
            EXPECT_FALSE(engine.connected()) << text;
            EXPECT_EQ(engine.listeningPort(), 0) << text;
            EXPECT_EQ(engine.statusLine(), QStringLiteral("Status: Off-Line")) << text;
            EXPECT_TRUE(engine.fieldsEnabled()) << text;
            ASSERT_EQ(recorded.failures.size(), 1) << text << asServer;
            EXPECT_TRUE(recorded.failures[0].contains(
                QStringLiteral("the port \"%1\" is not a number from 1 to 65535").arg(QLatin1String(text))))
                << recorded.failures[0].toStdString();
            // A player is told which server, as every other network message tells it.
            if (!asServer) {
                EXPECT_TRUE(recorded.failures[0].startsWith(
                    QStringLiteral("Networking error|Veldrakon server at:\naddress 127.0.0.1, on port %1\n")
                        .arg(QLatin1String(text))))
                    << recorded.failures[0].toStdString();
            }
        }
    }
}

TEST(NetworkEngine, AServerListensOnThisMachineOnly)
{
    const auto server = startServer();
    ASSERT_TRUE(server->connected());
    EXPECT_TRUE(server->isServer());
    EXPECT_EQ(server->listeningAddress(), QHostAddress(QStringLiteral("127.0.0.1")));
    EXPECT_EQ(server->statusLine(), QStringLiteral("Status: On-Line: 0 Clients"));
    EXPECT_FALSE(server->fieldsEnabled());

    NetworkEngine other;
    Recorder recorded(other);
    other.setPassphrase(QStringLiteral("x"), fewIterations);
    other.setServerChecked(true);
    // A listening address that is not one of this machine's gives one failure quoting the text,
    // and no connection.
    other.setThisMachine(QStringLiteral("not an address"));
    other.SetOnline(true);
    EXPECT_FALSE(other.connected());
    ASSERT_EQ(recorded.failures.size(), 1);
    EXPECT_TRUE(recorded.failures[0].contains(QLatin1String("\"not an address\" is not an address of this machine")))
        << recorded.failures[0].toStdString();

    // A port taken by another listener: the box carries the socket layer's reason.
    NetworkEngine second;
    Recorder atSecond(second);
    second.setPassphrase(QStringLiteral("x"), fewIterations);
    second.setServerChecked(true);
    second.setPortText(QString::number(server->listeningPort()));
    second.SetOnline(true);
    EXPECT_FALSE(second.connected());
    ASSERT_EQ(atSecond.failures.size(), 1);
    EXPECT_TRUE(atSecond.failures[0].contains(QLatin1String("address is already in use"), Qt::CaseInsensitive))
        << atSecond.failures[0].toStdString();
}

TEST(NetworkEngine, PlayersJoinAndTheStatusCountsThem)
{
    const auto server = startServer();
    // The player's status is checked at once, while the server's count is awaited, since the
    // server side of the join finishes in its own time.
    const auto aria = startPlayer(*server, QStringLiteral("Aria"));
    EXPECT_EQ(aria->statusLine(), QStringLiteral("Status: On-Line"));
    EXPECT_EQ(aria->buttonCaption(), QStringLiteral("Go Off-Line"));
    EXPECT_TRUE(aria->connected());
    ASSERT_TRUE(waitUntil([&] { return server->clientCount() == 1; }));
    EXPECT_EQ(server->statusLine(), QStringLiteral("Status: On-Line: 1 Clients"));
    ASSERT_EQ(server->players().size(), 1);
    EXPECT_EQ(server->players()[0].name, QStringLiteral("Aria"));
    // players() keeps each joined name together with the host address it came from.
    EXPECT_EQ(server->players()[0].hostAddress, QStringLiteral("127.0.0.1"));

    // Going off-line takes effect at once on the player's side; the server notices the closed
    // connection later and drops its count back to 0.
    aria->SetOnline(false);
    EXPECT_FALSE(aria->connected());
    EXPECT_EQ(aria->statusLine(), QStringLiteral("Status: Off-Line"));
    EXPECT_TRUE(waitUntil([&] { return server->clientCount() == 0; }));
    EXPECT_EQ(server->statusLine(), QStringLiteral("Status: On-Line: 0 Clients"));
}

TEST(NetworkEngine, TwoPlayersChatAndGetTheirOwnAnswers)
{
    const auto server = startServer();
    Recorder atServer(*server);
    answerEveryCommand(*server);
    const auto aria = startPlayer(*server, QStringLiteral("Aria"));
    const auto bram = startPlayer(*server, QStringLiteral("Bram"));
    Recorder atAria(*aria);
    Recorder atBram(*bram);

    // The chat text holds a colon, and it must reach every player whole.
    aria->SendChatMessage(QStringLiteral("All"), QStringLiteral("hello: all"));
    ASSERT_TRUE(waitUntil([&] { return atAria.shown.size() == 1 && atBram.shown.size() == 1; }));
    // Relayed to every player, the sender included, under the sender's proven name.
    for (const Recorder *player : { &atAria, &atBram }) {
        EXPECT_EQ(player->shown[0].type, message);
        EXPECT_EQ(player->shown[0].name, QStringLiteral("Aria"));
        EXPECT_EQ(player->shown[0].payloadText(), QStringLiteral("hello: all"));
    }
    // The server's own chat goes out under the name DM.
    server->SendChatMessage(QStringLiteral("All"), QStringLiteral("from the DM"));
    ASSERT_TRUE(waitUntil([&] { return atAria.shown.size() == 2 && atBram.shown.size() == 2; }));
    EXPECT_EQ(atBram.shown[1].name, QStringLiteral("DM"));

    // Ids are handed out in order by the process-wide registry, so the two commands get before+1
    // and before+2 in whichever order they arrive, and their sum is 2*before+3. Each ticket
    // returned by sendCommand comes back with its own answer.
    const qint32 before = QORnetCmds::instance().lastId();
    const int ariaTicket = aria->sendCommand(QStringLiteral("GetPlayerList"));
    const int bramTicket = bram->sendCommand(QStringLiteral("GetCurrentCreatureList"));
    ASSERT_TRUE(waitUntil([&] { return atAria.answers.size() == 1 && atBram.answers.size() == 1; }));
    EXPECT_EQ(atAria.answers[0].ticket, ariaTicket);
    EXPECT_EQ(atAria.answers[0].result, QStringLiteral("GetPlayerList for Aria"));
    EXPECT_EQ(atBram.answers[0].ticket, bramTicket);
    EXPECT_EQ(atBram.answers[0].result, QStringLiteral("GetCurrentCreatureList for Bram"));
    EXPECT_EQ(atAria.answers[0].id + atBram.answers[0].id, 2 * before + 3);
    EXPECT_EQ(atServer.commands.size(), 2);
    // The server shows what it received: the two joins, the chat, its own message and the commands.
    EXPECT_EQ(atServer.shown.size(), 6);
    EXPECT_EQ(atServer.shown.last().type, command);
    // Both ids were answered, so nothing is left registered.
    EXPECT_EQ(QORnetCmds::instance().size(), 0);
}

TEST(NetworkEngine, AnswersReachAPlayerInTheOrderOfItsCommands)
{
    const auto server = startServer();
    Recorder atServer(*server);
    const auto aria = startPlayer(*server, QStringLiteral("Aria"));
    Recorder atAria(*aria);
    // Both commands go out before either answer, so the server holds two open ids from one player.
    const int first = aria->sendCommand(QStringLiteral("one"));
    const int second = aria->sendCommand(QStringLiteral("two"));
    ASSERT_TRUE(waitUntil([&] { return atServer.commands.size() == 2; }));
    // The second command is answered first; after a 100 ms pause the player still has nothing,
    // since the second answer is held until the first is given.
    server->SendCommandResponse(QStringLiteral("second answer"), atServer.commands[1].second);
    waitUntil([] { return false; }, 100);
    EXPECT_TRUE(atAria.answers.isEmpty());
    server->SendCommandResponse(QStringLiteral("first answer"), atServer.commands[0].second);
    ASSERT_TRUE(waitUntil([&] { return atAria.answers.size() == 2; }));
    EXPECT_EQ(atAria.answers[0].ticket, first);
    EXPECT_EQ(atAria.answers[0].result, QStringLiteral("first answer"));
    EXPECT_EQ(atAria.answers[1].ticket, second);
    // The held answer keeps its own id when it is finally delivered.
    EXPECT_EQ(atAria.answers[1].id, atServer.commands[1].second);
    // An id answered once finds nothing the second time.
    EXPECT_FALSE(server->SendCommandResponse(QStringLiteral("again"), atServer.commands[0].second));
}

TEST(NetworkEngine, RefusesAWrongPassphraseAndClaimedNames)
{
    const auto server = startServer();
    Recorder atServer(*server);
    answerEveryCommand(*server);
    const auto aria = startPlayer(*server, QStringLiteral("Aria"));

    struct Claim
    {
        QString name;
        QString passphrase;
        QString reason;
    };
    // Each claim is a fresh player that the server refuses: the player goes off-line with one
    // failure and the server logs the same reason. Names are compared regardless of case, so
    // 'aria' is taken, and DM is the game master's own name.
    for (const Claim &claim :
        { Claim { QStringLiteral("Bram"), QStringLiteral("wrong"), QStringLiteral("wrong passphrase") },
            Claim { QStringLiteral("aria"), QStringLiteral("moonstone"), QStringLiteral("is in use") },
            Claim { QStringLiteral("DM"), QStringLiteral("moonstone"), QStringLiteral("game master") },
            // Full-width letters, and Cyrillic or Greek letters that look like Latin ones, are the same name.
            Claim {
                QStringLiteral("\uFF24\uFF2D"), QStringLiteral("moonstone"), QStringLiteral("game master") },
            Claim { QStringLiteral("\u0410ri\u0430"), QStringLiteral("moonstone"),
                QStringLiteral("looks like \"Aria\"") },
            Claim { QStringLiteral("\u0391r\u0406\u0391"), QStringLiteral("moonstone"),
                QStringLiteral("looks like \"Aria\"") },
            // A line or paragraph separator would show one name on two lines in the list and the log.
            Claim { QStringLiteral("Eve\u2028Fake Player"), QStringLiteral("moonstone"),
                QStringLiteral("not usable") },
            Claim { QStringLiteral("Eve\u2029Fake Player"), QStringLiteral("moonstone"),
                QStringLiteral("not usable") },
            Claim { QString(), QStringLiteral("moonstone"), QStringLiteral("name is needed") } }) {
        const auto intruder = startPlayer(*server, claim.name, claim.passphrase, false);
        Recorder atIntruder(*intruder);
        ASSERT_TRUE(waitUntil([&] { return !intruder->connected(); })) << claim.reason.toStdString();
        EXPECT_EQ(intruder->statusLine(), QStringLiteral("Status: Off-Line"));
        ASSERT_EQ(atIntruder.failures.size(), 1);
        EXPECT_TRUE(atIntruder.failures[0].contains(claim.reason)) << atIntruder.failures[0].toStdString();
        EXPECT_TRUE(atServer.logged(claim.reason));
        // Once refused, the player sends nothing and sendCommand returns ticket 0.
        EXPECT_EQ(intruder->sendCommand(QStringLiteral("1+1")), 0);
    }
    // None of the refused claims raised a command, only the first player is counted, and it is
    // still answered under its own name.
    EXPECT_TRUE(atServer.commands.isEmpty());
    EXPECT_EQ(server->clientCount(), 1);
    Recorder atAria(*aria);
    aria->sendCommand(QStringLiteral("still here"));
    ASSERT_TRUE(waitUntil([&] { return atAria.answers.size() == 1; }));
    EXPECT_EQ(atAria.answers[0].result, QStringLiteral("still here for Aria"));
}

struct BadInput
{
    const char *name;
    QByteArray bytes;
    bool joinFirst;
    const char *logged;
};

class NetworkEngineBadInput : public ::testing::TestWithParam<BadInput>
{
};

// A raw connection sends bytes a real player would not; the server must close that connection with
// the expected reason in its log, raise no command, and go on answering the joined player.
TEST_P(NetworkEngineBadInput, ClosesTheConnectionAndServesTheOthers)
{
    const BadInput &c = GetParam();
    const auto server = startServer();
    Recorder atServer(*server);
    answerEveryCommand(*server);
    const auto aria = startPlayer(*server, QStringLiteral("Aria"));
    Recorder atAria(*aria);

    // RawPeer talks to the port directly; join completes the handshake under the given name for
    // the cases that need a joined connection first.
    RawPeer peer(server->listeningPort());
    if (c.joinFirst) {
        ASSERT_TRUE(peer.join(QStringLiteral("Mallory")));
    }
    peer.send(c.bytes);
    EXPECT_TRUE(peer.waitClosed());
    EXPECT_TRUE(atServer.logged(QString::fromLatin1(c.logged)))
        << atServer.log.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(atServer.commands.isEmpty());

    aria->sendCommand(QStringLiteral("ping"));
    ASSERT_TRUE(waitUntil([&] { return atAria.answers.size() == 1; }));
    EXPECT_EQ(atAria.answers[0].result, QStringLiteral("ping for Aria"));
}

// Before joining a tighter cap holds, so a 2000-byte header is already over it, while a joined
// connection may go up to the frame cap and only 1048577 is refused. A connect frame without its
// proof counts as a wrong passphrase.
INSTANTIATE_TEST_SUITE_P(Frames, NetworkEngineBadInput,
    ::testing::Values(BadInput { "commandBeforeJoining", "#24:Command:DM:GetPlayerList", false,
                          "before the connect frame" },
        BadInput { "noiseBeforeJoining", "GET / HTTP/1.0\r\n\r\n", false, "malformed frame" },
        BadInput { "oversizedBeforeJoining", "#2000:System:x:", false, "over the cap" },
        BadInput { "proofMissing", "#26:System:Eve:PlayerConnect:Eve", false, "wrong passphrase" },
        BadInput { "oversizedAfterJoining", "#1048577:", true, "over the cap" },
        BadInput { "hugeLength", "#99999999999:", true, "header too long" },
        BadInput { "negativeLength", "#-5:hello", true, "malformed frame header" },
        BadInput { "noiseAfterJoining", "#3:a::xyz", true, "bytes outside a frame" }),
    [](const auto &row) { return std::string(row.param.name); });

TEST(NetworkEngine, DropsForgedAnswersAndUnknownKinds)
{
    const auto server = startServer();
    // With a 100 ms window, the first refusal in it is logged in full and the later ones are
    // counted together in one line.
    server->setRefusalLogWindow(100);
    Recorder atServer(*server);
    const auto aria = startPlayer(*server, QStringLiteral("Aria"));
    Recorder atAria(*aria);
    RawPeer mallory(server->listeningPort());
    ASSERT_TRUE(mallory.join(QStringLiteral("Mallory")));
    // Three frames a player may not send as they stand: a forged answer, an unknown kind and a
    // chat under the name DM. The first two are dropped, the chat is relayed under the sender's
    // proven name, and none of them closes the connection.
    mallory.send(
        MessagePacket(QStringLiteral("CmdRet"), QStringLiteral("DM"), QStringLiteral("5:forged")).frame());
    mallory.send(MessagePacket(QStringLiteral("Whisper"), QStringLiteral("DM"), QStringLiteral("x")).frame());
    mallory.send(MessagePacket(message, QStringLiteral("DM"), QStringLiteral("I am the DM")).frame());
    ASSERT_TRUE(waitUntil([&] { return atAria.shown.size() == 1; }));
    EXPECT_EQ(atAria.shown[0].name, QStringLiteral("Mallory"));
    EXPECT_TRUE(atAria.answers.isEmpty());
    // The forged answer is the first refusal of the window and is logged in full; the unknown kind
    // is the one counted after it.
    EXPECT_TRUE(atServer.logged(QStringLiteral("\"CmdRet\" frame from Mallory dropped")));
    // The refusals after the first of the window are counted in one line.
    EXPECT_TRUE(waitUntil([&] { return atServer.logged(QStringLiteral("1 more refusals for Mallory")); }));
    EXPECT_TRUE(mallory.connected());
}

TEST(NetworkEngine, RefusesAFloodOfConnectionsAndKeepsServing)
{
    NetworkEngine::Limits limits;
    // Three places for connections that have not joined and 300 ms to send the connect frame, so
    // twelve raw peers that never join both exceed the places and time out.
    limits.maxPendingConnections = 3;
    limits.handshakeTimeoutMs = 300;
    const auto server = startServer(limits);
    Recorder atServer(*server);
    answerEveryCommand(*server);
    const auto aria = startPlayer(*server, QStringLiteral("Aria"));
    Recorder atAria(*aria);

    std::vector<std::unique_ptr<RawPeer>> flood;
    for (int i = 0; i < 12; ++i)
        flood.push_back(std::make_unique<RawPeer>(server->listeningPort()));
    EXPECT_TRUE(waitUntil([&] {
        return std::all_of(flood.begin(), flood.end(), [](const auto &peer) { return !peer->connected(); });
    }));
    // Those beyond the places were closed at once, and the ones that had places timed out.
    EXPECT_TRUE(atServer.logged(QStringLiteral("the places for joining are taken")));
    EXPECT_TRUE(atServer.logged(QStringLiteral("no connect frame in time")));

    // Through the flood the joined player is still answered.
    aria->sendCommand(QStringLiteral("ping"));
    ASSERT_TRUE(waitUntil([&] { return atAria.answers.size() == 1; }));
    // Once the idle ones are gone a new player gets in.
    const auto bram = startPlayer(*server, QStringLiteral("Bram"));
    EXPECT_EQ(bram->statusLine(), QStringLiteral("Status: On-Line"));
}

// Waits until each peer has its challenge or was closed; those that got one send one byte of a frame.
void sendOneByteEach(std::vector<std::unique_ptr<RawPeer>> &peers)
{
    ASSERT_TRUE(waitUntil([&] {
        return std::all_of(peers.begin(), peers.end(),
            [](const auto &peer) { return peer->received.size() > 0 || !peer->connected(); });
    }));
    // A single '#' starts a frame without finishing its header, so each connection has begun its
    // handshake but never completes it.
    for (const auto &peer : peers)
        if (peer->connected())
            peer->send(QByteArray("#"));
}

TEST(NetworkEngine, ConnectionsThatDoNotFinishTheirHandshakeCannotKeepAPlayerOut)
{
    NetworkEngine::Limits limits;
    // A 300 ms grace: a connection still joining after that may lose its place to a newcomer.
    limits.handshakeGraceMs = 300;
    const auto server = startServer(limits);
    Recorder atServer(*server);
    // Two addresses hold every place for joining, each connection with one byte sent and nothing more.
    std::vector<std::unique_ptr<RawPeer>> holding;
    for (const char *from : { "127.0.0.2", "127.0.0.3" })
        for (int i = 0; i < 4; ++i)
            holding.push_back(std::make_unique<RawPeer>(server->listeningPort(), QString::fromLatin1(from)));
    sendOneByteEach(holding);
    ASSERT_TRUE(std::all_of(holding.begin(), holding.end(), [](const auto &peer) { return peer->connected(); }));

    // The newcomer is cut while the places are young and tries again until one has had its time.
    const auto aria = startPlayer(*server, QStringLiteral("Aria"));
    EXPECT_EQ(aria->statusLine(), QStringLiteral("Status: On-Line"));
    // The player gets in and is the only client, and the log names the connection that gave up its
    // place.
    EXPECT_EQ(server->clientCount(), 1);
    EXPECT_TRUE(atServer.logged(QStringLiteral("did not finish its handshake and a new connection needed its place")));
    // The longest joining went first: one of the first address's.
    EXPECT_FALSE(holding[0]->connected() && holding[1]->connected() && holding[2]->connected()
        && holding[3]->connected());

    // An address keeps to its share: its new connections take the places of its own.
    std::vector<std::unique_ptr<RawPeer>> more;
    for (int i = 0; i < 3; ++i)
        more.push_back(std::make_unique<RawPeer>(server->listeningPort(), QStringLiteral("127.0.0.3")));
    waitUntil([] { return false; }, 100);
    // Of the seven connections ever opened from the address ending .3, at most four may still be
    // open.
    const auto fromThird = std::count_if(holding.begin() + 4, holding.end(), [](const auto &p) { return p->connected(); })
        + std::count_if(more.begin(), more.end(), [](const auto &p) { return p->connected(); });
    EXPECT_LE(fromThird, 4);
}

TEST(NetworkEngine, ANewConnectionHasItsGraceTimeAndAPlayerCutTriesAgain)
{
    NetworkEngine::Limits limits;
    // A grace of a minute, so no joining connection grows old enough to be evicted during the
    // test.
    limits.handshakeGraceMs = 60000;
    const auto server = startServer(limits);
    Recorder atServer(*server);
    std::vector<std::unique_ptr<RawPeer>> joining;
    for (int i = 0; i < 4; ++i)
        joining.push_back(std::make_unique<RawPeer>(server->listeningPort()));
    sendOneByteEach(joining);
    // The places of the address are taken and none has had its time: the next is closed at once, and
    // the ones joining keep their places.
    RawPeer late(server->listeningPort());
    EXPECT_TRUE(late.waitClosed());
    // It received nothing, not even a challenge: it was closed before its handshake began.
    EXPECT_TRUE(late.received.isEmpty());
    // A short pause shows the refusal cost the four joining connections nothing.
    waitUntil([] { return false; }, 50);
    EXPECT_TRUE(std::all_of(joining.begin(), joining.end(), [](const auto &peer) { return peer->connected(); }));

    // A player cut so tries again, and joins once a place is free.
    const auto aria = startPlayer(*server, QStringLiteral("Aria"), QStringLiteral("moonstone"), false);
    Recorder atAria(*aria);
    // The player is cut like the late peer, but it logs that it is trying again and stays
    // connecting, with no failure.
    ASSERT_TRUE(waitUntil([&] { return atAria.logged(QStringLiteral("trying again")); }));
    EXPECT_TRUE(aria->connected());
    EXPECT_TRUE(atAria.failures.isEmpty());
    // Destroying one raw peer frees its place, which the retrying player then takes.
    joining.pop_back();
    ASSERT_TRUE(waitUntil([&] { return aria->statusLine() == QLatin1String("Status: On-Line"); }));
    EXPECT_TRUE(atAria.failures.isEmpty());
    // One line for the refusals of the window, however many there were.
    EXPECT_EQ(std::count_if(atServer.log.begin(), atServer.log.end(),
                  [](const QString &line) { return line.contains(QLatin1String("the places for joining are taken")); }),
        1);
}

TEST(NetworkEngine, SixteenPlayersStartingTogetherFromOneAddressAllJoinAndHearEveryone)
{
    // The server's own limits, a club behind one router starting at once.
    const auto server = startServer();
    // Sixteen players from one address start at once under the server's default limits, and every
    // one must be on-line within four times the usual wait and without any failure.
    constexpr int count = 16;
    std::vector<std::unique_ptr<NetworkEngine>> players;
    std::vector<std::unique_ptr<Recorder>> heard;
    for (int i = 0; i < count; ++i) {
        players.push_back(startPlayer(*server, QStringLiteral("P%1").arg(i), QStringLiteral("moonstone"), false));
        heard.push_back(std::make_unique<Recorder>(*players.back()));
    }
    ASSERT_TRUE(waitUntil(
        [&] {
            return std::all_of(players.begin(), players.end(),
                [](const auto &p) { return p->statusLine() == QLatin1String("Status: On-Line"); });
        },
        4 * waitMs));
    EXPECT_EQ(server->clientCount(), count);
    for (const auto &recorded : heard)
        EXPECT_TRUE(recorded->failures.isEmpty()) << recorded->failures.join(u'\n').toStdString();

    // Each player sends one chat, '1', so every player must then have shown at least sixteen.
    for (const auto &p : players)
        p->SendChatMessage(QStringLiteral("All"), QStringLiteral("1"));
    ASSERT_TRUE(waitUntil([&] {
        return std::all_of(heard.begin(), heard.end(), [](const auto &r) { return r->shown.size() >= count; });
    }));
    // sent expects one message from each player name; the tally of what each player showed must
    // match it, and an empty failure text means that it does.
    std::map<QString, int> sent;
    for (const auto &p : players)
        sent[p->playerName()] = 1;
    for (const auto &recorded : heard) {
        RelayTally tally;
        for (const MessagePacket &packet : recorded->shown)
            tally.Received(packet.name, packet.payloadText().toInt());
        EXPECT_EQ(RelayTally::Failure(tally.Counted(sent)), QString());
    }
}

TEST(NetworkEngine, APlayerWhoseTriesAreAllCutIsToldAndOffLine)
{
    NetworkEngine::Limits limits;
    // The address may have only one joining connection, and a raw peer that got its challenge
    // holds it for a minute, so every try of the player is cut.
    limits.handshakeGraceMs = 60000;
    limits.maxPendingPerAddress = 1;
    const auto server = startServer(limits);
    RawPeer holding(server->listeningPort());
    ASSERT_TRUE(waitUntil([&] { return holding.received.size() > 0; }));
    const auto aria = startPlayer(*server, QStringLiteral("Aria"), QStringLiteral("moonstone"), false);
    // Two retries with a first delay of 10 ms keep the test short; the limits are set after the
    // player started and take effect for its retries.
    NetworkEngine::Limits quick = aria->limits();
    quick.handshakeRetries = 2;
    quick.firstRetryDelayMs = 10;
    aria->setLimits(quick);
    Recorder atAria(*aria);
    ASSERT_TRUE(waitUntil([&] { return !aria->connected(); }));
    EXPECT_EQ(aria->statusLine(), QStringLiteral("Status: Off-Line"));
    ASSERT_EQ(atAria.failures.size(), 1);
    // After the last retry the player goes off-line with a single failure saying it never joined.
    EXPECT_TRUE(atAria.failures[0].contains(QLatin1String("before the player could join"))) << atAria.failures[0].toStdString();
}

TEST(NetworkEngine, AttemptsFromOneAddressAreBoundedAndLoggedOnce)
{
    NetworkEngine::Limits limits;
    // Only the bound of five attempts can refuse here: sixteen places in all and per address leave
    // room for all twelve peers.
    limits.maxAttemptsPerAddress = 5;
    limits.maxPendingPerAddress = 16;
    limits.maxPendingConnections = 16;
    const auto server = startServer(limits);
    Recorder atServer(*server);
    std::vector<std::unique_ptr<RawPeer>> flood;
    for (int i = 0; i < 12; ++i)
        flood.push_back(std::make_unique<RawPeer>(server->listeningPort()));
    // Twelve attempts against a bound of five leave at least seven closed.
    ASSERT_TRUE(waitUntil([&] {
        return std::count_if(flood.begin(), flood.end(), [](const auto &peer) { return !peer->connected(); })
            >= 7;
    }));
    waitUntil([] { return false; }, 100);
    // However many were refused, the log has exactly one 'too many attempts' line.
    EXPECT_EQ(std::count_if(atServer.log.begin(), atServer.log.end(),
                  [](const QString &line) { return line.contains(QLatin1String("too many attempts")); }),
        1);
    // Within the window a player from that address is refused as well, try as it may.
    const auto aria = startPlayer(*server, QStringLiteral("Aria"), QStringLiteral("moonstone"), false);
    // Within the window the player's tries from the same address are refused too, and for a whole
    // second the server counts no client.
    EXPECT_FALSE(waitUntil([&] { return server->clientCount() > 0; }, 1000));
}

TEST(NetworkEngine, GuessingFromManyAddressesIsHeldToTheServerWideBoundWhileAPlayerJoins)
{
    NetworkEngine::Limits limits;
    // The server as a whole checks a burst of three wrong proofs and then one more for each 400
    // ms, whatever address they come from.
    limits.failedCheckBurst = 3;
    limits.failedCheckRefillMs = 400;
    limits.maxPendingConnections = 64;
    const auto server = startServer(limits);
    Recorder atServer(*server);
    QElapsedTimer guessing;
    guessing.start();
    // Guesses from addresses in turn: no address comes near its own bound.
    std::vector<std::unique_ptr<RawPeer>> guessers;
    for (int i = 0; i < 16; ++i) {
        guessers.push_back(std::make_unique<RawPeer>(server->listeningPort(), QStringLiteral("127.0.0.%1").arg(10 + i % 4)));
        ASSERT_TRUE(guessers.back()->sendProof(QStringLiteral("Guess%1").arg(i), QStringLiteral("guess%1").arg(i)));
    }
    const auto wrong = [&] { return atServer.loggedCount(QStringLiteral("closed: wrong passphrase")); };
    ASSERT_TRUE(waitUntil([&] { return wrong() >= 3; }));
    // A player on a fresh address joins while the guesses wait.
    RawPeer aria(server->listeningPort(), QStringLiteral("127.0.0.200"));
    // The player's correct proof gets checked while the wrong ones wait, so it joins although many
    // guesses are queued.
    EXPECT_TRUE(aria.join(QStringLiteral("Aria")));
    const qint64 elapsed = guessing.elapsed();
    // Wrong checks may be at most the burst plus one per refill period so far, plus one for
    // timing: after 1000 ms that is 3 + 2 + 1 = 6.
    EXPECT_LE(wrong(), limits.failedCheckBurst + elapsed / limits.failedCheckRefillMs + 1)
        << "after " << elapsed << " ms";
    // The guesses held back are logged once, not once each.
    EXPECT_EQ(atServer.loggedCount(QStringLiteral("wait for their check")), 1);
    EXPECT_EQ(server->clientCount(), 1);
}

TEST(NetworkEngine, AnOverlongCommandIsAnsweredEmptyAndNotRaised)
{
    const auto server = startServer();
    Recorder atServer(*server);
    const auto aria = startPlayer(*server, QStringLiteral("Aria"));
    Recorder atAria(*aria);
    // A 1000-character command, over 999 bytes, is answered with an empty text and never raised to
    // the game master.
    aria->sendCommand(QString(1000, QLatin1Char('x')));
    ASSERT_TRUE(waitUntil([&] { return atAria.answers.size() == 1; }));
    EXPECT_EQ(atAria.answers[0].result, QString());
    EXPECT_TRUE(atServer.commands.isEmpty());
    EXPECT_TRUE(atServer.logged(QStringLiteral("longer than 999 bytes")));
}

// A player who sends many commands without waiting for the answers has them run one a turn of the event
// loop, so the game master's windows go on taking keys and painting; those past the bound are refused at once.
TEST(NetworkEngine, CommandsSentTogetherRunOneATurnAndThosePastTheBoundAreRefused)
{
    NetworkEngine::Limits limits;
    limits.maxWaitingCommands = 4;
    const auto server = startServer(limits);
    Recorder atServer(*server);
    // ranBeforeTheTimer records how many commands had been raised when a zero-delay timer set
    // during the first one fires; a value of 1 means the timer ran before the second command, so
    // each command takes its own turn of the event loop.
    int ranBeforeTheTimer = -1;
    QObject::connect(
        server.get(), &NetworkEngine::serverCommandReceived, server.get(), [&](const QString &text, qint32 id) {
            if (atServer.commands.size() == 1)
                QTimer::singleShot(0, server.get(), [&] { ranBeforeTheTimer = int(atServer.commands.size()); });
            server->SendCommandResponse(QStringLiteral("done:") + text, id);
        });
    const auto aria = startPlayer(*server, QStringLiteral("Aria"));
    Recorder atAria(*aria);
    QList<int> tickets;
    // Seven commands are sent back to back against a bound of four: the first four run and the
    // last three are refused at once.
    for (int i = 1; i <= 7; ++i)
        tickets << aria->sendCommand(QStringLiteral("c%1").arg(i));
    ASSERT_TRUE(waitUntil([&] { return atAria.answers.size() == 7; }));
    EXPECT_EQ(atServer.commands.size(), 4);
    EXPECT_EQ(ranBeforeTheTimer, 1);
    const QString refused = QStringLiteral("Refused: too many commands waiting; wait for the answers.");
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(i);
        // Refused or not, answers arrive in ticket order and with rising ids.
        EXPECT_EQ(atAria.answers[i].ticket, tickets[i]);
        EXPECT_EQ(atAria.answers[i].result, i < 4 ? QStringLiteral("done:c%1").arg(i + 1) : refused);
        if (i > 0) {
            EXPECT_GT(atAria.answers[i].id, atAria.answers[i - 1].id);
        }
    }
    EXPECT_TRUE(atServer.logged(QStringLiteral("refused: 4 of its commands were waiting")));
    // Once the queue has run, the player's next command is taken again.
    aria->sendCommand(QStringLiteral("c8"));
    ASSERT_TRUE(waitUntil([&] { return atAria.answers.size() == 8; }));
    EXPECT_EQ(atAria.answers[7].result, QStringLiteral("done:c8"));
}

// The queue is one line for all players: the commands waiting from all of them together are bounded too,
// so players under many names cannot hold the game master's program for long.
TEST(NetworkEngine, CommandsWaitingFromAllPlayersTogetherAreBounded)
{
    NetworkEngine::Limits limits;
    limits.maxWaitingCommands = 4;
    // Four commands may wait for each player and six from all players together.
    limits.maxWaitingCommandsInAll = 6;
    const auto server = startServer(limits);
    Recorder atServer(*server);
    const auto aria = startPlayer(*server, QStringLiteral("Aria"));
    const auto bram = startPlayer(*server, QStringLiteral("Bram"));
    Recorder atAria(*aria);
    Recorder atBram(*bram);
    const auto commandsShownFrom = [&](const QString &name) {
        return std::count_if(atServer.shown.begin(), atServer.shown.end(),
            [&](const MessagePacket &shown) { return shown.type == command && shown.name == name; });
    };
    // While the first command runs, Aria's next four and Bram's three come in and wait.
    QObject::connect(server.get(), &NetworkEngine::serverCommandReceived, server.get(),
        [&](const QString &text, qint32 id) {
            // Inside the first command, while it is still running, the first player sends four
            // more, within its own bound, and the second player sends three; each wait lets them
            // reach the server before the answer is given.
            if (atServer.commands.size() == 1) {
                for (int i = 2; i <= 5; ++i)
                    aria->sendCommand(QStringLiteral("a%1").arg(i));
                waitUntil([&] { return commandsShownFrom(QStringLiteral("Aria")) == 5; });
                for (int i = 1; i <= 3; ++i)
                    bram->sendCommand(QStringLiteral("b%1").arg(i));
                waitUntil([&] { return commandsShownFrom(QStringLiteral("Bram")) == 3; });
            }
            server->SendCommandResponse(QStringLiteral("done:") + text, id);
        });
    aria->sendCommand(QStringLiteral("a1"));
    // Waiting then are four commands of the first player and three of the second; the seventh is
    // over the bound of six in all, so the second player's third command is refused, and seven are
    // raised: a1 to a5, b1 and b2.
    ASSERT_TRUE(waitUntil([&] { return atAria.answers.size() == 5 && atBram.answers.size() == 3; }));
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(atAria.answers[i].result, QStringLiteral("done:a%1").arg(i + 1));
    QStringList bramGot;
    for (const Recorder::Answer &answer : atBram.answers)
        bramGot << answer.result;
    EXPECT_EQ(bramGot,
        QStringList({ "done:b1", "done:b2", "Refused: too many commands waiting; wait for the answers." }));
    EXPECT_EQ(atServer.commands.size(), 7);
    EXPECT_TRUE(atServer.logged(QStringLiteral("from Bram refused: 6 commands of all players were waiting")))
        << atServer.log.join(QLatin1Char('\n')).toStdString();
}

TEST(NetworkEngine, CommandsOfAPlayerWhoLeftAreForgotten)
{
    const auto server = startServer();
    Recorder atServer(*server);
    auto aria = startPlayer(*server, QStringLiteral("Aria"));
    // The command stays open while its player leaves.
    aria->sendCommand(QStringLiteral("slow"));
    ASSERT_TRUE(waitUntil([&] { return atServer.commands.size() == 1; }));
    const qint32 id = atServer.commands[0].second;
    EXPECT_EQ(server->commandSender(id), QStringLiteral("Aria"));
    // Destroying the player closes its connection; the server forgets its open ids, so the late
    // answer is refused and the id no longer has a sender.
    aria.reset();
    ASSERT_TRUE(waitUntil([&] { return server->clientCount() == 0; }));
    EXPECT_FALSE(server->SendCommandResponse(QStringLiteral("late"), id));
    EXPECT_EQ(server->commandSender(id), QString());
}

TEST(NetworkEngine, TheWaitingCommandsOfAPlayerWhoLeftAreNotRun)
{
    const auto server = startServer();
    Recorder atServer(*server);
    auto aria = startPlayer(*server, QStringLiteral("Aria"));
    // On the first command the handler destroys the player and waits for the server to see it
    // leave, while two of its commands are still waiting.
    QObject::connect(server.get(), &NetworkEngine::serverCommandReceived, server.get(), [&] {
        if (atServer.commands.size() == 1) {
            aria.reset();
            waitUntil([&] { return server->clientCount() == 0; });
        }
    });
    for (int i = 1; i <= 3; ++i)
        aria->sendCommand(QStringLiteral("c%1").arg(i));
    // The handler reset the player pointer, so an empty pointer means it has run.
    ASSERT_TRUE(waitUntil([&] { return !aria; }));
    waitUntil([] { return false; }, 100);
    // Only the first of the three commands was raised; the two that were waiting went with their
    // player.
    ASSERT_EQ(atServer.commands.size(), 1);
    EXPECT_EQ(atServer.commands[0].first, QStringLiteral("c1"));
}

TEST(NetworkEngine, GoingOffLineAsServerClosesThePlayers)
{
    const auto server = startServer();
    const auto aria = startPlayer(*server, QStringLiteral("Aria"));
    // Going off-line stops serving but keeps the server role chosen, and the players lose their
    // connection.
    server->SetOnline(false);
    EXPECT_FALSE(server->isServer());
    EXPECT_FALSE(server->connected());
    EXPECT_TRUE(server->serverChecked());
    EXPECT_EQ(server->statusLine(), QStringLiteral("Status: Off-Line"));
    EXPECT_TRUE(waitUntil([&] { return !aria->connected(); }));
    EXPECT_EQ(aria->statusLine(), QStringLiteral("Status: Off-Line"));
}

// The log says only what happened: a listening server that goes off-line stopped listening; one saved as
// the server and never started (the program's start with the network off-line) stopped nothing.
TEST(NetworkEngine, OnlyAServerThatListenedLogsThatItStopped)
{
    const QString stopped = QStringLiteral("stopped listening");
    {
        const auto server = startServer();
        Recorder recorded(*server);
        server->SetOnline(false);
        EXPECT_EQ(recorded.loggedCount(stopped), 1) << "listening";
    }
    NetworkEngine savedAsServer;
    Recorder recorded(savedAsServer);
    savedAsServer.setServerChecked(true);
    // setIsServer marks the engine as server without it ever listening, as at a start with the
    // network off-line.
    savedAsServer.setIsServer(true);
    savedAsServer.SetOnline(false);
    // No stopped-listening line is written for it, and the server flag is cleared all the same.
    EXPECT_EQ(recorded.loggedCount(stopped), 0) << recorded.log.join(u'\n').toStdString();
    EXPECT_FALSE(savedAsServer.isServer());
    EXPECT_EQ(savedAsServer.statusLine(), QStringLiteral("Status: Off-Line"));
}

TEST(NetworkEngine, APlayerWhoseServerIsNotThereIsToldSo)
{
    // The port comes from a server that listened and was then destroyed, so nothing is expected to
    // listen there.
    quint16 freePort = 0;
    {
        const auto probe = startServer();
        freePort = probe->listeningPort();
    }
    NetworkEngine player;
    Recorder recorded(player);
    player.setPlayerName(QStringLiteral("Aria"));
    player.setPortText(QString::number(freePort));
    player.SetOnline(true);
    ASSERT_TRUE(waitUntil([&] { return !recorded.failures.isEmpty() && !player.connected(); }));
    // The box says why, as the log does.
    EXPECT_EQ(recorded.failures[0],
        QStringLiteral("Networking error|Veldrakon server at:\naddress 127.0.0.1, on port %1\nConnection refused")
            .arg(freePort));
    EXPECT_EQ(player.statusLine(), QStringLiteral("Status: Off-Line"));
    EXPECT_TRUE(player.fieldsEnabled());
}

TEST(NetworkEngine, APlayerGivenAnUnusableChallengeIsToldSoWithoutTryingAgain)
{
    // A server whose challenge asks for more key derivation than a player accepts.
    QTcpServer server;
    // A plain QTcpServer sends each connection a challenge whose last field is one over
    // PassphraseHash::maxIterations.
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    int connections = 0;
    QObject::connect(&server, &QTcpServer::newConnection, [&] {
        while (QTcpSocket *socket = server.nextPendingConnection()) {
            ++connections;
            socket->write(MessagePacket(QStringLiteral("System"), QStringLiteral("DM"),
                QStringLiteral("Challenge:00112233:aabb:%1").arg(PassphraseHash::maxIterations + 1))
                              .frame());
        }
    });
    NetworkEngine player;
    Recorder recorded(player);
    player.setPlayerName(QStringLiteral("Aria"));
    player.setPortText(QString::number(server.serverPort()));
    player.SetOnline(true);
    ASSERT_TRUE(waitUntil([&] { return !recorded.failures.isEmpty() && !player.connected(); }));
    // A further 300 ms pause shows the player did not connect again: one connection and one
    // failure.
    waitUntil([] { return false; }, 300);
    ASSERT_EQ(recorded.failures.size(), 1);
    EXPECT_TRUE(recorded.failures[0].contains(QLatin1String("challenge that is not usable")))
        << recorded.failures[0].toStdString();
    EXPECT_TRUE(recorded.logged(QStringLiteral("challenge is not usable")));
    EXPECT_EQ(connections, 1);
    EXPECT_EQ(player.statusLine(), QStringLiteral("Status: Off-Line"));
}

TEST(NetworkEngine, NothingIsSentWhileNotOnLine)
{
    NetworkEngine player;
    // Even in sync mode, a player that never went on-line returns ticket 0 and an empty answer.
    player.setSyncMode(true);
    EXPECT_EQ(player.sendCommand(QStringLiteral("x")), 0);
    EXPECT_EQ(player.DoSendCommand(QStringLiteral("x")), QString());
}

} // namespace

namespace {

TEST(NetworkEngine, ServersOfOneProcessShareTheCommandIds)
{
    const auto first = startServer();
    const auto second = startServer();
    Recorder atFirst(*first);
    Recorder atSecond(*second);
    const auto aria = startPlayer(*first, QStringLiteral("Aria"));
    const auto bram = startPlayer(*second, QStringLiteral("Bram"));
    aria->sendCommand(QStringLiteral("a"));
    ASSERT_TRUE(waitUntil([&] { return atFirst.commands.size() == 1; }));
    bram->sendCommand(QStringLiteral("b"));
    ASSERT_TRUE(waitUntil([&] { return atSecond.commands.size() == 1; }));
    // The second server's id follows the first's by one, as both take their ids from the one
    // registry.
    EXPECT_EQ(atSecond.commands[0].second, atFirst.commands[0].second + 1);
    // An id belongs to the server that registered it, whichever component answers.
    Recorder atAria(*aria);
    // The second server answers an id it never registered, and the answer still reaches the first
    // server's player.
    EXPECT_TRUE(second->SendCommandResponse(QStringLiteral("answered"), atFirst.commands[0].second));
    ASSERT_TRUE(waitUntil([&] { return atAria.answers.size() == 1; }));
    EXPECT_EQ(atAria.answers[0].result, QStringLiteral("answered"));
}

TEST(NetworkEngine, AnAnswerIsCutTo100000Characters)
{
    const auto server = startServer();
    QObject::connect(
        server.get(), &NetworkEngine::serverCommandReceived, server.get(), [&](const QString &, qint32 id) {
            // An answer of 100050 characters reaches the player cut to 100000.
            server->SendCommandResponse(QString(100050, QLatin1Char('z')), id);
        });
    const auto aria = startPlayer(*server, QStringLiteral("Aria"));
    Recorder atAria(*aria);
    aria->sendCommand(QStringLiteral("long"));
    ASSERT_TRUE(waitUntil([&] { return atAria.answers.size() == 1; }));
    EXPECT_EQ(atAria.answers[0].result.size(), 100000);
}

// An answer larger than a frame may be is not sent: the player's program would take it for a malformed frame
// and the player's connection would end. The player gets an error answer naming its size and stays on-line.
TEST(NetworkEngine, AnAnswerTooLargeToSendIsAnsweredWithAnErrorAndThePlayerStays)
{
    NetworkEngine::Limits limits;
    // A body cap of 2000 bytes. The answer's body is CmdRet, DM, the id and the answer joined by
    // three colons, so 11 bytes plus the id's digits go to the wrapping: with id 42 the answer may
    // be at most 2000 - 11 - 2 = 1987 bytes.
    limits.bodyCap = 2000;
    const auto server = startServer(limits);
    Recorder atServer(*server);
    QObject::connect(server.get(), &NetworkEngine::serverCommandReceived, server.get(),
        [&](const QString &text, qint32 id) {
            server->SendCommandResponse(QString(text.toInt(), QLatin1Char('z')), id);
        });
    const auto aria = startPlayer(*server, QStringLiteral("Aria"));
    Recorder atAria(*aria);
    // 1900 fits and is sent whole, 5000 is replaced by the error, and the 10 after it shows the
    // connection survived.
    for (const int length : { 1900, 5000, 10 }) {
        SCOPED_TRACE(length);
        const qsizetype answered = atAria.answers.size();
        aria->sendCommand(QString::number(length));
        ASSERT_TRUE(waitUntil([&] { return atAria.answers.size() == answered + 1; }));
        const QString result = atAria.answers.last().result;
        if (length < 2000) {
            EXPECT_EQ(result, QString(length, QLatin1Char('z')));
            continue;
        }
        EXPECT_EQ(result,
            QStringLiteral("Error: the answer is too large to send: 5000 bytes, at most %1.")
                .arg(2000 - 11 - QString::number(atAria.answers.last().id).size()));
        // The server logs which command's answer was not sent and how large it was.
        EXPECT_TRUE(atServer.logged(QStringLiteral("answer to command %1 from Aria not sent: 5000 bytes")
                                        .arg(atAria.answers.last().id)))
            << atServer.log.join(QLatin1Char('\n')).toStdString();
    }
    EXPECT_TRUE(aria->connected());
    EXPECT_EQ(server->clientCount(), 1);
}

TEST(NetworkEngine, AnAnswerWithoutItsIdIsTakenWhole)
{
    // A server of another make that answers without the id: the player takes the whole text, under
    // the id of the answer before it.
    QTcpServer listener;
    // A plain QTcpServer plays the server side by hand: it sends a challenge, waits for the
    // player's connect frame and then welcomes it.
    ASSERT_TRUE(listener.listen(QHostAddress::LocalHost));
    QTcpSocket *peer = nullptr;
    QByteArray received;
    QObject::connect(&listener, &QTcpServer::newConnection, &listener, [&] {
        peer = listener.nextPendingConnection();
        peer->write(MessagePacket(QStringLiteral("System"), QStringLiteral("DM"),
            QStringLiteral("Challenge:00:00:1"))
                        .frame());
        QObject::connect(peer, &QIODevice::readyRead, peer, [&] { received += peer->readAll(); });
    });
    const auto say = [&](const QString &kind, const QString &payload) {
        peer->write(MessagePacket(kind, QStringLiteral("DM"), payload).frame());
    };
    NetworkEngine player;
    Recorder atPlayer(player);
    player.setPlayerName(QStringLiteral("Aria"));
    player.setPortText(QString::number(listener.serverPort()));
    player.SetOnline(true);
    ASSERT_TRUE(waitUntil([&] { return received.contains("PlayerConnect:Aria"); }));
    say(QStringLiteral("System"), QStringLiteral("Welcome:Aria"));
    ASSERT_TRUE(waitUntil([&] { return player.statusLine() == QLatin1String("Status: On-Line"); }));
    player.sendCommand(QStringLiteral("first"));
    player.sendCommand(QStringLiteral("second"));
    // The first answer carries id 7 before its colon; the second has no id, so its whole payload
    // is taken as the answer and it is filed under id 7, the id of the answer before it.
    say(QStringLiteral("CmdRet"), QStringLiteral("7:with its id"));
    say(QStringLiteral("CmdRet"), QStringLiteral("all of it, no id"));
    ASSERT_TRUE(waitUntil([&] { return atPlayer.answers.size() == 2; }));
    EXPECT_EQ(atPlayer.answers[0].result, QStringLiteral("with its id"));
    EXPECT_EQ(atPlayer.answers[1].result, QStringLiteral("all of it, no id"));
    EXPECT_EQ(atPlayer.answers[1].id, 7);
}

TEST(NetworkEngine, AServerGoingOnLineLoadsTheGameTemplate)
{
    QTemporaryDir folder;
    QFile file(folder.filePath(QStringLiteral("game.tmplt.xml")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<game>Keep on the Borderlands</game>\n");
    file.close();
    const QString before = QDir::currentPath();
    // The template is read from the working directory, so the test moves into a temporary folder
    // holding game.tmplt.xml while the server starts and moves back at once.
    QDir::setCurrent(folder.path());
    const auto server = startServer();
    QDir::setCurrent(before);
    EXPECT_EQ(server->gameTemplate(), QStringLiteral("<game>Keep on the Borderlands</game>\n"));
}

} // namespace
