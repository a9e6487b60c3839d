#pragma once

#include "qor/QorGlobal.h"

#include <QList>
#include <QMutex>
#include <QPointer>
#include <QString>

#include <optional>

class NetworkEngine;

// A command a server received and has not answered yet.
struct QORnetCmd
{
    QString command;
    qint32 id = 0;
    QPointer<NetworkEngine> engine; // the engine whose connection sent it
    quint64 origin = 0;             // that connection, by its number within the process
    QString sender;                 // the authenticated player name of that connection
};

// The commands received by every server of the process and not yet answered, with the one id counter
// they share: ids start at 1 and are never reused.
class QOR_EXPORT QORnetCmds
{
public:
    static QORnetCmds &instance();

    // Appends a command and gives it the next id.
    qint32 registerCommand(
        const QString &command, NetworkEngine *engine, quint64 origin, const QString &sender);
    // Answers the command with that id on the connection it came from, at most once; an unknown or already
    // answered id does nothing. False when nothing was answered.
    bool SendResponse(const QString &response, qint32 id);

    std::optional<QORnetCmd> find(qint32 id) const;
    // Forgets the commands of a connection that closed: their answers have nowhere to go.
    void dropOrigin(quint64 origin);
    qsizetype size() const;
    qint32 lastId() const;

private:
    QORnetCmds() = default;
    std::optional<QORnetCmd> take(qint32 id);

    mutable QMutex m_mutex;
    QList<QORnetCmd> m_commands;
    qint32 m_counter = 0;
};
