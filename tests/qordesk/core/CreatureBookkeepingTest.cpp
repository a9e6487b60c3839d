// The creature bookkeeping: change categories and the bits they mark, the creature list and the current
// creature, the recalculation bits of posted rows, and the record handlers of posts and conditions.

#include "CreatureRecordsFixture.h"

#include "platform/db/EDatabaseError.h"
#include "platform/db/RecordPositionGuard.h"
#include "platform/script/TDCScripter.h"
#include "qordesk/core/data/CreatureListQuery.h"
#include "qordesk/core/records/BngChanges.h"
#include "qordesk/core/records/ConditionTime.h"
#include "qordesk/core/records/CurrentCreatureKeeper.h"
#include "qordesk/core/records/RecordHandlers.h"
#include "qordesk/core/script/ScriptFlags.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>

#include <array>
#include <optional>

namespace {

using namespace CreatModFlags;

// --- Change categories ---

struct Processed
{
    // refreshes collects the names passed to the first callback, in order. markedNow ORs together
    // the bits passed to the second callback, and bits is what Process returns.
    QStringList refreshes;
    quint32 markedNow = 0;
    quint32 bits = 0;
};

// Runs Process with callbacks that write into a local Processed, which is returned by value.
Processed process(BngChanges &changes)
{
    Processed out;
    out.bits = changes.Process({ [&out](const QString &name) { out.refreshes.append(name); },
        [&out](quint32 bits) { out.markedNow |= bits; } });
    return out;
}

TEST(BngChangesTest, ChangedFieldsGiveTheBitsAndRefreshesOfTheirCategories)
{
    struct Case
    {
        const char *changed;
        quint32 bits;
        QStringList refreshes;
        quint32 markedNow;
    };
    // A category can act in three ways: by returning bits, by naming views to refresh, or by
    // marking bits at once. "Str" only marks mfSkillsFull at once, and "Hp" belongs to a category
    // that does none of these.
    const Case cases[] = {
        { "Hp", 0, {}, 0 }, // "health" acts on nothing
        { "Name", 0, { "CreatureList" }, 0 }, { "Init_Order", 0, { "CreatureList" }, 0 },
        { "race_id", mfRace, {}, 0 }, { "AttackSelected", mfAttacks, {}, 0 },
        { "Modifiers", mfModifiers, {}, 0 },
        { "InEncounter", 0, { "CreatureList", "BattleMap", "EncounterList" }, 0 },
        { "Str", 0, {}, mfSkillsFull }, { "Notes", mfStats, {}, 0 }, // in no category
    };
    const QStringList fields { "ID", "Name", "Hp", "Init_Order", "race_id", "AttackSelected", "Modifiers",
        "InEncounter", "Str", "Notes" };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.changed);
        BngChanges changes;
        // Field lists are comma-separated and matched without regard to case: "Race_ID,SubRace"
        // covers field race_id, and "str,dex" covers Str.
        for (const auto &[name, list] : { std::pair { "list", "name" }, std::pair { "health", "hp" },
                 std::pair { "init", "init_order" }, std::pair { "race", "Race_ID,SubRace" },
                 std::pair { "attacks", "attackselected" }, std::pair { "modifiers", "modifiers" },
                 std::pair { "encounter", "inencounter" }, std::pair { "abilities", "str,dex" } })
            ASSERT_TRUE(changes.AddCategory(QLatin1String(name), QLatin1String(list)));
        // Masks map field indexes to category bits. They must be built after the categories are
        // added and before fields are marked by index.
        changes.BuildMasks(fields);
        changes.MarkField(int(fields.indexOf(QLatin1String(c.changed))));
        const Processed out = process(changes);
        EXPECT_EQ(out.bits, c.bits);
        EXPECT_EQ(out.refreshes, c.refreshes);
        EXPECT_EQ(out.markedNow, c.markedNow);
    }
}

TEST(BngChangesTest, RegistryLimitsResetsAndTheStickyUnknownChange)
{
    BngChanges changes;
    // The registry is filled to its limit, so one more category is refused.
    for (int i = 0; i < BngChanges::maxCategories; ++i)
        ASSERT_TRUE(changes.AddCategory(QStringLiteral("c%1").arg(i), QStringLiteral("f%1").arg(i)));
    EXPECT_FALSE(changes.AddCategory(QStringLiteral("extra"), QStringLiteral("f0"))) << "no room";
    // Category n takes bit n mod 32, so f32's category shares bit 0 with f0 and f99's has bit 3.
    changes.BuildMasks({ "f0", "f32", "f99" });
    EXPECT_EQ(changes.FieldMask(0), 1u);
    EXPECT_EQ(changes.FieldMask(1), 1u) << "the 33rd category shares the first one's bit";
    EXPECT_EQ(changes.FieldMask(2), 1u << (99 % 32));
    changes.MarkField(1);
    EXPECT_TRUE(changes.IsSet(QStringLiteral("c0"))) << "shared bits report both";
    EXPECT_FALSE(changes.IsSet(QStringLiteral("C0"))) << "names keep case";

    // An empty name and list clears the registry and returns true, but the masks already built are
    // kept.
    EXPECT_TRUE(changes.AddCategory(QString(), QString()));
    EXPECT_EQ(changes.Count(), 0);
    EXPECT_EQ(changes.FieldMask(0), 1u) << "masks stay until built again";

    // A field in no category keeps marking mfStats until a registered change is processed.
    BngChanges unknown;
    unknown.AddCategory(QStringLiteral("race"), QStringLiteral("race_id"));
    unknown.BuildMasks({ "race_id", "notes" });
    unknown.MarkField(1);
    // The unknown field's mfStats comes back on each Process until a registered field is marked,
    // after which both are returned once and then nothing.
    EXPECT_EQ(process(unknown).bits, mfStats);
    EXPECT_EQ(process(unknown).bits, mfStats);
    unknown.MarkField(0);
    EXPECT_EQ(process(unknown).bits, mfStats | mfRace);
    EXPECT_EQ(process(unknown).bits, 0u);
}

