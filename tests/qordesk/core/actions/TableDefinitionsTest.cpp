/*
 * Tests three pieces: the table-definitions table (tabDef), which UpdateFromDatabase fills with
 * one row per game data set; DescribeRecord, which builds a text from a record's fields; and
 * GameExplorerTree, which builds the explorer nodes from a filter on data set names. The fixture
 * opens the game modules and exposes tabDef.
 */
#include "qordesk/core/data/TableDefinitions.h"
#include "qordesk/core/data/GameExplorerTree.h"

#include "platform/db/TField.h"
#include "platform/db/TTable.h"
#include "qorparts/data/QorDataSetInfo.h"
#include "qorparts/data/QroDS.h"
#include "tests/qordesk/core/GameDatabaseFixture.h"

#include <functional>

namespace {

class TableDefinitionsTest : public GameDatabaseFixture
{
protected:
    void SetUp() override
    {
        GameDatabaseFixture::SetUp();
        openModules();
    }
    TTable &definitions() { return *gameData->tabDef; }
};

TEST_F(TableDefinitionsTest, UpdatingTwiceAddsNoSecondRowAndKeepsWhatWasWrittenByHand)
{
    TTable &rows = definitions();
    ASSERT_TRUE(rows.Locate("ProgName", "tabRace"));
    rows.Edit();
    rows.FieldByName("UserName")->SetAsString("Peoples");
    rows.FieldByName("TabName")->SetAsString("wrong");
    rows.Post();

    // The first update repairs the hand edit; the second must then find nothing to add, return 0
    // and leave the row count unchanged.
    TableDefinitions::UpdateFromDatabase(rows, *gameData->db);
    const int count = rows.RecordCount();
    EXPECT_EQ(TableDefinitions::UpdateFromDatabase(rows, *gameData->db), 0);
    EXPECT_EQ(rows.RecordCount(), count);
    ASSERT_TRUE(rows.Locate("ProgName", "tabRace"));
    EXPECT_EQ(rows.FieldByName("UserName")->AsString(), "Peoples");
    // The update rewrites TabName from the database but keeps the user-given UserName.
    EXPECT_EQ(rows.FieldByName("TabName")->AsString(), "race");
    // Every table of both modules has its row, shown to the user by its name when new.
    for (const TDBDataSet *dataSet : gameData->db->DataSets()) {
        // Only data sets that are both TTables and QorDataSetInfo count as game tables.
        if (qobject_cast<const TTable *>(dataSet) && dynamic_cast<const QorDataSetInfo *>(dataSet)) {
            EXPECT_TRUE(rows.Locate("ProgName", dataSet->objectName()))
                << dataSet->objectName().toStdString();
        }
    }
    // A table opened for a moment is no data set of the game.
    TTable passing;
    passing.setObjectName("tabPassing");
    passing.SetDatabase(gameData->db);
    passing.SetTableName("race");
    passing.Open();
    TableDefinitions::UpdateFromDatabase(rows, *gameData->db);
    EXPECT_FALSE(rows.Locate("ProgName", "tabPassing"));
    // The name is lower-cased and its ".DB" extension dropped.
    EXPECT_EQ(TableDefinitions::TableNameOf("itemInst.DB"), "iteminst");
}

TEST_F(TableDefinitionsTest, ARecordIsDescribedByUpToTenFields)
{
    TTable &rows = definitions();
    ASSERT_TRUE(rows.Locate("ProgName", "tabRace"));
    const struct
    {
        const char *descField;
        const char *expected;
    } cases[] = {
        { "ProgName", "tabRace" },
        { "ProgName;TabName", "tabRace, race" },
        { "ProgName;NoSuchField", "Name" },
        { "", "" },
    };
    for (const auto &c : cases)
        EXPECT_EQ(
            TableDefinitions::DescribeRecord(rows, QLatin1String(c.descField)), QLatin1String(c.expected))
            << c.descField;
    // Of twelve names only the first ten are kept.
    EXPECT_EQ(TableDefinitions::DescriptionFields("a;b;c;d;e;f;g;h;i;j;k;l").size(), 10);
}

TEST_F(TableDefinitionsTest, TheExplorerLeavesOutADataSetWithAllItsDetails)
{
    const QString hidden = QStringLiteral("tabBeing");
    const auto tree = GameExplorerTree::Build([&](const QString &name) { return name != hidden; });
    ASSERT_FALSE(tree.empty());
    int nodes = 0;
    std::function<void(const GameExplorerTree::Node &)> visit = [&](const GameExplorerTree::Node &node) {
        ++nodes;
        // Walks each node's entry and all its parents, so the hidden set appears neither as a node
        // nor as the master of one.
        for (const QroDS *entry = node.entry; entry; entry = entry->getQorParent())
            EXPECT_NE(entry->dataSet->objectName(), hidden) << node.caption.toStdString();
        EXPECT_FALSE(node.caption.isEmpty());
        for (const auto &child : node.children)
            visit(child);
    };
    for (const auto &node : tree)
        visit(node);
    EXPECT_GT(nodes, 20);
    // A filter that refuses every name leaves no nodes at all.
    EXPECT_TRUE(GameExplorerTree::Build([](const QString &) { return false; }).empty());
}

} // namespace
