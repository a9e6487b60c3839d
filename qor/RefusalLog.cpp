/*
 * Keeps at most one open window per player in a hash. refused() writes the first line of a window
 * and starts a single-shot timer; later refusals in that window only raise its count. close(),
 * called by that timer or by flush(), removes the window and writes the count if there is one.
 */
#include "qor/RefusalLog.h"

#include <QTimer>

RefusalLog::RefusalLog(Writer writer, QObject *parent)
    : QObject(parent)
    , m_writer(std::move(writer))
{
}

void RefusalLog::refused(const QString &player, const QString &line)
{
    const auto open = m_windows.find(player);
    if (open != m_windows.end()) {
        ++open->suppressed;
        return;
    }
    // Each window gets a fresh generation number. If a window is flushed and reopened, the old
    // timer carries a different number and closes nothing.
    const quint64 generation = ++m_generation;
    m_windows.insert(player, { 0, generation });
    m_writer(line);
    QTimer::singleShot(m_windowMs, this, [this, player, generation] { close(player, generation); });
}

void RefusalLog::close(const QString &player, quint64 generation)
{
    const auto open = m_windows.find(player);
    if (open == m_windows.end() || open->generation != generation)
        return;
    const int suppressed = open->suppressed;
    m_windows.erase(open);
    // Example with the default 10000 ms window: three refusals give the first line at once, then
    // "2 more refusals for <player> within 10 s", since 10000 / 1000.0 is 10.
    if (suppressed > 0)
        m_writer(QStringLiteral("Network: %1 more refusals for %2 within %3 s")
                     .arg(suppressed)
                     .arg(player.isEmpty() ? QStringLiteral("an unknown player") : player)
                     .arg(m_windowMs / 1000.0));
}

void RefusalLog::flush()
{
    // The keys are copied first because close() erases entries from the hash while the loop runs.
    const QList<QString> players = m_windows.keys();
    for (const QString &player : players)
        close(player, m_windows.value(player).generation);
}
