// Record-ID counters: the user's window, the cache, the write-through to the configuration record, and
// no ID handed out twice across a restart or a process killed mid-run.

#include "GameDatabaseFixture.h"

#include "platform/db/EDatabaseError.h"
#include "platform/db/TField.h"
#include "platform/db/TTable.h"

#include <csignal>
#include <set>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Builds on GameDatabaseFixture, whose gameData holds the counters. The helpers below give every
// test the same ways to open, reopen, write and read the configuration record.
class RecordIdCountersTest : public GameDatabaseFixture
{
protected:
    // SetIdBase follows openModules on every start, so the base does not outlive a restart and
    // each restart passes it again. 100000 is the base the expected IDs below count from.
    void start(int idBase = 100000)
    {
        openModules();
        gameData->SetIdBase(idBase);
    }
    // Closing before reopening is what writes a run's cached counters back into the stored record.
    void restart(int idBase = 100000)
    {
        closeModules();
        start(idBase);
    }
    // Goes through tabConfig with Edit and Post rather than SetID, so only the stored record
    // changes and the counter cache is not told of the value.
    void storeCounter(const QString &name, int value)
    {
        TTable *config = gameData->tabConfig;
        config->Edit();
        config->FieldByName(name)->SetAsInteger(value);
        config->Post();
    }
    // The counter as the database holds it, read by a table of its own rather than from the cache.
    int storedCounter(const QString &name)
    {
        // A separate TTable on the same database re-reads the row, so a value held only in
        // gameData's cache or in tabConfig's buffer would not show here.
        TTable config;
        config.SetDatabase(gameData->db);
        config.SetTableName(QStringLiteral("config"));
        config.Open();
        return config.FieldByName(name)->AsInteger();
    }
};

TEST_F(RecordIdCountersTest, IdsStayInTheUsersWindow)
{
    // Each case stores a counter, optionally caches another with SetID, then expects IDs in order.
    // With base 100000, a stored 149999 yields 150000 and then wraps to 100000. A stored 150000 or
    // 99 restarts at the base.
    struct Case
    {
        const char *what;
        int idBase;
        int stored;
        int cached; // 0: nothing cached
        QList<int> expected;
    };
    const Case cases[] = {
        { "a fresh counter starts at the base", 100000, 0, 0, { 100000, 100001 } },
        { "the starter counter", 100000, 100000, 0, { 100001, 100002 } },
        { "a counter above the window restarts at the base", 100000, 150000, 0, { 100000 } },
        { "a counter below the window starts at the base", 100000, 99, 0, { 100000 } },
        { "the window's last ID, then its first", 100000, 149999, 0, { 150000, 100000 } },
        { "a cached counter inside the window goes on from there", 100000, 100000, 120000, { 120001 } },
        { "another user's window", 300000, 100005, 0, { 300000, 300001 } },
    };
    // The loop restarts at each case, and restart closes before it opens, so the modules are
    // opened once first.
    start();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Restarting first: leaving a run writes its cached counters back.
        restart(c.idBase);
        // Stored after the restart, so the write-back of the previous case's cache cannot
        // overwrite it.
        storeCounter(QStringLiteral("idFeat"), c.stored);
        // With 100000 stored and 120000 cached, the expected 120001 shows that NextID goes on from
        // the cache, not from the stored value.
        if (c.cached)
            gameData->SetID(QStringLiteral("idFeat"), c.cached);
        for (int expected : c.expected)
            EXPECT_EQ(gameData->NextID(QStringLiteral("idFeat")), expected);
    }
}

// Neither NextID nor SetID waits for a close: storedCounter sees each value at once. After SetID
// to 123456, NextID leaves 123457 in the record.
TEST_F(RecordIdCountersTest, EachIdIsWrittenThroughWhenHandedOut)
{
    start();
    const int id = gameData->NextID(QStringLiteral("idBeing"));
    EXPECT_EQ(storedCounter(QStringLiteral("idBeing")), id);
    gameData->SetID(QStringLiteral("idBeing"), 123456);
    EXPECT_EQ(storedCounter(QStringLiteral("idBeing")), 123456);
    EXPECT_EQ(gameData->NextID(QStringLiteral("idBeing")), 123457);
    // Refresh makes tabConfig re-read the row, so the check sees the database rather than what the
    // table last read.
    gameData->tabConfig->Refresh();
    EXPECT_EQ(gameData->tabConfig->FieldByName(QStringLiteral("idBeing"))->AsInteger(), 123457);
}

