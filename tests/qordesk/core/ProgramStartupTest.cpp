#include "qordesk/core/services/ProgramStartup.h"
#include "qorparts/data/QorQuery.h"
#include "qorparts/data/QorTable.h"
#include "qorparts/data/QroDS.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

struct OrderCase
{
    const char *label;
    QStringList schema;        // the schema tree's node texts, depth first
    QStringList tables;        // the tables' names as the data sets give them, in construction order
    QStringList expectedOrder; // the same names in the registry's order afterwards
};

void PrintTo(const OrderCase &c, std::ostream *os)
{
    *os << c.label;
}

class SchemaOrder : public testing::TestWithParam<OrderCase>
{
};

TEST_P(SchemaOrder, SortsTheRegisteredTablesByTheFirstPlaceOfTheirName)
{
    const OrderCase &c = GetParam();
    std::vector<std::unique_ptr<QorTable>> tables;
    for (const QString &name : c.tables) {
        tables.push_back(std::make_unique<QorTable>());
        tables.back()->SetTableName(name);
    }
    // A query is registered too but has no table to place.
    QorQuery query;

    ProgramStartup::OrderDataSetsBySchema(c.schema);

    QStringList order;
    for (const QroDS *entry : std::as_const(QroDS::datasetList))
        for (const auto &table : tables)
            if (entry->dataSet == table.get())
                order.append(table->TableName());
    EXPECT_EQ(order, c.expectedOrder);
}

INSTANTIATE_TEST_SUITE_P(Schemas, SchemaOrder,
    testing::Values(
        // "classes" stands at the top with its details and again under "being": it stays before its
        // details.
        OrderCase { "nameListedTwice",
            { "classes", "class_features", "class_feats", "being", "char_classes", "classes" },
            { "being", "class_feats", "classes.DB", "char_classes", "class_features" },
            { "classes.DB", "class_features", "class_feats", "being", "char_classes" } },
        OrderCase { "fileNamesAreCutAtTheirExtensionAndLowerCased",
            { "modifier_type", "modifiers", "sources", "modifier_type", "sources" },
            { " Sources.DB ", "modifiers.db", "Modifier_Type.DB" },
            { "Modifier_Type.DB", "modifiers.db", " Sources.DB " } },
        // Unlisted tables keep their key of 0 and stand with the first listed name, in their order.
        OrderCase { "unlistedTablesKeepTheirKey", { "feats", "spells", "being" },
            { "being", "scratch", "spells", "feats" }, { "scratch", "feats", "spells", "being" } }),
    [](const auto &row) { return std::string(row.param.label); });

} // namespace
