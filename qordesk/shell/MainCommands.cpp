/*
 * Registers the main window's named commands with OwnCommands and implements the ones that need a
 * screen of their own. Most registrations wrap a MainOperations call or a manager refresh so that
 * the command always answers true. CreatAddCopy, AdvGen and MapBattle are installed as they are
 * and answer false when their screen class is not registered. CanShow and RunModal go through the
 * screen registry and ScreenService, and StartBattleMap starts the map's reload and timer once it
 * is shown.
 */
#include "qordesk/shell/MainCommands.h"

#include "platform/db/TDataSet.h"
#include "platform/db/TDataSource.h"
#include "platform/db/TField.h"
#include "platform/db/TTable.h"
#include "platform/sys/DialogHook.h"
#include "qordesk/core/data/DbEnsureEditable.h"
#include "qordesk/core/data/TdmAccessDb.h"
#include "qordesk/core/data/TdmDb.h"
#include "qordesk/core/services/EncounterServices.h"
#include "qordesk/core/services/MainOperations.h"
#include "qordesk/core/services/QORmanager.h"
#include "qordesk/shell/OwnCommands.h"
#include "qordesk/shell/ScreenService.h"
#include "qordesk/shell/TformMain.h"
#include "qorparts/ScreenRegistry.h"

#include <QDialog>
#include <QPointer>
#include <QTimer>

namespace {

// A command that always answers, whatever its step did.
template<typename Step> OwnCommands::Handler answering(Step step)
{
    return [step] {
        step();
        return true;
    };
}

// Re-runs the main window's creature-view change so the list shows the copy just made; without a
// main window nothing happens.
void requeryCreatureList()
{
    if (formMain)
        formMain->cmbBeingViewChange();
}

} // namespace

void MainCommands::Install()
{
    // Later calls return at once, so each command is installed a single time.
    static bool installed = false;
    if (installed)
        return;
    installed = true;

    OwnCommands::Install(QStringLiteral("ActionNextCreature"), answering(&MainOperations::NextCreature));
    OwnCommands::Install(QStringLiteral("ActionCreatureDone"), answering(&MainOperations::CreatureDone));
    OwnCommands::Install(QStringLiteral("ActionNewRound"), answering(&MainOperations::AskNewRound));
    OwnCommands::Install(QStringLiteral("ActionFirstRound"), answering(&MainOperations::AskFirstRound));
    OwnCommands::Install(QStringLiteral("RepeatAction"), answering(&MainOperations::RepeatAction));
    // Both damage commands run the same operation and differ only in its flag.
    OwnCommands::Install(
        QStringLiteral("EnterDamage"), answering([] { MainOperations::EnterDamage(false); }));
    OwnCommands::Install(
        QStringLiteral("EnterDamageSame"), answering([] { MainOperations::EnterDamage(true); }));
    OwnCommands::Install(QStringLiteral("ClearAllActions"), answering(&MainOperations::AskClearAllActions));

    // Builds a handler that asks the manager to refresh the named view, at once when now is true.
    // The view names are string literals, so the captured pointer stays valid for the whole run.
    auto refresh = [](const char *view, bool now) {
        return answering([view, now] {
            if (manager)
                manager->RequestRefresh(QLatin1String(view), now);
        });
    };
    OwnCommands::Install(QStringLiteral("UpdateCreatureListNow"), refresh("CreatureList", true));
    OwnCommands::Install(QStringLiteral("UpdateBattleMap"), refresh("BattleMap", false));
    OwnCommands::Install(QStringLiteral("BeingRefresh"), answering(&MainOperations::RefreshCreatureTables));

    // These three are installed without the answering wrapper, so their false reaches the caller
    // as "not accessible".
    OwnCommands::Install(QStringLiteral("CreatAddCopy"), &MainCommands::CreatAddCopy);
    OwnCommands::Install(QStringLiteral("AdvGen"), &MainCommands::AdvGen);
    OwnCommands::Install(QStringLiteral("MapBattle"), &MainCommands::MapBattle);
}