// Both spellings advance one counter, and the cache keeps a single line under the first spelling
// used, as name=value.
TEST_F(RecordIdCountersTest, TwoSpellingsShareOneCounter)
{
    start();
    const int first = gameData->NextID(QStringLiteral("idSpell"));
    EXPECT_EQ(gameData->NextID(QStringLiteral("IdSpell")), first + 1);
    EXPECT_EQ(gameData->counters().cacheLines(), QStringList { QStringLiteral("idSpell=%1").arg(first + 1) });
}

// Each counter, fresh from the database, hands out 100001, as in the starter-counter case where
// 100000 is stored under base 100000.
TEST_F(RecordIdCountersTest, AllThirteenCountersAreKept)
{
    start();
    for (const char *name : { "idBeing", "idRace", "idFeat", "idSkill", "idSpell", "idCondition",
             "idClassMisc", "idItem", "idMapItem", "idAbilities", "idEncyc", "idRaceItem", "idSpellUse" })
        EXPECT_EQ(gameData->NextID(QString::fromUtf8(name)), 100001) << name;
}

// makeModules without opening leaves the configuration closed. NextID then gives 0 for a known
// name and for an empty one, and caches nothing.
TEST_F(RecordIdCountersTest, NothingIsCountedWhileTheConfigurationIsClosed)
{
    makeModules();
    gameData->SetIdBase(100000);
    EXPECT_EQ(gameData->NextID(QStringLiteral("idBeing")), 0);
    EXPECT_EQ(gameData->NextID(QString()), 0);
    EXPECT_TRUE(gameData->counters().cacheLines().isEmpty());
}

// The thrown EDatabaseError must name the counter. Afterwards no cache line exists and tabConfig
// is in browse state, so no edit is left open on the record.
TEST_F(RecordIdCountersTest, AnUnknownCounterIsRefusedAndNothingWritten)
{
    start();
    try {
        gameData->NextID(QStringLiteral("idNothing"));
        ADD_FAILURE() << "an unknown counter gave an ID";
    } catch (const EDatabaseError &error) {
        EXPECT_TRUE(error.message().contains(QStringLiteral("idNothing"))) << error.message().toStdString();
    }
    EXPECT_TRUE(gameData->counters().cacheLines().isEmpty());
    EXPECT_EQ(gameData->tabConfig->State(), TDataSetState::dsBrowse);
}

TEST_F(RecordIdCountersTest, ARestartGoesOnAfterTheLastId)
{
    start();
    int last = 0;
    for (int i = 0; i < 3; ++i)
        last = gameData->NextID(QStringLiteral("idBeing"));
    restart();
    EXPECT_EQ(gameData->NextID(QStringLiteral("idBeing")), last + 1);
}

// A child process hands out five IDs, sends each through a pipe and kills itself with SIGKILL. The
// parent then opens the same database and expects five new IDs, all above the child's highest.
TEST_F(RecordIdCountersTest, NoIdIsHandedOutTwiceAfterAProcessIsKilled)
{
    openModules(); // the database exists before the run that is killed
    closeModules();
    int channel[2];
    ASSERT_EQ(pipe(channel), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(channel[0]);
        start();
        for (int i = 0; i < 5; ++i) {
            const int id = gameData->NextID(QStringLiteral("idBeing"));
            if (write(channel[1], &id, sizeof id) != sizeof id)
                _exit(2);
        }
        raise(SIGKILL); // no write-back, no destructor
        _exit(3);
    }
    // The parent drops its write end so that read returns end of file once the child is gone;
    // otherwise the loop would wait on its own open end.
    close(channel[1]);
    std::set<int> handedOut;
    int id = 0;
    while (read(channel[0], &id, sizeof id) == sizeof id)
        handedOut.insert(id);
    close(channel[0]);
    int status = 0;
    waitpid(child, &status, 0);
    // A signal, not _exit(2) or _exit(3), shows the child reached SIGKILL after its writes.
    ASSERT_TRUE(WIFSIGNALED(status));
    ASSERT_EQ(handedOut.size(), 5u);

    // The modules were closed before the fork, so the parent starts on whatever the killed run
    // left in the database.
    start();
    for (int i = 0; i < 5; ++i) {
        const int next = gameData->NextID(QStringLiteral("idBeing"));
        EXPECT_EQ(handedOut.count(next), 0u) << next;
        // rbegin is the highest ID handed out, since std::set keeps its elements sorted.
        EXPECT_GT(next, *handedOut.rbegin());
    }
}

} // namespace
