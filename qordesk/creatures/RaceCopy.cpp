/*
 * Builds a DSdef holding the current race row and every row of four detail tables that belong to
 * it. It then renames the race in the loaded data and writes the whole copy with one AppendRecords
 * call.
 */
#include "qordesk/creatures/RaceCopy.h"

#include "platform/db/TField.h"
#include "qordesk/core/data/DSdef.h"
#include "qordesk/core/data/TdbCreature.h"
#include "qordesk/core/data/TdmDb.h"
#include "qorparts/data/QorTable.h"

bool RaceCopy::CopyCurrent()
{
    // Nothing is copied, and false is returned, when either data module is missing or the race
    // table is closed or empty.
    if (!dmDb || !dbCreature || !dmDb->tabRace || !dmDb->tabRace->Active() || dmDb->tabRace->IsEmpty())
        return false;
    TTable &race = *dmDb->tabRace;
    const QString name = race.FieldByName(QStringLiteral("Name"))->AsString();
    DSdef copy(&race, DSdef::LoadCurrent, QStringLiteral(":ID:"));
    copy.AddDetail(dmDb->tabRaceSkills, DSdef::LoadAll, QStringLiteral(":Race_ID:"));
    copy.AddDetail(dbCreature->tabRaceFeats, DSdef::LoadAll, QStringLiteral(":Race_ID:"));
    copy.AddDetail(dmDb->tabRaceAb, DSdef::LoadAll, QStringLiteral(":Race_ID:"));
    copy.AddDetail(dbCreature->tabRaceItemInst, DSdef::LoadAll, QStringLiteral(":ID:OwnerCreatID:"));
    // The new name goes in with the copy, so the copy and its name stand or fall together.
    for (qsizetype i = 0; i < copy.fields.size() && !copy.records.empty(); ++i) {
        if (copy.fields.at(i)->FieldName().compare(QLatin1String("Name"), Qt::CaseInsensitive) == 0)
            copy.records.front()->values[i] = name + QStringLiteral(" (copy)");
    }
    copy.AppendRecords();
    return true;
}
