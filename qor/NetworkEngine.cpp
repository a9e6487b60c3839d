/*
 * Runs the game's network side, as the listening server named "DM" or as a player's client. On the
 * server each accepted socket becomes a Connection that must answer a challenge (nonce, salt,
 * iterations) with a proof before its frames count; joined players' commands are queued and raised
 * one per event-loop turn, and answers return through QORnetCmds to deliverAnswer, which sends
 * them in each player's command order. Limits bound admissions, pending handshakes, wrong
 * passphrases, waiting commands and unsent bytes. The client connects, answers the challenge,
 * retries a cut handshake and pairs answers with tickets in order; sockets let go during a handler
 * are freed after the outermost HandlerScope ends.
 */
#include "qor/NetworkEngine.h"

#include "qor/FrameCutter.h"
#include "qor/PlayerNameSkeleton.h"
#include "qor/QORnetCmds.h"
#include "qor/RefusalLog.h"
#include "qor/WebPageListener.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QLoggingCategory>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <utility>

Q_LOGGING_CATEGORY(lcNetwork, "veldrakon.network")

namespace {

const QString kindCommand = QStringLiteral("Command");
const QString kindAnswer = QStringLiteral("CmdRet");
const QString kindMessage = QStringLiteral("Message");
const QString kindSystem = QStringLiteral("System");
const QString serverName = QStringLiteral("DM");
const QString connectPrefix = QStringLiteral("PlayerConnect:");
const QString challengePrefix = QStringLiteral("Challenge:");
const QString welcomePrefix = QStringLiteral("Welcome:");
const QString refusedPrefix = QStringLiteral("Refused:");
// Sent as the answer text of a command refused for crowding, so the player still gets one answer
// per command.
const QString tooManyWaiting = QStringLiteral("Refused: too many commands waiting; wait for the answers.");
const QString networkingError = QStringLiteral("Networking error");
const QString templateFile = QStringLiteral("game.tmplt.xml");
// Counted in QString units, checked by nameProblem().
constexpr int maxNameLength = 64;
// Both the socket's read buffer size and the most one drain step reads, so one turn of a drain
// loop handles at most 64 KiB of a connection.
constexpr qint64 readChunk = 64 * 1024;
// Caps how much of one answer's text the client takes.
constexpr int maxAnswerCharacters = 100000;
// Random bytes per connection; sent as hex, so 32 characters in the challenge.
constexpr int nonceLength = 16;

// Pre-incremented, so ids start at 1 and 0 names no connection.
std::atomic<quint64> connectionCounter { 0 };

// A steady clock: windows, grace periods and refills are not moved by changes of the wall clock.
qint64 steadyMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

QString formatAddress(const QHostAddress &address)
{
    bool isV4 = false;
    const quint32 v4 = address.toIPv4Address(&isV4);
    if (!isV4)
        return address.toString();
    return QStringLiteral("%1.%2.%3.%4")
        .arg(v4 >> 24)
        .arg((v4 >> 16) & 0xff)
        .arg((v4 >> 8) & 0xff)
        .arg(v4 & 0xff);
}

} // namespace

struct NetworkEngine::Connection
{
    quint64 id = 0;
    QPointer<QTcpSocket> socket;
    FrameCutter cutter;
    QString hostAddress;
    QString name;
    QByteArray nonce;
    // Set only while no check was left; checkWaiting() takes it out when a check is free.
    std::optional<MessagePacket> waitingConnect; // its connect frame, until the bound allows its check
    qint64 since = 0; // when it was taken, in steady milliseconds
    bool authenticated = false;
    // Set once by closeConnection(); handlers that still hold the pointer test it before they act.
    bool closed = false;
    // Guards drainConnection() against running again for this connection from a nested event loop.
    bool draining = false;
    QList<qint32> commandOrder;     // ids of its commands not answered yet, in arrival order
    QHash<qint32, QString> answers; // answers given out of order, held until their turn
};

// Marks a handler of the engine's sockets as running. A handler may open a dialog, whose nested event
// loop would free a socket let go meanwhile and return into that socket's own signal freed; so sockets
// let go while a handler runs are freed once the outermost one has ended.
class NetworkEngine::HandlerScope
{
public:
    explicit HandlerScope(NetworkEngine &engine)
        : m_engine(&engine)
    {
        ++engine.m_runningHandlers;
    }
    ~HandlerScope()
    {
        // The engine may be gone when the scope ends; then nothing is counted down or freed.
        if (m_engine && --m_engine->m_runningHandlers == 0)
            m_engine->freeRetiredSockets();
    }
    HandlerScope(const HandlerScope &) = delete;
    HandlerScope &operator=(const HandlerScope &) = delete;

private:
    QPointer<NetworkEngine> m_engine;
};

NetworkEngine::NetworkEngine(QObject *parent)
    : QObject(parent)
    , m_server(new QTcpServer(this))
    , m_checkTimer(new QTimer(this))
    , m_refusals(new RefusalLog([this](const QString &line) { log(line); }, this))
    , m_web(new WebPageListener(this))
    , m_clientCutter(std::make_unique<FrameCutter>())
    , m_retryTimer(new QTimer(this))
{
    // Lets MessagePacket travel in queued signals.
    qRegisterMetaType<MessagePacket>();
    m_checkTimer->setSingleShot(true);
    // Runs checkWaiting() as a handler, since checkProof() may close connections and retire their
    // sockets.
    connect(m_checkTimer, &QTimer::timeout, this, [this] {
        const HandlerScope running(*this);
        checkWaiting();
    });
    m_retryTimer->setSingleShot(true);
    connect(m_retryTimer, &QTimer::timeout, this, [this] {
        // A retry counts only while the engine still means to be a connected client; SetOnline()
        // also stops this timer.
        if (m_connected && !m_isServer)
            goOnlineAsClient();
    });
    m_statusLine = QStringLiteral("Off-line");
    m_buttonCaption = QStringLiteral("Go On-Line");
    connect(m_server, &QTcpServer::newConnection, this, &NetworkEngine::acceptConnections);
}

NetworkEngine::~NetworkEngine()
{
    // Each connection's registered commands are dropped, and the sockets' signals cut, so that
    // sockets torn down later as children of this object reach no handler of a half-destroyed
    // engine.
    for (const ConnectionPtr &connection : m_connections) {
        QORnetCmds::instance().dropOrigin(connection->id);
        if (connection->socket)
            connection->socket->disconnect(this);
    }
    if (m_client)
        m_client->disconnect(this);
}

void NetworkEngine::setRefusalLogWindow(int ms)
{
    m_refusals->setWindowMs(ms);
}

