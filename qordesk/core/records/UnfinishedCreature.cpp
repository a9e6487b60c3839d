/*
 * Keeps the ID of the creature being made as one key in the program folder's settings file, and at
 * the next start deletes that creature when the key is still there. Each call opens the settings
 * file afresh, so no state is held between calls; RemoveLeftOver reads the folder from the opened
 * database.
 */
#include "qordesk/core/records/UnfinishedCreature.h"

#include "platform/sys/SettingsStore.h"
#include "qordesk/core/data/TdmDb.h"
#include "qordesk/core/records/CreatureRecords.h"
#include "qordesk/core/services/DebugLog.h"

namespace {

const QString noteKey = QStringLiteral("Wizard/CreatureInMaking");

} // namespace

void UnfinishedCreature::Note(const QString &programFolder, int creatureId)
{
    SettingsStore settings(SettingsStore::filePathIn(programFolder));
    settings.setValue(noteKey, creatureId);
    // Written at once: the note is for a run that may not end normally.
    settings.sync();
}

void UnfinishedCreature::Clear(const QString &programFolder)
{
    SettingsStore settings(SettingsStore::filePathIn(programFolder));
    if (!settings.contains(noteKey))
        return;
    settings.remove(noteKey);
    settings.sync();
}

int UnfinishedCreature::RemoveLeftOver(TdmDb &data)
{
    SettingsStore settings(SettingsStore::filePathIn(data.ProgramFolder()));
    if (!settings.contains(noteKey))
        return 0;
    bool ok = false;
    const int creatureId = settings.value(noteKey).toInt(&ok);
    // A value that is not a positive integer, or a creature that cannot be removed, still leads to
    // the note being removed below, so a bad note is cleared after one start.
    const bool removed = ok && creatureId > 0 && data.Creatures().RemoveCreature(creatureId);
    if (removed)
        WriteDebugLog(
            QStringLiteral("Removed creature %1, left unfinished by the last run's wizard").arg(creatureId));
    settings.remove(noteKey);
    settings.sync();
    // The removed creature's ID, or 0 when nothing was removed, even though a note was found and
    // cleared.
    return removed ? creatureId : 0;
}
