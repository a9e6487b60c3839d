/*
 * Checks two things about the template-variable grid. First, each grid's TemplVariables helper
 * sits in a static instances list for exactly as long as the grid lives, in creation order.
 * Second, the helper's memoField binds only when the grid's field name names a memo field of the
 * data set behind its data source. The second test also shows that a later change of field,
 * followed by Loaded, resolves the binding again.
 */
#include "qorparts/QorTemplGrid.h"
#include "platform/db/TDataSource.h"
#include "platform/db/TTable.h"
#include "tests/qorparts/QorTestDatabase.h"

#include <QPlainTextEdit>
#include <gtest/gtest.h>

namespace {

using enum TFieldType;

TEST(QorTemplGridTest, HelpersAreListedWhileTheirGridsLive)
{
    // The instances list is shared by every test in the process, so sizes and indexes are taken
    // relative to its size on entry.
    const qsizetype before = QorTemplGrid::TemplVariables::instances.size();
    auto first = std::make_unique<QorTemplGrid>();
    QorTemplGrid second;
    ASSERT_EQ(QorTemplGrid::TemplVariables::instances.size(), before + 2);
    EXPECT_EQ(QorTemplGrid::TemplVariables::instances[before], &first->variables());
    EXPECT_EQ(QorTemplGrid::TemplVariables::instances[before + 1], &second.variables());
    EXPECT_EQ(second.variables().owner, &second);
    EXPECT_TRUE(second.variables().memo->isHidden());
    EXPECT_EQ(second.variables().memo->lineWrapMode(), QPlainTextEdit::NoWrap);

    // Destroying the first grid removes its helper, and the second grid's helper shifts down to
    // index before.
    first.reset();
    ASSERT_EQ(QorTemplGrid::TemplVariables::instances.size(), before + 1);
    EXPECT_EQ(QorTemplGrid::TemplVariables::instances[before], &second.variables());
}

TEST(QorTemplGridTest, BindsOnlyToAMemoFieldOfTheGivenName)
{
    QorTestDatabase db;
    db.createTable("notes", { { "ID", ftInteger }, { "Vars", ftMemo }, { "Name", ftString } }, "ID");
    TTable table;
    table.SetDatabase(&db.database);
    table.SetTableName("notes");
    table.Open();
    TDataSource source;
    source.SetDataSet(&table);

    const struct
    {
        QString field;
        bool bound;
    } cases[] = { { "Vars", true }, { "Name", false }, { "Missing", false }, { "", false } };
    for (const auto &c : cases) {
        QorTemplGrid grid;
        grid.SetField(c.field);
        grid.SetDataSource(&source);
        EXPECT_EQ(grid.variables().memoField, c.bound ? table.FieldByName("Vars") : nullptr)
            << c.field.toStdString();
    }

    QorTemplGrid grid;
    grid.SetField("Vars");
    grid.SetDataSource(&source);
    // Switching to the string field and then calling Loaded leaves memoField null, even though the
    // grid was bound to Vars before.
    grid.SetField("Name");
    grid.Loaded();
    EXPECT_EQ(grid.variables().memoField, nullptr);
}

} // namespace