// --- Condition time ---

TEST(ConditionTimeTest, DurationsReadTheirUnitFromTheWord)
{
    // Results are in days; a round is 1/14400 of a day, as 86400 seconds over 6-second rounds
    // gives. A number without a unit counts as rounds, and "N/A" or an empty text gives 0.
    const std::pair<const char *, double> cases[] = {
        { "10", 10.0 / 14400 }, // rounds of 6 seconds: one minute
        { "10 rounds", 10.0 / 14400 },
        { "2h", 2.0 / 24 },
        { "3 days", 3.0 },
        { "5 min", 5.0 / 1440 },
        { "1 Minute", 1.0 / 1440 },
        { "N/A", 0.0 },
        { "", 0.0 },
    };
    for (const auto &[text, days] : cases)
        EXPECT_DOUBLE_EQ(ConditionTime::DurationDays(QLatin1String(text)), days) << text;
}

TEST(ConditionTimeTest, TimeLeftInTheLargestWholeUnit)
{
    const double now = 36526.5;
    const double second = 1.0 / 86400;
    // Time left is cut to the largest whole unit. For example, 90 seconds shows "1m", 3.5 hours
    // shows "3h", and 26 hours shows "1d". A past expiry is negative, so 30 seconds ago is "-5r",
    // five 6-second rounds. A duration of "N/A" shows "N/A" whatever the expiry.
    const std::tuple<const char *, double, const char *> cases[] = {
        { "1", now + 90 * second, "1m" },
        { "1", now - 30 * second, "-5r" },
        { "1", now + 26.0 / 24, "1d" },
        { "1", now + 3.5 / 24, "3h" },
        { "1", now - 2.0, "-2d" },
        { "1", now, "0r" },
        { "N/A", now + 5, "N/A" },
    };
    for (const auto &[duration, expiry, shown] : cases)
        EXPECT_EQ(ConditionTime::TimeLeft(QLatin1String(duration), expiry, now), QLatin1String(shown))
            << shown;
}

// --- Creature list statements ---

TEST(CreatureListStatementTest, EveryViewInBothOrdersWithItsValuesBound)
{
    using CreatureListQuery::statement;
    // The context fields are bound in this order: the map as 12, the adventure as 7, the group as
    // 30, and the race as 4.
    const CreatureListQuery::Context context { 12, 7, 30, 4 };
    const QString columns = QStringLiteral("Select Being.ID, Being.Name, Being.Init_Order from Being");
    struct Case
    {
        int view;
        QString sql; // without the order
        QVariantMap params;
    };
    const Case cases[] = {
        { 0, columns + ", config Where being.ID_map = :map", { { "map", 12 } } },
        { 1, columns + ", config Where being.ID_adventure = :adventure", { { "adventure", 7 } } },
        { 2, columns + ", groups g1 Where being.group_id = g1.ID AND g1.IsActive = true", {} },
        { 3, columns + ", groups g1 Where (Being.group_id = g1.id) \tAND (group_id = :group)",
            { { "group", 30 } } },
        { 4, columns + "  Where (Being.race_id  = :race)", { { "race", 4 } } },
        { 5, columns + " Where Being.ID  > 0", {} },
        { 6, columns + " Where InEncounter > 0", {} },
        { 7, columns + " Where Group_id = 0", {} },
    };
    // Each view is built in both orders: 0 sorts by Init_Order and 1 by Name. The SQL text,
    // spacing included, is compared exactly.
    for (const Case &c : cases)
        for (const auto &[order, by] : { std::pair { 0, "Init_Order " }, std::pair { 1, "Name " } }) {
            SCOPED_TRACE(c.view);
            const CreatureListQuery::Statement s = statement(c.view, order, context);
            EXPECT_EQ(s.sql, c.sql + " Order by Being." + by + ";");
            EXPECT_EQ(s.params, c.params);
        }
    // No current group or race, no map: the plain statements, and 0 for the missing map.
    EXPECT_EQ(statement(3, 1, {}).sql, QStringLiteral("Select Being.ID, Being.Init_Order from Being;"));
    EXPECT_EQ(statement(4, 1, {}).sql,
        QStringLiteral("Select Being.ID, Being.Init_Order from Being Order by Being.Name ;"));
    EXPECT_EQ(statement(0, 0, {}).params.value("map"), QVariant(0));
    // View 8 is past the known views and gives empty SQL.
    EXPECT_TRUE(statement(8, 0, context).sql.isEmpty());
}

// --- On the game database ---

using CreatureBookkeepingTest = CreatureRecordsFixture;

// Walks the dataset from First to Eof, so it leaves the dataset past its last row.
QList<int> listedIds(TDataSet *list)
{
    QList<int> ids;
    for (list->First(); !list->Eof(); list->Next())
        ids.append(list->FieldByName(QStringLiteral("ID"))->AsInteger());
    return ids;
}

