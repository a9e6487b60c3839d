/*
 * Runs the start-up steps after the splash, then the repairs made once a campaign's data is open,
 * all against the global data module, creature module and manager. AfterSplash initialises the
 * manager, orders data sets by the schema, loads core actions, builds scripts and sets
 * ScriptReady. The later steps recalculate creatures only when ScriptReady is true. Recalculate is
 * the shared path: it forces the StatblockUpdate option on, makes each given creature current in
 * turn, then restores the option and the creature that was current. Errors in the repair steps are
 * written to the debug log, and start-up carries on.
 */
#include "qordesk/core/services/ProgramStartup.h"

#include "platform/db/TDatabase.h"
#include "platform/db/TField.h"
#include "platform/db/TQuery.h"
#include "platform/db/TTable.h"
#include "qordesk/core/data/DbEnsureEditable.h"
#include "qordesk/core/data/NewDatabase.h"
#include "qordesk/core/data/RuleDataCompletion.h"
#include "qordesk/core/data/StarterRules.h"
#include "qordesk/core/data/TdbCreature.h"
#include "qordesk/core/data/TdmDb.h"
#include "qordesk/core/records/CreatureRecords.h"
#include "qordesk/core/records/RaceSizeAndSpeed.h"
#include "qordesk/core/records/RecalcMarks.h"
#include "qordesk/core/records/RecalcQueue.h"
#include "qordesk/core/records/UnfinishedAttacks.h"
#include "qordesk/core/script/ScriptAssembly.h"
#include "qordesk/core/script/ScriptErrorReporter.h"
#include "qordesk/core/script/ScriptFlags.h"
#include "qordesk/core/script/ScriptObjects.h"
#include "qordesk/core/services/CreatureServices.h"
#include "qordesk/core/services/DebugLog.h"
#include "qordesk/core/services/ProgramFrame.h"
#include "qordesk/core/services/QORmanager.h"
#include "qorparts/data/QorTable.h"
#include "qorparts/data/QroDS.h"

#include <QDir>
#include <QHash>

#include <algorithm>

namespace {

// An attack an earlier run added but never gave a weapon (it ended while the weapon was being chosen).
void removeUnfinishedAttacks()
{
    try {
        // Nothing is logged when no attacks were removed. A failure is logged and does not stop
        // start-up.
        if (const int removed = UnfinishedAttacks::RemoveLeftOver(*dmDb->db))
            WriteDebugLog(QStringLiteral("Removed %1 attacks that an earlier run had left without a weapon")
                              .arg(removed));
    } catch (const std::exception &e) {
        WriteDebugLog(QStringLiteral("Unfinished attacks were not removed: %1").arg(QString::fromUtf8(e.what())));
    }
}

} // namespace

bool ProgramStartup::AfterSplash(const QStringList &schemaOrder, const WindowSteps &window)
{
    // Without a manager, or when its initialisation fails, none of the later steps run.
    if (!manager || !manager->mainInit(false))
        return false;
    OrderDataSetsBySchema(schemaOrder);
    WriteDebugLog(QStringLiteral("updateCoreActions"));
    manager->LoadCoreActions();
    WriteDebugLog(QStringLiteral("formMain script registration"));
    // Each window step runs only when it is set, so a program without windows can leave them all
    // empty.
    if (window.exposeToScripts)
        window.exposeToScripts();
    // The creature list starts on its first view, as if the user had chosen it in its options window.
    // mainInit has chosen the current view, which at the start is the first: the list is not asked twice.
    if (CreatureServices::ListOptionsScreen *options = CreatureServices::ListOptions()) {
        // The view is switched only when another one is chosen. The core actions are then loaded
        // again either way.
        if (options->ChosenView() != 0)
            options->SelectView(0);
        manager->LoadCoreActions();
    }
    // Goes online only when the config table's Netwrk_Server field is true.
    if (window.goOnline && dmDb->tabConfig->FieldByName(QStringLiteral("Netwrk_Server"))->AsBoolean())
        window.goOnline();
    const bool scriptsLoaded = BuildScripts(manager->WorkingDir());
    if (window.followAdventure)
        window.followAdventure();
    // Scripts that did not load stay not ready; the user was told when they failed.
    ScriptReady = scriptsLoaded;
    removeUnfinishedAttacks();
    // Reopening the creature table makes it read its rows as they stand after the steps above.
    dmDb->tabBeing->Close();
    dmDb->tabBeing->Open();
    return true;
}