void NetworkEngine::setPlayerName(const QString &name)
{
    // Each setter signals only a real change, so windows that set a field from fieldsChanged() do
    // not loop.
    if (name == m_playerName)
        return;
    m_playerName = name;
    emit fieldsChanged();
}

void NetworkEngine::setServerChecked(bool checked)
{
    if (checked == m_serverChecked)
        return;
    m_serverChecked = checked;
    emit fieldsChanged();
}

void NetworkEngine::setThisMachine(const QString &address)
{
    if (address == m_thisMachine)
        return;
    m_thisMachine = address;
    emit fieldsChanged();
}

void NetworkEngine::setPortText(const QString &text)
{
    if (text == m_portText)
        return;
    m_portText = text;
    emit fieldsChanged();
}

void NetworkEngine::setServerAddress(const QString &address)
{
    if (address == m_serverAddress)
        return;
    m_serverAddress = address;
    emit fieldsChanged();
}

// The digits at the start of text, clamped to the int range: "8080abc" gives 8080, "" and "x1"
// give 0, "99999999999" gives 2147483647.
int NetworkEngine::leadingNumber(const QString &text)
{
    qint64 value = 0;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            break;
        value = qMin<qint64>(value * 10 + (c.unicode() - '0'), std::numeric_limits<int>::max());
    }
    return int(value);
}

void NetworkEngine::setPassphrase(const QString &passphrase, int iterations)
{
    m_passphrase = passphrase;
    // The key cached by answerChallenge() belongs to the old passphrase, so it is derived again at
    // the next challenge.
    m_derivedKey.clear();
    m_passphraseHash
        = passphrase.isEmpty() ? PassphraseHash() : PassphraseHash::create(passphrase, iterations);
    emit fieldsChanged();
}

void NetworkEngine::setPassphraseHash(const PassphraseHash &hash)
{
    m_passphraseHash = hash;
    // The windows show whether a passphrase is set, also when it comes from the settings at start.
    emit fieldsChanged();
}

QString NetworkEngine::statusText(int code, int clients)
{
    switch (code) {
    case StatusOnline:
        return QStringLiteral("On-Line");
    case StatusOffline:
        return QStringLiteral("Off-Line");
    case StatusClients:
        return QStringLiteral("On-Line: %1 Clients").arg(clients);
    case StatusConnecting:
        return QStringLiteral("Connecting...");
    default:
        return QStringLiteral("?Undefined?");
    }
}

void NetworkEngine::ShowNetworkStatus(int code)
{
    m_statusCode = code;
    // Recomputed on each call, so the client count is current; StatusClients leaves the button
    // caption as it was.
    m_statusLine = QStringLiteral("Status: ") + statusText(code, clientCount());
    switch (code) {
    case StatusOnline:
        m_buttonCaption = QStringLiteral("Go Off-Line");
        break;
    case StatusOffline:
        m_buttonCaption = QStringLiteral("Go On-Line");
        break;
    case StatusConnecting:
        m_buttonCaption = QStringLiteral("Busy...");
        break;
    default:
        break;
    }
    emit statusShown(code, m_statusLine, m_buttonCaption);
}

void NetworkEngine::setFieldsEnabled(bool enabled)
{
    if (enabled == m_fieldsEnabled)
        return;
    m_fieldsEnabled = enabled;
    emit fieldsChanged();
}

void NetworkEngine::log(const QString &line)
{
    // Both to the logging category and to the windows that show the log.
    qCInfo(lcNetwork).noquote() << line;
    emit logLine(line);
}

void NetworkEngine::SetOnline(bool on)
{
    // Already on-line: going on-line again would drop the listener or the connection that works.
    if (on && m_connected)
        return;
    // A pending handshake retry must not reconnect after going off-line, nor start a second
    // connection when going on-line.
    m_retryTimer->stop();
    if (on) {
        m_handshakeRetries = 0;
        // Shown before the attempt; each failure path below sets the off-line state again.
        ShowNetworkStatus(StatusOnline);
        setFieldsEnabled(false);
        if (m_serverChecked)
            goOnlineAsServer();
        else
            goOnlineAsClient();
        return;
    }
    ShowNetworkStatus(StatusOffline);
    setFieldsEnabled(true);
    if (m_isServer) {
        // Saved as the server is not listening: a server never started stopped nothing.
        const bool wasListening = m_server->isListening();
        m_server->close();
        // Iterates a copy: closeConnection() erases from m_connections.
        for (const ConnectionPtr &connection : std::vector<ConnectionPtr>(m_connections))
            closeConnection(connection, QStringLiteral("the server went off-line"));
        if (wasListening)
            log(QStringLiteral("Network: the server stopped listening"));
    } else if (m_client) {
        // Keeps the error box and the handshake retry out of the teardown: clientGone() sees no
        // cut handshake. Calling it here makes the teardown immediate; the queued call from the
        // state change then finds another m_client and does nothing.
        m_goingOffline = true;
        m_client->abort();
        clientGone();
        m_goingOffline = false;
    }
    m_isServer = false;
    // After clientGone() m_client is null, so this is false; without a client it is false too.
    m_connected = m_client && m_client->state() != QAbstractSocket::UnconnectedState;
}

void NetworkEngine::goOnlineAsServer()
{
    const int port = this->port();
    // An empty or unparseable text gives a null address, caught below.
    const QHostAddress address(m_thisMachine.trimmed());
    QString problem;
    // The first problem found is the one told.
    if (!m_passphraseHash.isValid())
        problem = QStringLiteral("no passphrase is set for the game");
    else if (address.isNull())
        problem = QStringLiteral("\"%1\" is not an address of this machine").arg(m_thisMachine);
    else if (!usablePort(port))
        problem = portProblem();
    else if (!m_server->listen(address, quint16(port)))
        problem = m_server->errorString();

    if (!problem.isEmpty()) {
        log(QStringLiteral("Network: couldn't start as a server on %1 port %2: %3")
                .arg(m_thisMachine)
                .arg(port)
                .arg(problem));
        QString text = QStringLiteral("Couldn't start Veldrakon as a server on port %1").arg(port);
        // The user is told why, as the log is.
        text += QStringLiteral(":\n") + problem;
        if (!m_passphraseHash.isValid())
            text += QStringLiteral("\nSet the game's passphrase first.");
        emit failure(networkingError, text);
        // A failed start shows the off-line state, so nobody takes it for a listening server.
        m_isServer = false;
        m_connected = false;
        ShowNetworkStatus(StatusOffline);
        setFieldsEnabled(true);
        return;
    }
    ShowNetworkStatus(StatusOnline);
    log(QStringLiteral("Network: listening on %1 port %2")
            .arg(formatAddress(m_server->serverAddress()))
            .arg(m_server->serverPort()));
    // A relative name, so it is looked up in the working directory; a file that is not there is
    // skipped without a word.
    QFile file(templateFile);
    if (file.open(QIODevice::ReadOnly)) {
        m_gameTemplate = QString::fromUtf8(file.readAll());
        emit gameTemplateLoaded(m_gameTemplate);
    }
    m_isServer = true;
    m_connected = true;
    // Shows "On-Line: 0 Clients" and keeps the "Go Off-Line" caption set above.
    ShowNetworkStatus(StatusClients);
}

