/*
 * Keeps one process-wide chooser in a function-local static and wraps it with the row handling a
 * dialog needs. Begin saves the row's WeaponID and may preset it, the chooser's window runs, then
 * Finish returns the chosen ID or restores the saved value. Both return early when the weapons set
 * is null, inactive or has no WeaponID field.
 */
#include "qordesk/creatures/WeaponChoice.h"

#include "platform/db/TDataSet.h"
#include "platform/db/TField.h"
#include "qordesk/core/services/NotBuiltYet.h"

namespace {

WeaponChoice::Chooser &installed()
{
    static WeaponChoice::Chooser chooser;
    return chooser;
}

TField *weaponField(TDataSet *weapons)
{
    return weapons && weapons->Active() ? weapons->FindField(QStringLiteral("WeaponID")) : nullptr;
}

void editRow(TDataSet *weapons)
{
    // Only a browsing row is put into edit; a row already inserting or editing keeps its state.
    if (weapons->State() == TDataSetState::dsBrowse)
        weapons->Edit();
}

} // namespace

void WeaponChoice::Install(Chooser chooser)
{
    installed() = std::move(chooser);
}

bool WeaponChoice::Installed()
{
    return bool(installed());
}

int WeaponChoice::SelectWeapon(TDataSet *weapons)
{
    if (!installed()) {
        NotBuiltYet("SelectWeapon");
        return -1;
    }
    return installed()(weapons);
}

QVariant WeaponChoice::Begin(TDataSet *weapons, TDataSet *weaponItems)
{
    TField *field = weaponField(weapons);
    if (!field)
        return QVariant();
    const QVariant before = field->Value();
    if (field->AsInteger() > 0 || !weaponItems || !weaponItems->Active() || weaponItems->IsEmpty())
        return before;
    editRow(weapons);
    field->SetAsInteger(weaponItems->FieldByName(QStringLiteral("ID"))->AsInteger());
    return before;
}

int WeaponChoice::Finish(TDataSet *weapons, bool accepted, const QVariant &before)
{
    TField *field = weaponField(weapons);
    if (!field)
        return -1;
    if (accepted)
        return field->AsInteger();
    // Restores only on a change, so an untouched row is never put into edit.
    if (field->Value() != before) {
        editRow(weapons);
        field->SetValue(before);
    }
    return -1;
}
