#include "platform/script/TScriptWatchdog.h"

#include <QJSEngine>

TScriptWatchdog::TScriptWatchdog(QJSEngine &engine)
    : m_engine(engine)
{
}

TScriptWatchdog::~TScriptWatchdog()
{
    {
        std::lock_guard lock(m_mutex);
        m_quit = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

void TScriptWatchdog::Arm(int msecs)
{
    m_fired = false;
    if (msecs <= 0)
        return;
    bool wake = false;
    {
        std::lock_guard lock(m_mutex);
        m_deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(msecs);
        m_armed = true;
        // The thread is only started for the first timed run; most engines never need it.
        if (!m_thread.joinable())
            m_thread = std::thread([this] { Watch(); });
        // A thread that wakes by then anyway finds the new deadline itself: runs come by the hundred
        // a second, and a wake-up for each would cost more than many of them.
        wake = m_deadline < m_sleepsUntil;
    }
    if (wake)
        m_wake.notify_all();
}

void TScriptWatchdog::Disarm()
{
    // The thread wakes at the deadline it waits for, finds nothing armed and sleeps until the next Arm.
    std::lock_guard lock(m_mutex);
    m_armed = false;
}

void TScriptWatchdog::Watch()
{
    std::unique_lock lock(m_mutex);
    while (!m_quit) {
        if (m_armed && std::chrono::steady_clock::now() >= m_deadline) {
            m_armed = false;
            m_fired = true;
            m_engine.setInterrupted(true);
        } else if (m_armed) {
            m_sleepsUntil = m_deadline;
            m_wake.wait_until(lock, m_deadline);
        } else {
            m_sleepsUntil = std::chrono::steady_clock::time_point::max();
            m_wake.wait(lock);
        }
    }
}
