/*
 * Builds a modal dialog that picks the weapon item for the current weapon row of an attack, for
 * either a creature's attack or a race's attack. sourcesFor turns the race-or-creature choice into
 * a set of data sources taken from dbCreature or dmDb. The constructor and butAddItemClick each
 * call it again, so the sources are never stored. SelectWeapon works out the kind from the table
 * it is given and wraps the dialog between WeaponChoice::Begin and WeaponChoice::Finish. Only on
 * Ok does it write the typed attack name through keepAttackName, and it does so before Finish
 * produces the result.
 */
#include "qordesk/creatures/screens/TformSelectWeapon.h"

#include "platform/db/TDataSource.h"
#include "platform/db/TTable.h"
#include "platform/ui/DataSetAction.h"
#include "platform/ui/TDBEdit.h"
#include "platform/ui/TDBLookupComboBox.h"
#include "platform/ui/WidgetDialogs.h"
#include "qordesk/core/data/DenyAutoBeingUpdate.h"
#include "qordesk/core/data/TdbCreature.h"
#include "qordesk/core/data/TdmAccessDb.h"
#include "qordesk/core/data/TdmDb.h"
#include "qordesk/core/services/QORmanager.h"
#include "qordesk/creatures/WeaponChoice.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Every pointer stays null when sourcesFor finds no module for the requested kind, and
// keepAttackName and butAddItemClick test for that before use.
struct Sources
{
    TDataSource *owner = nullptr;   // the creature or the race, for its name
    TDataSource *attacks = nullptr; // the attacks, the current one named here
    TDataSource *weapons = nullptr; // the attack's weapon rows
    TDataSource *items = nullptr;   // the owner's weapon items
    TDataSet *allItems = nullptr;   // the owner's items, where "Add Item" puts new ones
};

// A race attack needs dbCreature and a creature attack needs dmDb; when the needed module is
// missing, every field stays null. The owner also depends on dmAccessDb, so it can be null while
// the other four are set.
Sources sourcesFor(bool raceAttack)
{
    Sources sources;
    if (raceAttack && dbCreature) {
        sources.owner = dmAccessDb ? dmAccessDb->dsRace : nullptr;
        sources.attacks = dbCreature->dsRace_Attacks;
        sources.weapons = dbCreature->dsRace_AttackWeap;
        sources.items = dbCreature->dsRaceItemWeap;
        sources.allItems = dbCreature->tabRaceItemInst;
    } else if (!raceAttack && dmDb) {
        sources.owner = dmAccessDb ? dmAccessDb->dsBeing : nullptr;
        sources.attacks = dmDb->dsCreat_Attacks;
        sources.weapons = dmDb->dsCreat_AttackWeap;
        sources.items = dmDb->dsCreatAttackItemWeap;
        sources.allItems = dmDb->tabItemInst;
    }
    return sources;
}

} // namespace

