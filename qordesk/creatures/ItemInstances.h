#pragma once

#include "qordesk/creatures/CreaturesGlobal.h"

#include <QList>
#include <QString>

class TDataSet;
class TTable;

// Item instances: rows of the item tables that belong to a creature, a race, a class or a map location,
// made from the catalogue and given to new owners.
class QORDESK_CREATURES_EXPORT ItemInstances
{
public:
    // A catalogue name that asks for the unique item's own name: it begins "(unique", in any case.
    static bool IsUniqueName(const QString &name);

    // Fills the target's pending row from the catalogue row: every field of the same name but those
    // excluded (":ID:" and the like), then the catalogue item as origin, a new ID, not magic, carried.
    static void FillFromCatalogue(TDataSet &target, const TDataSet &catalogue, const QString &exclusions);

    // Gives the instances of those IDs the new owner, all or none: one transaction; IDs that no longer
    // exist are skipped. The owners of the moved rows are added to formerOwners. On an error nothing is
    // changed and the error goes on to the caller.
    static int MoveToOwner(
        TTable &items, const QList<int> &ids, int ownerId, QList<int> *formerOwners = nullptr);
};
