#include "qordesk/creatures/screens/CreatureScreenLinks.h"

#include "platform/db/TDataSet.h"
#include "platform/db/TDataSource.h"
#include "platform/db/TField.h"
#include "platform/ui/DataSetAction.h"
#include "platform/ui/TDBLookupComboBox.h"
#include "platform/ui/TDBNavigator.h"
#include "qordesk/core/data/TdmDb.h"
#include "qordesk/core/services/EncounterServices.h"
#include "qordesk/core/services/NotBuiltYet.h"
#include "qordesk/core/services/QORmanager.h"
#include "qordesk/core/services/RecordScreens.h"
#include "qordesk/creatures/CreatureAttackRows.h"
#include "qordesk/creatures/WeaponChoice.h"
#include "qordesk/creatures/screens/TformAddItemEffects.h"
#include "qordesk/creatures/screens/TformItem.h"
#include "qordesk/creatures/screens/TformItemSelect.h"
#include "qordesk/shell/ScreenService.h"
#include "qorparts/ScreenRegistry.h"
#include "qorparts/data/QorTable.h"

#include <QWidget>


namespace CreatureScreenLinks {

void editItem(TDataSource *items)
{
    ScreenService::ShowItemEditor(items);
}

void editItemFrom(const QWidget *caller, TDataSource *items)
{
    const QWidget *window = caller ? caller->window() : nullptr;
    if (!window || !window->isVisible() || window->windowModality() == Qt::NonModal) {
        editItem(items);
        return;
    }
    auto *editor = qobject_cast<TformItem *>(ScreenService::ShowScreen(QStringLiteral("TformItem"), false, false));
    if (!editor)
        return;
    editor->SetItemSource(items);
    editor->ShowModalItem(false, true);
}

void itemEffects(TDataSet *items)
{
    ShowItemEffects(items);
}

void selectItems(TDataSet *items)
{
    TformItemSelect::Execute(items);
}

void activateItem(TDataSet *creature, TDataSet *items)
{
    if (!manager || !creature || !items || !creature->Active() || creature->IsEmpty() || !items->Active()
        || items->IsEmpty())
        return;
    manager->RunScript(QStringLiteral("g_testCreateAction( true, %1, 6, %2, \"\" );")
                           .arg(creature->FieldByName(QStringLiteral("ID"))->AsInteger())
                           .arg(items->FieldByName(QStringLiteral("ID"))->AsInteger()));
    if (!ScreenRegistry::isRegistered(QStringLiteral("TformActionExecute"))) {
        NotBuiltYet("ShowActionExecute");
        return;
    }
    ScreenService::ShowScreen(QStringLiteral("TformActionExecute"), true, true);
    // The item's action was made just now: the window shows it for execution.
    if (EncounterServices::ActionExecuteScreen *window = EncounterServices::ActionExecute())
        window->RefreshFromAction();
}

void bindAttackNavigators(TDBNavigator *attacks, TDBNavigator *weapons, AttackWithoutWeapon withoutWeapon)
{
    attacks->SetOnClick([weapons, withoutWeapon](TDBNavigator *sender, TNavigateBtn button) {
        if (button != TNavigateBtn::nbInsert || !sender->DataSource())
            return;
        CreatureAttackRows::InsertAttack(sender->DataSource()->DataSet(), [weapons, withoutWeapon] {
            weapons->BtnClick(TNavigateBtn::nbInsert);
            return withoutWeapon == AttackWithoutWeapon::Kept
                || CreatureAttackRows::HasWeaponRow(weapons->DataSource() ? weapons->DataSource()->DataSet() : nullptr);
        });
    });
    weapons->SetOnClick([](TDBNavigator *sender, TNavigateBtn button) {
        if (button != TNavigateBtn::nbInsert || !sender->DataSource())
            return;
        // Without the weapon choice the new row goes again; the user is told why.
        if (!CreatureAttackRows::ChooseWeapon(sender->DataSource()->DataSet()) && !WeaponChoice::Installed())
            ScreenService::ReportNotAccessible(QStringLiteral("Select Weapon"));
    });
}

void bindCreatureChoice(TDBLookupComboBox *creatures)
{
    // A creature made current as it is added (the add-creature wizard) is not yet in the list: the list
    // is read again so that the box names it.
    creatures->OnKeyNotListed = [creatures] {
        TDataSource *list = creatures->ListSource();
        if (list && list->DataSet() && list->DataSet()->Active())
            DataSetAction::run([list] { list->DataSet()->Refresh(); });
    };
    // Creatures are copied, imported, renamed and deleted through other tables and statements: the list
    // is read again each time it drops down.
    creatures->OnBeforePopup = creatures->OnKeyNotListed;
    // A box made while such a creature is current names it from the start.
    if (const TField *key = creatures->Field(); key && !key->IsNull() && creatures->currentIndex() < 0)
        creatures->OnKeyNotListed();
    QObject::connect(creatures, QOverload<int>::of(&QComboBox::activated), creatures, [creatures] {
        // A choice the field refused is still held by the box.
        if (!dmDb || creatures->DataLink().Modified())
            return;
        TDataSet *config = dmDb->tabConfig;
        DataSetAction::run([config] { CreatureAttackRows::PostIfEditing(config); });
    });
}

bool locateWeaponItem(TDataSet *weapons, TDataSet *items)
{
    return RecordScreens::LocateWeaponItem(weapons, items);
}

} // namespace CreatureScreenLinks