TformSelectWeapon::TformSelectWeapon(bool raceAttack, QWidget *parent)
    : QDialog(parent)
    , m_raceAttack(raceAttack)
{
    setObjectName(QStringLiteral("formSelectWeapon"));
    setWindowTitle(QStringLiteral("Select Weapon"));
    // The sources are used here only to bind the controls; m_raceAttack keeps the kind so that
    // butAddItemClick can look them up again later.
    const Sources sources = sourcesFor(raceAttack);
    auto *layout = new QVBoxLayout(this);
    auto *fields = new QFormLayout;
    edName = new TDBEdit(this);
    edName->setObjectName(QStringLiteral("edName"));
    edName->SetDataSource(sources.owner);
    edName->SetDataField(QStringLiteral("name"));
    edName->setReadOnly(true);
    fields->addRow(QStringLiteral("Name"), edName);
    // The attack the weapon is for, named here as it is chosen; "Ok" keeps what was typed.
    edAttack = new TDBEdit(this);
    edAttack->setObjectName(QStringLiteral("edAttack"));
    edAttack->SetDataSource(sources.attacks);
    edAttack->SetDataField(QStringLiteral("Desc"));
    fields->addRow(QStringLiteral("Attack"), edAttack);
    // The combo writes the chosen item's ID into WeaponID of the current weapon row, and it lists
    // the owner's weapon items by Name.
    cmbLookup = new TDBLookupComboBox(this);
    cmbLookup->setObjectName(QStringLiteral("cmbLookup"));
    cmbLookup->SetDataSource(sources.weapons);
    cmbLookup->SetDataField(QStringLiteral("WeaponID"));
    cmbLookup->SetListSource(sources.items);
    cmbLookup->SetKeyField(QStringLiteral("ID"));
    cmbLookup->SetListField(QStringLiteral("Name"));
    cmbLookup->setMinimumWidth(220);
    fields->addRow(QStringLiteral("Weapon"), cmbLookup);
    layout->addLayout(fields);
    auto *buttons = new QHBoxLayout;
    butAddItem = new QPushButton(QStringLiteral("Add Item"), this);
    butAddItem->setObjectName(QStringLiteral("butAddItem"));
    butAddItem->setAutoDefault(false);
    butOk = new QPushButton(QStringLiteral("Ok"), this);
    butOk->setObjectName(QStringLiteral("butOk"));
    // Ok is the default button and the other two have autoDefault off, so Return accepts the
    // dialog even when Add Item or Cancel has focus.
    butOk->setDefault(true);
    butCancel = new QPushButton(QStringLiteral("Cancel"), this);
    butCancel->setObjectName(QStringLiteral("butCancel"));
    butCancel->setAutoDefault(false);
    buttons->addWidget(butAddItem);
    buttons->addStretch();
    buttons->addWidget(butOk);
    buttons->addWidget(butCancel);
    layout->addLayout(buttons);
    // done() ends the modal run with the DialogResult value cast to int as the dialog's result
    // code.
    connect(butOk, &QPushButton::clicked, this, [this] { done(int(DialogResult::Ok)); });
    connect(butCancel, &QPushButton::clicked, this, [this] { done(int(DialogResult::Cancel)); });
    connect(butAddItem, &QPushButton::clicked, this, &TformSelectWeapon::butAddItemClick);
}

int TformSelectWeapon::SelectWeapon(TDataSet *weapons)
{
    // The guard is held for the whole call, across Begin, the modal run and Finish.
    DenyAutoBeingUpdate deny;
    // Only the race attack weapon table counts as a race attack; any other table, null included,
    // is handled as a creature attack.
    const bool raceAttack = dbCreature && weapons == dbCreature->tabRace_AttackWeap;
    const Sources sources = sourcesFor(raceAttack);
    TDataSet *items = sources.items ? sources.items->DataSet() : nullptr;
    // Begin is given the weapon rows and the list of weapon items, and the value it returns is
    // handed back to Finish, which restores the row's weapon on Cancel.
    const QVariant before = WeaponChoice::Begin(weapons, items);
    TformSelectWeapon dialog(raceAttack);
    const DialogAnswer answer
        = WidgetDialogs::runModal(dialog, { DialogKind::Window, dialog.windowTitle(), QString(), QString() });
    const bool accepted = answer.result == DialogResult::Ok;
    // The attack name is stored only on Ok, and always before Finish runs.
    if (accepted)
        dialog.keepAttackName();
    return WeaponChoice::Finish(weapons, accepted, before);
}

void TformSelectWeapon::keepAttackName()
{
    // The method does nothing when the attacks are missing, closed or empty.
    TDataSet *attacks = edAttack->DataSource() ? edAttack->DataSource()->DataSet() : nullptr;
    if (!attacks || !attacks->Active() || attacks->IsEmpty())
        return;
    // Typing put the attack into edit; the name goes into it and is stored with the attack.
    if (edAttack->DataLink().Modified())
        DataSetAction::run([this] { edAttack->DataLink().UpdateRecordReporting(edAttack); });
}

// ExecuteItemSelect works on the owner's full item table, not on the weapon-only list that the
// combo shows.
void TformSelectWeapon::butAddItemClick()
{
    const Sources sources = sourcesFor(m_raceAttack);
    if (!sources.allItems)
        return;
    ExecuteItemSelect(sources.allItems);
    // The new items are listed at once.
    if (sources.items && sources.items->DataSet() && sources.items->DataSet()->Active())
        sources.items->DataSet()->Refresh();
}