// Port 0 would listen on any free port and connect nowhere: a port is a number from 1 to 65535.
bool NetworkEngine::usablePort(int port)
{
    return port >= 1 && port <= 65535;
}

QString NetworkEngine::portProblem() const
{
    return QStringLiteral("the port \"%1\" is not a number from 1 to 65535").arg(m_portText);
}

void NetworkEngine::goOnlineAsClient()
{
    if (!usablePort(port())) {
        log(QStringLiteral("Network: couldn't connect to %1: %2").arg(m_serverAddress, portProblem()));
        emit failure(networkingError,
            QStringLiteral("Veldrakon server at:\naddress %1, on port %2\n%3")
                .arg(m_serverAddress, m_portText, portProblem()));
        m_isServer = false;
        m_connected = false;
        ShowNetworkStatus(StatusOffline);
        setFieldsEnabled(true);
        return;
    }
    if (m_client) {
        // The old socket's signals are cut before the abort, so its state change and error do not
        // reach the engine; it is retired, not deleted, in case one of its handlers is running.
        m_client->disconnect(this);
        m_client->abort();
        retireSocket(m_client);
    }
    m_client = new QTcpSocket(this);
    m_clientCutter->clear();
    // The client takes frames up to the full body cap from the start, the challenge included.
    m_clientCutter->setBodyCap(m_limits.bodyCap);
    m_clientAuthenticated = false;
    m_clientReachedServer = false;
    m_clientRefused = false;
    // Tickets of the old connection would never be answered.
    m_outstanding.clear();
    m_lastAnswerId = 0;
    // Every handler captures this socket and ignores it once it is no longer m_client.
    QTcpSocket *socket = m_client;
    connect(socket, &QAbstractSocket::stateChanged, this, [this, socket](QAbstractSocket::SocketState state) {
        const HandlerScope running(*this);
        if (socket != m_client)
            return;
        if (state == QAbstractSocket::HostLookupState || state == QAbstractSocket::ConnectingState)
            ShowNetworkStatus(StatusConnecting);
        else if (state == QAbstractSocket::UnconnectedState)
            // The socket reports its error after this state; the error is shown first.
            QMetaObject::invokeMethod(
                this,
                [this, socket] {
                    if (socket == m_client)
                        clientGone();
                },
                Qt::QueuedConnection);
    });
    connect(
        socket, &QAbstractSocket::errorOccurred, this, [this, socket](QAbstractSocket::SocketError error) {
            const HandlerScope running(*this);
            // A synchronous wait that runs out reports a time-out; the connection itself is fine. A
            // handshake the server cut is tried again, and told only when the tries are spent.
            if (socket != m_client || error == QAbstractSocket::RemoteHostClosedError
                || error == QAbstractSocket::SocketTimeoutError || m_goingOffline
                || (m_clientReachedServer && !m_clientAuthenticated && !m_clientRefused))
                return;
            log(QStringLiteral("Network: connection to %1 port %2 failed: %3")
                    .arg(m_serverAddress)
                    .arg(port())
                    .arg(socket->errorString()));
            emit failure(networkingError,
                QStringLiteral("Veldrakon server at:\naddress %1, on port %2\n%3")
                    .arg(m_serverAddress)
                    .arg(port())
                    .arg(socket->errorString()));
            // The abort leads to the unconnected state and so to clientGone().
            if (m_client == socket)
                socket->abort();
        });
    connect(socket, &QIODevice::readyRead, this, [this, socket] {
        const HandlerScope running(*this);
        if (socket == m_client)
            drainClient();
    });
    connect(socket, &QAbstractSocket::connected, this, [this, socket] {
        socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        if (socket == m_client)
            m_clientReachedServer = true;
    });
    m_isServer = false;
    socket->connectToHost(m_serverAddress.trimmed(), quint16(port()));
    m_connected = m_client && m_client->state() != QAbstractSocket::UnconnectedState;
}

// ---- server side

void NetworkEngine::acceptConnections()
{
    // Takes every pending socket, not one per signal.
    while (QTcpSocket *socket = m_server->nextPendingConnection()) {
        const QString host = formatAddress(socket->peerAddress());
        // No value admits; an empty text refuses without a log line.
        if (const std::optional<QString> problem = admissionProblem(host)) {
            if (!problem->isEmpty())
                log(QStringLiteral("Network: connection from %1 refused: %2").arg(host, *problem));
            socket->abort();
            socket->deleteLater();
            continue;
        }
        auto connection = std::make_shared<Connection>();
        connection->id = ++connectionCounter;
        connection->socket = socket;
        connection->hostAddress = host;
        // Frames stay small until the passphrase is checked; checkProof() raises the cap.
        connection->cutter.setBodyCap(m_limits.handshakeBodyCap);
        // Each connection gets its own nonce, and its proof is checked against that nonce.
        connection->nonce = PassphraseHash::randomBytes(nonceLength);
        connection->since = steadyMs();
        socket->setParent(this);
        // Bounds what the socket buffers unread, so a peer sending fast cannot grow memory past
        // one chunk.
        socket->setReadBufferSize(readChunk);
        // Frames are small and answered at once; waiting to fill segments only delays them.
        socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        m_connections.push_back(connection);
        const quint64 id = connection->id;
        // Handlers capture the id, not the connection: once closed and erased, it is simply not
        // found.
        connect(socket, &QIODevice::readyRead, this, [this, id] {
            const HandlerScope running(*this);
            if (ConnectionPtr reading = findConnection(id))
                drainConnection(reading);
        });
        connect(socket, &QAbstractSocket::disconnected, this, [this, id] {
            const HandlerScope running(*this);
            if (ConnectionPtr leaving = findConnection(id))
                closeConnection(leaving, QStringLiteral("the player left"));
        });
        // Parented to the socket, so it does not fire after the socket is deleted; a connection
        // still not authenticated by then is closed.
        QTimer::singleShot(m_limits.handshakeTimeoutMs, socket, [this, id] {
            ConnectionPtr waiting = findConnection(id);
            if (waiting && !waiting->authenticated)
                closeConnection(waiting, QStringLiteral("no connect frame in time"));
        });
        log(QStringLiteral("Network: connection from %1").arg(host));
        const PassphraseHash &hash = m_passphraseHash;
        // The challenge reads "Challenge:<nonce hex>:<salt hex>:<iterations>", split into its
        // three parts by answerChallenge().
        sendOn(connection,
            MessagePacket(kindSystem, serverName,
                challengePrefix + QString::fromLatin1(connection->nonce.toHex()) + QLatin1Char(':')
                    + QString::fromLatin1(hash.salt().toHex()) + QLatin1Char(':')
                    + QString::number(hash.iterations())));
    }
}

