/*
 * Checks how RefreshFlags turns named refresh requests into calls on its Views. RecordingViews
 * logs the name of each call, so each test compares the logged order. A request made now runs at
 * once; one made later stays pending until Perform. The creature step leads each run while
 * AutoBeingUpdate is on. The tests change the global flags ListRefreshEnabled, BulkCreatureAdd and
 * AutoBeingUpdate to reach the guarded paths.
 */
#include "qordesk/core/services/RefreshFlags.h"
#include "qordesk/core/script/ScriptFlags.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

// Records which views were refreshed, in order.
class RecordingViews : public RefreshFlags::Views
{
public:
    void UpdateCurrentCreature() override { done << QStringLiteral("Creature"); }
    void RequeryEncounterLists() override { done << QStringLiteral("EncounterList"); }
    void UpdateCreatureList() override { done << QStringLiteral("CreatureList"); }
    void ReloadBattleMap() override { done << QStringLiteral("BattleMap"); }
    QStringList done;
};

class RefreshFlagsTest : public ::testing::Test
{
protected:
    // These are the defaults the other tests assume. TearDown runs even when a failed assertion
    // ends a test early, so no test leaves a guard changed.
    void TearDown() override
    {
        ListRefreshEnabled = true;
        BulkCreatureAdd = false;
        AutoBeingUpdate = true;
    }
    RecordingViews views;
    // views is declared before flags, so it is built first and destroyed after the RefreshFlags
    // that refers to it.
    RefreshFlags flags { views };
};

TEST_F(RefreshFlagsTest, RequestNowPerformsAtOnce)
{
    flags.Request(QStringLiteral("BattleMap"), true);
    EXPECT_EQ(views.done, QStringList({ "Creature", "BattleMap" }));
    EXPECT_FALSE(flags.IsPending(QStringLiteral("BattleMap")));
}

TEST_F(RefreshFlagsTest, RequestLaterWaitsForTheNextTick)
{
    flags.Request(QStringLiteral("EncounterList"), false);
    EXPECT_TRUE(views.done.isEmpty());
    // The encounter list takes the creature list with it.
    EXPECT_TRUE(flags.IsPending(QStringLiteral("EncounterList")));
    EXPECT_TRUE(flags.IsPending(QStringLiteral("CreatureList")));

    // Perform with an empty name handles the pending flags: the creature step first, then the
    // encounter list, then the creature list it brought along.
    flags.Perform(QString());
    EXPECT_EQ(views.done, QStringList({ "Creature", "EncounterList", "CreatureList" }));
    EXPECT_FALSE(flags.IsPending(QStringLiteral("EncounterList")));
    EXPECT_FALSE(flags.IsPending(QStringLiteral("CreatureList")));

    views.done.clear();
    // Nothing is pending now, yet Perform still runs the creature step.
    flags.Perform(QString());
    EXPECT_EQ(views.done, QStringList({ "Creature" }));
}

TEST_F(RefreshFlagsTest, NamesAreExact)
{
    // The lowercase spelling matches no flag name, so nothing is raised and only the creature step
    // runs.
    flags.Request(QStringLiteral("creaturelist"), true);
    for (const QString &name : RefreshFlags::Names())
        EXPECT_FALSE(flags.IsPending(name)) << name.toStdString();
    EXPECT_EQ(views.done, QStringList({ "Creature" }));
}

TEST_F(RefreshFlagsTest, GuardedRefreshStaysPendingUntilItsGuardIsBack)
{
    struct Case
    {
        const char *name;
        bool *guard;
        bool blocking;
    };
    // ListRefreshEnabled blocks a list refresh when false, and BulkCreatureAdd blocks one when
    // true. Each case requests the refresh while it is blocked, then lifts the guard and expects
    // Perform to run it.
    const Case cases[] = {
        { "CreatureList", &ListRefreshEnabled, false },
        { "EncounterList", &ListRefreshEnabled, false },
        { "CreatureList", &BulkCreatureAdd, true },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        views.done.clear();
        *c.guard = c.blocking;
        flags.Request(QString::fromLatin1(c.name), true);
        EXPECT_FALSE(views.done.contains(QString::fromLatin1(c.name)));
        EXPECT_TRUE(flags.IsPending(QString::fromLatin1(c.name)));

        *c.guard = !c.blocking;
        flags.Perform(QString());
        EXPECT_TRUE(views.done.contains(QString::fromLatin1(c.name)));
        EXPECT_FALSE(flags.IsPending(QString::fromLatin1(c.name)));
    }
}

TEST_F(RefreshFlagsTest, CreatureStepFollowsAutomaticUpdates)
{
    AutoBeingUpdate = false;
    // With automatic updates off, even an immediate request calls no view.
    flags.Request(QStringLiteral("Creature"), true);
    EXPECT_TRUE(views.done.isEmpty());
    // Taken down even when nothing was updated.
    EXPECT_FALSE(flags.IsPending(QStringLiteral("Creature")));
}

TEST_F(RefreshFlagsTest, CreatureScreenIsOnlyTakenDown)
{
    flags.Request(QStringLiteral("CreatureScreen"), false);
    EXPECT_TRUE(flags.IsPending(QStringLiteral("CreatureScreen")));
    flags.Perform(QString());
    EXPECT_FALSE(flags.IsPending(QStringLiteral("CreatureScreen")));
    EXPECT_EQ(views.done, QStringList({ "Creature" }));
}

} // namespace
