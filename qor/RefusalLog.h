#pragma once

#include "qor/QorGlobal.h"

#include <QHash>
#include <QObject>
#include <QString>

#include <functional>

// Log lines of refusals, kept few: the first refusal of a player within a time window is written as it
// comes, the others of that window are counted and written as one line with their count when the window
// ends. A player who sends thousands of refused commands writes a line or two, not thousands.
class QOR_EXPORT RefusalLog : public QObject
{
    Q_OBJECT

public:
    using Writer = std::function<void(const QString &line)>;
    static constexpr int defaultWindowMs = 10000;

    explicit RefusalLog(Writer writer, QObject *parent = nullptr);

    int windowMs() const { return m_windowMs; }
    void setWindowMs(int ms) { m_windowMs = ms; }

    // One refusal of the player's, with the line that tells it.
    void refused(const QString &player, const QString &line);
    // Writes the counts of the windows still open (the program ends, the player leaves).
    void flush();

private:
    struct Window
    {
        int suppressed = 0;
        quint64 generation = 0;
    };
    void close(const QString &player, quint64 generation);

    Writer m_writer;
    int m_windowMs = defaultWindowMs;
    quint64 m_generation = 0;
    QHash<QString, Window> m_windows;
};
