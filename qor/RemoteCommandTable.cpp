/*
 * Maps command names to handlers and answers each incoming text. A registered name runs its
 * handler; otherwise the evaluator takes the text if evaluation is allowed and the sender is
 * known; otherwise the text is refused. Every outcome goes to logLine. Evaluation failures and
 * refusals also go to problemLine, with refusals thinned per player by a RefusalLog owned as a
 * child.
 */
#include "qor/RemoteCommandTable.h"

#include "qor/NetworkEngine.h"
#include "qor/QORnetwork.h"
#include "qor/RefusalLog.h"

RemoteCommandTable::RemoteCommandTable(QObject *parent)
    : QObject(parent)
    , m_refusals(new RefusalLog(
          [this](const QString &line) {
              emit logLine(line);
              emit problemLine(line);
          },
          this))
{
}

void RemoteCommandTable::setRefusalLogWindow(int ms)
{
    m_refusals->setWindowMs(ms);
}

void RemoteCommandTable::registerCommand(const QString &name, const Handler &handler)
{
    // Names are normalised the same way lookups are, so " GetPlayerList " and "getplayerlist"
    // reach the same handler. Registering a name again replaces the earlier handler.
    m_handlers.insert(name.trimmed().toLower(), handler);
}

bool RemoteCommandTable::knows(const QString &command) const
{
    return m_handlers.contains(command.trimmed().toLower());
}

QString RemoteCommandTable::answer(const QString &command, const QString &sender)
{
    const QString trimmed = command.trimmed();
    const auto handler = m_handlers.constFind(trimmed.toLower());
    if (handler != m_handlers.constEnd()) {
        // The log shows at most 80 characters of the command, but the handler receives the whole
        // trimmed text.
        emit logLine(QStringLiteral("Network: %1 ran \"%2\"").arg(sender, trimmed.left(80)));
        return (*handler)(trimmed, sender);
    }
    // An empty sender skips evaluation even when it is allowed, and the command falls through to
    // refusal.
    if (m_evaluationAllowed && m_evaluator && !sender.isEmpty()) {
        emit logLine(QStringLiteral("Network: %1 evaluated \"%2\"").arg(sender, trimmed.left(200)));
        QString error;
        const QString value = m_evaluator(trimmed, sender, error);
        if (error.isEmpty())
            return value;
        // The player gets the error in the answer; no window waits for the game master meanwhile.
        const QString line = QStringLiteral("Network: \"%1\" from %2 failed: %3").arg(trimmed.left(80), sender, error);
        emit logLine(line);
        emit problemLine(line);
        return error;
    }
    // Only refusals pass through the throttle; lines for commands run, evaluated or failed are
    // always written.
    m_refusals->refused(sender,
        QStringLiteral("Network: \"%1\" from %2 refused: not a known command")
            .arg(trimmed.left(80), sender.isEmpty() ? QStringLiteral("an unknown player") : sender));
    // Said as such: an empty answer would read as an empty result.
    return refusal(trimmed);
}

QString RemoteCommandTable::refusal(const QString &command)
{
    return QStringLiteral("Refused: \"%1\" is not a command the game master's program answers.")
        .arg(command.trimmed().left(80));
}

void RemoteCommandTable::attach(QORnetwork *network)
{
    // The players' command window offers it first: the names of the players on-line, one a line (their
    // addresses stay with the game master).
    registerCommand(QStringLiteral("GetPlayerList"), [network](const QString &, const QString &) {
        QStringList names;
        // Only names go into the answer, one per line; with nobody on-line the answer is an empty
        // string.
        for (const NetworkEngine::Player &player : network->engine()->players())
            names << player.name;
        return names.join(u'\n');
    });
    connect(network, &QORnetwork::OnServerRecieveCommand, this,
        [this, network](QObject *, const QString &mess, int id) {
            // The sender is looked up by id before the answer is sent, while the command is still
            // pending.
            network->SendCommandResponse(answer(mess, network->CommandSender(id)), id);
        });
}
