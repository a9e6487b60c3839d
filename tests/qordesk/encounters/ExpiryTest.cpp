// Timed conditions against the game clock on the starter campaign: which have ended, and removing them
// with one recalculation of each creature that lost one.

#include "StarterProgram.h"
#include "TestFolders.h"

#include "platform/db/TQuery.h"
#include "qordesk/core/data/NewDatabase.h"
#include "qordesk/core/records/RecalcMarks.h"
#include "qordesk/core/records/RecalcQueue.h"
#include "qordesk/core/services/ProgramStartup.h"
#include "qordesk/core/records/CreatureRecords.h"
#include "qordesk/core/services/GameClock.h"
#include "qordesk/encounters/ExpiredConditions.h"

#include <gtest/gtest.h>

#include <csignal>
#include <stdexcept>

namespace {

// Tests for timed conditions on the starter campaign. Each test clears beingConditions and
// captures the game clock's current time once, so every inserted condition and every
// ExpiredConditions::List cut-off share one reference. Conditions are built with ExpireTime in
// clock days, which is why seconds are divided by 86400. List gives the conditions that have
// ended, each ticked for removal. Process deletes the ticked ones, then recalculates each affected
// creature once and restores the current creature. EndingQueue stands in for the recalculation
// queue so that a run ends partway through, and the last such test checks that a later start
// finishes the work.
class ExpiryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        program = std::make_unique<StarterProgram>(TestFolders::sourceFolder(), TestFolders::programFolder());
        ASSERT_TRUE(program->error.isEmpty()) << program->error.toStdString();
        now = GameClock::Time();
        // Removes the starter's own conditions so that List sees only the rows each test inserts.
        program->data().ExecSQL(QStringLiteral("delete from beingConditions"));
    }

    // A condition of the creature ending `after` seconds from now (negative: already past).
    qint64 addCondition(int creature, const QString &name, double after, const QString &duration = "3")
    {
        // Expiry holds the start time and ExpireTime the end. For example, -3 * 3600 seconds gives
        // now - 0.125 days. An infinite `after` stores a null end, which makes a condition with no
        // time limit.
        program->data().ExecSQL(
            QStringLiteral("insert into beingConditions (BeingID, Src, SrcID, Name, Duration, Active, Expiry, "
                           "ExpireTime) values (:being, 'Condition', 0, :name, :duration, 1, :now, :end)"),
            { { "being", creature }, { "name", name }, { "duration", duration }, { "now", now },
                { "end", after == qInf() ? QVariant() : QVariant(GameClock::Normalised(now + after / 86400)) } });
        TQuery query;
        query.SetDatabase(program->data().db);
        // The largest rowid is that of the row just inserted, so a test can delete it later by
        // this value.
        query.SetSQL(QStringLiteral("select max(rowid) as r from beingConditions"));
        query.Open();
        return query.FieldByName(QStringLiteral("r"))->Value().toLongLong();
    }
    QStringList remaining()
    {
        TQuery query;
        query.SetDatabase(program->data().db);
        // Ordered by rowid, so the names come back in insertion order.
        query.SetSQL(QStringLiteral("select Name from beingConditions order by rowid"));
        query.Open();
        QStringList names;
        for (query.First(); !query.Eof(); query.Next())
            names.append(query.Fields().at(0)->AsString());
        return names;
    }

    // The creature, recalculated, gets a Blinded condition that ends now, which lowers its armour class:
    // armour is its class before, the creature is current and its figures count the condition.
    void blind(int creature, int &armour)
    {
        ASSERT_TRUE(program->makeCurrent(creature));
        // Recalculating before the insert gives the armour class without the condition, for later
        // comparison.
        program->recalculateCurrent(creature);
        armour = program->stored(QStringLiteral("AC")).toInt();
        program->data().ExecSQL(
            QStringLiteral("insert into beingConditions (BeingID, Src, SrcID, Name, Duration, Active, Expiry, "
                           "ExpireTime, Modifiers) values (:being, 'Condition', 0, 'Blinded', '1', 1, :now, :now, "
                           "'D:1:1:3:3:AC:5:-2:true:Add:true:Blinded:true:::untyped::AC = AC + (-2);')"),
            { { "being", creature }, { "now", now } });
        // The table is refreshed so that the recalculation sees the inserted row.
        program->data().tabBeingCond->Refresh();
        program->recalculateCurrent(creature);
        ASSERT_LT(program->stored(QStringLiteral("AC")).toInt(), armour);
    }

    std::unique_ptr<StarterProgram> program;
    double now = 0;
};