TEST_F(CreatureBookkeepingTest, TheCreatureListListsTheViewAndTheCurrentCreatureFollowsIt)
{
    // By Init_Order the list reads 501, 503, 502; by Name it reads Azer 502, Bugbear 503, Cyclops
    // 501.
    exec("insert into being (ID, Name, Init_Order, InEncounter, Id_adventure) values (501, 'Cyclops', 1, 0, "
         "7)");
    exec("insert into being (ID, Name, Init_Order, InEncounter, Id_adventure) values (502, 'Azer', 3, 1, 7)");
    exec("insert into being (ID, Name, Init_Order, InEncounter, Id_adventure) values (503, 'Bugbear', 2, 1, "
         "8)");
    CreatureRecords &r = records();
    r.CreatureListView = CreatureListQuery::All;
    r.CreatureListOrder = 0;
    const int generation = r.CreatureListGeneration;
    gameData->UpdateCreatureList();
    // Each UpdateCreatureList raises the generation by one.
    EXPECT_EQ(r.CreatureListGeneration, generation + 1);
    EXPECT_EQ(listedIds(gameData->qryBeingsView), QList<int>({ 501, 503, 502 }));
    EXPECT_EQ(listedIds(dbCreature->qrySecBeingsView), QList<int>({ 501, 503, 502 }));

    r.CreatureListOrder = 1;
    // Locating the row makes 503 current, and the update below must keep both the list row and the
    // current creature on it.
    ASSERT_TRUE(gameData->LocateInCreatureList(503));
    gameData->UpdateCreatureList();
    EXPECT_EQ(gameData->qryBeingsView->FieldByName(QStringLiteral("ID"))->AsInteger(), 503)
        << "stays on its row";
    EXPECT_EQ(gameData->tabConfig->FieldByName(QStringLiteral("CurrentCreature"))->AsInteger(), 503);
    EXPECT_EQ(gameData->tabBeing->FieldByName(QStringLiteral("ID"))->AsInteger(), 503);
    EXPECT_EQ(listedIds(gameData->qryBeingsView), QList<int>({ 502, 503, 501 }));

    r.CreatureListView = CreatureListQuery::InEncounter;
    gameData->UpdateCreatureList();
    EXPECT_EQ(listedIds(gameData->qryBeingsView), QList<int>({ 502, 503 }));

    gameData->tabConfig->Edit();
    gameData->tabConfig->FieldByName(QStringLiteral("CurrentAdventure"))->SetAsInteger(8);
    gameData->tabConfig->Post();
    r.CreatureListView = CreatureListQuery::CurrentAdventure;
    gameData->UpdateCreatureList();
    EXPECT_EQ(listedIds(gameData->qryBeingsView), QList<int>({ 503 }));

    // An empty list leaves no creature current.
    exec("update being set InEncounter = 0");
    r.CreatureListView = CreatureListQuery::InEncounter;
    gameData->UpdateCreatureList();
    EXPECT_TRUE(gameData->qryBeingsView->IsEmpty());
    // With nothing listed, CurrentCreature is -1 and locating any creature fails.
    EXPECT_EQ(gameData->tabConfig->FieldByName(QStringLiteral("CurrentCreature"))->AsInteger(), -1);
    EXPECT_FALSE(gameData->LocateInCreatureList(503));
}

// A report or an export walks the creature list, and the list moves the current creature as it goes. The
// walk ends with the list on its row again, found by its ID after the list was read anew, and with the
// current creature the game master (or a script) had chosen, also when that is not the listed one.
TEST_F(CreatureBookkeepingTest, AWalkThroughTheCreatureListLeavesTheCurrentCreatureAsItWas)
{
    for (const char *row : { "(501, 'Cyclops', 1)", "(502, 'Azer', 2)", "(503, 'Bugbear', 3)" })
        exec(QStringLiteral("insert into being (ID, Name, Init_Order) values %1").arg(QLatin1String(row)));
    records().CreatureListView = CreatureListQuery::All;
    records().CreatureListOrder = 0;
    gameData->UpdateCreatureList();
    QorQuery *list = gameData->qryBeingsView;
    ASSERT_TRUE(gameData->LocateInCreatureList(502));
    const auto currentCreature
        = [&] { return gameData->tabConfig->FieldByName(QStringLiteral("CurrentCreature"))->AsInteger(); };
    ASSERT_EQ(currentCreature(), 502);
    for (const int chosen : { 502, 503 }) {
        SCOPED_TRACE(chosen);
        gameData->SetCurrentCreature(chosen);
        {
            // Locals are destroyed in reverse order, so the position guard first puts the list
            // back on 502 and the keeper then restores the chosen creature. In the opposite order,
            // the list's move back would leave 502 current.
            const CurrentCreatureKeeper keeper(gameData.get());
            const RecordPositionGuard position(*list, QStringLiteral("ID"));
            list->First();
            // The list is read anew, so the guard must find its row again by ID rather than by
            // position.
            list->Refresh();
            while (!list->Eof())
                list->Next();
            EXPECT_EQ(currentCreature(), 503) << "the list leads while it walks";
        }
        EXPECT_EQ(list->FieldByName(QStringLiteral("ID"))->AsInteger(), 502);
        EXPECT_EQ(currentCreature(), chosen);
        EXPECT_EQ(gameData->tabBeing->FieldByName(QStringLiteral("ID"))->AsInteger(), chosen);
    }
}

TEST_F(CreatureBookkeepingTest, ActiveGroupsListsTheCreaturesOfActiveGroupsOnly)
{
    // Group 603 has no IsActive value and creature 504 has group 0; neither, nor the inactive
    // group, is listed.
    exec("insert into groups (ID, Name, IsActive) values (601, 'Watch', 1)");
    exec("insert into groups (ID, Name, IsActive) values (602, 'Reserve', 0)");
    exec("insert into groups (ID, Name) values (603, 'Unmarked')");
    exec("insert into being (ID, Name, Init_Order, group_id) values (501, 'Guard', 1, 601)");
    exec("insert into being (ID, Name, Init_Order, group_id) values (502, 'Sleeper', 2, 602)");
    exec("insert into being (ID, Name, Init_Order, group_id) values (503, 'Stray', 3, 603)");
    exec("insert into being (ID, Name, Init_Order, group_id) values (504, 'Loner', 4, 0)");
    records().CreatureListView = CreatureListQuery::ActiveGroups;
    records().CreatureListOrder = 0;
    gameData->UpdateCreatureList();
    EXPECT_EQ(listedIds(gameData->qryBeingsView), QList<int> { 501 });
}

