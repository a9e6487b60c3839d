#pragma once

#include "qor/NetworkEngine.h"
#include "qor/QorGlobal.h"

#include <QObject>
#include <QString>

// The network component as programs use it: the player, the server machine, the port and the role, the
// on-line switch and the synchronous mode as properties; commands, answers and the configuration window as
// methods; received commands and answers as events. Everything lives in its engine. The component has no
// window of its own: whoever shows it (the configuration window, a control) listens to dialogRequested().
class QOR_EXPORT QORnetwork : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString QORplayer READ GetQORplayer WRITE SetQORplayer)
    Q_PROPERTY(QString QORserver READ GetQORserver WRITE SetQORserver)
    Q_PROPERTY(int QORport READ GetQORport WRITE SetQORport)
    Q_PROPERTY(bool QORconnected READ GetQORconnected WRITE SetQORconnected)
    Q_PROPERTY(bool QORisServer READ GetQORisServer WRITE SetQORisServer)
    Q_PROPERTY(bool QORsyncMode READ GetQORsyncMode WRITE SetQORsyncMode)
    Q_PROPERTY(QString QORcmdReturn READ GetQORcmdReturn)
    Q_PROPERTY(int QORidReturn READ GetQORidReturn)
    Q_PROPERTY(QString QORthisMachine READ GetQORthisMachine WRITE SetQORthisMachine)
    Q_PROPERTY(QString QORpassphraseHash READ GetQORpassphraseHash WRITE SetQORpassphraseHash)

public:
    explicit QORnetwork(QObject *parent = nullptr);
    ~QORnetwork() override;

    NetworkEngine *engine() const { return m_engine; }

    QString GetQORplayer() const { return m_engine->playerName(); }
    void SetQORplayer(const QString &player) { m_engine->setPlayerName(player); }
    QString GetQORserver() const { return m_engine->serverAddress(); }
    void SetQORserver(const QString &server) { m_engine->setServerAddress(server); }
    int GetQORport() const { return m_engine->port(); }
    void SetQORport(int port) { m_engine->setPortText(QString::number(port)); }
    bool GetQORconnected() const { return m_engine->connected(); }
    // Goes on-line or off-line without asking.
    void SetQORconnected(bool connected);
    bool GetQORisServer() const { return m_engine->isServer(); }
    void SetQORisServer(bool isServer);
    bool GetQORsyncMode() const { return m_engine->syncMode(); }
    void SetQORsyncMode(bool on) { m_engine->setSyncMode(on); }
    QString GetQORcmdReturn() const { return {}; }
    int GetQORidReturn() const { return 0; }

    // The address a server listens on; 127.0.0.1 unless the game master chooses another.
    QString GetQORthisMachine() const { return m_engine->thisMachine(); }
    void SetQORthisMachine(const QString &address) { m_engine->setThisMachine(address); }
    // The game's passphrase. A player keeps it in memory only; what a server stores is its hash.
    void SetQORpassphrase(const QString &passphrase);
    QString GetQORpassphraseHash() const { return m_engine->passphraseHash().toText(); }
    // Takes a stored hash; false (and nothing changed) when the text is not one.
    bool SetQORpassphraseHash(const QString &stored);

    // A player's command: in synchronous mode the answer, otherwise empty at once with the answer coming
    // through OnCommandDone.
    Q_INVOKABLE QString SendCommand(const QString &command);
    // Kept for programs that call it; it sends nothing.
    Q_INVOKABLE void SendMsg(const QString &to, const QString &message);
    // Answers a command that OnServerRecieveCommand reported; an unknown id sends nothing.
    Q_INVOKABLE void SendCommandResponse(const QString &response, int id);
    // The authenticated player who sent a command not yet answered; empty for an unknown id.
    QString CommandSender(int id) const { return m_engine->commandSender(id); }
    Q_INVOKABLE void ShowDialog();
    Q_INVOKABLE void Click();

signals:
    void OnRecieveCommand(QObject *sender, const QString &mess, int id);
    void OnCommandDone(QObject *sender, const QString &mess, int id);
    void OnServerRecieveCommand(QObject *sender, const QString &mess, int id);
    void OnServerCommandDone(QObject *sender, const QString &mess, int id);
    void OnClick(QObject *sender);
    void dialogRequested();
    // Refusals, closed connections and errors of the network, one line each, for the program's log.
    void networkLog(const QString &line);

private:
    NetworkEngine *m_engine;
};
