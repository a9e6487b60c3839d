#pragma once

#include "qor/MessagePacket.h"
#include "qor/NetworkEngine.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QTcpSocket>

#include <functional>
#include <memory>
#include <ostream>

inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

// Loopback helpers of the network tests. Every wait is bounded and processes events meanwhile.
namespace NetworkTest {

constexpr int fewIterations = 1000; // keeps key derivation quick in tests
// Generous, as a wait ends as soon as its condition holds: a sanitizer build on a loaded machine is slow.
constexpr int waitMs = 20000;

bool waitUntil(const std::function<bool()> &condition, int timeoutMs = waitMs);

// A server engine on-line on 127.0.0.1 at a free port with the passphrase "moonstone".
std::unique_ptr<NetworkEngine> startServer(const NetworkEngine::Limits &limits = {});
// A player engine on-line to that server; waits until it has joined unless told not to.
std::unique_ptr<NetworkEngine> startPlayer(const NetworkEngine &server, const QString &name,
    const QString &passphrase = QStringLiteral("moonstone"), bool waitJoined = true);

// A server that runs in a thread of its own, so that a player's synchronous wait, which processes
// nothing else, can get its answer. It answers every command with "pong:" and the command at once, except
// "never", which it never answers.
class ServerThread
{
public:
    ServerThread();
    ~ServerThread();
    quint16 port() const;

private:
    std::unique_ptr<class QThread> m_thread;
    NetworkEngine *m_server;
};

// Everything an engine reported, collected from its signals.
struct Recorder
{
    explicit Recorder(NetworkEngine &engine);
    QList<MessagePacket> shown;
    QList<QPair<QString, qint32>> commands;
    struct Answer
    {
        int ticket;
        QString result;
        qint32 id;
    };
    QList<Answer> answers;
    QStringList failures;
    QStringList log;
    bool logged(const QString &part) const;
    qsizetype loggedCount(const QString &part) const;
};

// A peer that speaks the protocol by hand, for frames no engine would send.
class RawPeer
{
public:
    // From an address of the loopback network ("127.0.0.2" and on are loopback too).
    explicit RawPeer(quint16 port, const QString &from = QStringLiteral("127.0.0.1"));
    QTcpSocket socket;
    QByteArray received;
    bool connected() const { return socket.state() == QAbstractSocket::ConnectedState; }
    // Waits for the challenge and answers it as the named player with the passphrase.
    bool join(const QString &name, const QString &passphrase = QStringLiteral("moonstone"));
    // Waits for the challenge and answers it, without waiting for the server's answer.
    bool sendProof(const QString &name, const QString &passphrase);
    void send(const QByteArray &bytes);
    bool waitClosed(int timeoutMs = waitMs);
    QList<MessagePacket> frames();
};

} // namespace NetworkTest
