#include "qordesk/creatures/CreatureAttackRows.h"

#include "platform/db/TDBDataSet.h"
#include "platform/db/TDataSet.h"
#include "platform/db/TField.h"
#include "qordesk/core/data/DbTransaction.h"
#include "qordesk/core/data/TdmDb.h"
#include "qordesk/core/records/UnfinishedAttacks.h"
#include "qordesk/core/services/QORmanager.h"
#include "qordesk/creatures/WeaponChoice.h"

namespace {

bool editing(const TDataSet *dataSet)
{
    return dataSet->State() == TDataSetState::dsEdit || dataSet->State() == TDataSetState::dsInsert;
}

} // namespace

void CreatureAttackRows::InsertAttack(TDataSet *attacks, const std::function<bool()> &insertWeapon)
{
    if (!attacks || !attacks->Active())
        return;
    if (attacks->State() == TDataSetState::dsInsert)
        attacks->Cancel();
    // The new attack is named by its place among the creature's attacks, as a race's attacks are, so the
    // list shows it before any weapon is chosen.
    const int count = attacks->IsEmpty() ? 0 : attacks->RecordCount();
    // A creature's attack is written with its mark as unfinished: a run that ends while the weapon is
    // being chosen leaves the mark, and the next start removes the attack if it still has no weapon.
    auto *stored = qobject_cast<TDBDataSet *>(attacks);
    TDatabase *database = stored && dmDb && attacks == dmDb->tabCreat_Attacks ? stored->Database() : nullptr;
    qint64 attackId = 0;
    {
        DbTransaction transaction(database);
        attacks->Append();
        TField *desc = attacks->FindField(QStringLiteral("Desc"));
        if (desc && desc->AsString().isEmpty())
            desc->SetAsString(QStringLiteral("Attack%1").arg(count + 1));
        attacks->Post();
        attackId = attacks->FieldByName(QStringLiteral("ID"))->AsInteger();
        if (database)
            UnfinishedAttacks::Mark(*database, attackId);
        transaction.Commit();
    }
    attacks->Edit();
    // An attack whose weapon choice was cancelled goes again: an "AttackN" row of no weapon is no attack.
    if (insertWeapon && !insertWeapon()) {
        attacks->Cancel();
        attacks->Delete();
    }
    if (database)
        UnfinishedAttacks::Clear(*database, attackId);
}

bool CreatureAttackRows::HasWeaponRow(TDataSet *weapons)
{
    return weapons && weapons->Active()
        && (weapons->State() == TDataSetState::dsInsert || !weapons->IsEmpty());
}

bool CreatureAttackRows::ChooseWeapon(TDataSet *weapons)
{
    if (!weapons)
        return false;
    if (WeaponChoice::SelectWeapon(weapons) >= 0) {
        // The creature is recalculated now, so that the row shows its attack bonus and damage at once.
        if (dmDb && weapons == dmDb->tabCreat_AttackWeap && manager)
            manager->RequestRefresh(QStringLiteral("Creature"), true);
        return true;
    }
    if (weapons->State() == TDataSetState::dsInsert)
        weapons->Cancel();
    return false;
}

void CreatureAttackRows::ResetShield(TDataSet *attacks)
{
    if (!attacks || !attacks->Active() || attacks->IsEmpty())
        return;
    if (attacks->State() == TDataSetState::dsBrowse)
        attacks->Edit();
    attacks->FieldByName(QStringLiteral("ShieldID"))->SetAsInteger(0);
    attacks->Post();
}

void CreatureAttackRows::PostIfEditing(TDataSet *dataSet)
{
    if (dataSet && editing(dataSet))
        dataSet->Post();
}