std::optional<QString> NetworkEngine::admissionProblem(const QString &host)
{
    // Only joined players count here; pending handshakes are bounded below.
    if (clientCount() >= m_limits.maxClients)
        return QStringLiteral("too many connections");
    const qint64 now = steadyMs();
    // Entries whose window has run out are forgotten, so an address gets its attempts back.
    for (auto it = m_attempts.begin(); it != m_attempts.end();) {
        if (now - it->windowStart >= m_limits.attemptWindowMs)
            it = m_attempts.erase(it);
        else
            ++it;
    }
    Attempts &attempts = m_attempts[host];
    if (attempts.count == 0 && !attempts.refusalLogged && !attempts.busyLogged)
        attempts.windowStart = now;
    if (attempts.count >= m_limits.maxAttemptsPerAddress) {
        // One line per window: a loop of refused connections must not fill the log.
        if (attempts.refusalLogged)
            return QString();
        attempts.refusalLogged = true;
        return QStringLiteral("too many attempts from that address (further ones are refused unlogged)");
    }
    int pending = 0;
    int pendingFromHost = 0;
    ConnectionPtr oldest;
    ConnectionPtr oldestFromHost;
    // In connection order: the first met has been joining longest.
    for (const ConnectionPtr &connection : m_connections) {
        if (connection->authenticated)
            continue;
        ++pending;
        if (!oldest)
            oldest = connection;
        if (connection->hostAddress == host) {
            ++pendingFromHost;
            if (!oldestFromHost)
                oldestFromHost = connection;
        }
    }
    // An address at its own limit gives up its oldest handshake first; else the oldest of all
    // gives up its place once the total is reached.
    ConnectionPtr giving;
    if (pendingFromHost >= m_limits.maxPendingPerAddress)
        giving = oldestFromHost; // an address makes room among its own
    else if (pending >= m_limits.maxPendingConnections)
        giving = oldest;
    if (giving) {
        // For example, with a grace of 5000 ms, a handshake 3000 ms old keeps its place and the
        // new connection is refused; at 6000 ms the old one is closed and the new one admitted.
        if (now - giving->since < m_limits.handshakeGraceMs) {
            // Not counted as an attempt: the player's program tries again shortly.
            if (attempts.busyLogged)
                return QString();
            attempts.busyLogged = true;
            return QStringLiteral("the places for joining are taken (further ones are refused unlogged)");
        }
        closeConnection(giving, QStringLiteral("it did not finish its handshake and a new connection needed its place"));
    }
    // Counted only when admitted; a refusal for busy places does not count.
    ++attempts.count;
    return std::nullopt;
}

void NetworkEngine::drainConnection(const ConnectionPtr &connection)
{
    // A handler that opens a nested event loop must not cut this connection's frames out of order.
    if (connection->draining)
        return;
    const HandlerScope running(*this);
    connection->draining = true;
    // Reads chunk by chunk; a closed socket gives an empty chunk, which still lets feed() report
    // the state.
    while (!connection->closed && connection->socket) {
        const QByteArray chunk
            = connection->socket->isOpen() ? connection->socket->read(readChunk) : QByteArray();
        connection->cutter.feed(chunk, [&](QByteArrayView body) {
            handleServerFrame(connection, MessagePacket::fromBody(body));
            // Stops cutting once a frame closed the connection; the rest of the chunk is dropped.
            return !connection->closed;
        });
        if (!connection->closed && connection->cutter.malformed()) {
            closeConnection(
                connection, QStringLiteral("malformed frame (%1)").arg(connection->cutter.error()));
            break;
        }
        // Ends when the socket has nothing more; new bytes bring another readyRead.
        if (connection->closed || !connection->socket || connection->socket->bytesAvailable() == 0)
            break;
    }
    connection->draining = false;
}

void NetworkEngine::handleServerFrame(const ConnectionPtr &connection, const MessagePacket &packet)
{
    if (!connection->authenticated) {
        // Until the passphrase is checked, every frame goes to the handshake.
        authenticate(connection, packet);
        return;
    }
    if (packet.type == kindCommand) {
        MessagePacket shown = packet;
        // The frame's name field is the sender's claim; the name checked at joining is shown
        // instead.
        shown.name = connection->name;
        emit frameShown(shown);
        const QString command = packet.payloadText();
        // Registered before the checks, so that even a refused command has an id and its answer
        // takes its turn in commandOrder.
        const qint32 id
            = QORnetCmds::instance().registerCommand(command, this, connection->id, connection->name);
        connection->commandOrder.append(id);
        if (command.toUtf8().size() > m_limits.maxCommandBytes) {
            // A cut command could mean something else than what was sent; it is answered empty instead.
            m_refusals->refused(connection->name,
                QStringLiteral("Network: command %1 from %2 refused: longer than %3 bytes")
                    .arg(id)
                    .arg(connection->name)
                    .arg(m_limits.maxCommandBytes));
            QORnetCmds::instance().SendResponse(QString(), id);
            return;
        }
        // All players together are bounded too: players under many names would otherwise hold the game
        // master's program turn after turn. A refusal is answered in the order of the player's commands.
        QString crowded;
        // The player's own bound is checked first, then the bound over all players.
        if (waitingCommands(connection->id) >= m_limits.maxWaitingCommands)
            crowded = QStringLiteral("%1 of its commands were waiting").arg(m_limits.maxWaitingCommands);
        else if (m_commandQueue.size() >= m_limits.maxWaitingCommandsInAll)
            crowded = QStringLiteral("%1 commands of all players were waiting")
                          .arg(m_limits.maxWaitingCommandsInAll);
        if (!crowded.isEmpty()) {
            m_refusals->refused(connection->name,
                QStringLiteral("Network: command %1 from %2 refused: %3")
                    .arg(id)
                    .arg(connection->name, crowded));
            QORnetCmds::instance().SendResponse(tooManyWaiting, id);
            return;
        }
        raiseCommand(command, id, connection->id);
        return;
    }
    if (packet.type == kindMessage) {
        // Stamped with the joined name and sent to every joined player, the sender too, whose
        // window shows it when it comes back.
        const MessagePacket stamped(kindMessage, connection->name, packet.payload);
        emit frameShown(stamped);
        relayToAll(stamped);
        return;
    }
    // An unknown kind is logged as refused, and the connection stays open.
    m_refusals->refused(connection->name,
        QStringLiteral("Network: a \"%1\" frame from %2 dropped").arg(packet.type.left(40), connection->name));
}

