#include "qordesk/creatures/CreatureTextImport.h"
#include "qordesk/creatures/CreatureRecalculation.h"
#include "qordesk/core/records/RaceSizeAndSpeed.h"
#include "qordesk/creatures/StatBlockParser.h"
#include "qordesk/creatures/StatBlockWriter.h"

#include "platform/db/TField.h"
#include "platform/sys/OneLineText.h"
#include "qordesk/core/data/DbEnsureEditable.h"
#include "qordesk/core/data/DenyAutoBeingUpdate.h"
#include "qordesk/core/data/TdbCreature.h"
#include "qordesk/core/data/TdmDb.h"
#include "qordesk/core/data/WriteRecord.h"
#include "qordesk/core/records/CreatureRecords.h"
#include "qordesk/core/records/RecalcQueue.h"
#include "qordesk/core/script/HostDialogs.h"
#include "qordesk/core/script/HostFunctions.h"
#include "qordesk/core/script/ScriptHost.h"
#include "qordesk/core/services/CreatureServices.h"
#include "qordesk/core/services/QORmanager.h"
#include "qordesk/core/services/RefreshFlags.h"
#include "qorparts/data/QorTable.h"

#include <QLocale>
#include <QScopeGuard>
#include <limits>

namespace {

CreatureTextImport::Completion &completion()
{
    static CreatureTextImport::Completion installed;
    return installed;
}

CreatureTextImport::Outcome lastOutcome;
CreatureTextImport::Progress progressHook;
// The game master's conditions review was open when the running import began.
bool reviewLeftAlone = false;

// The feat and skill tables' order before the last import; empty before the first.
QString rememberedFeatIndex;
QString rememberedSkillIndex;

const QString statblockUpdate = QStringLiteral("StatblockUpdate");
// The creature list's view while creatures are added in bulk.
const int bulkAddView = 5;

QString BlockPlace(const StatBlock &block)
{
    return QStringLiteral("%1 (line %2)")
        .arg(block.name.isEmpty() ? QStringLiteral("a block") : block.name.left(60))
        .arg(block.line);
}

// Each creature's work is timed on its own: a text of thousands of short blocks is no runaway script.
void StartScriptLimitsAgain()
{
    if (scriptHost) {
        scriptHost->script2.StartTimeLimitAgain();
        scriptHost->script.StartTimeLimitAgain();
    }
}

// A creature's rule script stopped by the script limits stops the run the import is part of.
bool ScriptStopped()
{
    // An engine not running may hold a stop asked while it was idle; it is for its next run, not this one.
    const auto stopped = [](const TDCScripter &engine) { return engine.Running() && engine.StopRequested(); };
    return scriptHost && (stopped(scriptHost->script2) || stopped(scriptHost->script));
}

TField *BeingField(const char *name)
{
    return dmDb->tabBeing->FieldByName(QLatin1String(name));
}

// The configuration names the creature being completed, so the windows that show the current creature
// (the conditions review among them) name the one whose rows they show. The creature table does not
// follow it while the import runs.
void NameAsCurrent(const QVariant &creatureId)
{
    TTable *config = dmDb->tabConfig;
    TField *current = config->Active() && !config->IsEmpty()
        ? config->FieldByName(QStringLiteral("CurrentCreature"))
        : nullptr;
    if (current && current->Value() != creatureId)
        WriteRecord(*config, [current, &creatureId] { current->SetValue(creatureId); });
}

// The block's hit points are the creature's total: its dice are set so that the recalculated total
// comes out at the block's figure.
void MatchHitPoints(int creatureId, int hitPoints)
{
    const int difference = hitPoints - BeingField("Hp")->AsInteger();
    if (hitPoints <= 0 || difference == 0)
        return;
    BeingField("HP_base")->SetAsInteger(qMax(1, BeingField("HP_base")->AsInteger() + difference));
    CreatureRecalculation::Recalculate(creatureId, CreatModFlags::mfAll);
}

// The figures the program works out from what it could import, where the block says otherwise (gear or
// rules it could not import): the game master is told rather than left with other figures unawares.
void ReportDifferences(const StatBlock &block, QStringList &notes)
{
    QStringList differences;
    const int armourClass = BeingField("AC")->AsInteger();
    if (block.armourClass && *block.armourClass != armourClass)
        differences.append(QStringLiteral("AC %1 (the block gives %2)").arg(armourClass).arg(*block.armourClass));
    // Hit points the dice cannot come to (a Constitution bonus above the block's total, say).
    const int hitPoints = BeingField("Hp")->AsInteger();
    if (block.hitPoints && *block.hitPoints != hitPoints)
        differences.append(QStringLiteral("HP %1 (the block gives %2)").arg(hitPoints).arg(*block.hitPoints));
    const double rating = BeingField("CR")->AsFloat();
    if (block.challengeRating && !qFuzzyCompare(1 + *block.challengeRating, 1 + rating))
        differences.append(QStringLiteral("CR %1 (the block gives %2)").arg(rating).arg(*block.challengeRating));
    if (!differences.isEmpty())
        notes.append(QStringLiteral("%1 was imported with %2.").arg(block.name.left(60), differences.join(QStringLiteral(" and "))));
}

} // namespace

