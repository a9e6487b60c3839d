/*
 * Reads the IDs of the creature list's rows from the beings view, and moves the list back onto a
 * creature by its ID, so a walk over the list can find each creature again after the list is
 * rebuilt.
 */
#include "qordesk/creatures/ListedCreatures.h"

#include "platform/db/TField.h"
#include "qordesk/core/data/TdmDb.h"
#include "qordesk/core/records/CreatureRecords.h"
#include "qorparts/data/QorQuery.h"

QList<int> ListedCreatures::Ids()
{
    QList<int> ids;
    // With no data module or a closed view, the result is an empty list and no rows are read.
    if (!dmDb || !dmDb->qryBeingsView->Active())
        return ids;
    TDataSet *list = dmDb->qryBeingsView;
    TField *id = list->FieldByName(QStringLiteral("ID"));
    for (int row = 0; row < list->RecordCount(); ++row)
        ids.append(list->FieldValueAt(row, id).toInt());
    return ids;
}

bool ListedCreatures::MakeCurrent(int creatureId)
{
    if (!dmDb || creatureId <= 0 || !dmDb->LocateInCreatureList(creatureId))
        return false;
    if (dmDb->Creatures().CurrentCreatureId() != creatureId)
        dmDb->SetCurrentCreature(creatureId);
    // The current ID is checked again after SetCurrentCreature, so a switch that did not take
    // effect gives false.
    return dmDb->Creatures().CurrentCreatureId() == creatureId;
}