void NetworkEngine::authenticate(const ConnectionPtr &connection, const MessagePacket &packet)
{
    const QString payload = packet.payloadText();
    if (connection->waitingConnect) {
        // A second frame before the first was checked ends the handshake.
        closeConnection(connection, QStringLiteral("a frame while its connect frame waited"));
        return;
    }
    if (packet.type != kindSystem || !payload.startsWith(connectPrefix)) {
        closeConnection(connection, QStringLiteral("a frame before the connect frame"));
        return;
    }
    if (checksLeft() > 0) {
        checkProof(connection, packet);
        return;
    }
    // No check is left: the frame waits, and checkWaiting() arms the timer for the next free
    // check.
    connection->waitingConnect = packet;
    if (!m_checksWaitLogged) {
        m_checksWaitLogged = true;
        log(QStringLiteral("Network: %1 wrong passphrases came at once; connect frames wait for their check, "
                           "one each %2 ms (further ones unlogged)")
                .arg(m_limits.failedCheckBurst)
                .arg(m_limits.failedCheckRefillMs));
    }
    checkWaiting();
}

// A bucket of failedCheckBurst checks, refilled one per failedCheckRefillMs; only a wrong
// passphrase spends one. For example, with a refill of 1000 ms, 0 left and the count at t=0, at
// t=2500 two are gained and the count moves to 2000, keeping the 500 ms towards the next.
int NetworkEngine::checksLeft()
{
    const qint64 now = steadyMs();
    const int refill = qMax(1, m_limits.failedCheckRefillMs);
    // Negative means not started: the bucket starts full.
    if (m_checksLeft < 0) {
        m_checksLeft = m_limits.failedCheckBurst;
        m_checksCountedAt = now;
    }
    const qint64 gained = (now - m_checksCountedAt) / refill;
    if (gained > 0) {
        m_checksLeft = int(qMin<qint64>(m_limits.failedCheckBurst, m_checksLeft + gained));
        m_checksCountedAt += gained * refill;
    }
    // When full, no credit builds past the burst, and the next wait may be logged again.
    if (m_checksLeft >= m_limits.failedCheckBurst) {
        m_checksCountedAt = now;
        m_checksWaitLogged = false;
    }
    return m_checksLeft;
}

void NetworkEngine::checkWaiting()
{
    const qint64 now = steadyMs();
    // Addresses whose last wrong passphrase is older than the attempt window are forgotten.
    for (auto it = m_wrongAt.begin(); it != m_wrongAt.end();) {
        if (now - *it >= m_limits.attemptWindowMs)
            it = m_wrongAt.erase(it);
        else
            ++it;
    }
    while (checksLeft() > 0) {
        // In connection order, an address that gave no wrong passphrase first.
        ConnectionPtr next;
        // Re-scanned after each check, since a check can close connections.
        for (const ConnectionPtr &connection : m_connections) {
            if (!connection->waitingConnect)
                continue;
            if (!m_wrongAt.contains(connection->hostAddress)) {
                next = connection;
                break;
            }
            if (!next)
                next = connection;
        }
        if (!next)
            return;
        // The frame is taken out first, so the connection is no longer waiting while it is
        // checked.
        const MessagePacket packet = *std::exchange(next->waitingConnect, std::nullopt);
        checkProof(next, packet);
    }
    const bool waiting = std::any_of(m_connections.begin(), m_connections.end(),
        [](const ConnectionPtr &connection) { return connection->waitingConnect.has_value(); });
    // For example, with the count at 2000, a refill of 1000 ms and now 2400, the timer fires in
    // 600 ms; at least 1 ms.
    if (waiting && !m_checkTimer->isActive())
        m_checkTimer->start(int(qMax<qint64>(1, m_checksCountedAt + m_limits.failedCheckRefillMs - now)));
}

void NetworkEngine::checkProof(const ConnectionPtr &connection, const MessagePacket &packet)
{
    const QString claim = packet.payloadText().mid(connectPrefix.size());
    // The proof follows the last colon: "PlayerConnect:Ann:ab12" gives the name "Ann" and the
    // proof bytes 0xab 0x12; a name with a colon is refused below anyway.
    const qsizetype colon = claim.lastIndexOf(QLatin1Char(':'));
    const QString name = colon < 0 ? claim : claim.left(colon);
    const QByteArray proof = colon < 0 ? QByteArray() : QByteArray::fromHex(claim.mid(colon + 1).toLatin1());
    if (!m_passphraseHash.acceptsProof(connection->nonce, name, proof)) {
        // Only here is a check spent; a refused name costs none.
        --m_checksLeft;
        // Its address goes behind addresses without wrong passphrases in checkWaiting().
        m_wrongAt.insert(connection->hostAddress, steadyMs());
        refuse(connection, QStringLiteral("wrong passphrase"));
        return;
    }
    const QString problem = nameProblem(name);
    if (!problem.isEmpty()) {
        refuse(connection, problem);
        return;
    }
    connection->authenticated = true;
    connection->name = name;
    // Joined: frames may now be as large as the full body cap.
    connection->cutter.setBodyCap(m_limits.bodyCap);
    log(QStringLiteral("Network: %1 joined from %2").arg(name, connection->hostAddress));
    sendOn(connection, MessagePacket(kindSystem, serverName, welcomePrefix + name));
    // Announced with the player's name in the name field, to the windows and to every joined
    // player.
    const MessagePacket announced(kindSystem, name, connectPrefix + name);
    emit frameShown(announced);
    relayToAll(announced);
    ShowNetworkStatus(StatusClients);
    emit playersChanged();
}

QString NetworkEngine::nameProblem(const QString &name) const
{
    if (name.isEmpty())
        return QStringLiteral("a player name is needed");
    // Leading or trailing white space is refused, as is a name over 64 units.
    if (name.size() > maxNameLength || name.trimmed() != name)
        return QStringLiteral("the player name is not usable");
    // Separators too: a name must stay on one line in the player list and the log.
    for (const QChar c : name) {
        const QChar::Category category = c.category();
        if (c == QLatin1Char(':') || category == QChar::Other_Control || category == QChar::Other_Format
            || category == QChar::Separator_Line || category == QChar::Separator_Paragraph)
            return QStringLiteral("the player name is not usable");
    }
    // Compared as they look, so that no one can pass for the game master or a joined player.
    const QString skeleton = PlayerNameSkeleton::of(name);
    if (skeleton == PlayerNameSkeleton::of(serverName))
        return QStringLiteral("the name \"%1\" is the game master's").arg(name);
    for (const ConnectionPtr &other : m_connections) {
        if (!other->authenticated || PlayerNameSkeleton::of(other->name) != skeleton)
            continue;
        // The same name but for case is "in use"; any other name with the same skeleton only looks
        // like it.
        if (other->name.compare(name, Qt::CaseInsensitive) == 0)
            return QStringLiteral("the name \"%1\" is in use").arg(name);
        return QStringLiteral("the name \"%1\" looks like \"%2\", which is in use").arg(name, other->name);
    }
    return {};
}

