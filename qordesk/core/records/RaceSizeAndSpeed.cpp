#include "qordesk/core/records/RaceSizeAndSpeed.h"

#include "platform/db/TDataSet.h"
#include "platform/db/TField.h"

bool RaceSizeAndSpeed::Copy(TDataSet *being, TDataSet *races, Keep keep)
{
    const int raceId = being->FieldByName(QStringLiteral("race_id"))->AsInteger();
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