TEST_F(CreatureBookkeepingTest, PostedRowsMarkTheirRecalculationBits)
{
    addCreatureRows(501);
    makeCurrent(501);
    struct Case
    {
        TTable *table;
        const char *field;
        quint32 bits;
    };
    const Case cases[] = {
        { gameData->tabCharClasses, "ClassDesc", mfClass },
        { gameData->tabCreat_Skills, "Userid", mfSkills },
        { gameData->tabItemInst, "Name", mfItems },
        { gameData->tabCreat_Attacks, "Desc", mfAttacks },
        { gameData->tabCreat_Feats, "UserID", mfAbilities | mfFeats },
        { gameData->tabBeingCond, "Name", mfConditions },
        { gameData->tabGroup, "Name", 0 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.table->objectName().toStdString());
        // The queue is cleared before each table, so the bits read belong to that post alone.
        RecalcQueue::Program().Clear();
        c.table->Refresh();
        c.table->First();
        c.table->Edit();
        // The same value is posted each time, so the first post changes the row and marks its
        // bits.
        c.table->FieldByName(QLatin1String(c.field))->SetAsString(QStringLiteral("gm"));
        c.table->Post();
        EXPECT_EQ(RecalcQueue::Program().Flags(501), c.bits);
    }
    // Posting a row unchanged marks nothing.
    RecalcQueue::Program().Clear();
    gameData->tabCharClasses->Edit();
    gameData->tabCharClasses->Post();
    EXPECT_EQ(RecalcQueue::Program().Flags(501), 0u);
}

TEST_F(CreatureBookkeepingTest, AnItemsCostFollowsItsQuantity)
{
    addCreatureRows(501);
    makeCurrent(501);
    struct Case
    {
        double cost, costOrig;
        int qty;
        double storedCost, storedOrig;
        int storedQty;
    };
    // Zero Qty is stored as 1. A zero CostOrig is taken as Cost / Qty (12 / 4 = 3), and a set
    // CostOrig gives Cost = CostOrig × Qty, so 3 × 4 stores 12 instead of the typed 5.
    const Case cases[] = {
        { 10, 10, 0, 10, 10, 1 },
        { 12, 0, 4, 12, 3, 4 },
        { 5, 3, 4, 12, 3, 4 },
    };
    TTable *items = gameData->tabItemInst;
    for (const Case &c : cases) {
        items->Refresh();
        items->First();
        items->Edit();
        items->FieldByName(QStringLiteral("Cost"))->SetAsFloat(c.cost);
        items->FieldByName(QStringLiteral("CostOrig"))->SetAsFloat(c.costOrig);
        items->FieldByName(QStringLiteral("Qty"))->SetAsInteger(c.qty);
        items->Post();
        EXPECT_EQ(count("itemInst",
                      QStringLiteral("ID = 5011 and Cost = %1 and CostOrig = %2 and Qty = %3")
                          .arg(c.storedCost)
                          .arg(c.storedOrig)
                          .arg(c.storedQty)),
            1)
            << c.cost << " " << c.costOrig << " " << c.qty;
    }
    // Fewer than none is refused and nothing is stored.
    items->Refresh();
    items->First();
    items->Edit();
    items->FieldByName(QStringLiteral("Qty"))->SetAsInteger(-3);
    // The refused post leaves the table in edit, so Cancel is needed before the row is checked.
    EXPECT_THROW(items->Post(), EDatabaseError);
    items->Cancel();
    EXPECT_EQ(count("itemInst", QStringLiteral("ID = 5011 and Qty = 4")), 1);
}

TEST_F(CreatureBookkeepingTest, EveryCreatureThatBecomesCurrentHasARecalculationEntry)
{
    // A queue whose only override records the IDs it is asked to keep an entry for.
    struct Entries : RecalcQueue
    {
        void EnsureEntry(int creatureId) override { ids.append(creatureId); }
        QList<int> ids;
    } entries;
    RecalcQueue::Install(&entries);
    // The guard uninstalls the queue even when an assertion ends the test early.
    const auto uninstall = qScopeGuard([] { RecalcQueue::Install(nullptr); });
    exec("insert into being (ID, Name) values (501, 'Orc')");
    exec("insert into being (ID, Name) values (502, 'Ogre')");
    makeCurrent(501);
    makeCurrent(502);
    ASSERT_TRUE(entries.ids.contains(501));
    EXPECT_EQ(entries.ids.last(), 502);
}

TEST_F(CreatureBookkeepingTest, TheSecondRaceChangeOfACurrentCreatureAsksForTheRaceStep)
{
    addCreatureRows(501);
    makeCurrent(501);
    TTable *being = gameData->tabBeing;
    being->Edit();
    being->FieldByName(QStringLiteral("race_id"))->SetAsInteger(3);
    // The edit is still open: the first set only remembers the race, and the second set within the
    // same edit marks mfRace.
    EXPECT_EQ(RecalcQueue::Program().Flags(501) & mfRace, 0u) << "the first change only remembers";
    being->FieldByName(QStringLiteral("race_id"))->SetAsInteger(4);
    EXPECT_EQ(RecalcQueue::Program().Flags(501) & mfRace, mfRace);
    // Cancel drops the unposted edit so the stored row keeps its race.
    being->Cancel();
}