void NetworkEngine::refuse(const ConnectionPtr &connection, const QString &reason)
{
    // Written before the close; closing from the host side still sends the bytes waiting to go.
    sendOn(connection, MessagePacket(kindSystem, serverName, refusedPrefix + reason));
    closeConnection(connection, reason);
}

void NetworkEngine::closeConnection(const ConnectionPtr &connection, const QString &reason)
{
    // A second close does nothing, so every path may close without checking first.
    if (connection->closed)
        return;
    connection->closed = true;
    const QString who = connection->authenticated
        ? QStringLiteral("%1 (%2)").arg(connection->hostAddress, connection->name)
        : connection->hostAddress;
    log(QStringLiteral("Network: connection of %1 closed: %2").arg(who, reason));
    // Erased first: handlers that look it up by id no longer find it.
    std::erase(m_connections, connection);
    QORnetCmds::instance().dropOrigin(connection->id);
    // Its waiting commands would work for no one: their answers have nowhere to go.
    m_commandQueue.removeIf([&](const QueuedCommand &queued) { return queued.origin == connection->id; });
    if (QTcpSocket *socket = connection->socket) {
        // Its handlers are cut, so the disconnect below is not taken for the player leaving; one
        // new handler retires the socket once it is disconnected.
        socket->disconnect(this);
        connect(socket, &QAbstractSocket::disconnected, this, [this, socket] { retireSocket(socket); });
        socket->disconnectFromHost();
        if (socket->state() == QAbstractSocket::UnconnectedState) {
            // Already unconnected: no disconnected signal will come, so it is retired now.
            retireSocket(socket);
        } else {
            // A peer that reads nothing would keep the socket waiting for its unsent bytes.
            QTimer::singleShot(2000, socket, [this, socket] {
                // Should both this and the disconnected handler run, retireSocket() holds the
                // socket at most once.
                socket->abort();
                retireSocket(socket);
            });
        }
    }
    // Only a joined player's leaving changes the list; the status is not redrawn once the server
    // stopped listening, so the off-line state stays.
    if (connection->authenticated) {
        if (m_isServer && m_server->isListening())
            ShowNetworkStatus(StatusClients);
        emit playersChanged();
    }
}

void NetworkEngine::sendOn(const ConnectionPtr &connection, const MessagePacket &packet)
{
    if (connection->closed || !connection->socket)
        return;
    connection->socket->write(packet.frame());
    // A peer whose unsent bytes pass the limit is closed here; callers test closed after sending.
    if (connection->socket->bytesToWrite() > m_limits.maxUnsentBytes)
        closeConnection(connection, QStringLiteral("it reads nothing of what is sent to it"));
}

void NetworkEngine::relayToAll(const MessagePacket &packet)
{
    const QByteArray frame = packet.frame();
    // A copy: a connection closed for its unsent bytes is erased from m_connections meanwhile.
    for (const ConnectionPtr &connection : std::vector<ConnectionPtr>(m_connections)) {
        if (!connection->authenticated || connection->closed || !connection->socket)
            continue;
        connection->socket->write(frame);
        if (connection->socket->bytesToWrite() > m_limits.maxUnsentBytes)
            closeConnection(connection, QStringLiteral("it reads nothing of what is sent to it"));
    }
}

void NetworkEngine::raiseCommand(const QString &command, qint32 id, quint64 origin)
{
    m_commandQueue.append({ command, id, origin });
    scheduleCommandTurn();
}

void NetworkEngine::scheduleCommandTurn()
{
    // At most one posted turn, and none while a command is being raised.
    if (m_commandTurnPosted || m_raisingCommands || m_commandQueue.isEmpty())
        return;
    m_commandTurnPosted = true;
    // Queued, so commands are raised from the event loop, one per turn, after the socket handler
    // that queued them returned.
    QMetaObject::invokeMethod(this, [this] {
        m_commandTurnPosted = false;
        raiseNextCommand();
    }, Qt::QueuedConnection);
}

void NetworkEngine::raiseNextCommand()
{
    // A handler that opens a nested event loop does not get the next command before it returned.
    if (m_raisingCommands || m_commandQueue.isEmpty())
        return;
    const HandlerScope running(*this);
    // Taken out before the signal, so a nested event loop in its handler does not raise it twice.
    const QueuedCommand next = m_commandQueue.takeFirst();
    m_raisingCommands = true;
    emit serverCommandReceived(next.text, next.id);
    m_raisingCommands = false;
    // After the handler returned, the next command gets its turn.
    scheduleCommandTurn();
}

qsizetype NetworkEngine::waitingCommands(quint64 origin) const
{
    // Counts only commands still queued; commands raised and not answered yet are not counted.
    return std::count_if(m_commandQueue.begin(), m_commandQueue.end(),
        [origin](const QueuedCommand &queued) { return queued.origin == origin; });
}

void NetworkEngine::deliverAnswer(quint64 origin, qint32 id, const QString &response)
{
    const ConnectionPtr connection = findConnection(origin);
    // The player left: the answer has nowhere to go.
    if (!connection) {
        log(QStringLiteral("Network: the answer to command %1 dropped: its player left").arg(id));
        return;
    }
    connection->answers.insert(id, sendableAnswer(*connection, id, response));
    // Answers go out in command order: with commands 7 then 8, an answer to 8 is held, and the
    // answer to 7 sends "7:…" and then "8:…".
    while (!connection->commandOrder.isEmpty()
        && connection->answers.contains(connection->commandOrder.first())) {
        const qint32 next = connection->commandOrder.takeFirst();
        sendOn(connection,
            MessagePacket(
                kindAnswer, serverName, QStringLiteral("%1:").arg(next) + connection->answers.take(next)));
    }
}

