#pragma once

#include "qor/MessagePacket.h"
#include "qor/PassphraseHash.h"
#include "qor/QorGlobal.h"

#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

class QTcpServer;
class QTcpSocket;
class QTimer;
class RefusalLog;
class WebPageListener;

// The engine of one network component: the fields its windows edit, going on-line as server or player
// and off-line again, the status line, the server's connections with their authentication, the relay of
// messages, the pending commands and their answers, and the player's commands with the synchronous wait.
//
// A server listens only on the address of "This Machine" and only when the game's passphrase is set. A
// new connection may send nothing but its connect frame, which must prove the passphrase (see
// PassphraseHash); the server then knows it by the player name it proved, stamps that name on everything
// it relays from it and refuses a second connection under the same name. Oversized or malformed frames
// close their connection. Each event is written to the log.
//
// Connections that have not joined yet are bounded in all and per address, and the connections taken
// from one address are bounded within a time window. When the pending places are taken, the connection
// that has been joining longest gives its place to the new one, whatever it sent, once it had a grace
// time to finish; before that the new one is closed at once. Wrong passphrases are bounded server-wide
// too: past the bound a connect frame waits for its check, so guessing from many addresses goes no faster
// than the bound, and a player from an address that guessed nothing is checked first. Connections that hold a place without
// finishing cannot keep a player out, and players who connect together are not cut before they could
// answer. A player whose handshake the server cut (closed before welcome or refusal) tries again a few
// times, waiting longer each time.
class QOR_EXPORT NetworkEngine : public QObject
{
    Q_OBJECT

public:
    enum Status { StatusOnline = 0, StatusOffline = 1, StatusClients = 2, StatusConnecting = 3 };

    struct Limits
    {
        qsizetype bodyCap = 1024 * 1024;   // largest frame body of an authenticated connection
        qsizetype handshakeBodyCap = 1024; // largest frame body before it
        int maxPendingConnections = 8;     // connections still proving the passphrase
        int maxPendingPerAddress = 4;      // of those, from one address
        int maxAttemptsPerAddress = 20;    // connections taken from one address within the window below
        int attemptWindowMs = 10000;
        int handshakeGraceMs = 1000;       // a joining connection keeps its place this long at least
        // Wrong passphrases from all addresses together: this many at once, and one more each interval.
        // A connect frame that comes while none is left waits for its check, those from addresses without
        // a wrong passphrase in the attempt window first.
        int failedCheckBurst = 10;
        int failedCheckRefillMs = 333;
        int handshakeRetries = 8;          // a player's new tries after the server cut its handshake
        int firstRetryDelayMs = 100;       // doubled at each try, up to the next
        int maxRetryDelayMs = 1600;
        int maxClients = 64;
        int handshakeTimeoutMs = 10000;
        int syncTimeoutMs = 30000;
        qint64 maxUnsentBytes = 8 * 1024 * 1024; // a player who reads nothing more is dropped
        int maxCommandBytes = 999;
        // Commands of one player waiting for their turn; one more is answered with a refusal at once.
        int maxWaitingCommands = 16;
        // Commands of all players together waiting for their turn, refused the same way past it.
        int maxWaitingCommandsInAll = 32;
    };

    struct Player
    {
        QString name;
        QString hostAddress;
    };

    explicit NetworkEngine(QObject *parent = nullptr);
    ~NetworkEngine() override;

    // The fields of the windows, as the user or the component sets them.
    QString playerName() const { return m_playerName; }
    void setPlayerName(const QString &name);
    bool serverChecked() const { return m_serverChecked; }
    void setServerChecked(bool checked);
    QString thisMachine() const { return m_thisMachine; }
    void setThisMachine(const QString &address);
    QString portText() const { return m_portText; }
    void setPortText(const QString &text);
    QString serverAddress() const { return m_serverAddress; }
    void setServerAddress(const QString &address);
    bool fieldsEnabled() const { return m_fieldsEnabled; }
    // The decimal value at the start of a text, 0 when it does not start with a digit.
    static int leadingNumber(const QString &text);
    int port() const { return leadingNumber(m_portText); }
    // A port a server may listen on and a player connect to: 1 to 65535.
    static bool usablePort(int port);