bool MainCommands::CanShow(const QString &className)
{
    return ScreenRegistry::isRegistered(className);
}

std::optional<int> MainCommands::RunModal(const QString &className)
{
    if (!CanShow(className))
        return std::nullopt;
    // QPointer becomes null if the screen is destroyed before its result is read, which both later
    // checks rely on.
    QPointer<QWidget> form = ScreenService::ShowScreen(className, false, false);
    if (!form)
        return std::nullopt;
    if (auto *dialog = qobject_cast<QDialog *>(form.data())) {
        // The dialog hook is offered the request, keyed by class name, before exec. If it answers,
        // the dialog never runs, and Ok maps to 1 and any other result to 0.
        const DialogRequest request { DialogKind::Window, dialog->windowTitle(), className, QString() };
        if (const auto answer = DialogHook::intercept(request))
            return answer->result == DialogResult::Ok ? 1 : 0;
        return dialog->exec() == QDialog::Accepted ? 1 : 0;
    }
    // A screen that is no dialog keeps its result in its ModalResult property.
    ScreenService::ActivateScreen(className);
    // A screen destroyed on activation gives 0.
    return form ? form->property("ModalResult").toInt() : 0;
}

bool MainCommands::CreatAddCopy()
{
    // With no open, non-empty creature table there is nothing to copy, yet the command still
    // counts as handled.
    if (!dmDb || !dmDb->tabBeing->Active() || dmDb->tabBeing->IsEmpty())
        return true;
    // The creature screen is shown, when it can be, before the copy is made.
    if (CanShow(QStringLiteral("TformCreatures")))
        ScreenService::ShowScreen(QStringLiteral("TformCreatures"), false, true);
    MainOperations::CopyCurrentCreature(*dmDb);
    requeryCreatureList();
    return true;
}

bool MainCommands::AdvGen()
{
    TDataSet *adventures = dmAccessDb ? dmAccessDb->dsAdventure->DataSet() : nullptr;
    if (!adventures || !dmDb || !CanShow(QStringLiteral("TformAddAdventure")))
        return false;
    // A blank adventure is appended before the dialog so the add-adventure screen fills it. On
    // anything but OK it is cancelled, unless the dataset is already back in browse state.
    adventures->Append();
    if (RunModal(QStringLiteral("TformAddAdventure")).value_or(0) != 1) {
        if (adventures->State() != TDataSetState::dsBrowse)
            adventures->Cancel();
        return true;
    }
    // The new adventure's ID is read before the append is posted, and the adventure is then made
    // current in the configuration record.
    const int id = dmDb->tabAdventure->FieldByName(QStringLiteral("ID"))->AsInteger();
    if (adventures->State() != TDataSetState::dsBrowse)
        adventures->Post();
    if (CanShow(QStringLiteral("TformAdventure")))
        ScreenService::ShowScreen(QStringLiteral("TformAdventure"), false, true);
    DbEnsureEditable editable(dmDb->tabConfig);
    dmDb->tabConfig->FieldByName(QStringLiteral("CurrentAdventure"))->SetAsInteger(id);
    return true;
}

bool MainCommands::MapBattle()
{
    if (!CanShow(QStringLiteral("TformMap")))
        return false;
    // StartBattleMap gets whatever ShowScreen returned, null included, and then does nothing.
    StartBattleMap(ScreenService::ShowScreen(QStringLiteral("TformMap"), true, true));
    return true;
}

void MainCommands::StartBattleMap(QWidget *map)
{
    // Each time it is shown: a map closed stops its timer, and its marks, halo and zoom all wait on it.
    if (!map)
        return;
    // The manager hears of the opened map first; without a battle-map screen, no reload or timer
    // starts.
    if (manager)
        manager->BattleMapOpened();
    if (EncounterServices::BattleMapScreen *battleMap = EncounterServices::BattleMap()) {
        battleMap->RequestReload();
        battleMap->StartTimer();
    }
}