QString NetworkEngine::sendableAnswer(const Connection &connection, qint32 id, const QString &response)
{
    // A frame over the cap would be taken for a malformed one and end the player's connection.
    const QByteArray text = MessagePacket(kindAnswer, serverName, response).payload;
    // The room is the cap less the body without the answer: for id 42, "CmdRet:DM:42:" is 13
    // bytes.
    const qsizetype room = m_limits.bodyCap
        - MessagePacket(kindAnswer, serverName, QStringLiteral("%1:").arg(id)).body().size();
    // Measured as the text constructor stores it, in UTF-8 up to a NUL.
    if (text.size() <= room)
        return response;
    log(QStringLiteral("Network: the answer to command %1 from %2 not sent: %3 bytes, at most %4")
            .arg(id)
            .arg(connection.name)
            .arg(text.size())
            .arg(room));
    return QStringLiteral("Error: the answer is too large to send: %1 bytes, at most %2.")
        .arg(text.size())
        .arg(room);
}

bool NetworkEngine::SendCommandResponse(const QString &response, qint32 id)
{
    return QORnetCmds::instance().SendResponse(response, id);
}

QString NetworkEngine::commandSender(qint32 id) const
{
    const std::optional<QORnetCmd> command = QORnetCmds::instance().find(id);
    // Empty for an id that QORnetCmds no longer holds.
    return command ? command->sender : QString();
}

QList<NetworkEngine::Player> NetworkEngine::players() const
{
    QList<Player> list;
    for (const ConnectionPtr &connection : m_connections) {
        // Pending handshakes are not players.
        if (connection->authenticated)
            list.append({ connection->name, connection->hostAddress });
    }
    return list;
}

int NetworkEngine::clientCount() const
{
    int count = 0;
    for (const ConnectionPtr &connection : m_connections)
        count += connection->authenticated ? 1 : 0;
    return count;
}

QHostAddress NetworkEngine::listeningAddress() const
{
    // A null address and port 0 while not listening.
    return m_server->isListening() ? m_server->serverAddress() : QHostAddress();
}

quint16 NetworkEngine::listeningPort() const
{
    return m_server->isListening() ? m_server->serverPort() : 0;
}

NetworkEngine::ConnectionPtr NetworkEngine::findConnection(quint64 id) const
{
    for (const ConnectionPtr &connection : m_connections) {
        if (connection->id == id)
            return connection;
    }
    return {};
}

NetworkEngine::ConnectionPtr NetworkEngine::findConnection(QTcpSocket *socket) const
{
    for (const ConnectionPtr &connection : m_connections) {
        if (connection->socket == socket)
            return connection;
    }
    return {};
}

// ---- both sides

void NetworkEngine::SendChatMessage(const QString &recipient, const QString &text)
{
    if (m_isServer) {
        // The server's own message is shown here and relayed; the recipient is not used on this
        // side.
        const MessagePacket packet(kindMessage, serverName, text);
        emit frameShown(packet);
        relayToAll(packet);
        return;
    }
    // A player's message comes back through the server's relay and is shown then.
    sendOnClient(MessagePacket(kindMessage, recipient, text));
}

// ---- player side

void NetworkEngine::sendOnClient(const MessagePacket &packet)
{
    // Nothing goes out before the server's welcome.
    if (!m_client || !m_clientAuthenticated)
        return;
    const QByteArray frame = packet.frame();
    // The whole frame, header included, is held to the body cap.
    if (frame.size() > m_limits.bodyCap) {
        log(QStringLiteral("Network: a \"%1\" frame of %2 bytes not sent: over the cap")
                .arg(packet.type)
                .arg(frame.size()));
        return;
    }
    m_client->write(frame);
}

int NetworkEngine::sendCommand(const QString &command)
{
    if (!m_client || !m_clientAuthenticated)
        return 0;
    // Tickets start at 1, so 0 means the command was not sent.
    const int ticket = ++m_lastTicket;
    m_outstanding.append(ticket);
    sendOnClient(MessagePacket(kindCommand, serverName, command));
    return ticket;
}

QString NetworkEngine::waitForAnswer(int ticket)
{
    // An unknown ticket or one already answered gives an empty answer at once.
    if (ticket == 0 || !m_outstanding.contains(ticket))
        return {};
    m_waitingTicket = ticket;
    m_waitedAnswer.reset();
    // Blocks for at most syncTimeoutMs, reading the socket directly instead of running the event
    // loop; handleCommandReturn() fills m_waitedAnswer when this ticket's answer comes.
    QDeadlineTimer deadline(m_limits.syncTimeoutMs);
    while (!m_waitedAnswer && m_client && m_client->state() == QAbstractSocket::ConnectedState
        && !deadline.hasExpired()) {
        QPointer<QTcpSocket> socket = m_client;
        if (socket->bytesAvailable() == 0)
            socket->waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())));
        // The socket may have been replaced or freed while waiting.
        if (socket && socket == m_client)
            drainClient();
    }
    m_waitingTicket = 0;
    // Empty on time-out or a lost connection.
    const QString answer = m_waitedAnswer.value_or(QString());
    m_waitedAnswer.reset();
    return answer;
}

QString NetworkEngine::DoSendCommand(const QString &command)
{
    const int ticket = sendCommand(command);
    // Without sync mode the answer comes through commandAnswered().
    return m_syncMode ? waitForAnswer(ticket) : QString();
}

void NetworkEngine::drainClient()
{
    // Guards against draining again from a nested event loop, which would cut frames out of order.
    if (m_clientDraining || !m_client)
        return;
    const HandlerScope running(*this);
    m_clientDraining = true;
    QPointer<QTcpSocket> socket = m_client;
    while (socket && socket == m_client) {
        const QByteArray chunk = socket->isOpen() ? socket->read(readChunk) : QByteArray();
        m_clientCutter->feed(chunk, [&](QByteArrayView body) {
            handleClientFrame(MessagePacket::fromBody(body));
            // Stops cutting once a frame replaced or let go the client socket.
            return socket && socket == m_client;
        });
        if (socket && socket == m_client && m_clientCutter->malformed()) {
            log(QStringLiteral("Network: connection to the server closed: malformed frame (%1)")
                    .arg(m_clientCutter->error()));
            // Cleared before the abort, since this path returns at once.
            m_clientDraining = false;
            socket->abort();
            return;
        }
        if (!socket || socket != m_client || socket->bytesAvailable() == 0)
            break;
    }
    m_clientDraining = false;
}

