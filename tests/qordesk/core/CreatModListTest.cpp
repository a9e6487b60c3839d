// The recalculation queue: which rule scripts run for a creature's pending steps, in which order, and
// which bits stay, against a program that only records what it was asked.

#include "qordesk/core/records/CreatModListManager.h"
#include "qordesk/core/records/RecalcHost.h"

#include <functional>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace CreatModFlags;

namespace {

// All 32 bits set, so every step is pending.
constexpr quint32 mfAll = 0xFFFFFFFFu;
// The creature every test recalculates; its ID appears in the expected script texts below.
constexpr int creature = 501;

// A host that appends every call to scripts in call order, so tests compare whole sequences. The
// hooks onCollect and onScript let a test act on the queue while a pass is running.
class RecordingHost : public RecalcHost
{
public:
    void RunScript(const QString &text) override
    {
        scripts << text;
        if (onScript)
            onScript(text);
    }
    // Where the writes were grouped: the number of scripts run by then.
    void BeginWrites() override { writes << QStringLiteral("begin %1").arg(scripts.size()); }
    // The number of scripts run so far shows where in the call the commit came.
    void CommitWrites() override { writes << QStringLiteral("commit %1").arg(scripts.size()); }
    bool StatblockUpdateOption() override { return statblockOption; }
    bool StartingUp() override { return startingUp; }
    int CurrentCreatureId() override { return currentId; }
    QString CurrentStatBlock() override { return statBlock; }
    bool CreatureBeingEdited() override { return editing; }
    void EditCreature() override { ++edits; }
    // When attackPostFails is set it throws before logging, which stands for a failed post of the
    // attack tables in the middle of a pass.
    void PostAttackTables() override
    {
        if (attackPostFails)
            throw std::runtime_error("Key violation");
        scripts << QStringLiteral("<post attacks>");
    }
    // The selector is recorded before the onCollect hook runs, so a hook that marks bits cannot
    // change the selector already logged.
    void CollectModifiers(const QString &selector) override
    {
        selectors << selector;
        scripts << QStringLiteral("<collect modifiers>");
        if (onCollect)
            onCollect();
    }
    void RefreshItems() override { scripts << QStringLiteral("<refresh items>"); }

    QStringList scripts;
    QStringList writes;
    QStringList selectors;
    bool statblockOption = false;
    bool startingUp = false;
    int currentId = creature;
    QString statBlock = QStringLiteral("Aria, human fighter 3");
    bool editing = false;
    int edits = 0;
    bool attackPostFails = false;
    std::function<void()> onCollect;
    std::function<void(const QString &)> onScript;
};

class CreatModListTest : public ::testing::Test
{
protected:
    CreatModList &entry() { return queue.Find(creature); }
    // Marks the bits for the creature and recalculates it. It returns every script logged so far,
    // including those from earlier calls in the same test.
    QStringList recalculate(quint32 bits)
    {
        queue.SetFlags(creature, bits, true);
        queue.Recalculate(creature);
        return host.scripts;
    }

