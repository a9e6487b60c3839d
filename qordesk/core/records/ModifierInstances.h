#pragma once

#include "qordesk/core/CoreGlobal.h"

#include <QString>

class ModifierCollector;
class TDataSet;

// The modifier rows a record inherits (Modifier_Inst), kept beside the inherited lines of its memos:
// an owner's instance of each modifier its sources define and of each one its sources inherit.
class QORDESK_CORE_EXPORT ModifierInstances
{
public:
    explicit ModifierInstances(ModifierCollector &categories);

    // The owner (its category and ID) inherits every modifier the source defines and every instance the
    // source holds; an instance already there is updated, never doubled.
    void Copy(int ownerCategory, int ownerId, int sourceCategory, int sourceId);

    // Rebuilds the instances and the inherited "Modifiers" and "SpellEffects" lines of the owner kind
    // ("BEING" or "ITEMINST") from the sources the selector names, for the current row of its row set or
    // every row; memoOwner is the data set whose memos are written (the creature for "BEING"). Instances of
    // the named categories that no source gave again are deleted.
    void UpdateInherited(
        const QString &ownerKind, bool allRows, const QString &selector, TDataSet *memoOwner);

private:
    int categoryId(const QString &name);
    void upsert(int ownerCategory, int ownerId, int modId, const QString &value, const QVariant &itemId,
        const QVariant &sourceCategory);

    ModifierCollector &m_categories;
};
