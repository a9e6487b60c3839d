/*
 * Reads the current creature's rule options by running the option-listing script and parsing its
 * text, and writes the edited list back as one generated script. After writing, it flags the
 * creature's stats and attacks for recalculation.
 */
#include "qordesk/encounters/ActionOptions.h"

#include "qordesk/core/data/TdmDb.h"
#include "qordesk/core/records/CreatureRecords.h"
#include "qordesk/core/records/RecalcQueue.h"
#include "qordesk/core/services/QORmanager.h"
#include "qordesk/encounters/ActionScripts.h"

QList<CreatureOption> ActionOptions::Load()
{
    QVariant lines;
    if (!manager || !manager->RunScript(ActionScripts::CreatureOptions, &lines))
        return {};
    QList<CreatureOption> options = CreatureOptionLines::Parse(lines.toString());
    CreatureOptionLines::TakeLimits(options);
    return options;
}

QStringList ActionOptions::Update(QList<CreatureOption> &options)
{
    // Without a database the creature is 0, so Update writes nothing and refuses nothing.
    const int creature = dmDb ? dmDb->Creatures().CurrentCreatureId() : 0;
    if (!manager || creature <= 0)
        return {};
    const CreatureOptionLines::Written written = CreatureOptionLines::WriteScript(options, creature);
    // An empty script means there is nothing to write, so no script runs and no recalculation is
    // flagged.
    if (!written.script.isEmpty()) {
        manager->RunScript(written.script);
        RecalcQueue::Program().SetFlags(creature, CreatModFlags::mfStats | CreatModFlags::mfAttacks, true);
    }
    return written.refused;
}