    RecordingHost host;
    // Declared after host, so it is built after the host it refers to and destroyed before it.
    CreatModListManager queue { host };
};

// The expected script texts are compared character for character. modsCreate and modsUpdate differ
// in the spacing inside getRecord as well as in their second line.
const QString current = QStringLiteral("global.Creatures.getCurrent();global.Creatures.updateCurrentToDb();");
const QString toDb = QStringLiteral("global.Creatures.updateCurrentToDb();");
const QString modsCreate = QStringLiteral("var c = global.Creatures.getRecord( 501 );\ng_modsCreate( c );\n");
const QString modsUpdate = QStringLiteral("var c = global.Creatures.getRecord(501);\nc.updateModifiers();\n");

TEST_F(CreatModListTest, ARaceChangeRunsItsFollowOnStepsInOnePass)
{
    // The collection marks the creature's stats for the sources it reads.
    host.onCollect = [this] { queue.SetFlags(creature, mfStats, true); };
    host.statblockOption = true;
    // The selector below is a single string built over the pass, with each step's sources appended
    // in order and repeats kept.
    const QStringList expected { current, "g_updateRaceFeatures();", "g_createClassDef();",
        "g_spellUpdate();", "g_updateItems();", "<collect modifiers>", modsCreate, modsUpdate, modsUpdate,
        "<post attacks>", "g_updt_CreatureAttacks();", "g_updateStatblock();", toDb, "<refresh items>" };
    EXPECT_EQ(recalculate(mfRace), expected);
    EXPECT_EQ(host.selectors,
        QStringList {
            ":RACE_AB:RACE:CLASS_FEATURES:ABILITIES:CLASS_FEATURES:ABILITIES:ITEMINST:ABILITIES:" });
    // No bits are left, and the modifier objects were created once (modsCreate), so none remain to
    // create.
    EXPECT_EQ(entry().Flags(), 0u);
    EXPECT_FALSE(entry().ModifiersToCreate());
}

TEST_F(CreatModListTest, EverythingClearsVariablesRunsTheStatBlockAndEndsWithNoBits)
{
    // The first script clears the creature's V_ variables, and the collection uses the single
    // selector ":ALL:" instead of one per step.
    const QStringList scripts = recalculate(mfAll);
    EXPECT_EQ(scripts.first(), "g_clearVars( global.Creatures.getRecord(\"501\"), \"V_\", NULL );");
    EXPECT_TRUE(scripts.contains("g_updateStatblock();"))
        << "a full update writes the block whatever the option";
    EXPECT_TRUE(scripts.contains("g_updateSkills( true );"));
    EXPECT_EQ(host.selectors, QStringList { ":ALL:" });
    EXPECT_EQ(entry().Flags(), 0u);
}

struct StatBlockCase
{
    const char *name;
    quint32 bits;
    bool option;
    QString statBlock;
    bool runs;
};

class StatBlockStep : public CreatModListTest, public ::testing::WithParamInterface<StatBlockCase>
{
};

// The block is written when the option allows it or the creature has none yet; a lone pending block
// that the option holds back starts no pass at all.
TEST_P(StatBlockStep, RunsOnlyWhenAllowed)
{
    const StatBlockCase &c = GetParam();
    host.statblockOption = c.option;
    host.statBlock = c.statBlock;
    const QStringList scripts = recalculate(c.bits);
    EXPECT_EQ(scripts.contains("g_updateStatblock();"), c.runs);
    EXPECT_EQ(entry().Flags(), c.runs ? 0u : mfStatBlock) << "a block not allowed stays pending";
}

// In "blankBlock" a stat block of only spaces and a line break counts as none yet, so it is
// written although the option is off. In "optionOff" the skills step runs but the block stays
// pending.
INSTANTIATE_TEST_SUITE_P(Cases, StatBlockStep,
    ::testing::Values(
        StatBlockCase { "loneBlockOptionOff", mfStatBlock, false, QStringLiteral("Aria"), false },
        StatBlockCase { "optionOff", mfSkills | mfStatBlock, false, QStringLiteral("Aria"), false },
        StatBlockCase { "optionOn", mfStatBlock, true, QStringLiteral("Aria"), true },
        StatBlockCase { "blankBlock", mfSkills | mfStatBlock, false, QStringLiteral("  \r\n"), true }),
    [](const auto &row) { return std::string(row.param.name); });

TEST_F(CreatModListTest, ALoneHeldBackBlockRunsNothing)
{
    // Not even the current-creature script runs, since the only pending bit is one the option
    // holds back.
    EXPECT_TRUE(recalculate(mfStatBlock).isEmpty());
}

TEST_F(CreatModListTest, FullSkillsWinOverPlainSkillsAndRunOnce)
{
    const QStringList scripts = recalculate(mfSkills | mfSkillsFull);
    EXPECT_EQ(scripts.count("g_updateSkills( true );"), 1);
    EXPECT_FALSE(scripts.contains("g_updateSkills( false );"));
    EXPECT_EQ(entry().Flags(), 0u);
}

// With current ID 0 the update script still runs, but the creation script does not, and
// ModifiersToCreate stays true so that a later pass with a real ID can create the objects.
TEST_F(CreatModListTest, ACreatureWithoutIdNeverMakesModifierObjects)
{
    host.currentId = 0;
    const QStringList scripts = recalculate(mfStats);
    EXPECT_FALSE(scripts.contains(modsCreate));
    EXPECT_TRUE(scripts.contains(modsUpdate));
    EXPECT_TRUE(entry().ModifiersToCreate());
}

TEST_F(CreatModListTest, NothingRunsWhileStartingAndTheBitsWait)
{
    // While starting up, Recalculate runs nothing and keeps the bits. A later call after startup
    // runs them.
    host.startingUp = true;
    EXPECT_TRUE(recalculate(mfRace | mfItems).isEmpty());
    EXPECT_EQ(entry().Flags(), mfRace | mfItems);
    host.startingUp = false;
    queue.Recalculate(creature);
    EXPECT_TRUE(host.scripts.contains("g_updateRaceFeatures();"));
}

TEST_F(CreatModListTest, ACreatureBeingEditedIsEditedAgainAfterEachPass)
{
    host.editing = true;
    recalculate(mfConditions);
    EXPECT_EQ(host.edits, 2) << "the pass with work and the empty pass that ends the call";
    // A conditions pass leaves a stat-block bit pending, which with the option off is not written.
    EXPECT_EQ(entry().Flags(), mfStatBlock) << "the block is not allowed with the option off";
}

TEST_F(CreatModListTest, BitsMarkedByAScriptDuringAPassRunInTheNext)
{
    int feats = 0;
    // Feats are marked only during the first collection, so the feats step runs once and the pass
    // count, seen from the current-creature script, is two.
    host.onCollect = [&] {
        if (feats++ == 0)
            queue.SetFlags(creature, mfFeats, true);
    };
    const QStringList scripts = recalculate(mfConditions);
    EXPECT_EQ(scripts.count("g_updateFeats();"), 1);
    EXPECT_EQ(scripts.count(current), 2);
}

TEST_F(CreatModListTest, AnUpdateAScriptAsksForDuringAPassRunsInTheNext)
{
    // A rule script asks (setCreatureUpdated) for the creature's stats to be updated.
    const struct
    {
        const char *askedIn;
        int updates;
        int passes;
    } cases[] = {
        // After the stats step: a further pass updates them.
        { "g_updateStatblock();", 2, 2 },
        // Before it: the pass's own updates serve it, and no further pass runs.
        { "g_updateConditions();", 2, 1 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.askedIn);
        host.scripts.clear();
        host.statblockOption = true;
        bool asked = false;
        // The hook asks for an update once, when the named script runs, through the queue that
        // Program returns.
        host.onScript = [&](const QString &text) {
            if (text == QLatin1String(c.askedIn) && !asked) {
                asked = true;
                RecalcQueue::Program().MarkUpdated(creature);
            }
        };
        // Install makes RecalcQueue::Program reach this queue during the call; it is uninstalled
        // straight after so later code does not see it.
        RecalcQueue::Install(&queue);
        const QStringList scripts = recalculate(mfConditions | mfStatBlock);
        RecalcQueue::Install(nullptr);
        EXPECT_TRUE(asked);
        EXPECT_EQ(scripts.count(modsUpdate), c.updates);
        EXPECT_EQ(scripts.count(current), c.passes);
        EXPECT_EQ(entry().Flags(), 0u);
    }
}

// The nested Recalculate logs its own selector ":FEATS:" first, and the outer call still logs its
// full ":CONDITIONS:FEATS:" afterwards.
TEST_F(CreatModListTest, ACallNestedInAStepScriptKeepsTheOuterCallsSelector)
{
    // A rule script that updates the creature's modifiers recalculates it inside the running call.
    bool nested = false;
    host.onScript = [&](const QString &text) {
        if (text == "g_updateFeats();" && !nested) {
            nested = true;
            queue.Recalculate(creature);
        }
    };
    recalculate(mfConditions | mfFeats);
    EXPECT_EQ(host.selectors, (QStringList { ":FEATS:", ":CONDITIONS:FEATS:" }));
}

TEST_F(CreatModListTest, ScriptsThatMarkTheirCreatureInEveryPassDoNotLoopForever)
{
    // Every collection marks conditions again, so only the maxPasses cap ends the call.
    host.onCollect = [this] { queue.SetFlags(creature, mfConditions, true); };
    const QStringList scripts = recalculate(mfConditions);
    EXPECT_EQ(scripts.count("g_updateConditions();"), CreatModList::maxPasses);
    EXPECT_EQ(entry().Flags() & mfConditions, mfConditions) << "what is still pending stays marked";
}

// The exception reaches the caller. Feats, which ran before the post, are cleared, while the
// attacks bit stays set for a later call.
TEST_F(CreatModListTest, AFailedAttackPostKeepsTheStepsNotYetRun)
{
    host.attackPostFails = true;
    queue.SetFlags(creature, mfFeats, true);
    EXPECT_THROW(queue.Recalculate(creature), std::runtime_error);
    EXPECT_TRUE(host.scripts.contains("g_updateFeats();"));
    EXPECT_EQ(entry().Flags() & mfFeats, 0u);
    EXPECT_EQ(entry().Flags() & mfAttacks, mfAttacks);
}

TEST_F(CreatModListTest, TheWritesOfACallAreCommittedOnceAtItsEnd)
{
    struct Case
    {
        quint32 bits;
        bool attackPostFails;
    };
    // A failed post keeps what was written before it, as a commit per post did.
    for (const Case &c : { Case { mfAll, false }, Case { mfConditions, false }, Case { mfFeats, true } }) {
        // A fresh host and queue per case start the writes log empty. Whether or not the post
        // fails, the log holds one begin before the first script and one commit counting every
        // script.
        RecordingHost recording;
        recording.attackPostFails = c.attackPostFails;
        CreatModListManager calls { recording };
        calls.SetFlags(creature, c.bits, true);
        if (c.attackPostFails)
            EXPECT_THROW(calls.Recalculate(creature), std::runtime_error);
        else
            calls.Recalculate(creature);
        ASSERT_FALSE(recording.scripts.isEmpty());
        EXPECT_EQ(recording.writes,
            QStringList(
                { QStringLiteral("begin 0"), QStringLiteral("commit %1").arg(recording.scripts.size()) }))
            << c.bits;
    }
    RecordingHost starting;
    starting.startingUp = true;
    CreatModListManager waiting { starting };
    // While starting up no pass runs, so BeginWrites is never called either.
    waiting.SetFlags(creature, mfRace, true);
    waiting.Recalculate(creature);
    EXPECT_TRUE(starting.writes.isEmpty()) << "nothing runs, nothing is begun";
}

TEST_F(CreatModListTest, EntriesLiveForTheRunAndStartWithModifiersToCreate)
{
    // Find creates an entry on first use, with no bits and with modifiers to create.
    CreatModList &first = queue.Find(7);
    EXPECT_EQ(first.Flags(), 0u);
    EXPECT_TRUE(first.ModifiersToCreate());
    queue.Find(8);
    // Adding entry 8 does not move entry 7; the same reference is returned.
    EXPECT_EQ(&queue.Find(7), &first);
}

} // namespace