TEST_F(ExpiryTest, ListsTheConditionsWhoseEndHasComeUnlessExempt)
{
    // An end equal to now counts as ended.
    addCondition(2001, QStringLiteral("Ends now"), 0);
    addCondition(2001, QStringLiteral("Ended"), -3 * 3600);
    // One second ahead has not ended yet.
    addCondition(2001, QStringLiteral("Ends soon"), 1);
    // A Duration of "N/A" exempts the condition even though its end has passed.
    addCondition(2001, QStringLiteral("Exempt"), -60, QStringLiteral("N/A"));
    addCondition(2001, QStringLiteral("Untimed"), qInf());
    // A condition for a missing creature is still listed, with an empty creature name.
    addCondition(999999, QStringLiteral("Orphan"), -6);
    const QList<ExpiredCondition> listed = ExpiredConditions::List(program->data(), now);
    QStringList names;
    for (const ExpiredCondition &c : listed)
        names.append(c.name + u'/' + c.creatureName);
    // The name of the record tabBeing currently points at is expected to be creature 2001's.
    const QString first = program->data().tabBeing->FieldByName(QStringLiteral("Name"))->AsString();
    EXPECT_EQ(names, (QStringList { QStringLiteral("Ends now/") + first, QStringLiteral("Ended/") + first,
                         QStringLiteral("Orphan/") }));
    for (const ExpiredCondition &c : listed)
        EXPECT_TRUE(c.remove) << "listed ticked";
}

TEST_F(ExpiryTest, ProcessRemovesTheTickedSkipsTheVanishedAndRecalculatesEachCreatureOnce)
{
    // 2002 is made current first, so the test can check that Process restores it.
    ASSERT_TRUE(program->makeCurrent(2002));
    addCondition(2001, QStringLiteral("Shaken"), -6);
    addCondition(2001, QStringLiteral("Dazed"), -6);
    const qint64 vanishing = addCondition(2003, QStringLiteral("Stunned"), -6);
    addCondition(2004, QStringLiteral("Kept"), -6);
    QList<ExpiredCondition> listed = ExpiredConditions::List(program->data(), now);
    ASSERT_EQ(listed.size(), 4);
    // The fourth entry, Kept for 2004, is unticked.
    listed[3].remove = false;
    // Deleted elsewhere while the list was open.
    program->data().ExecSQL(QStringLiteral("delete from beingConditions where rowid = :r"), { { "r", vanishing } });
    const ExpiredConditions::Outcome outcome = ExpiredConditions::Process(program->data(), listed);
    EXPECT_EQ(outcome.removed, 2);
    EXPECT_EQ(outcome.skipped, 1);
    // 2001 lost two conditions but is recalculated once. 2003's condition had already vanished, so
    // 2003 is not recalculated.
    EXPECT_EQ(outcome.recalculated, QList<int> { 2001 });
    EXPECT_EQ(remaining(), QStringList { QStringLiteral("Kept") });
    EXPECT_EQ(program->data().Creatures().CurrentCreatureId(), 2002) << "the current creature comes back";
    EXPECT_TRUE(program->scriptErrors.empty());

    // Nothing ticked: nothing goes, nobody is recalculated.
    listed = ExpiredConditions::List(program->data(), now);
    // Only Kept remains, and it comes back ticked, so it is unticked again.
    listed[0].remove = false;
    const ExpiredConditions::Outcome none = ExpiredConditions::Process(program->data(), listed);
    EXPECT_EQ(none.removed, 0);
    EXPECT_TRUE(none.recalculated.isEmpty());
}