void ProgramStartup::RecalculateNewCampaign()
{
    // Requires scripts that loaded and a connected database; otherwise nothing is recalculated.
    if (!ScriptReady || !dmDb || !dmDb->db->Connected())
        return;
    try {
        if (NewDatabase::starterRecalculationPending(*dmDb->db)) {
            RecalculateEveryCreature();
            // Marked only after the recalculation returns, so one that throws is tried again at
            // the next start.
            NewDatabase::markStarterRecalculated(*dmDb->db);
        }
        const ScriptErrorReporter::Batch batch;
        if (const int finished = RecalcMarks::Finish(*dmDb))
            WriteDebugLog(
                QStringLiteral("Recalculated %1 creatures that an earlier run had left marked").arg(finished));
    } catch (const std::exception &e) {
        WriteDebugLog(QStringLiteral("The new campaign's figures were not all worked out: %1")
                          .arg(QString::fromUtf8(e.what())));
    }
}

void ProgramStartup::RecalculateEveryCreature()
{
    QList<int> ids;
    {
        TQuery query;
        query.SetDatabase(dmDb->db);
        // The IDs are collected, and the query is closed at the end of the block, before any
        // creature is made current.
        query.SetSQL(QStringLiteral("select ID from being order by ID"));
        query.Open();
        for (query.First(); !query.Eof(); query.Next())
            ids.append(query.FieldByName(QStringLiteral("ID"))->AsInteger());
    }
    WriteDebugLog(QStringLiteral("Recalculating the %1 creatures of the new campaign").arg(ids.size()));
    Recalculate(ids);
}

void ProgramStartup::Recalculate(const QList<int> &ids)
{
    // A value of 0 or less means no creature was current, and none is restored afterwards.
    const int current = dmDb->Creatures().CurrentCreatureId();
    const QString statBlock = QStringLiteral("StatblockUpdate");
    const QVariant keptOption = manager->GetOption(statBlock);
    // Forced on so that every creature's stat block is rewritten. The kept value is restored after
    // the loop, even if it was empty.
    manager->SetOption(statBlock, true);
    // A failing rule line is shown once, not once per creature.
    ScriptErrorReporter::Batch batch;
    RecalcQueue &queue = RecalcQueue::Program();
    for (const int id : std::as_const(ids)) {
        // An ID that cannot be made current is skipped.
        if (!dmDb->SetCurrentCreature(id))
            continue;
        dmDb->tabBeing->Refresh();
        // Marks every part of the creature for recalculation before it runs.
        queue.SetFlags(id, CreatModFlags::mfAll, true);
        queue.Recalculate(id);
    }
    manager->SetOption(statBlock, keptOption);
    if (current > 0)
        dmDb->SetCurrentCreature(current);
}

QList<int> ProgramStartup::CompleteSizesAndSpeeds()
{
    // Returns nothing when a module is missing, the database is not connected, or the race lookup
    // is closed.
    if (!dmDb || !dbCreature || !dmDb->db->Connected() || !dbCreature->tabRaceLookup->Active())
        return {};
    QList<int> lacking;
    QList<int> completed;
    try {
        {
            TQuery query;
            query.SetDatabase(dmDb->db);
            query.SetSQL(QStringLiteral("select ID, size, Speed_base from being where race_id > 0 order by ID"));
            query.Open();
            // Only creatures with a race are checked. A blank size or a base speed of 0 or less
            // lists the creature: for example, size "" or Speed_base 0.
            for (query.First(); !query.Eof(); query.Next())
                if (query.FieldByName(QStringLiteral("size"))->AsString().trimmed().isEmpty()
                    || query.FieldByName(QStringLiteral("Speed_base"))->AsInteger() <= 0)
                    lacking.append(query.FieldByName(QStringLiteral("ID"))->AsInteger());
        }
        if (lacking.isEmpty())
            return {};
        const int current = dmDb->Creatures().CurrentCreatureId();
        TTable *being = dmDb->tabBeing;
        for (const int id : std::as_const(lacking)) {
            if (!dmDb->SetCurrentCreature(id))
                continue;
            being->Refresh();
            const QString size = being->FieldByName(QStringLiteral("size"))->AsString();
            const int speed = being->FieldByName(QStringLiteral("Speed_base"))->AsInteger();
            {
                DbEnsureEditable editable(being);
                RaceSizeAndSpeed::Copy(being, dbCreature->tabRaceLookup, RaceSizeAndSpeed::Keep::OwnFigures);
            }
            // Change is measured by comparing values before and after the copy. A creature whose
            // figures came out the same is not counted, even though it was edited.
            if (being->FieldByName(QStringLiteral("size"))->AsString() != size
                || being->FieldByName(QStringLiteral("Speed_base"))->AsInteger() != speed)
                completed.append(id);
        }
        if (current > 0)
            dmDb->SetCurrentCreature(current);
        WriteDebugLog(QStringLiteral("%1 creatures took their race's size and base speed").arg(completed.size()));
        // Completed creatures are recalculated only when scripts are ready, but they are returned
        // either way.
        if (ScriptReady && !completed.isEmpty())
            Recalculate(completed);
    } catch (const std::exception &e) {
        WriteDebugLog(QStringLiteral("The creatures' sizes and base speeds were not all completed: %1")
                          .arg(QString::fromUtf8(e.what())));
    }
    // After an error, the list still holds the creatures completed before it.
    return completed;
}

