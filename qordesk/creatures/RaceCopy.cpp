#include "qordesk/creatures/RaceCopy.h"

#include "platform/db/TField.h"
#include "qordesk/core/data/DSdef.h"
#include "qordesk/core/data/TdbCreature.h"
#include "qordesk/core/data/TdmDb.h"
#include "qorparts/data/QorTable.h"

bool RaceCopy::CopyCurrent()
{
    if (!dmDb || !dbCreature || !dmDb->tabRace || !dmDb->tabRace->Active() || dmDb->tabRace->IsEmpty())
        return false;
    TTable &race = *dmDb->tabRace;
    const QString name = race.FieldByName(QStringLiteral("Name"))->AsString();
    {
        DSdef copy(&race, DSdef::LoadCurrent, QStringLiteral(":ID:"));
        copy.AddDetail(dmDb->tabRaceSkills, DSdef::LoadAll, QStringLiteral(":Race_ID:"));
        copy.AddDetail(dbCreature->tabRaceFeats, DSdef::LoadAll, QStringLiteral(":Race_ID:"));
        copy.AddDetail(dmDb->tabRaceAb, DSdef::LoadAll, QStringLiteral(":Race_ID:"));
        copy.AddDetail(dbCreature->tabRaceItemInst, DSdef::LoadAll, QStringLiteral(":ID:OwnerCreatID:"));
        copy.AppendRecords();
    }
    race.Edit();
    race.FieldByName(QStringLiteral("Name"))->SetAsString(name + QStringLiteral(" (copy)"));
    race.Post();
    return true;
}
