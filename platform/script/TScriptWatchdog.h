#pragma once

#include "platform/PlatformCoreGlobal.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

class QJSEngine;

// Stops a script run that takes longer than its time limit. A script loop keeps the UI thread
// busy, so no timer of that thread could fire; the watchdog waits on a thread of its own and
// interrupts the engine, which is safe from any thread.
class PLATFORM_CORE_EXPORT TScriptWatchdog
{
public:
    explicit TScriptWatchdog(QJSEngine &engine);
    ~TScriptWatchdog();

    // Starts timing a run; a limit of 0 or less times nothing.
    void Arm(int msecs);
    void Disarm();
    // Whether the watchdog stopped the run timed last.
    bool Fired() const { return m_fired; }

private:
    void Watch();

    QJSEngine &m_engine;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::thread m_thread;
    std::chrono::steady_clock::time_point m_deadline;
    bool m_armed = false;
    bool m_quit = false;
    std::atomic<bool> m_fired = false;
};
