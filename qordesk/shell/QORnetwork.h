#pragma once

#include "qordesk/shell/ShellGlobal.h"

#include <QObject>
#include <QString>

// The network component as the main window sets it up and saves it: the player name, the role of this
// machine, the server's address and port, and whether it is on line. It holds the settings only; the
// sockets are the network library's.
class QORDESK_SHELL_EXPORT QORnetwork : public QObject
{
    Q_OBJECT

public:
    explicit QORnetwork(QObject *parent = nullptr);

    QString GetQORplayer() const { return m_player; }
    void SetQORplayer(const QString &player) { m_player = player; }
    bool GetQORisServer() const { return m_isServer; }
    void SetQORisServer(bool isServer) { m_isServer = isServer; }
    QString GetQORserver() const { return m_server; }
    void SetQORserver(const QString &server) { m_server = server; }
    int GetQORport() const { return m_port; }
    void SetQORport(int port) { m_port = port; }
    bool GetQORconnected() const { return m_connected; }
    void SetQORconnected(bool connected) { m_connected = connected; }

private:
    QString m_player;
    bool m_isServer = true;
    QString m_server = QStringLiteral("127.0.0.1");
    int m_port = 7777;
    bool m_connected = false;
};
