/*
 * Keeps the process-wide list of received, unanswered server commands behind one mutex:
 * registerCommand numbers and appends each, and SendResponse removes it and hands the answer to
 * the engine that received it, on that engine's thread.
 */
#include "qor/QORnetCmds.h"

#include "qor/NetworkEngine.h"

#include <QMetaObject>
#include <QThread>

QORnetCmds &QORnetCmds::instance()
{
    static QORnetCmds commands;
    return commands;
}

qint32 QORnetCmds::registerCommand(
    const QString &command, NetworkEngine *engine, quint64 origin, const QString &sender)
{
    QMutexLocker lock(&m_mutex);
    // The counter is incremented under the lock, so the first id is 1 and concurrent callers get
    // distinct ids.
    const qint32 id = ++m_counter;
    m_commands.append(QORnetCmd { command, id, engine, origin, sender });
    return id;
}

bool QORnetCmds::SendResponse(const QString &response, qint32 id)
{
    // The entry is taken out before answering, so a second SendResponse for the same id returns
    // false; the entry is dropped even when its engine no longer exists.
    const std::optional<QORnetCmd> command = take(id);
    if (!command || !command->engine)
        return false;
    NetworkEngine *engine = command->engine;
    const quint64 origin = command->origin;
    // Off the engine's thread the call is queued, so deliverAnswer runs on the engine's own
    // thread.
    if (QThread::currentThread() == engine->thread()) {
        engine->deliverAnswer(origin, id, response);
    } else {
        QMetaObject::invokeMethod(
            engine, [engine, origin, id, response] { engine->deliverAnswer(origin, id, response); },
            Qt::QueuedConnection);
    }
    return true;
}

std::optional<QORnetCmd> QORnetCmds::find(qint32 id) const
{
    QMutexLocker lock(&m_mutex);
    for (const QORnetCmd &command : m_commands) {
        if (command.id == id)
            return command;
    }
    return std::nullopt;
}

void QORnetCmds::dropOrigin(quint64 origin)
{
    QMutexLocker lock(&m_mutex);
    m_commands.removeIf([origin](const QORnetCmd &command) { return command.origin == origin; });
}

qsizetype QORnetCmds::size() const
{
    QMutexLocker lock(&m_mutex);
    return m_commands.size();
}

qint32 QORnetCmds::lastId() const
{
    QMutexLocker lock(&m_mutex);
    return m_counter;
}

std::optional<QORnetCmd> QORnetCmds::take(qint32 id)
{
    QMutexLocker lock(&m_mutex);
    for (qsizetype i = 0; i < m_commands.size(); ++i) {
        if (m_commands[i].id == id)
            return m_commands.takeAt(i);
    }
    return std::nullopt;
}