void NetworkEngine::handleClientFrame(const MessagePacket &packet)
{
    // System frames count only from the server's name.
    if (packet.type == kindSystem && packet.name == serverName) {
        const QString text = packet.payloadText();
        // A challenge or welcome is taken only before joining; a later one is ignored.
        if (text.startsWith(challengePrefix) && !m_clientAuthenticated) {
            answerChallenge(text.mid(challengePrefix.size()));
        } else if (text.startsWith(welcomePrefix) && !m_clientAuthenticated) {
            m_clientAuthenticated = true;
            m_handshakeRetries = 0;
            log(QStringLiteral("Network: joined the server at %1 as %2").arg(m_serverAddress, m_playerName));
            ShowNetworkStatus(StatusOnline);
        } else if (text.startsWith(refusedPrefix)) {
            m_clientRefused = true;
            // The reason is the server's text: kept short and free of markup before anyone shows it.
            QString reason = text.mid(refusedPrefix.size(), 200);
            reason.remove(QLatin1Char('<')).remove(QLatin1Char('>'));
            log(QStringLiteral("Network: the server refused the connection: %1").arg(reason));
            emit failure(
                networkingError, QStringLiteral("The Veldrakon server refused the connection: %1").arg(reason));
        }
        return;
    }
    // Other frames count only after the welcome.
    if (!m_clientAuthenticated)
        return;
    if (packet.type == kindMessage)
        emit frameShown(packet);
    else if (packet.type == kindAnswer)
        handleCommandReturn(packet);
}

void NetworkEngine::answerChallenge(const QString &challenge)
{
    const QStringList parts = challenge.split(QLatin1Char(':'));
    bool ok = parts.size() == 3;
    const int iterations = ok ? parts[2].toInt(&ok) : 0;
    // The challenge must have three parts and an iteration count from 1 to maxIterations.
    if (!ok || iterations < 1 || iterations > PassphraseHash::maxIterations) {
        // The server would send the same challenge again: no new try, and the box says what the log says.
        m_clientRefused = true;
        log(QStringLiteral("Network: the server's challenge is not usable"));
        emit failure(networkingError,
            QStringLiteral("Veldrakon server at:\naddress %1, on port %2\nsent a challenge that is not usable; the "
                           "player cannot join it.")
                .arg(m_serverAddress)
                .arg(port()));
        m_client->abort();
        return;
    }
    const QByteArray nonce = QByteArray::fromHex(parts[0].toLatin1());
    const QByteArray salt = QByteArray::fromHex(parts[1].toLatin1());
    // The key is derived again only when the passphrase, salt or iteration count changed; retries
    // and reconnects reuse it.
    if (m_derivedKey.isEmpty() || salt != m_derivedSalt || iterations != m_derivedIterations) {
        m_derivedKey = PassphraseHash::deriveKey(m_passphrase, salt, iterations);
        m_derivedSalt = salt;
        m_derivedIterations = iterations;
    }
    const QByteArray proof = PassphraseHash::proof(m_derivedKey, nonce, m_playerName);
    // Written directly: sendOnClient() sends nothing before the welcome.
    m_client->write(MessagePacket(kindSystem, m_playerName,
        connectPrefix + m_playerName + QLatin1Char(':') + QString::fromLatin1(proof.toHex()))
                        .frame());
}

void NetworkEngine::handleCommandReturn(const MessagePacket &packet)
{
    const QString text = packet.payloadText();
    // Answers are paired with tickets in the order the commands were sent, which deliverAnswer()
    // keeps on the server.
    if (m_outstanding.isEmpty()) {
        log(QStringLiteral("Network: an answer to no command of ours dropped"));
        return;
    }
    // An answer without its command id is the whole text, under the id of the answer before it.
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    if (colon >= 0)
        m_lastAnswerId = leadingNumber(text.left(colon));
    const qint32 id = m_lastAnswerId;
    // "12:ok" gives id 12 and "ok"; "plain" has no colon, so the whole text is the answer, under
    // the previous id. At most maxAnswerCharacters are kept.
    const QString result = text.mid(colon + 1, maxAnswerCharacters);
    const int ticket = m_outstanding.takeFirst();
    if (ticket == m_waitingTicket)
        m_waitedAnswer = result;
    emit commandAnswered(ticket, result, id);
}

void NetworkEngine::clientGone()
{
    QTcpSocket *socket = m_client;
    if (!socket)
        return;
    // Cleared first, so queued handlers of this socket find it no longer current.
    m_client = nullptr;
    socket->disconnect(this);
    retireSocket(socket);
    // Worked out before the flags are reset below: reached the server, not welcomed, not refused,
    // not going off-line.
    const bool cut = m_clientReachedServer && !m_clientAuthenticated && !m_clientRefused && !m_goingOffline;
    if (m_clientAuthenticated)
        log(QStringLiteral("Network: disconnected from the server"));
    m_clientAuthenticated = false;
    m_outstanding.clear();
    m_clientCutter->clear();
    // The engine is a server now: the client's end changes nothing shown.
    if (m_isServer)
        return;
    // A retry keeps m_connected true, which the retry timer's handler needs.
    if (cut && retryHandshake())
        return;
    if (cut) {
        log(QStringLiteral("Network: the server at %1 closed every try before the player could join")
                .arg(m_serverAddress));
        emit failure(networkingError,
            QStringLiteral("Veldrakon server at:\naddress %1, on port %2\nclosed the connection before the player "
                           "could join; it may be busy.")
                .arg(m_serverAddress)
                .arg(port()));
    }
    m_connected = false;
    ShowNetworkStatus(StatusOffline);
    setFieldsEnabled(true);
    m_isServer = false;
}

// Backoff with jitter: the delay doubles per try up to maxRetryDelayMs, plus up to half of it at
// random. For example, with a first delay of 500 ms, the third try waits from 2000 to 3000 ms.
bool NetworkEngine::retryHandshake()
{
    if (m_handshakeRetries >= m_limits.handshakeRetries)
        return false;
    // Players who connect together and were cut together do not come back together.
    const int base = qMin(m_limits.maxRetryDelayMs, m_limits.firstRetryDelayMs << qMin(m_handshakeRetries, 16));
    const int delay = base + int(QRandomGenerator::global()->bounded(base / 2 + 1));
    ++m_handshakeRetries;
    log(QStringLiteral("Network: the server closed the connection before the player joined; trying again "
                       "in %1 ms")
            .arg(delay));
    ShowNetworkStatus(StatusConnecting);
    m_retryTimer->start(delay);
    return true;
}

void NetworkEngine::retireSocket(QTcpSocket *socket)
{
    socket->disconnect(this);
    // Freed later only when no handler runs; otherwise kept, and held once, until the outermost
    // HandlerScope ends.
    if (m_runningHandlers == 0)
        socket->deleteLater();
    else if (!m_retiredSockets.contains(socket))
        m_retiredSockets.append(socket);
}

void NetworkEngine::freeRetiredSockets()
{
    // Swapped out first, so a socket retired while this loop runs goes to a fresh list; sockets
    // already deleted are skipped.
    const QList<QPointer<QTcpSocket>> retired = std::exchange(m_retiredSockets, {});
    for (const QPointer<QTcpSocket> &socket : retired) {
        if (socket)
            socket->deleteLater();
    }
}