// A creature moved to another race takes its size and speed where it had the old race's (a goblin made an
// ogre is Large and moves 40 ft.); a figure of its own stays, and a post that keeps the race changes none.
TEST_F(CreatureBookkeepingTest, ARaceChangeCarriesTheRacesSizeAndSpeed)
{
    // In the second step the creature's Small 30 matches the goblin's figures, so it takes the
    // ogre's Large 40. In the third step Huge differs from the ogre's Large and stays, while speed
    // 40 matches the ogre's and becomes the pixie's 20.
    exec("insert into race (ID, Name, Size_base, Speed_base) values (102, 'Goblin', 'Small', 30), "
         "(109, 'Ogre', 'Large', 40), (110, 'Pixie', 'Small', 20)");
    addCreatureRows(501);
    exec("update being set race_id = 102, size = 'Small', Speed_base = 30 where ID = 501");
    makeCurrent(501);
    TTable *being = gameData->tabBeing;
    being->Refresh();
    const auto stored = [&](const char *field) { return being->FieldByName(QLatin1String(field))->AsString(); };
    const struct
    {
        int race;
        const char *ownSize;
        int ownSpeed;
        const char *size;
        int speed;
    } steps[] = { { 102, "Medium", 30, "Medium", 30 }, // the same race: the typed size stays
        { 109, "Small", 30, "Large", 40 },              // the goblin's figures follow the ogre
        { 110, "Huge", 40, "Huge", 20 },                // a size of its own stays
        { 109, "", 0, "Large", 40 } };                  // missing figures are the race's
    for (const auto &step : steps) {
        SCOPED_TRACE(step.race);
        being->Edit();
        being->FieldByName(QStringLiteral("size"))->SetAsString(QLatin1String(step.ownSize));
        being->FieldByName(QStringLiteral("Speed_base"))->SetAsInteger(step.ownSpeed);
        // The creature's own figures are posted before the race change, so the race post compares
        // against stored values.
        being->Post();
        being->Edit();
        being->FieldByName(QStringLiteral("race_id"))->SetAsInteger(step.race);
        being->Post();
        EXPECT_EQ(stored("size"), QLatin1String(step.size));
        EXPECT_EQ(being->FieldByName(QStringLiteral("Speed_base"))->AsInteger(), step.speed);
    }
}

// A creature moved to another race takes the new race's part of its ability scores in place of the old one's: a
// goblin (Str 11) made an ogre has Str 21, as a new ogre has; a score of its own keeps how far it was from its race's
// (a race that gives no scores counts as 10); an ability it lacks stays lacking.
TEST_F(CreatureBookkeepingTest, ARaceChangeCarriesTheNewRacesAbilityScores)
{
    // The dwarf gives no scores, so its part counts as 10. Example for the last step, ogre back to
    // goblin with every score 3: Str 3 − 21 + 11 gives −7, raised to 1; Dex 3 − 8 + 13 gives 8;
    // Wis 3 − 10 + 9 gives 2.
    exec("insert into race (ID, Name, str_base, dex_base, con_base, Intel_base, wis_base, cha_base) values "
         "(102, 'Goblin', 11, 13, 12, 10, 9, 6), (109, 'Ogre', 21, 8, 15, 6, 10, 7), "
         "(2, 'Dwarf', null, null, null, null, null, null)");
    addCreatureRows(501);
    exec("update being set race_id = 102, Str_base = 11, Dex_base = 13, Con_base = 12, Intel_base = 10, "
         "Wis_base = 9, Cha_base = 6 where ID = 501");
    makeCurrent(501);
    TTable *being = gameData->tabBeing;
    being->Refresh();
    using Scores = std::array<int, 6>;
    const char *fields[] = { "Str_base", "Dex_base", "Con_base", "Intel_base", "Wis_base", "Cha_base" };
    const auto scores = [&] {
        Scores now {};
        for (std::size_t at = 0; at < now.size(); ++at)
            now[at] = being->FieldByName(QLatin1String(fields[at]))->AsInteger();
        return now;
    };
    const struct
    {
        int race;
        Scores own; // typed before the change; zeros keep what the creature has
        Scores expected;
    } steps[] = { { 109, {}, { 21, 8, 15, 6, 10, 7 } },                  // the goblin becomes an ogre
        { 2, {}, { 10, 10, 10, 10, 10, 10 } },                           // the ogre a dwarf
        { 109, { 14, 10, 0, 10, 10, 10 }, { 25, 8, 0, 6, 10, 7 } },       // rolled Str 14, no Con
        { 109, { 3, 3, 3, 3, 3, 3 }, { 3, 3, 3, 3, 3, 3 } },             // the same race changes nothing
        { 102, {}, { 1, 8, 1, 7, 2, 2 } } };                             // no score below 1
    for (const auto &step : steps) {
        SCOPED_TRACE(step.race);
        // An all-zero row of own scores skips the edit. A zero inside a row that is posted, like
        // the third step's Con, is stored and stays lacking.
        if (step.own != Scores {}) {
            being->Edit();
            for (std::size_t at = 0; at < step.own.size(); ++at)
                being->FieldByName(QLatin1String(fields[at]))->SetAsInteger(step.own[at]);
            being->Post();
        }
        being->Edit();
        being->FieldByName(QStringLiteral("race_id"))->SetAsInteger(step.race);
        being->Post();
        EXPECT_EQ(scores(), step.expected);
    }
}