    // The passphrase: a player keeps the text in memory to answer the server's challenge; a server keeps
    // only its hash.
    void setPassphrase(const QString &passphrase, int iterations = PassphraseHash::defaultIterations);
    void setPassphraseHash(const PassphraseHash &hash);
    PassphraseHash passphraseHash() const { return m_passphraseHash; }

    bool connected() const { return m_connected; }
    bool isServer() const { return m_isServer; }
    void setIsServer(bool isServer) { m_isServer = isServer; }
    bool syncMode() const { return m_syncMode; }
    void setSyncMode(bool on) { m_syncMode = on; }
    Limits limits() const { return m_limits; }
    void setLimits(const Limits &limits) { m_limits = limits; }
    // Refusals of a joined player's frames are logged once within this window, the rest with their count.
    void setRefusalLogWindow(int ms);

    int statusCode() const { return m_statusCode; }
    QString statusLine() const { return m_statusLine; }
    QString buttonCaption() const { return m_buttonCaption; }
    static QString statusText(int code, int clients);
    void ShowNetworkStatus(int code);

    void SetOnline(bool on);

    // A player's command: sent to the server, with a ticket that its answer will carry (0 when nothing
    // went out, for instance while not on-line as a player).
    int sendCommand(const QString &command);
    // Blocks, processing nothing but the server's frames, until the command of that ticket is answered,
    // the connection ends or the synchronous time-out passes; empty in the last two cases.
    QString waitForAnswer(int ticket);
    // sendCommand, then in synchronous mode waitForAnswer; empty at once otherwise.
    QString DoSendCommand(const QString &command);

    void SendChatMessage(const QString &recipient, const QString &text);

    // Server side.
    bool SendCommandResponse(const QString &response, qint32 id);
    QString commandSender(qint32 id) const;
    QList<Player> players() const;
    int clientCount() const;
    QHostAddress listeningAddress() const;
    quint16 listeningPort() const;
    WebPageListener *webPageListener() const { return m_web; }
    QString gameTemplate() const { return m_gameTemplate; }

    // Sends a server's answer on its connection, keeping each connection's answers in the order of its
    // commands, so a player matches answers to its commands one by one. Called by QORnetCmds.
    void deliverAnswer(quint64 origin, qint32 id, const QString &response);

signals:
    void fieldsChanged();
    void statusShown(int code, const QString &statusLine, const QString &buttonCaption);
    // A frame to show in the messages window: every frame a server took from an authenticated player
    // (stamped with that player's name), a server's own messages, and the messages a player receives.
    void frameShown(const MessagePacket &packet);
    void serverCommandReceived(const QString &command, qint32 id);
    void commandAnswered(int ticket, const QString &result, qint32 id);
    void failure(const QString &caption, const QString &text);
    void playersChanged();
    void gameTemplateLoaded(const QString &text);
    void logLine(const QString &line);

private:
    struct Connection;
    class HandlerScope;
    using ConnectionPtr = std::shared_ptr<Connection>;

    void goOnlineAsServer();
    void goOnlineAsClient();
    QString portProblem() const;
    void setFieldsEnabled(bool enabled);
    void log(const QString &line);

    void acceptConnections();
    void drainConnection(const ConnectionPtr &connection);
    void handleServerFrame(const ConnectionPtr &connection, const MessagePacket &packet);
    void authenticate(const ConnectionPtr &connection, const MessagePacket &packet);
    void checkProof(const ConnectionPtr &connection, const MessagePacket &packet);
    // Checks the connect frames that waited, as far as the bound on wrong passphrases allows.
    void checkWaiting();
    // Wrong passphrases the bound allows now.
    int checksLeft();
    void refuse(const ConnectionPtr &connection, const QString &reason);
    void closeConnection(const ConnectionPtr &connection, const QString &reason);
    void relayToAll(const MessagePacket &packet);
    void sendOn(const ConnectionPtr &connection, const MessagePacket &packet);
    // Queues a command; the queue is run one command a turn of the event loop, so the windows take their
    // keys and paint between the commands of a player who sends many at once.
    void raiseCommand(const QString &command, qint32 id, quint64 origin);
    void scheduleCommandTurn();
    void raiseNextCommand();
    qsizetype waitingCommands(quint64 origin) const;
    // The answer as it is sent: an error naming its size in place of one too large for a frame.
    QString sendableAnswer(const Connection &connection, qint32 id, const QString &response);
    ConnectionPtr findConnection(QTcpSocket *socket) const;
    ConnectionPtr findConnection(quint64 id) const;
    QString nameProblem(const QString &name) const;
    // Whether a new connection from the host may be taken: makes room by closing the connection that has
    // been joining longest, past its grace time, when the pending places are full, and counts a connection
    // taken. None when it is taken; else the reason to log, empty when the refusal goes unlogged.
    std::optional<QString> admissionProblem(const QString &host);

