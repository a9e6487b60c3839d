#pragma once

#include "qordesk/core/CoreGlobal.h"

#include <functional>

// The game clock: the configuration record's "CurrTime", in days since 30 December 1899 (the whole part
// the date, the fraction the time of day).
class QORDESK_CORE_EXPORT GameClock
{
public:
    // The units the clock moves by, in the order the date dialog offers them.
    enum class Unit { Round, Minute, Hour, Day };
    // One round of combat is six seconds.
    static constexpr double RoundDays = 6.0 / 86400.0;
    static double UnitDays(Unit unit);

    // 0 without an open configuration record.
    static double Time();
    // Sets the clock, offers the conditions whose end it has reached for removal and re-reads the
    // creature conditions, whose time left follows it.
    static void SetTime(double time);
    // Moves the clock by whole rounds through SetTime.
    static void AddRounds(int rounds);

    // Whether a new round moves the clock by a round: the turn window's "Add 6 secs to time", which every
    // new-round command follows. On at start, as the box is.
    static bool NewRoundAddsTime();
    static void SetNewRoundAddsTime(bool on);

    // The time moved by amount units (back for a negative amount), kept to whole milliseconds, so that
    // steps add up exactly: 14,400 rounds are one day, never a hair less.
    static double Shifted(double time, long long amount, Unit unit);
    static double Normalised(double time);

    // The expiry check SetTime runs after each change; the encounter windows install it. None: the clock
    // just moves.
    static void InstallExpiryCheck(std::function<void()> check);

    // While one lives, SetTime leaves its expiry check to the end of the outermost one: work that moves
    // the clock inside a transaction shows the expiry list only after the transaction has ended.
    class QORDESK_CORE_EXPORT DeferredExpiryCheck
    {
    public:
        DeferredExpiryCheck();
        ~DeferredExpiryCheck();
        DeferredExpiryCheck(const DeferredExpiryCheck &) = delete;
        DeferredExpiryCheck &operator=(const DeferredExpiryCheck &) = delete;
    };

private:
    static void CheckExpiry();
};