// The level typed as a class row's base level (the add-creature wizard's "Level" column) is the level the
// rules count: the row's Level moves with it, unless the same edit set the Level itself.
TEST_F(CreatureBookkeepingTest, ATypedBaseLevelMovesTheClassLevel)
{
    addCreatureRows(501);
    makeCurrent(501);
    TTable *classes = gameData->tabCharClasses;
    classes->Refresh();
    ASSERT_TRUE(classes->Locate(QStringLiteral("Class_ID"), QStringLiteral("Fighter")));
    // Edits only in browse state, so after Append the same helper fills the new row. It returns
    // the Level stored by the post.
    const auto post = [&](std::optional<int> base, std::optional<int> level) {
        if (classes->State() == TDataSetState::dsBrowse)
            classes->Edit();
        if (base)
            classes->FieldByName(QStringLiteral("level_base"))->SetAsInteger(*base);
        if (level)
            classes->FieldByName(QStringLiteral("Level"))->SetAsInteger(*level);
        classes->Post();
        return classes->FieldByName(QStringLiteral("Level"))->AsInteger();
    };
    EXPECT_EQ(post(3, std::nullopt), 3);
    EXPECT_EQ(post(5, std::nullopt), 5);
    EXPECT_EQ(post(6, 9), 9) << "the level set in the same edit stands";
    EXPECT_EQ(post(std::nullopt, 7), 7) << "a level changed alone stays";
    classes->Append();
    classes->FieldByName(QStringLiteral("being_id"))->SetAsInteger(501);
    classes->FieldByName(QStringLiteral("Class_ID"))->SetAsString(QStringLiteral("Rogue"));
    EXPECT_EQ(post(4, std::nullopt), 4) << "a new row";
}

TEST_F(CreatureBookkeepingTest, TheGroupLastPostedBecomesTheAdventuresDefaultOnTheTick)
{
    exec("insert into adventure (ID, Name) values (7, 'Caves')");
    gameData->tabConfig->Edit();
    gameData->tabConfig->FieldByName(QStringLiteral("CurrentAdventure"))->SetAsInteger(7);
    gameData->tabConfig->Post();
    gameData->tabGroup->Append();
    gameData->tabGroup->FieldByName(QStringLiteral("Name"))->SetAsString(QStringLiteral("Goblins"));
    gameData->tabGroup->Post();
    const int group = gameData->tabGroup->FieldByName(QStringLiteral("ID"))->AsInteger();
    // Posting the group only records it as pending; the adventure is not written until the flush.
    EXPECT_EQ(records().PendingDefaultGroup, group);
    EXPECT_EQ(count("adventure", "ID = 7 and DefaultGroup > 0"), 0);

    // The flush writes the pending group into the current adventure and resets the pending value
    // to -1.
    gameData->FlushAdventureDefaults();
    EXPECT_EQ(records().PendingDefaultGroup, -1);
    EXPECT_EQ(count("adventure", QStringLiteral("ID = 7 and DefaultGroup = %1").arg(group)), 1);

    // A new creature goes into the default group of the adventure, with the current race's scores.
    exec("insert into race (ID, Name, InSource, str_base, dex_base) values (4, 'Elf', 1, 8, 14)");
    gameData->tabRace->Refresh();
    ASSERT_TRUE(gameData->tabRace->Locate(QStringLiteral("ID"), 4));
    // A new creature takes the adventure's default group, the adventure, and the race of the row
    // current in tabRace together with that race's scores. Activ is set to 1.
    gameData->tabBeing->Append();
    EXPECT_EQ(gameData->tabBeing->FieldByName(QStringLiteral("group_id"))->AsInteger(), group);
    EXPECT_EQ(gameData->tabBeing->FieldByName(QStringLiteral("Id_adventure"))->AsInteger(), 7);
    EXPECT_EQ(gameData->tabBeing->FieldByName(QStringLiteral("race_id"))->AsInteger(), 4);
    EXPECT_EQ(gameData->tabBeing->FieldByName(QStringLiteral("Dex_base"))->AsInteger(), 14);
    EXPECT_EQ(gameData->tabBeing->FieldByName(QStringLiteral("Activ"))->AsInteger(), 1);
    gameData->tabBeing->Cancel();
}

// --- Record handlers ---

TEST_F(CreatureBookkeepingTest, ANewConditionExpiresAfterItsDurationAndShowsTheTimeLeft)
{
    addCreatureRows(501);
    makeCurrent(501);
    const double now = gameData->tabConfig->FieldByName(QStringLiteral("CurrTime"))->AsFloat();
    TTable *conditions = gameData->tabBeingCond;
    conditions->Append();
    conditions->FieldByName(QStringLiteral("Name"))->SetAsString(QStringLiteral("Stunned"));
    conditions->FieldByName(QStringLiteral("Duration"))->SetAsString(QStringLiteral("10 rounds"));
    conditions->Post();
    // The expiry is the configuration's current time plus the duration in days. Durn shows the
    // time left as "10r".
    EXPECT_DOUBLE_EQ(conditions->FieldByName(QStringLiteral("ExpireTime"))->AsFloat(), now + 10.0 / 14400);
    EXPECT_EQ(conditions->FieldByName(QStringLiteral("Durn"))->AsString(), QStringLiteral("10r"));
    // A row being added has no expiry yet: no time left is shown, not the days since the calendar's start.
    conditions->Append();
    EXPECT_EQ(conditions->FieldByName(QStringLiteral("Durn"))->AsString(), QString());
    conditions->Cancel();
}

