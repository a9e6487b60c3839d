#pragma once

#include "platform/PlatformCoreGlobal.h"

#include <QtGlobal>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <limits>
#include <mutex>
#include <thread>

class QJSEngine;

// Stops a script run that takes longer than its time limit, or whose process grows by more than its
// memory limit (the engine has no limit of its own; the resident memory is looked at every few
// milliseconds of the run, from its first look on). One step of the engine (a string doubled) cannot be
// stopped half-way and its end cannot be seen from here, so a run is also stopped when the growth under
// way, once more, or a step twice its largest growth without a pause would take it past the limit: a run
// that doubles what it holds ends near the limit, not at twice it. A script loop keeps the UI thread
// busy, so no timer of that thread could fire; the watchdog waits on a thread of its own and interrupts
// the engine, which is safe from any thread.
//
// Arming and disarming are on the path of every script call, so they only touch atomics: the
// watchdog thread wakes at the deadline of the run it saw armed and finds out then whether that
// run is still going. Only a thread gone idle is woken by the next Arm.
class PLATFORM_CORE_EXPORT TScriptWatchdog
{
public:
    explicit TScriptWatchdog(QJSEngine &engine);
    ~TScriptWatchdog();

    // Starts timing a run; a limit of 0 or less times nothing (the memory limit still holds).
    void Arm(int msecs);
    void Disarm();
    // While the run waits in an event loop it is not timed; once the loop wakes from that wait, the run
    // has its whole limit again, counted from then. Neither does anything once the run was stopped.
    void Pause();
    void Resume(int msecs);
    // Whether the watchdog stopped the run timed last, and whether it did for its memory.
    bool Fired() const { return (m_state.load() & firedBit) != 0; }
    bool FiredForMemory() const { return (m_state.load() & memoryBit) != 0; }
    // Bytes the process may grow by during a run; 0 for no limit. Taken by the next run.
    void SetMemoryLimit(qint64 bytes) { m_memoryLimit.store(bytes); }
    qint64 MemoryLimit() const { return m_memoryLimit.load(); }

private:
    static constexpr std::uint64_t armedBit = 1;
    static constexpr std::uint64_t firedBit = 2;
    static constexpr std::uint64_t memoryBit = 4;
    static constexpr std::uint64_t runStep = 8;
    static constexpr std::chrono::steady_clock::rep paused
        = std::numeric_limits<std::chrono::steady_clock::rep>::max();
    // The deadline of a run with no time limit, watched for its memory only.
    static constexpr std::chrono::steady_clock::rep untimed = paused - 1;
    static constexpr std::chrono::milliseconds memoryLookInterval { 5 };
    // Less growth than this between two looks is a pause between steps.
    static constexpr quint64 stepGrowthPerLook = 1024 * 1024;

    void Watch();

    QJSEngine &m_engine;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::thread m_thread;
    // The run count (in steps of runStep) with the armed and fired bits of the current run.
    std::atomic<std::uint64_t> m_state = 0;
    std::atomic<std::chrono::steady_clock::rep> m_deadline = 0;
    std::atomic<bool> m_idle = false;
    // The deadline the thread sleeps until; a run due sooner (its limit was lowered) wakes it.
    std::atomic<std::chrono::steady_clock::rep> m_sleepingUntil = 0;
    std::atomic<qint64> m_memoryLimit = 0;
    // The run whose memory was looked at last, what the process held at that run's first look, at the
    // last and when the growth under way began, and the largest growth without a pause so far; the
    // watchdog thread's own.
    std::uint64_t m_lookedRun = 0;
    quint64 m_baseline = 0;
    quint64 m_lastResident = 0;
    quint64 m_stepStart = 0;
    quint64 m_largestStep = 0;
    bool m_quit = false;
};
