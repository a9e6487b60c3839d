/*
 * Makes item instance rows from catalogue rows and gives instances new owners. FillFromCatalogue
 * copies the catalogue row's fields into the target's pending row, then overwrites origin, ID,
 * magic and carried state, each only where the target has that field. MoveToOwner edits each found
 * row inside one transaction, and on any error cancels, rolls back, rereads and rethrows, so the
 * caller sees either every change or none.
 */
#include "qordesk/creatures/ItemInstances.h"

#include "platform/db/TField.h"
#include "platform/db/TTable.h"
#include "qordesk/core/data/CopyFields.h"
#include "qordesk/core/data/DbTransaction.h"
#include "qordesk/core/data/TdmDb.h"
#include "qordesk/core/services/QORmanager.h"

bool ItemInstances::IsUniqueName(const QString &name)
{
    // Lower-cased before comparing, so "(Unique ring)" and "(UNIQUE ring)" both match; leading
    // spaces are not trimmed and make it false.
    return name.toLower().startsWith(QLatin1String("(unique"));
}

void ItemInstances::FillFromCatalogue(TDataSet &target, const TDataSet &catalogue, const QString &exclusions)
{
    CopyFields(&target, &catalogue, exclusions);
    // A field the target lacks is skipped, so a table without EffectsGroup or Qty is filled
    // without error.
    auto set = [&target](const char *field, const QVariant &value) {
        if (TField *found = target.FindField(QLatin1String(field)))
            found->SetValue(value);
    };
    set("OriginItemID", catalogue.FieldByName(QStringLiteral("ID"))->Value());
    set("ID", NextID(QStringLiteral("idBeing")));
    set("isMagic", false);
    set("isActive", QStringLiteral("C"));
    // The enchantments its type may take, also when any item is listed.
    if (dmDb && dmDb->tabItemTypes && dmDb->tabItemTypes->Active()) {
        // Looked up only while the item-types table is open; a type missing from it gives a null
        // value, stored as group 0.
        const QVariant group = dmDb->tabItemTypes->Lookup(QStringLiteral("Name"),
            catalogue.FieldByName(QStringLiteral("TypeItem"))->Value(), QStringLiteral("EffectGroup"));
        set("EffectsGroup", group.isNull() ? 0 : group.toInt());
    }
    // A catalogue entry without a quantity gives one of the item.
    if (TField *qty = target.FindField(QStringLiteral("Qty")); qty && qty->AsFloat() <= 0)
        qty->SetAsInteger(1);
}

int ItemInstances::MoveToOwner(TTable &items, const QList<int> &ids, int ownerId, QList<int> *formerOwners)
{
    if (!items.Active())
        items.Open();
    int moved = 0;
    QList<int> owners;
    {
        DbTransaction transaction(&items);
        try {
            for (const int id : ids) {
                // An ID with no row is skipped and not counted in the result.
                if (!items.FindKey({ id }))
                    continue;
                const int former = items.FieldByName(QStringLiteral("OwnerCreatID"))->AsInteger();
                items.Edit();
                items.FieldByName(QStringLiteral("OwnerCreatID"))->SetAsInteger(ownerId);
                items.Post();
                // Each former owner is kept once, in the order first met, and handed to the caller
                // only after the commit, so a failure leaves formerOwners as it was.
                if (!owners.contains(former))
                    owners.append(former);
                ++moved;
            }
            transaction.Commit();
        } catch (...) {
            // A row still in edit when the error came is cancelled first, so the rollback does not
            // leave it pending.
            if (items.State() != TDataSetState::dsBrowse)
                items.Cancel();
            transaction.Rollback();
            // The rows read before the failure must not outlive the rollback.
            items.Refresh();
            throw;
        }
    }
    if (formerOwners)
        formerOwners->append(owners);
    return moved;
}
