/*
 * Wraps a NetworkEngine that it creates as its own child, so the engine lives and dies with the
 * component. Property setters and command calls are passed to the engine. Engine signals become
 * the component's events, with the component given as sender for received server commands. Answers
 * to a player's commands reach OnCommandDone only outside synchronous mode.
 */
#include "qor/QORnetwork.h"

QORnetwork::QORnetwork(QObject *parent)
    : QObject(parent)
    , m_engine(new NetworkEngine(this))
{
    connect(m_engine, &NetworkEngine::serverCommandReceived, this,
        [this](const QString &command, qint32 id) { emit OnServerRecieveCommand(this, command, id); });
    connect(m_engine, &NetworkEngine::commandAnswered, this, [this](int, const QString &result, qint32 id) {
        // In synchronous mode SendCommand already returns the answer, so the event is held back
        // and the answer is not reported a second time.
        if (!m_engine->syncMode())
            emit OnCommandDone(nullptr, result, id);
    });
    connect(m_engine, &NetworkEngine::logLine, this, &QORnetwork::networkLog);
}

QORnetwork::~QORnetwork() = default;

void QORnetwork::SetQORconnected(bool connected)
{
    m_engine->SetOnline(connected);
}

void QORnetwork::SetQORisServer(bool isServer)
{
    m_engine->setServerChecked(isServer);
    m_engine->setIsServer(isServer);
}

void QORnetwork::SetQORpassphrase(const QString &passphrase)
{
    m_engine->setPassphrase(passphrase);
}

bool QORnetwork::SetQORpassphraseHash(const QString &stored)
{
    const std::optional<PassphraseHash> hash = PassphraseHash::fromText(stored);
    // Text that does not parse as a hash returns false before the engine is touched, so the hash
    // already set stays in force.
    if (!hash)
        return false;
    m_engine->setPassphraseHash(*hash);
    return true;
}

QString QORnetwork::SendCommand(const QString &command)
{
    return m_engine->DoSendCommand(command);
}

void QORnetwork::SendMsg(const QString &, const QString &) { }

void QORnetwork::SendCommandResponse(const QString &response, int id)
{
    m_engine->SendCommandResponse(response, id);
}

void QORnetwork::ShowDialog()
{
    emit dialogRequested();
}

void QORnetwork::Click()
{
    // The dialog request goes out before OnClick, so a listener of OnClick finds the window
    // already requested.
    ShowDialog();
    emit OnClick(this);
}
