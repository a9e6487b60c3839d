/*
 * Loopback helpers for the network tests: a polling wait that keeps this thread's event loop
 * turning, factories for a server engine and for player engines aimed at it, a server engine
 * running on a thread of its own, a recorder of an engine's signals, and a socket that speaks the
 * protocol by hand. startPlayer reads the server's listening port, so the server must be on-line
 * first. RawPeer keeps every byte it ever received and cuts the whole buffer into frames again on
 * each call to frames(). join builds on sendProof, which builds on frames. Each wait rests on
 * waitUntil, limited by waitMs unless given another time.
 */
#include "NetworkTestSupport.h"

#include <QHostAddress>

#include "qor/FrameCutter.h"
#include "qor/PassphraseHash.h"
#include "tests/support/FreePort.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QLoggingCategory>
#include <QThread>

#include <algorithm>

namespace {

// The network's log lines are checked through the engines' signals; printed they only bury the results.
const bool quietLog = [] {
    // This runs during static initialisation, before main starts the tests, so the info category
    // stays off for every test linked with this file.
    QLoggingCategory::setFilterRules(QStringLiteral("veldrakon.network.info=false"));
    return true;
}();

} // namespace

namespace NetworkTest {

// The condition is checked before the deadline, so a condition that already holds returns true
// even with a zero time-out. While it does not hold, each pass handles pending events for up to 10
// ms, so sockets and queued signals on this thread make progress. Once the deadline has passed it
// returns false.
bool waitUntil(const std::function<bool()> &condition, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        // Without this pause the loop would spin at full speed whenever no events are pending.
        QThread::msleep(1);
    }
    return true;
}

// Every setting is applied before SetOnline(true). The port comes from FreeTcpPort and is passed
// as text, which is the form the engine takes. Tests read the port back through listeningPort().
std::unique_ptr<NetworkEngine> startServer(const NetworkEngine::Limits &limits)
{
    auto server = std::make_unique<NetworkEngine>();
    server->setLimits(limits);
    server->setPassphrase(QStringLiteral("moonstone"), fewIterations);
    server->setServerChecked(true);
    server->setPortText(QString::number(FreeTcpPort()));
    server->SetOnline(true);
    return server;
}

// The player takes only the server's port from the server engine. With waitJoined, the result of
// the wait is ignored, so a player that never joined is still returned, and the caller's own
// checks must catch that.
std::unique_ptr<NetworkEngine> startPlayer(
    const NetworkEngine &server, const QString &name, const QString &passphrase, bool waitJoined)
{
    auto player = std::make_unique<NetworkEngine>();
    player->setPlayerName(name);
    player->setPassphrase(passphrase, fewIterations);
    player->setPortText(QString::number(server.listeningPort()));
    player->SetOnline(true);
    if (waitJoined) {
        NetworkEngine *engine = player.get();
        waitUntil([engine] { return engine->statusLine() == QLatin1String("Status: On-Line"); });
    }
    return player;
}

// The lambda is connected with m_server as its context before the move, so once the object is
// moved its slot runs on the server thread. After release(), the engine is owned by hand and is
// deleted only in the destructor. A command of "never" is left unanswered so that callers can test
// a time-out.
ServerThread::ServerThread()
    : m_thread(std::make_unique<QThread>())
    , m_server(startServer().release())
{
    QObject::connect(
        m_server, &NetworkEngine::serverCommandReceived, m_server, [this](const QString &text, qint32 id) {
            if (text != QLatin1String("never"))
                m_server->SendCommandResponse(QStringLiteral("pong:") + text, id);
        });
    // The engine is moved before the thread starts, so all of its socket work and command answers
    // happen on that thread and not on the test's thread.
    m_server->moveToThread(m_thread.get());
    m_thread->start();
}

ServerThread::~ServerThread()
{
    // The engine is deleted on its own thread. The blocking connection makes this destructor wait
    // until the deletion has finished; only then are the thread quit and joined, before the
    // unique_ptr destroys the QThread.
    QMetaObject::invokeMethod(
        m_server, [this] { delete m_server; }, Qt::BlockingQueuedConnection);
    m_thread->quit();
    m_thread->wait();
}

quint16 ServerThread::port() const
{
    return m_server->listeningPort();
}