TEST_F(ExpiryTest, ARemovedConditionNoLongerCountsInTheCreaturesFigures)
{
    int armour = 0;
    ASSERT_NO_FATAL_FAILURE(blind(2001, armour));
    ExpiredConditions::Process(program->data(), ExpiredConditions::List(program->data(), now));
    // tabBeing is refreshed so that stored() reads the armour class the recalculation wrote.
    program->data().tabBeing->Refresh();
    EXPECT_EQ(program->stored(QStringLiteral("AC")).toInt(), armour);
}

// A queue whose recalculation never comes: the run ends there, by an exception on its way or killed.
class EndingQueue : public RecalcQueue
{
public:
    explicit EndingQueue(bool kill)
        : m_kill(kill)
    {
    }
    void Recalculate(int) override
    {
        // The killed case ends the process with no chance to clean up. The other case throws out
        // of Process.
        if (m_kill)
            raise(SIGKILL);
        throw std::runtime_error("the recalculation failed");
    }

private:
    bool m_kill;
};

TEST_F(ExpiryTest, ARunEndedBeforeTheRecalculationIsFinishedByTheNextStart)
{
    // This is done before the runs, so the pending marks checked at the end are only those the
    // ended runs leave behind.
    NewDatabase::markStarterRecalculated(*program->data().db);
    for (const bool killed : { false, true }) {
        SCOPED_TRACE(killed ? "killed" : "ended by an exception");
        int armour = 0;
        ASSERT_NO_FATAL_FAILURE(blind(2001, armour));
        const int blinded = program->stored(QStringLiteral("AC")).toInt();
        const auto process = [&] {
            EndingQueue ending(killed);
            RecalcQueue::Install(&ending);
            ExpiredConditions::Process(program->data(), ExpiredConditions::List(program->data(), now));
        };
        if (killed) {
            ASSERT_TRUE(program->runKilled(process));
        } else {
            EXPECT_THROW(process(), std::runtime_error);
            // After the exception, the program's own queue is put back before restarting.
            RecalcQueue::Install(&program->queue());
            program->restart();
        }
        ASSERT_TRUE(program->error.isEmpty()) << program->error.toStdString();
        EXPECT_TRUE(remaining().isEmpty()) << "the condition's removal was committed";
        ASSERT_TRUE(program->makeCurrent(2001));
        // Removing the condition was committed before the recalculation, so the stored armour
        // class still includes the penalty.
        EXPECT_EQ(program->stored(QStringLiteral("AC")).toInt(), blinded) << "as the ended run left it";
        // The campaign recalculation on starting finishes the interrupted work and leaves no marks
        // pending.
        ProgramStartup::RecalculateNewCampaign();
        ASSERT_TRUE(program->makeCurrent(2001));
        EXPECT_EQ(program->stored(QStringLiteral("AC")).toInt(), armour);
        EXPECT_TRUE(RecalcMarks::Pending(*program->data().db).isEmpty());
    }
    EXPECT_TRUE(program->scriptErrors.empty());
}

TEST(ExpiryFiguresTest, RoundsSinceTheReferenceAreCutToHundredths)
{
    // 33 seconds are 5.5 six-second rounds, and 1 second is 0.1666…, which is cut down to 0.16
    // rather than rounded.
    EXPECT_DOUBLE_EQ(ExpiredConditions::RoundsSince(36526.0, 36526.0 + 33 / 86400.0), 5.5);
    EXPECT_DOUBLE_EQ(ExpiredConditions::RoundsSince(36526.0, 36526.0 + 1.0 / 86400), 0.16);
    // A reference 60 seconds after the time gives -10 rounds.
    EXPECT_DOUBLE_EQ(ExpiredConditions::RoundsSince(36526.0 + 60 / 86400.0, 36526.0), -10.0);
}

} // namespace