    void drainClient();
    void handleClientFrame(const MessagePacket &packet);
    void answerChallenge(const QString &challenge);
    void handleCommandReturn(const MessagePacket &packet);
    void clientGone();
    // After the server cut the handshake: schedules a new try and true, or false when the tries are spent.
    bool retryHandshake();
    void sendOnClient(const MessagePacket &packet);
    // Lets a socket go: freed now, or once no handler of the engine's sockets is running.
    void retireSocket(QTcpSocket *socket);
    void freeRetiredSockets();

    QString m_playerName;
    bool m_serverChecked = false;
    QString m_thisMachine = QStringLiteral("127.0.0.1");
    QString m_portText = QStringLiteral("7777");
    QString m_serverAddress = QStringLiteral("127.0.0.1");
    bool m_fieldsEnabled = true;

    QString m_passphrase;
    PassphraseHash m_passphraseHash;
    QByteArray m_derivedKey; // the player's key for the salt and count below, kept to skip re-deriving
    QByteArray m_derivedSalt;
    int m_derivedIterations = 0;

    bool m_connected = false;
    bool m_isServer = false;
    bool m_syncMode = false;
    Limits m_limits;
    int m_statusCode = StatusOffline;
    QString m_statusLine;
    QString m_buttonCaption;

    QTcpServer *m_server = nullptr;
    std::vector<ConnectionPtr> m_connections; // in connection order
    struct Attempts
    {
        qint64 windowStart = 0;
        int count = 0;
        bool refusalLogged = false;
        bool busyLogged = false;
    };
    QHash<QString, Attempts> m_attempts; // per address, within the current window
    int m_checksLeft = -1;                // wrong passphrases allowed now; -1 before the first
    qint64 m_checksCountedAt = 0;         // when the last interval began
    bool m_checksWaitLogged = false;      // connect frames were made to wait since the bound was last full
    QHash<QString, qint64> m_wrongAt;     // when an address last gave a wrong passphrase
    QTimer *m_checkTimer = nullptr;
    RefusalLog *m_refusals = nullptr; // what joined players sent and the server refused
    struct QueuedCommand
    {
        QString text;
        qint32 id = 0;
        quint64 origin = 0;
    };
    QList<QueuedCommand> m_commandQueue;
    bool m_raisingCommands = false;
    bool m_commandTurnPosted = false;
    WebPageListener *m_web = nullptr;
    QString m_gameTemplate;

    QPointer<QTcpSocket> m_client;
    std::unique_ptr<class FrameCutter> m_clientCutter;
    bool m_clientAuthenticated = false;
    bool m_clientReachedServer = false; // the connection was established
    bool m_clientRefused = false;       // the server refused it with a reason, or its challenge is not usable: no new try
    int m_handshakeRetries = 0;
    QTimer *m_retryTimer = nullptr;
    bool m_clientDraining = false;
    bool m_goingOffline = false;
    QList<int> m_outstanding; // tickets of commands sent and not answered, oldest first
    int m_lastTicket = 0;
    int m_waitingTicket = 0;
    qint32 m_lastAnswerId = 0; // the id of the last answer, for an answer that carries none
    int m_runningHandlers = 0;
    QList<QPointer<QTcpSocket>> m_retiredSockets;
    std::optional<QString> m_waitedAnswer;
};
