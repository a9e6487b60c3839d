/*
 * Checks that a ProgramContext, while it exists, is what the program-wide pointers dmDb,
 * scriptHost, manager, dbCreature and dmAccessDb point at, and that it owns the program's
 * recalculation queue. When the context is destroyed, the pointers are null again and the
 * recording queue is back in place. GameDatabaseFixture supplies the temporary program folder.
 */
#include "qordesk/core/services/ProgramContext.h"

#include "GameDatabaseFixture.h"
#include "qordesk/core/data/TdmAccessDb.h"
#include "qordesk/core/records/CreatModListManager.h"

namespace {

class ProgramContextTest : public GameDatabaseFixture
{
};

TEST_F(ProgramContextTest, NamesPointIntoItWhileItLives)
{
    {
        ProgramContext context(folder.path());
        EXPECT_EQ(dmDb, &context.GameData());
        EXPECT_EQ(scriptHost, &context.Scripts());
        EXPECT_EQ(manager, &context.Manager());
        EXPECT_EQ(dbCreature, &context.CreatureData());
        EXPECT_EQ(dmAccessDb, &context.SharedSources());
        EXPECT_EQ(&RecalcQueue::Program(), &context.RecalculationQueue());
        // The data module serves the context's script engines.
        EXPECT_EQ(context.GameData().script2, &context.Scripts().script2);
        // Building the context does not connect the game database.
        EXPECT_FALSE(context.GameData().db->Connected());
    }
    EXPECT_EQ(dmAccessDb, nullptr);
    EXPECT_EQ(dbCreature, nullptr);
    EXPECT_EQ(manager, nullptr);
    EXPECT_EQ(scriptHost, nullptr);
    EXPECT_EQ(dmDb, nullptr);
    EXPECT_EQ(dynamic_cast<CreatModListManager *>(&RecalcQueue::Program()), nullptr)
        << "the recording queue is back once the program's is gone";
}

} // namespace