TEST_F(CreatureBookkeepingTest, ARepeatedFeatIsNumberedAfterTheOnesTheCreatureHas)
{
    exec("insert into being (ID, Name) values (501, 'Orc')");
    exec("insert into feats (ID, Name, Modifiers) values (7, 'Toughness', 'HP +3')");
    makeCurrent(501);
    TTable *feats = gameData->tabCreat_Feats;
    // Each added row of the same feat gets the next RepeatNo, and the feat's Modifiers text is
    // copied into it.
    for (int expected : { 1, 2, 3 }) {
        feats->Append();
        feats->FieldByName(QStringLiteral("feat_id"))->SetAsInteger(7);
        feats->FieldByName(QStringLiteral("SubType"))->SetAsString(QString::number(expected));
        feats->Post();
        EXPECT_EQ(feats->FieldByName(QStringLiteral("RepeatNo"))->AsInteger(), expected);
        EXPECT_EQ(feats->FieldByName(QStringLiteral("Modifiers"))->AsString(), QStringLiteral("HP +3"));
    }
    EXPECT_EQ(RecalcQueue::Program().Flags(501) & mfFeats, mfFeats);
}

TEST_F(CreatureBookkeepingTest, SpellLevelsRebuildTheClassSpellLists)
{
    // "Wizard 0, Cleric/Druid 1" gives three class rows. In "Cleric 1, no level, " the entry
    // without a level and the empty one after the last comma give none. The Bard row is removed,
    // leaving four rows.
    exec(
        "insert into spells (ID, Name, Levels, InSource) values (1, 'Light', 'Wizard 0, Cleric/Druid 1', 1)");
    exec("insert into spells (ID, Name, Levels, InSource) values (2, 'Bless', 'Cleric 1, no level, ', 1)");
    exec("insert into class_spells (Class_ID, Level, Name, Spell_id, Active) values ('Bard', 2, 'Gone', 9, "
         "1)");
    gameData->tabSpells->Refresh();
    // The class-spell table's master link is kept so that the rebuild can be shown to give it
    // back.
    const TDataSource *master = gameData->tabClassSpells->MasterSource();

    gameData->UpdateSpellLevels();

    EXPECT_EQ(count("class_spells"), 4);
    for (const char *row : { "Class_ID = 'Wizard' and Level = 0 and Spell_id = 1 and Name = 'Light'",
             "Class_ID = 'Cleric' and Level = 1 and Spell_id = 1",
             "Class_ID = 'Druid' and Level = 1 and Spell_id = 1",
             "Class_ID = 'Cleric' and Level = 1 and Spell_id = 2 and Name = 'Bless'" })
        EXPECT_EQ(count("class_spells", QLatin1String(row) + " and Active = 1"), 1) << row;
    // Cleric has two spells but a single spell_classes row.
    for (const char *name : { "Wizard", "Cleric", "Druid" })
        EXPECT_EQ(count("spell_classes", QStringLiteral("Class_ID = '%1'").arg(QLatin1String(name))), 1)
            << name;
    EXPECT_EQ(gameData->tabClassSpells->MasterSource(), master) << "the link is given back";

    gameData->UpdateSpellLevels();
    EXPECT_EQ(count("class_spells"), 4) << "a second rebuild finds its rows";
}

TEST_F(CreatureBookkeepingTest, RolledAbilitiesDropTheLowestDie)
{
    exec("insert into being (ID, Name) values (501, 'Orc')");
    makeCurrent(501);
    int next = 0;
    // Dice of 6, 5, 4, 1 again and again: 15 each with the lowest dropped.
    gameData->Handlers().Dice = DiceRoller([&next](int) { return std::array { 5, 4, 3, 0 }[next++ % 4]; });
    gameData->RollAbilities(true);
    EXPECT_EQ(count("being", "ID = 501 and Str_base = 15 and Dex_base = 15 and Cha_base = 15"), 1);
    // The rolled scores are posted, leaving tabBeing in browse state.
    EXPECT_EQ(gameData->tabBeing->State(), TDataSetState::dsBrowse);

    // Every die now shows 3, so each score is 9.
    gameData->Handlers().Dice = DiceRoller([](int) { return 2; });
    gameData->RollAbilities(false);
    EXPECT_EQ(count("being", "ID = 501 and Str_base = 9 and Intel_base = 9 and Wis_base = 9"), 1);
}

TEST_F(CreatureBookkeepingTest, ARaceWeaponIsFilledFromItsItem)
{
    exec("insert into race (ID, Name, InSource) values (900, 'Goblin', 1)");
    exec("insert into race_attacks (ID, IDbeing, Desc) values (901, 900, '')");
    exec("insert into itemrace (ID, OwnerCreatID, Name, SubType, Qty, Vars) values (902, 900, 'Claw', "
         "'Natural Weapons', 2, 'V_DamagePhysical=1d4\r\nV_CritMult=2\r\nV_WeapType=Melee')");
    gameData->tabRace->Refresh();
    ASSERT_TRUE(gameData->tabRace->Locate(QStringLiteral("ID"), 900));
    TTable *weapons = dbCreature->tabRace_AttackWeap;
    dbCreature->tabRace_Attacks->Refresh();
    dbCreature->tabRaceItemInst->Refresh();
    weapons->Append();
    weapons->FieldByName(QStringLiteral("WeaponID"))->SetAsInteger(902);
    // Marking the change fills the weapon row from item 902's variables. Damage, CritMult and
    // MeleeDesc come from the V_ entries, and NumRepeat comes from the item's Qty of 2.
    gameData->MarkCreatureChanged(weapons);
    EXPECT_EQ(weapons->FieldByName(QStringLiteral("Damage"))->AsString(), QStringLiteral("1d4"));
    EXPECT_EQ(weapons->FieldByName(QStringLiteral("CritMult"))->AsString(), QStringLiteral("2"));
    EXPECT_EQ(weapons->FieldByName(QStringLiteral("MeleeDesc"))->AsString(), QStringLiteral("Melee"));
    EXPECT_TRUE(weapons->FieldByName(QStringLiteral("Reach"))->IsNull()) << "a missing variable is empty";
    EXPECT_FALSE(weapons->FieldByName(QStringLiteral("OffHand"))->AsBoolean()) << "the first weapon";
    EXPECT_EQ(weapons->FieldByName(QStringLiteral("NumRepeat"))->AsInteger(), 2);
    weapons->Post();
    // The post names the race attack "Attack1".
    EXPECT_EQ(count("race_attacks", "ID = 901 and Desc = 'Attack1'"), 1);

    EXPECT_EQ(RecordHandlers::VarsValue(QStringLiteral("XV_Range=9\r\nV_Range=5"), QStringLiteral("V_Range")),
        QStringLiteral("5"))
        << "a whole name, and a last line without its line break";
}

} // namespace