// Every connection uses the engine as its context, so the slots run on the engine's thread and are
// dropped when the engine is destroyed. The lambdas hold this, so the Recorder must live as long
// as the engine can still emit.
Recorder::Recorder(NetworkEngine &engine)
{
    QObject::connect(
        &engine, &NetworkEngine::frameShown, &engine, [this](const MessagePacket &p) { shown.append(p); });
    QObject::connect(
        &engine, &NetworkEngine::serverCommandReceived, &engine, [this](const QString &c, qint32 id) {
            commands.append({ c, id });
        });
    QObject::connect(
        &engine, &NetworkEngine::commandAnswered, &engine, [this](int ticket, const QString &r, qint32 id) {
            answers.append({ ticket, r, id });
        });
    QObject::connect(
        &engine, &NetworkEngine::failure, &engine, [this](const QString &caption, const QString &text) {
            // Caption and text are joined with '|' so that a single string can be matched against
            // both.
            failures.append(caption + QLatin1Char('|') + text);
        });
    QObject::connect(
        &engine, &NetworkEngine::logLine, &engine, [this](const QString &line) { log.append(line); });
}

bool Recorder::logged(const QString &part) const
{
    return loggedCount(part) > 0;
}

qsizetype Recorder::loggedCount(const QString &part) const
{
    // A line counts once when it contains part, however many times part appears in it.
    return std::count_if(log.begin(), log.end(), [&](const QString &line) { return line.contains(part); });
}

RawPeer::RawPeer(quint16 port, const QString &from)
{
    // Each readyRead appends everything available, so received always holds the whole stream from
    // the first byte.
    QObject::connect(&socket, &QIODevice::readyRead, &socket, [this] { received.append(socket.readAll()); });
    // Binding first makes the server see the given loopback address as the source of the
    // connection.
    socket.bind(QHostAddress(from));
    socket.connectToHost(QStringLiteral("127.0.0.1"), port);
    // A refused peer may be closed again before it was ever seen connected.
    waitUntil([this] {
        return socket.state() == QAbstractSocket::ConnectedState
            || socket.state() == QAbstractSocket::UnconnectedState;
    });
}

QList<MessagePacket> RawPeer::frames()
{
    // A fresh cutter is built on each call, so the list always starts with the first frame ever
    // received. A trailing partial frame is left out until the rest of it arrives, and cutting
    // stops at the first result that is not a whole frame.
    FrameCutter cutter;
    cutter.append(received);
    QList<MessagePacket> list;
    QByteArray body;
    while (cutter.next(body) == FrameCutter::Result::Frame)
        list.append(MessagePacket::fromBody(body));
    return list;
}

// The first frame is taken to be the challenge. After "Challenge:", its fields split on ':' into
// the nonce in hex, the salt in hex and the iteration count. For example, "Challenge:aa:bb:1000"
// gives parts aa, bb and 1000. The key is derived from the passphrase, salt and iterations, and
// the proof is computed over the key, nonce and name. The method returns false only when no frame
// arrives in time.
bool RawPeer::sendProof(const QString &name, const QString &passphrase)
{
    if (!waitUntil([this] { return !frames().isEmpty(); }))
        return false;
    const QStringList parts
        = frames().first().payloadText().mid(QStringLiteral("Challenge:").size()).split(QLatin1Char(':'));
    const QByteArray key
        = PassphraseHash::deriveKey(passphrase, QByteArray::fromHex(parts[1].toLatin1()), parts[2].toInt());
    const QByteArray proof = PassphraseHash::proof(key, QByteArray::fromHex(parts[0].toLatin1()), name);
    send(MessagePacket(QStringLiteral("System"), name,
        QStringLiteral("PlayerConnect:") + name + QLatin1Char(':') + QString::fromLatin1(proof.toHex()))
             .frame());
    return true;
}

// After the proof, the wait ends either on any frame starting with "Welcome:" or when the socket
// closes. A refused peer therefore fails at once instead of after the full time-out, and the final
// connected() check tells the two outcomes apart.
bool RawPeer::join(const QString &name, const QString &passphrase)
{
    return sendProof(name, passphrase) && waitUntil([this] {
        for (const MessagePacket &p : frames()) {
            if (p.payloadText().startsWith(QLatin1String("Welcome:")))
                return true;
        }
        return !connected();
    }) && connected();
}

void RawPeer::send(const QByteArray &bytes)
{
    socket.write(bytes);
    // flush() writes the bytes now, without waiting for the event loop to do it.
    socket.flush();
}

bool RawPeer::waitClosed(int timeoutMs)
{
    return waitUntil([this] { return socket.state() == QAbstractSocket::UnconnectedState; }, timeoutMs);
}

} // namespace NetworkTest