void ProgramStartup::CompleteRuleData()
{
    if (!dmDb || !dmDb->db->Connected())
        return;
    try {
        const RuleDataCompletion::Completed completed = RuleDataCompletion::Complete(
            *dmDb->db, StarterRules::folderBeside(QDir(dmDb->ProgramFolder()).filePath(QStringLiteral("schema"))));
        // When nothing was added, tables, actions and creatures are left as they are.
        if (completed.races.isEmpty() && completed.raceAdjustments.isEmpty() && completed.actions.isEmpty())
            return;
        // The race count includes race adjustments.
        WriteDebugLog(QStringLiteral("Completed %1 races and %2 core actions from the shipped rules")
                          .arg(completed.races.size() + completed.raceAdjustments.size())
                          .arg(completed.actions.size()));
        // Only browsing tables are refreshed. A closed table, one in edit, or a missing creature
        // lookup is skipped.
        for (TTable *table : { static_cast<TTable *>(dmDb->tabRace), static_cast<TTable *>(dmDb->tabActions),
                 dbCreature ? static_cast<TTable *>(dbCreature->tabRaceLookup) : nullptr })
            if (table && table->Active() && table->State() == TDataSetState::dsBrowse)
                table->Refresh();
        if (!completed.actions.isEmpty() && manager)
            manager->LoadCoreActions();
        // Only completed races, not race adjustments, lead to recalculation.
        if (!ScriptReady || completed.races.isEmpty())
            return;
        QList<int> creatures;
        TQuery query;
        query.SetDatabase(dmDb->db);
        for (const int race : completed.races) {
            // One query is reused, with the race as its parameter, for each completed race.
            TdmDb::SetQuery(&query, QStringLiteral("select ID from being where race_id = :race order by ID"),
                { { QStringLiteral("race"), race } });
            query.Open();
            for (query.First(); !query.Eof(); query.Next())
                creatures.append(query.FieldByName(QStringLiteral("ID"))->AsInteger());
        }
        Recalculate(creatures);
    } catch (const std::exception &e) {
        WriteDebugLog(QStringLiteral("The campaign's rule data was not completed: %1").arg(QString::fromUtf8(e.what())));
    }
}

void ProgramStartup::OrderDataSetsBySchema(const QStringList &tableNames)
{
    QHash<QString, unsigned> positions;
    unsigned position = 0;
    // The tree names some tables again under a later master; such a table keeps its first place.
    for (const QString &name : tableNames) {
        // A repeated name keeps its first place, but the position still advances. For example,
        // ["being", "item", "being"] gives being 0 and item 1.
        if (!positions.contains(name))
            positions.insert(name, position);
        ++position;
    }
    // Only QorTable entries are matched; others, and tables not in the list, keep the schemaOrder
    // they had.
    for (QroDS *entry : std::as_const(QroDS::datasetList)) {
        const auto *table = dynamic_cast<QorTable *>(entry->dataSet);
        if (!table)
            continue;
        // The name is lowercased and trimmed, and the text before the first dot is taken, so
        // "Being.db" becomes "being".
        const QString name = table->TableName().toLower().trimmed().section(u'.', 0, 0);
        const auto found = positions.constFind(name);
        if (found != positions.constEnd())
            entry->schemaOrder = *found;
    }
    // A stable sort, so data sets with equal schemaOrder keep their existing relative order.
    std::stable_sort(QroDS::datasetList.begin(), QroDS::datasetList.end(),
        [](const QroDS *a, const QroDS *b) { return a->schemaOrder < b->schemaOrder; });
}

bool ProgramStartup::BuildScripts(const QString &workingDir)
{
    if (!dmDb)
        return false;
    const bool loaded = ScriptAssembly::Load(*dmDb->script2, *dmDb->tabScripts, workingDir);
    // The creature module is registered for scripts whether or not the script library loaded.
    if (dbCreature)
        AddScriptObject(dbCreature, QStringLiteral("dbCreature"));
    return loaded;
}
