/*
 * Works the recalculation window's own handlers on the current creature as a user would. When
 * ShowScreen gives no such window, it falls back to the import's own completion step.
 */
#include "qordesk/creatures/screens/ImportedCreatureUpdate.h"

#include "qordesk/creatures/CreatureTextImport.h"
#include "qordesk/creatures/screens/TfrmCreatureUpdate.h"

#include "platform/db/TField.h"
#include "qordesk/core/data/TdmDb.h"
#include "qordesk/core/records/CreatureRecords.h"
#include "qordesk/shell/ScreenService.h"
#include "qorparts/data/QorTable.h"

#include <QCheckBox>
#include <QComboBox>

void ImportedCreatureUpdate::Run()
{
    if (!dmDb || dmDb->Creatures().CurrentCreatureId() <= 0)
        return;
    auto *screen = qobject_cast<TfrmCreatureUpdate *>(
        ScreenService::ShowScreen(QStringLiteral("TfrmCreatureUpdate"), false, false));
    if (!screen) {
        CreatureTextImport::CompleteCurrentCreature();
        return;
    }
    screen->chkForceAll->setChecked(true);
    screen->chkForceAllClick();
    screen->chkAll->setChecked(false);
    bool copied = false;
    const bool characterRace = CreatureTextImport::TakeFromRace(&copied);
    screen->cmbAbilitiesMethod->setCurrentText(
        characterRace ? QStringLiteral("1 - Roll as NPC") : QStringLiteral("0 - Use racial base"));
    // The re-roll box is set only when TakeFromRace reports that it copied from a race; otherwise
    // the box keeps its state.
    if (copied)
        screen->chkRerollAbilities->setChecked(characterRace);
    CreatureTextImport::WithRememberedIndexes([screen] {
        screen->butUpdateClick();
        // HP_Base still at 0 after the update means no hit points came through, so they are rolled
        // and then only the stat block step stays ticked.
        if (dmDb->tabBeing->FieldByName(QStringLiteral("HP_Base"))->AsInteger() == 0) {
            screen->butHProllClick();
            screen->SetAllChecks(false);
            screen->chkStatBlock->setChecked(true);
            screen->chkAll->setChecked(false);
        }
    });
}