void CreatureTextImport::Install(Completion completer)
{
    completion() = std::move(completer);
    HostFunctions::InstallCreatureImport(
        &CreatureTextImport::AddCreatures, &CreatureTextImport::UpdateCreature);
}

void CreatureTextImport::WithRememberedIndexes(const std::function<void()> &work)
{
    TTable *feats = dmDb->tabFeats;
    TTable *skills = dmDb->tabSkills;
    const QString featIndex = feats->IndexFieldNames();
    const QString skillIndex = skills->IndexFieldNames();
    const auto restore = qScopeGuard([&] {
        feats->SetIndexFieldNames(featIndex);
        skills->SetIndexFieldNames(skillIndex);
    });
    if (!rememberedFeatIndex.isEmpty())
        feats->SetIndexFieldNames(rememberedFeatIndex);
    if (!rememberedSkillIndex.isEmpty())
        skills->SetIndexFieldNames(rememberedSkillIndex);
    work();
}

bool CreatureTextImport::TakeFromRace(bool *copied)
{
    if (copied)
        *copied = false;
    TTable *races = dmDb->tabRace;
    // The creature's own race, wherever the race table stands.
    const int raceId = BeingField("race_id")->AsInteger();
    const bool raceFound = raceId > 0 && races->Locate(QStringLiteral("ID"), raceId);
    const bool characterRace
        = raceFound && races->FieldByName(QStringLiteral("IsCharacterRace"))->AsBoolean();
    DbEnsureEditable editable(dmDb->tabBeing);
    BeingField("IsPureCharacter")->SetValue(characterRace);
    // A block that names no size or speed (the add-creatures rows name neither) leaves the race's.
    if (raceFound)
        RaceSizeAndSpeed::Copy(dmDb->tabBeing, races, RaceSizeAndSpeed::Keep::OwnFigures);
    if (raceFound && BeingField("Str_Base")->AsInteger() == 0 && BeingField("Wis_Base")->AsInteger() == 0
        && BeingField("Dex_Base")->AsInteger() == 0) {
        static const std::pair<const char *, const char *> bases[]
            = { { "Str_Base", "str_base" }, { "Dex_base", "dex_base" }, { "Con_base", "con_base" },
                  { "Intel_base", "intel_base" }, { "Wis_Base", "wis_base" }, { "Cha_Base", "cha_base" } };
        // A race without scores of its own (the character races) gives 10 in each, as the creature
        // wizard's racial average does; its adjustments count on top. A 0 is a nonability and stays.
        for (const auto &[own, race] : bases) {
            TField *score = races->FieldByName(QLatin1String(race));
            if (score->IsNull() || score->AsString().trimmed().isEmpty())
                BeingField(own)->SetAsInteger(10);
            else
                BeingField(own)->SetValue(score->Value());
        }
        if (copied)
            *copied = true;
    }
    return characterRace;
}

