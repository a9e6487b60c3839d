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
    {
        std::lock_guard lock(m_mutex);
        m_deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(msecs);
        m_armed = true;
        // The thread is only started for the first timed run; most engines never need it.
        if (!m_thread.joinable())
            m_thread = std::thread([this] { Watch(); });
    }
    m_wake.notify_all();
}

void TScriptWatchdog::Disarm()
{
    {
        std::lock_guard lock(m_mutex);
        if (!m_armed)
            return;
        m_armed = false;
    }
    m_wake.notify_all();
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
            m_wake.wait_until(lock, m_deadline);
        } else {
            m_wake.wait(lock);
        }
    }
}
