/*
 * Tests RecordTransfer, which applies one drag rule row onto "being" to move or copy records to
 * creatures inside the game database. SetUp opens the database and seeds three creatures (901 to
 * 903), one catalogue item 801, and two instances 701 and 702 owned by 901. The owners helper
 * reads back every instance's owner for comparison. New record IDs come from a supplied generator,
 * counting up from 1000 unless a test passes its own.
 */
#include "qordesk/core/services/RecordTransfer.h"

#include "platform/db/EDatabaseError.h"
#include "platform/db/TField.h"
#include "platform/db/TTable.h"
#include "tests/qordesk/core/GameDatabaseFixture.h"

namespace {

class RecordTransferTest : public GameDatabaseFixture
{
protected:
    void SetUp() override
    {
        GameDatabaseFixture::SetUp();
        makeModules();
        gameData->db->Open();
        for (int id : { 901, 902, 903 })
            add("being", { { "ID", id }, { "Name", QStringLiteral("Creature %1").arg(id) } });
        add("items", { { "ID", 801 }, { "Name", "Rope" }, { "Cost", 1.5 }, { "Weight", 10.0 } });
        add("itemInst", { { "ID", 701 }, { "OwnerCreatID", 901 }, { "Name", "Sword" }, { "Qty", 1 } });
        add("itemInst", { { "ID", 702 }, { "OwnerCreatID", 901 }, { "Name", "Shield" }, { "Qty", 1 } });
    }

    // Appends and posts one record with the given field values through a temporary TTable on the
    // shared database.
    void add(const char *table, const std::vector<std::pair<const char *, QVariant>> &values)
    {
        TTable rows;
        rows.SetDatabase(gameData->db);
        rows.SetTableName(QLatin1String(table));
        rows.Open();
        rows.Append();
        for (const auto &[field, value] : values)
            rows.FieldByName(QLatin1String(field))->SetAsVariant(value);
        rows.Post();
    }

    // The owners of the item instances by ID, and how many there are.
    std::map<int, int> owners()
    {
        TTable rows;
        rows.SetDatabase(gameData->db);
        rows.SetTableName(QStringLiteral("itemInst"));
        rows.Open();
        std::map<int, int> result;
        for (rows.First(); !rows.Eof(); rows.Next())
            result[rows.FieldByName("ID")->AsInteger()] = rows.FieldByName("OwnerCreatID")->AsInteger();
        return result;
    }

    RecordTransfer transfer(const char *source, RecordTransfer::NextId ids = {})
    {
        // The default generator hands out 1000, 1001 and so on, so a test can predict the IDs of
        // the copies it makes.
        if (!ids)
            ids = [this] { return nextId++; };
        return RecordTransfer(gameData->db, *DragRules::TargetRow(QLatin1String(source), "being"), ids);
    }

    int nextId = 1000;
};

TEST_F(RecordTransferTest, AMoveGivesEachCheckedInstanceToTheFirstCreatureOnly)
{
    // ID 799 does not exist and is skipped, so the count is 2. Both instances go to 902 alone,
    // never to 903.
    EXPECT_EQ(transfer("iteminst").Run({ 701, 702, 799 }, { 902, 903 }, false), 2);
    EXPECT_EQ(owners(), (std::map<int, int> { { 701, 902 }, { 702, 902 } }));
}

TEST_F(RecordTransferTest, ACopyMakesANewlyNumberedInstanceAndKeepsTheOriginal)
{
    EXPECT_EQ(transfer("iteminst").Run({ 701 }, { 903 }, true), 1);
    // The copy takes the first generated ID, 1000, and owner 903, while 701 stays with 901.
    EXPECT_EQ(owners(), (std::map<int, int> { { 701, 901 }, { 702, 901 }, { 1000, 903 } }));
    TTable rows;
    rows.SetDatabase(gameData->db);
    rows.SetTableName("itemInst");
    rows.Open();
    ASSERT_TRUE(rows.Locate("ID", 1000));
    EXPECT_EQ(rows.FieldByName("Name")->AsString(), "Sword");
}

TEST_F(RecordTransferTest, ACatalogueItemBecomesAnInstanceOfEveryChosenCreature)
{
    // Moving is no choice for the catalogue: its items stay where they are.
    EXPECT_EQ(transfer("items").Run({ 801 }, { 902, 903 }, false), 2);
    TTable rows;
    rows.SetDatabase(gameData->db);
    rows.SetTableName("itemInst");
    rows.Open();
    for (int owner : { 902, 903 }) {
        ASSERT_TRUE(rows.Locate("OwnerCreatID", owner)) << owner;
        EXPECT_EQ(rows.FieldByName("OriginItemID")->AsInteger(), 801);
        EXPECT_EQ(rows.FieldByName("Name")->AsString(), "Rope");
        EXPECT_EQ(rows.FieldByName("OrigName")->AsString(), "Rope");
        // The field is named in lowercase here, unlike the other fields looked up.
        EXPECT_DOUBLE_EQ(rows.FieldByName("weight")->AsFloat(), 10.0);
        EXPECT_EQ(rows.FieldByName("Qty")->AsInteger(), 1);
    }
}

TEST_F(RecordTransferTest, AFailureLeavesEveryRecordAsItWas)
{
    // The second copy is numbered like an existing instance.
    int calls = 0;
    // The first copy gets 1000 and the second gets 701, which already exists, so the second insert
    // throws.
    RecordTransfer clash = transfer("iteminst", [&calls] { return ++calls == 1 ? 1000 : 701; });
    EXPECT_THROW(clash.Run({ 701, 702 }, { 902 }, true), EDatabaseError);
    // Instance 1000 from the first copy is absent too, so the whole run is undone, not only the
    // failing record.
    EXPECT_EQ(owners(), (std::map<int, int> { { 701, 901 }, { 702, 901 } }));
}

TEST_F(RecordTransferTest, RowsWithoutAnOwnerAreRefused)
{
    for (const char *source : { "skills", "char_skills" }) {
        RecordTransfer refused = transfer(source);
        // Such rows refuse the transfer both when asked through CanTransfer and when Run is called
        // anyway.
        EXPECT_FALSE(refused.CanTransfer()) << source;
        EXPECT_THROW(refused.Run({ 1 }, { 902 }, true), EDatabaseError) << source;
    }
    EXPECT_TRUE(transfer("iteminst").CanTransfer());
}

} // namespace
