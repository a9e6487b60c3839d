/*
 * Copies a race's size and base speed onto a creature record and moves them along when the
 * creature's race changes, leaving the creature's own figures alone.
 */
#include "qordesk/core/records/RaceSizeAndSpeed.h"

#include "platform/db/TDataSet.h"
#include "platform/db/TField.h"

bool RaceSizeAndSpeed::Copy(TDataSet *being, TDataSet *races, Keep keep)
{
    const int raceId = being->FieldByName(QStringLiteral("race_id"))->AsInteger();
    // A successful Locate also moves the races' current row to the creature's race.
    if (raceId <= 0 || !races->Active() || !races->Locate(QStringLiteral("ID"), raceId))
        return false;
    TField *size = being->FieldByName(QStringLiteral("size"));
    if (keep == Keep::Nothing || size->AsString().trimmed().isEmpty())
        size->SetValue(races->FieldByName(QStringLiteral("Size_base"))->Value());
    TField *speed = being->FieldByName(QStringLiteral("Speed_base"));
    if (keep == Keep::Nothing || speed->AsInteger() <= 0)
        speed->SetValue(races->FieldByName(QStringLiteral("Speed_base"))->Value());
    return true;
}

void RaceSizeAndSpeed::FollowRaceChange(TDataSet *being, const std::optional<Figures> &before, const Figures &after)
{
    TField *size = being->FieldByName(QStringLiteral("size"));
    const QString own = size->AsString().trimmed();
    if (!after.size.toString().trimmed().isEmpty()
        && (own.isEmpty() || (before && own.compare(before->size.toString().trimmed(), Qt::CaseInsensitive) == 0)))
        size->SetValue(after.size);
    TField *speed = being->FieldByName(QStringLiteral("Speed_base"));
    const int ownSpeed = speed->AsInteger();
    // A speed of 30 under a race with 30 becomes 20 when the new race has 20, while an own 40
    // stays. Without an old race, only a figure of 0 or less is filled.
    if (after.speed.toInt() > 0 && (ownSpeed <= 0 || (before && ownSpeed == before->speed.toInt())))
        speed->SetValue(after.speed);
}
