#pragma once

#include "qor/QorGlobal.h"

#include <QHash>
#include <QObject>
#include <QString>

#include <functional>

class QORnetwork;
class RefusalLog;

// The commands players may run on the game master's machine: named handlers, looked up by the trimmed
// command in lower case. Any other text is refused with an answer that says so, unless the game master
// allowed evaluating it; then it goes to the evaluator. Every command run, evaluated or refused is logged with the
// player who sent it.
class QOR_EXPORT RemoteCommandTable : public QObject
{
    Q_OBJECT

public:
    // The handler gets the trimmed command and the sending player's name.
    using Handler = std::function<QString(const QString &command, const QString &sender)>;
    // Gets the sending player's name; sets error to the script's error when the expression fails, and the
    // value is then not used.
    using Evaluator = std::function<QString(const QString &expression, const QString &sender, QString &error)>;

    explicit RemoteCommandTable(QObject *parent = nullptr);

    void registerCommand(const QString &name, const Handler &handler);
    bool knows(const QString &command) const;
    void setEvaluator(const Evaluator &evaluator) { m_evaluator = evaluator; }
    // Off unless the game master turns it on.
    bool evaluationAllowed() const { return m_evaluationAllowed; }
    void setEvaluationAllowed(bool allowed) { m_evaluationAllowed = allowed; }

    // The answer to one command; an empty sender (nobody authenticated) never reaches the evaluator. An
    // expression that fails is answered with its error, which is logged too.
    QString answer(const QString &command, const QString &sender);
    // The answer to a command that is refused.
    static QString refusal(const QString &command);
    // Refusals are logged once per player within this time window, the rest with their count.
    void setRefusalLogWindow(int ms);
    // Answers every command the server component receives, each once, with its id; "GetPlayerList" then
    // answers the names of the players on-line.
    void attach(QORnetwork *network);

signals:
    // Every command run, evaluated, failed or refused.
    void logLine(const QString &line);
    // The failures and refusals among them, for the game master's own log.
    void problemLine(const QString &line);

private:
    QHash<QString, Handler> m_handlers;
    Evaluator m_evaluator;
    bool m_evaluationAllowed = false;
    RefusalLog *m_refusals = nullptr;
};