void CreatureTextImport::CompleteCurrentCreature()
{
    if (!dmDb)
        return;
    const int creatureId = dmDb->Creatures().CurrentCreatureId();
    if (creatureId <= 0)
        return;
    TakeFromRace();
    WithRememberedIndexes([creatureId] {
        CreatureRecalculation::Recalculate(creatureId, CreatModFlags::mfAll);
        if (BeingField("HP_Base")->AsInteger() == 0)
            CreatureRecalculation::RerollCurrentHitPoints();
    });
}

bool CreatureTextImport::BringsUpConditionsReview()
{
    return !reviewLeftAlone;
}

void CreatureTextImport::UpdateCreature()
{
    if (completion())
        completion()();
    else
        CompleteCurrentCreature();
}

void CreatureTextImport::ImportBlocks(const QString &text)
{
    // Each line's fields become one-line names: a control or direction character would hide part of one.
    const StatBlockText parsed = StatBlockParser::Parse(OneLineText::CleanedLines(text));
    // What the rules lack and what came out otherwise is told once, after the last block: a message a
    // name would ask for each of thousands of names.
    QStringList notes;
    const auto tell = [&notes] {
        if (!notes.isEmpty())
            HostDialogs::Message(StatBlockWriter::NotesMessage(notes));
    };
    // The blocks left out are told in their place among the others.
    qsizetype nextSkipped = 0;
    const auto noteSkippedBefore = [&](int line) {
        for (; nextSkipped < parsed.skipped.size() && parsed.skipped.at(nextSkipped).line < line;
             ++nextSkipped) {
            const StatBlockSkipped &skipped = parsed.skipped.at(nextSkipped);
            notes.append(QStringLiteral("%1 (line %2) was not imported: %3")
                             .arg(skipped.name.isEmpty() ? QStringLiteral("A block") : skipped.name.left(60))
                             .arg(skipped.line)
                             .arg(skipped.reason));
        }
    };
    lastOutcome = Outcome();
    lastOutcome.notImported = int(parsed.skipped.size());
    lastOutcome.blocks = int(parsed.blocks.size());
    const StatBlock *current = nullptr;
    try {
        int number = 0;
        for (const StatBlock &block : parsed.blocks) {
            current = &block;
            if (progressHook && !progressHook(++number, lastOutcome.blocks)) {
                lastOutcome.endedAt = BlockPlace(block);
                lastOutcome.stoppedByUser = true;
                break;
            }
            StartScriptLimitsAgain();
            noteSkippedBefore(block.line);
            const int creatureId = StatBlockWriter::Write(block, notes);
            if (creatureId <= 0) {
                ++lastOutcome.notImported;
                continue;
            }
            ++lastOutcome.imported;
            NameAsCurrent(creatureId);
            // Completed in edit state and posted at the end; a failure on the way cancels the edit.
            DbEnsureEditable editing(dmDb->tabBeing);
            UpdateCreature();
            if (block.hitPoints)
                MatchHitPoints(creatureId, *block.hitPoints);
            ReportDifferences(block, notes);
            if (manager)
                manager->RunScript(QStringLiteral("g_reAddCreature();"));
            if (ScriptStopped()) {
                lastOutcome.endedAt = BlockPlace(block);
                break;
            }
        }
    } catch (...) {
        if (current)
            lastOutcome.endedAt = BlockPlace(*current);
        if (progressHook)
            progressHook(0, lastOutcome.blocks);
        tell();
        throw;
    }
    if (progressHook)
        progressHook(0, lastOutcome.blocks);
    if (lastOutcome.endedAt.isEmpty())
        noteSkippedBefore(std::numeric_limits<int>::max());
    tell();
}

const CreatureTextImport::Outcome &CreatureTextImport::LastOutcome()
{
    return lastOutcome;
}

void CreatureTextImport::SetProgress(Progress progress)
{
    progressHook = std::move(progress);
}

QString CreatureTextImport::OutcomeText()
{
    const Outcome &outcome = lastOutcome;
    if (!outcome.endedAt.isEmpty()) {
        const QString stored
            = QStringLiteral("stored %1 of %2 creature(s).").arg(outcome.imported).arg(outcome.blocks);
        return QStringLiteral("Import stopped %1 %2: %3")
            .arg(outcome.stoppedByUser ? QStringLiteral("before") : QStringLiteral("at"), outcome.endedAt,
                stored);
    }
    if (outcome.notImported > 0)
        return QStringLiteral("Import Completed: %1 creature(s) imported, %2 block(s) left out.")
            .arg(outcome.imported)
            .arg(outcome.notImported);
    return QStringLiteral("Import Completed.");
}

