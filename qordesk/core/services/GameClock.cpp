/*
 * Keeps the game time in the configuration record's "CurrTime" field and moves it in exact
 * millisecond steps. Every SetTime writes the field, then runs the installed expiry check and
 * re-reads the creature conditions. While a DeferredExpiryCheck is alive, a shared counter and
 * flag hold that work back until the outermost one ends.
 */
#include "qordesk/core/services/GameClock.h"

#include "platform/db/TField.h"
#include "qordesk/core/data/DbEnsureEditable.h"
#include "qordesk/core/data/TdmDb.h"
#include "qorparts/data/QorTable.h"

#include <cmath>

namespace {

std::function<void()> &expiryCheck()
{
    static std::function<void()> check;
    return check;
}

constexpr double millisecondsPerDay = 86400.0 * 1000.0;

struct Deferral
{
    int depth = 0;
    bool pending = false;
};

Deferral &deferral()
{
    static Deferral state;
    return state;
}

} // namespace

double GameClock::UnitDays(Unit unit)
{
    switch (unit) {
    case Unit::Round:
        return RoundDays;
    case Unit::Minute:
        return 1.0 / 24 / 60;
    case Unit::Hour:
        return 1.0 / 24;
    case Unit::Day:
        return 1.0;
    }
    // Reached only for a value outside the four units; it moves the clock by nothing.
    return 0.0;
}

double GameClock::Normalised(double time)
{
    if (!std::isfinite(time))
        return 0.0;
    // Rounds to whole milliseconds of an 86,400,000-millisecond day, and NaN or infinity become 0.
    // One round, 6/86,400 of a day, is exactly 6,000 ms.
    return std::round(time * millisecondsPerDay) / millisecondsPerDay;
}

double GameClock::Shifted(double time, long long amount, Unit unit)
{
    // Whole milliseconds are exact in a double for any date the clock can hold.
    const long double step = static_cast<long double>(amount) * UnitDays(unit);
    // The product is formed in long double before rounding, so 14,400 rounds of 6/86,400 day come
    // out as 1.0 day.
    return Normalised(static_cast<double>(static_cast<long double>(time) + step));
}

double GameClock::Time()
{
    if (!dmDb || !dmDb->tabConfig || !dmDb->tabConfig->Active())
        return 0.0;
    return dmDb->tabConfig->FieldByName(QStringLiteral("CurrTime"))->AsFloat();
}

void GameClock::SetTime(double time)
{
    if (!dmDb || !dmDb->tabConfig->Active())
        return;
    {
        DbEnsureEditable editable(dmDb->tabConfig);
        dmDb->tabConfig->FieldByName(QStringLiteral("CurrTime"))->SetAsFloat(Normalised(time));
    }
    // Inside a deferral only the flag is set, so several moves lead to one check at the end.
    if (deferral().depth > 0)
        deferral().pending = true;
    else
        CheckExpiry();
}

void GameClock::CheckExpiry()
{
    if (expiryCheck())
        expiryCheck()();
    if (dmDb && dmDb->tabBeingCond->Active())
        dmDb->tabBeingCond->Refresh();
}

GameClock::DeferredExpiryCheck::DeferredExpiryCheck()
{
    ++deferral().depth;
}

GameClock::DeferredExpiryCheck::~DeferredExpiryCheck()
{
    // Only the last guard to end runs the check, and only if some SetTime happened while guards
    // lived. Two nested guards and three moves give one check, when the outer one ends.
    if (--deferral().depth > 0 || !deferral().pending)
        return;
    deferral().pending = false;
    CheckExpiry();
}

void GameClock::AddRounds(int rounds)
{
    SetTime(Shifted(Time(), rounds, Unit::Round));
}

namespace {

bool &newRoundAddsTime()
{
    static bool on = true;
    return on;
}

} // namespace

bool GameClock::NewRoundAddsTime()
{
    return newRoundAddsTime();
}

void GameClock::SetNewRoundAddsTime(bool on)
{
    newRoundAddsTime() = on;
}

void GameClock::InstallExpiryCheck(std::function<void()> check)
{
    expiryCheck() = std::move(check);
}
