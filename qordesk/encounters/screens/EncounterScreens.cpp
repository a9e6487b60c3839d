/*
 * Wires the encounter windows into the program and offers small helpers that those windows share.
 * Install registers the screen classes, named commands, the date editor, the expiry check, the
 * damage editor and the data-module callbacks, and a static flag keeps it to one run. RunModal
 * lets a dialog hook answer in place of the real dialog, running the same Ok step the dialog's
 * button would. checkExpiry is handed to the game clock and guards itself against re-entry with a
 * flag.
 */
#include "qordesk/encounters/screens/EncounterScreens.h"

#include "platform/db/TTable.h"
#include "platform/sys/DialogHook.h"
#include "platform/db/DayCount.h"
#include "platform/ui/TDBEdit.h"
#include "platform/ui/TDateTimePicker.h"
#include "qordesk/core/data/TdmDb.h"
#include "qordesk/core/records/CreatureRecords.h"
#include "qordesk/core/services/DamageEditing.h"
#include "qordesk/core/services/GameClock.h"
#include "qordesk/core/services/QORmanager.h"
#include "qordesk/core/services/MainOperations.h"
#include "qordesk/encounters/screens/EncounterSetup.h"
#include "qordesk/encounters/screens/TformAction.h"
#include "qordesk/encounters/screens/TformActionExecute.h"
#include "qordesk/encounters/screens/TformActionSelect.h"
#include "qordesk/encounters/screens/TformAddCreaturesGrid.h"
#include "qordesk/encounters/screens/TformApplyDamage.h"
#include "qordesk/encounters/screens/TformDateEdit.h"
#include "qordesk/encounters/screens/TformDice.h"
#include "qordesk/encounters/screens/TformEncounterStart.h"
#include "qordesk/encounters/screens/TformExpireList.h"
#include "qordesk/encounters/screens/TformExpiryUpdate.h"
#include "qordesk/encounters/screens/TformInitEdit.h"
#include "qordesk/encounters/screens/TformMap.h"
#include "qordesk/encounters/screens/TformTarget.h"
#include "qordesk/encounters/screens/TformTargetSelection.h"
#include "qordesk/shell/ActionList.h"
#include "qordesk/shell/OwnCommands.h"
#include "qordesk/shell/ScreenService.h"
#include "qordesk/shell/TformMain.h"

#include <QScopeGuard>

#include <cmath>

namespace {

// One expiry pass at a time: a clock set from inside a pass (a recalculation's script) waits for the next.
bool expiryPassRunning = false;

// Shows the expiry update screen and lists what has expired, then refreshes the expiry list if
// that list is open.
void checkExpiry()
{
    if (expiryPassRunning)
        return;
    expiryPassRunning = true;
    // The guard clears the flag on every exit, including an exception from a screen, so one failed
    // pass cannot block all later ones.
    const auto release = qScopeGuard([] { expiryPassRunning = false; });
    if (auto *update = qobject_cast<TformExpiryUpdate *>(
            ScreenService::ShowScreen(QStringLiteral("TformExpiryUpdate"), true, false)))
        update->ListExpired();
    if (formExpireList)
        formExpireList->ShowCurrentRows();
}

} // namespace

// When the hook answers, the dialog is never shown. A non-Ok answer returns 2 without running
// okStep; an Ok answer runs okStep (if one was given) and returns 1. Without a hook, Accepted
// gives 1 and any other exec result gives 2.
int EncounterScreens::RunModal(QDialog &dialog, const std::function<void()> &okStep)
{
    const DialogRequest request { DialogKind::Window, dialog.windowTitle(), dialog.metaObject()->className(),
        QString() };
    if (const auto answer = DialogHook::intercept(request)) {
        if (answer->result != DialogResult::Ok)
            return 2;
        if (okStep)
            okStep();
        return 1;
    }
    return dialog.exec() == QDialog::Accepted ? 1 : 2;
}

// The value is split with floor into a whole day and a fraction: 12.75 gives day 12 and 0.75.
// floor rather than truncation keeps the fraction non-negative for negative values: -1.25 gives
// day -2 and 0.75.
void EncounterScreens::ShowClock(TDateTimePicker *date, TDateTimePicker *time, double value)
{
    const double day = std::floor(value);
    date->SetDateTime(DayCount::toDateTime(day));
    time->SetDateTime(DayCount::toDateTime(value - day));
}

// actList is searched before menuActList, so a name held by both gives actList's action. The
// result is null when the main window is missing or neither list has the name.
QAction *EncounterScreens::MainAction(const char *name)
{
    if (!formMain)
        return nullptr;
    for (ActionList *list : { formMain->actList, formMain->menuActList })
        if (list)
            if (QAction *action = list->Action(QLatin1String(name)))
                return action;
    return nullptr;
}

// The edit is owned by the parent but added to no layout; the caller places it.
TDBEdit *EncounterScreens::FieldEdit(
    QWidget *parent, const char *name, TDataSource *source, const char *field, bool readOnly)
{
    auto *edit = new TDBEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->SetDataSource(source);
    edit->SetDataField(QLatin1String(field));
    edit->setReadOnly(readOnly);
    return edit;
}

void EncounterScreens::Install()
{
    // A repeated call does nothing, so callbacks and commands are never registered twice.
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    ScreenService::OfferClass<TformAction>();
    ScreenService::OfferClass<TformExpireList>();
    ScreenService::OfferClass<TformExpiryUpdate>();
    ScreenService::OfferClass<TformActionExecute>();
    MainOperations::InstallActionStarter(&TformActionExecute::StartCreatureAction);
    // Made now and never shown: the naming of a core action goes through it.
    TformActionSelect::Instance();
    ScreenService::OfferClass<TformMap>();
    ScreenService::OfferClass<TformTarget>();
    ScreenService::OfferClass<TformEncounterStart>();
    ScreenService::OfferClass<TformAddCreaturesGrid>();
    ScreenService::OfferClass<TformTargetSelection>();
    OwnCommands::Install(QStringLiteral("EncounterGen"), [] {
        EncounterSetup::Run();
        return true;
    });
    OwnCommands::Install(QStringLiteral("GenerateList"), [] {
        EncounterSetup::GenerateList();
        return true;
    });
    // The Ok step is the dialog's own butOkClick, so a hook's Ok answer stores the date just as
    // the button would.
    InstallDateEditor([](TField *field) {
        TformDateEdit dialog;
        dialog.SetField(field);
        RunModal(dialog, [&dialog] { dialog.butOkClick(); });
    });
    GameClock::InstallExpiryCheck(checkExpiry);
    OwnCommands::Install(QStringLiteral("PrefDice"), [] { return TformDice::Show() != nullptr; });
    DamageEditing::Install(&TformApplyDamage::ShowDamageEditor);
    // No Ok step is given here, so a hook's Ok answer returns 1 without the dialog doing anything.
    OwnCommands::Install(QStringLiteral("InitiativeEdit"), [] {
        TformInitEdit dialog;
        RunModal(dialog);
        return true;
    });
    // Both callbacks are set only if the database module exists when Install runs; a module made
    // later gets none, since Install never runs again.
    if (dmDb)
        dmDb->Creatures().actionWindowDataChange = [](TDataSource *, TField *) {
            if (formActionExecute)
                formActionExecute->dsDataChange();
        };
    if (dmDb)
        dmDb->Creatures().gameTimeChanged = [](double time) {
            if (formAction)
                formAction->ShowGameTime(time);
            if (formEncounterStart)
                formEncounterStart->ShowGameTime(time);
            if (formActionExecute)
                formActionExecute->ShowGameTime(time);
        };
}