qsizetype CreatureTextImport::maxTextChars = 8 * 1024 * 1024;
qsizetype CreatureTextImport::maxNames = 400'000;

QString CreatureTextImport::TooLarge(const QString &text)
{
    const QLocale english(QLocale::English);
    const QString inParts = QStringLiteral("Nothing was imported: import the text in parts.");
    if (text.size() > maxTextChars)
        return QStringLiteral(
            "The text has %1 characters; the creature text import takes at most %2 at once. %3")
            .arg(
                english.toString(qlonglong(text.size())), english.toString(qlonglong(maxTextChars)), inParts);
    // The items of the lists are parted by commas.
    if (const qsizetype names = text.count(u',') + 1; names > maxNames)
        return QStringLiteral(
            "The text lists about %1 names; the creature text import takes at most %2 at once. %3")
            .arg(english.toString(qlonglong(names)), english.toString(qlonglong(maxNames)), inParts);
    return QString();
}

void CreatureTextImport::AddCreatures(const QString &text)
{
    lastOutcome = Outcome();
    if (!dmDb || !dbCreature || !dmDb->tabBeing->Active())
        return;
    if (const QString refused = TooLarge(text); !refused.isEmpty()) {
        HostDialogs::Message(refused);
        return;
    }
    DenyAutoBeingUpdate noCreatureUpdates;
    BulkCreatureAdd = true;
    const bool statblockUpdateWas = manager && manager->GetOption(statblockUpdate).toBool();
    if (manager)
        manager->SetOption(statblockUpdate, true);

    TTable *being = dmDb->tabBeing;
    TDataSource *beingMaster = being->MasterSource();
    being->SetMasterSource(nullptr);
    const QVariant currentCreature = dmDb->tabConfig->Active() && !dmDb->tabConfig->IsEmpty()
        ? dmDb->tabConfig->FieldByName(QStringLiteral("CurrentCreature"))->Value()
        : QVariant();
    const int listView = dmDb->Creatures().CreatureListView;
    // Completing a creature shows its conditions review; one the import brought up goes with it, as it
    // would otherwise name whichever creature is current afterwards. One the game master has open stays as it
    // is.
    const CreatureServices::ConditionsScreen *reviewBefore = CreatureServices::Conditions();
    const bool reviewWasOpen = reviewBefore && reviewBefore->Open();
    reviewLeftAlone = reviewWasOpen;
    if (manager)
        manager->SetCreatureListView(bulkAddView);

    TTable *feats = dmDb->tabFeats;
    TTable *skills = dmDb->tabSkills;
    rememberedFeatIndex = feats->IndexFieldNames();
    rememberedSkillIndex = skills->IndexFieldNames();
    feats->SetIndexFieldNames(QStringLiteral("Name"));
    skills->SetIndexFieldNames(QStringLiteral("Name"));

    const auto restore = qScopeGuard([&] {
        feats->SetIndexFieldNames(rememberedFeatIndex);
        skills->SetIndexFieldNames(rememberedSkillIndex);
        if (being->State() != TDataSetState::dsBrowse && being->State() != TDataSetState::dsInactive)
            being->Cancel();
        // The creature current before the import is current again.
        if (currentCreature.isValid()) {
            try {
                NameAsCurrent(currentCreature);
            } catch (const std::exception &) {
                // Put back as far as it goes: the import's own error is the one the caller hears of.
            }
        }
        being->SetMasterSource(beingMaster);
        if (!reviewWasOpen)
            if (CreatureServices::ConditionsScreen *review = CreatureServices::Conditions(); review && review->Shown())
                review->HideWindow();
        reviewLeftAlone = false;
        if (manager) {
            manager->SetCreatureListView(listView);
            if (!statblockUpdateWas)
                manager->SetOption(statblockUpdate, false);
        }
        BulkCreatureAdd = false;
    });
    ImportBlocks(text);
}
