/*
 * Carries out the encounter set-up dialog's choices and fills the add-creatures window from its
 * generator. Run shows the dialog modally and calls Apply only on Ok. Apply drives the encounter
 * window, the main window and the creature list options by calling their own click and change
 * handlers, as their controls would. GenerateList clears the add-creatures grid, runs its generate
 * step and shows the window.
 */
#include "qordesk/encounters/screens/EncounterSetup.h"

#include "qordesk/creatures/screens/TformCreatureListOptions.h"
#include "qordesk/encounters/screens/EncounterScreens.h"
#include "qordesk/encounters/screens/TformAddCreaturesGrid.h"
#include "qordesk/encounters/screens/TformEncounterStart.h"
#include "qordesk/encounters/screens/TformGenEncounter.h"
#include "qordesk/shell/ScreenService.h"
#include "qordesk/shell/TformMain.h"
#include "qorparts/QorTemplGrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>

namespace {

// The creature list's view "In Encounter".
constexpr int inEncounterView = 6;

// Returns null when the screen is missing or is not an encounter start window.
TformEncounterStart *showEncounterWindow()
{
    return qobject_cast<TformEncounterStart *>(
        ScreenService::ShowScreen(QStringLiteral("TformEncounterStart"), false, true));
}

} // namespace

void EncounterSetup::Run()
{
    TformGenEncounter dialog;
    // On Ok, Apply has already shown the encounter window; the call below shows it again either
    // way.
    if (EncounterScreens::RunModal(dialog) == 1)
        Apply(dialog);
    showEncounterWindow();
}

void EncounterSetup::Apply(const TformGenEncounter &dialog)
{
    TformEncounterStart *window = showEncounterWindow();
    // One remove handler serves both sides; the button passed tells it which side to clear.
    if (window && dialog.chkClearEncOpponents->isChecked())
        window->butRemoveAllClick(window->butRemoveAllAnt);
    if (window && dialog.chkClearEncPlayers->isChecked())
        window->butRemoveAllClick(window->butRemoveAllPlayer);
    if (formMain && dialog.chkInGame->isChecked())
        formMain->menuModeInGameClick();
    // The options screen is made without being shown when it does not exist yet. If it still does
    // not exist, the remaining choices are skipped.
    if (!formCreatureListOptions)
        ScreenService::ShowScreen(QStringLiteral("TformCreatureListOptions"), false, false);
    TformCreatureListOptions *options = formCreatureListOptions;
    if (!options)
        return;
    // View 6 is set only when the list holds at least seven entries; a shorter list leaves the
    // view unchanged.
    if (dialog.chkSetCreatureList->isChecked() && options->cmbBeingView->count() > inEncounterView) {
        options->cmbBeingView->setCurrentIndex(inEncounterView);
        options->cmbBeingViewChange();
    }
    options->chkEncStat->setChecked(dialog.chkDisplayInEncounter->isChecked());
    options->chkPartyStat->setChecked(dialog.chkPartyStatus->isChecked());
    options->chkInit->setChecked(dialog.chkCreatureListInit->isChecked());
    // Both initiative boxes follow the same dialog check.
    options->chkInitModifiers->setChecked(dialog.chkCreatureListInit->isChecked());
    // The options are applied as if "Done" had been pressed.
    options->butDoneClick();
}

void EncounterSetup::GenerateList()
{
    auto *window = qobject_cast<TformAddCreaturesGrid *>(
        ScreenService::ShowScreen(QStringLiteral("TformAddCreaturesGrid"), false, false));
    if (!window)
        return;
    // The rows are set to zero before generating, so the window holds only the new roll.
    window->grid->SetRows(0);
    window->butGenerateClick();
    // The first call only makes or finds the window; this call shows it with its last flag set.
    ScreenService::ShowScreen(QStringLiteral("TformAddCreaturesGrid"), false, true);
}
