/*
 * Checks two behaviours of QorDataSource. The static updateForTable refreshes the open tables
 * whose name without extension matches, ignoring case, once for each data source showing them. The
 * ClearDataSet flag sets the bound data set aside and restores it.
 */
#include "qorparts/data/QorDataSource.h"
#include "qorparts/data/QorTable.h"
#include "tests/qorparts/QorTestDatabase.h"

#include <gtest/gtest.h>
#include <map>

namespace {

TEST(QorDataSource, UpdateForTableRefreshesEveryOpenViewOfTheBareName)
{
    QorTestDatabase db;
    db.createTable("being", { { "ID", TFieldType::ftInteger } }, "ID");
    db.createTable("beings", { { "ID", TFieldType::ftInteger } }, "ID");

    // Table name as given, and how many data sources show it.
    const std::pair<const char *, int> shown[]
        = { { "being.DB", 1 }, { "BEING", 2 }, { "Being.db", 1 }, { "beings", 1 } };
    std::map<QString, int> refreshed;
    std::vector<std::unique_ptr<QorTable>> tables;
    std::vector<std::unique_ptr<QorDataSource>> sources;
    for (const auto &[name, sourceCount] : shown) {
        auto table = std::make_unique<QorTable>();
        table->SetDatabase(&db.database);
        table->SetTableName(name);
        table->SetBeforeRefresh([&refreshed, name](TDataSet *) { ++refreshed[name]; });
        table->Open();
        for (int i = 0; i < sourceCount; ++i) {
            sources.push_back(std::make_unique<QorDataSource>());
            sources.back()->SetDataSet(table.get());
        }
        tables.push_back(std::move(table));
    }
    QorTable closed;
    closed.SetDatabase(&db.database);
    closed.SetTableName("being");
    QorDataSource closedSource;
    closedSource.SetDataSet(&closed);

    // The argument must be a bare name: "being.db" matches none of the tables.
    QorDataSource::updateForTable("being.db");
    EXPECT_TRUE(refreshed.empty());

    QorDataSource::updateForTable("being");
    // "BEING" is refreshed twice, once per source showing it; "beings" is no match, and the closed
    // table is neither refreshed nor opened.
    EXPECT_EQ(refreshed, (std::map<QString, int> { { "being.DB", 1 }, { "BEING", 2 }, { "Being.db", 1 } }));
    EXPECT_FALSE(closed.Active());
}

TEST(QorDataSource, ClearDataSetKeepsTheDataSetAsideAndBindsItAgain)
{
    QorTable first;
    QorTable second;
    QorDataSource source;
    source.SetDataSet(&first);

    source.SetClearDataSet(true);
    EXPECT_EQ(source.DataSet(), &first);
    source.SetDataSet(&second);
    source.SetClearDataSet(true); // unchanged: nothing happens
    source.SetClearDataSet(false);
    // Going back to false binds the kept first again, replacing the data set given while cleared.
    EXPECT_EQ(source.DataSet(), &first);
    source.SetClearDataSet(false);
    EXPECT_EQ(source.DataSet(), &first);
}

} // namespace
