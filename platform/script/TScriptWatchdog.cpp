#include "platform/script/TScriptWatchdog.h"

#include "platform/sys/MemoryStatus.h"

#include <QJSEngine>

#include <algorithm>

using Clock = std::chrono::steady_clock;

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
    const std::uint64_t run = (m_state.load() & ~(armedBit | firedBit | memoryBit)) + runStep;
    if (msecs <= 0 && m_memoryLimit.load() <= 0) {
        m_state.store(run);
        return;
    }
    const Clock::rep due = msecs <= 0
        ? untimed
        : (Clock::now() + std::chrono::milliseconds(msecs)).time_since_epoch().count();
    m_deadline.store(due);
    m_state.store(run | armedBit);
    // The thread is only started for the first timed run; most engines never need it.
    if (!m_thread.joinable()) {
        std::lock_guard lock(m_mutex);
        m_thread = std::thread([this] { Watch(); });
        return;
    }
    if (m_idle.load() || due < m_sleepingUntil.load()) {
        std::lock_guard lock(m_mutex);
        m_wake.notify_one();
    }
}

void TScriptWatchdog::Disarm()
{
    const std::uint64_t previous = m_state.fetch_and(~armedBit);
    // A stop under way is waited for, so that it cannot land on the next run.
    if (previous & firedBit)
        std::lock_guard lock(m_mutex);
}

void TScriptWatchdog::Pause()
{
    if ((m_state.load() & (armedBit | firedBit)) == armedBit)
        m_deadline.store(paused);
}

void TScriptWatchdog::Resume(int msecs)
{
    // Only a paused run: an event loop that wakes without having waited gives no time back.
    Clock::rep expected = paused;
    const Clock::rep due = msecs <= 0
        ? untimed
        : (Clock::now() + std::chrono::milliseconds(msecs)).time_since_epoch().count();
    if (!m_deadline.compare_exchange_strong(expected, due))
        return;
    // The thread may be waiting without a deadline.
    std::lock_guard lock(m_mutex);
    m_wake.notify_one();
}

void TScriptWatchdog::Watch()
{
    std::unique_lock lock(m_mutex);
    while (!m_quit) {
        std::uint64_t state = m_state.load();
        if ((state & armedBit) == 0 || (state & firedBit) != 0) {
            m_idle.store(true);
            m_wake.wait(lock, [this] {
                const std::uint64_t now = m_state.load();
                return m_quit || ((now & armedBit) != 0 && (now & firedBit) == 0);
            });
            m_idle.store(false);
            continue;
        }
        const Clock::rep due = m_deadline.load();
        if (due == paused) {
            // Woken by Resume, or by the next Arm should the run end while paused.
            m_idle.store(true);
            m_wake.wait(lock, [this] { return m_quit || m_deadline.load() != paused; });
            m_idle.store(false);
            continue;
        }
        const Clock::time_point deadline { Clock::duration(due) };
        const Clock::time_point now = Clock::now();
        if (now < deadline) {
            Clock::time_point wake = deadline;
            if (const qint64 limit = m_memoryLimit.load(); limit > 0) {
                const std::uint64_t run = state & ~(armedBit | firedBit | memoryBit);
                const quint64 resident = MemoryStatus::programResident();
                if (run != m_lookedRun) {
                    m_lookedRun = run;
                    m_baseline = resident;
                    m_stepStart = resident;
                    m_largestStep = 0;
                } else {
                    if (resident < m_lastResident + stepGrowthPerLook) {
                        // The growth paused, so the step that made it has ended.
                        m_largestStep = std::max(m_largestStep, m_lastResident - std::min(m_lastResident, m_stepStart));
                        m_stepStart = resident;
                    }
                    // A run that doubles what it holds makes its next step twice its largest.
                    const quint64 step = std::max(2 * m_largestStep, resident - std::min(resident, m_stepStart));
                    if (resident + step > m_baseline + quint64(limit)) {
                        // Stops the run only if it is still the one that grew.
                        if (m_state.compare_exchange_strong(state, state | firedBit | memoryBit))
                            m_engine.setInterrupted(true);
                        continue;
                    }
                }
                m_lastResident = resident;
                wake = std::min(wake, now + memoryLookInterval);
            }
            const Clock::rep wakeAt = wake.time_since_epoch().count();
            m_sleepingUntil.store(wakeAt);
            // A run armed meanwhile with a sooner deadline may not have seen the store above.
            if (m_deadline.load() != due) {
                m_sleepingUntil.store(0);
                continue;
            }
            m_wake.wait_until(lock, wake);
            m_sleepingUntil.store(0);
            continue;
        }
        // Stops the run only if it is still the one whose deadline passed.
        if (m_state.compare_exchange_strong(state, state | firedBit))
            m_engine.setInterrupted(true);
    }
}