namespace {

TEST_F(CreatureBookkeepingTest, ConfigurationChangesAreStoredAtOnceAndSteerTheItemsAndTheMap)
{
    TTable *config = gameData->tabConfig;
    TTable *items = gameData->tabItems;
    config->Edit();
    // The change is written to the database while the row is still in edit. A filter other than
    // "(All)" links the items to the item types, indexed by TypeItem.
    config->FieldByName(QStringLiteral("ItemFilter"))->SetAsString(QStringLiteral("Weapons"));
    EXPECT_EQ(config->State(), TDataSetState::dsEdit) << "still being edited";
    EXPECT_EQ(count("config", "ItemFilter = 'Weapons'"), 1) << "but stored already";
    EXPECT_EQ(items->MasterSource(), gameData->dsItemTypes);
    EXPECT_EQ(items->IndexFieldNames(), QStringLiteral("TypeItem"));
    config->FieldByName(QStringLiteral("ItemFilter"))->SetAsString(QStringLiteral("(All)"));
    // "(All)" removes the link and orders the items by Name.
    config->Post();
    EXPECT_EQ(items->MasterSource(), nullptr);
    EXPECT_EQ(items->IndexFieldNames(), QStringLiteral("Name"));

    // On the battle-map view, the adventure's map becomes the configuration's default map.
    exec("insert into adventure (ID, Name, CurrentMap) values (7, 'Caves', 1)");
    config->Edit();
    config->FieldByName(QStringLiteral("CurrentAdventure"))->SetAsInteger(7);
    config->Post();
    // The adventure's map is copied to DefaultMap only while the creature list shows the battle
    // map.
    records().CreatureListView = CreatureListQuery::BattleMap;
    gameData->tabAdventure->Refresh();
    gameData->tabAdventure->Edit();
    gameData->tabAdventure->FieldByName(QStringLiteral("CurrentMap"))->SetAsInteger(42);
    gameData->tabAdventure->Post();
    EXPECT_EQ(count("config", "DefaultMap = 42"), 1);
}

} // namespace

namespace {

TEST_F(CreatureBookkeepingTest, RuleScriptsRegisterChangeSetsAndMarkCreaturesUpdated)
{
    TDCScripter &rules = scripts->script2;
    // regChangeSet returns 1. Empty arguments clear the registry, as AddCategory does.
    EXPECT_EQ(rules.Evaluate(QStringLiteral("regChangeSet('race', 'race_id,SubRace')")).toInt(), 1);
    EXPECT_EQ(records().Changes.Count(), 1);
    EXPECT_EQ(rules.Evaluate(QStringLiteral("regChangeSet('', '')")).toInt(), 1);
    EXPECT_EQ(records().Changes.Count(), 0);

    // Creature 512 has no row, yet it is still marked with mfStats.
    rules.Evaluate(QStringLiteral("setCreatureUpdated(512)"));
    EXPECT_EQ(RecalcQueue::Program().Flags(512), mfStats);

    exec("insert into being (ID, Name) values (501, 'Orc')");
    // gotoBeing returns 1 and moves tabBeing to the creature, as seen after the refresh.
    EXPECT_EQ(rules.Evaluate(QStringLiteral("gotoBeing(501)")).toInt(), 1);
    gameData->tabBeing->Refresh();
    EXPECT_EQ(gameData->tabBeing->FieldByName(QStringLiteral("ID"))->AsInteger(), 501);
}

} // namespace

namespace {

TEST_F(CreatureBookkeepingTest, TheShippedRulesRegisterTheCategoriesTheProgramActsOn)
{
    QFile library(QDir(TestFolders::programFolder()).filePath(QStringLiteral("qor.js")));
    ASSERT_TRUE(library.open(QIODevice::ReadOnly));
    // The shipped rule library is evaluated into the second scripter.
    scripts->script2.Evaluate(QString::fromUtf8(library.readAll()));
    // ScriptReady is set only while tabBeing is reopened, which is when the categories are
    // registered. It is reset afterwards.
    ScriptReady = true;
    gameData->tabBeing->Close();
    gameData->tabBeing->Open();
    ScriptReady = false;
    EXPECT_EQ(records().Changes.Count(), 9);
    const QStringList fields { QStringLiteral("Name"), QStringLiteral("race_id"),
        QStringLiteral("Str_base") };
    records().Changes.BuildMasks(fields);
    // Name, race_id and Str_base must each fall in at least one registered category.
    for (int field = 0; field < fields.size(); ++field)
        EXPECT_NE(records().Changes.FieldMask(field), 0u) << fields.at(field).toStdString();
}

} // namespace
