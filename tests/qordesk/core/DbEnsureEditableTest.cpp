/*
 * Tests a guard over a data set. On a browsing data set it must start an edit and post it when it
 * leaves scope. It must leave alone an edit or insert it did not start, do nothing for null, and
 * cancel its own edit when an exception unwinds it.
 */
#include "qordesk/core/data/DbEnsureEditable.h"

#include "platform/db/TField.h"
#include "tests/platform/db/DbTestSupport.h"

#include <stdexcept>

namespace {

// One creature, 1 "Orc", in a browsing table.
class DbEnsureEditableTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        createBeings();
        beings.SetDatabase(&database);
        beings.SetTableName(QStringLiteral("being"));
        beings.Open();
        addBeing(beings, 1, QStringLiteral("Orc"));
    }

    // Refreshes first, so the name is read back after the table reloads.
    QString storedName()
    {
        beings.Refresh();
        return beings.FieldByName(QStringLiteral("Name"))->Value().toString();
    }

    TTable beings;
};

TEST_F(DbEnsureEditableTest, BeginsAndPostsAnEditOfABrowsingDataSet)
{
    {
        DbEnsureEditable guard(&beings);
        EXPECT_TRUE(guard.BeganEdit());
        EXPECT_EQ(beings.State(), TDataSetState::dsEdit);
        beings.FieldByName(QStringLiteral("Name"))->SetValue(QStringLiteral("Troll"));
    }
    EXPECT_EQ(beings.State(), TDataSetState::dsBrowse);
    EXPECT_EQ(storedName(), QStringLiteral("Troll"));
}

TEST_F(DbEnsureEditableTest, LeavesAnEditItDidNotBegin)
{
    // Here the guard finds the data set already in edit, and later in insert. BeganEdit is false
    // and the state stays as found, so the test cancels it itself.
    beings.Edit();
    {
        DbEnsureEditable guard(&beings);
        EXPECT_FALSE(guard.BeganEdit());
        beings.FieldByName(QStringLiteral("Name"))->SetValue(QStringLiteral("Troll"));
    }
    EXPECT_EQ(beings.State(), TDataSetState::dsEdit);
    beings.Cancel();

    beings.Insert();
    {
        DbEnsureEditable guard(&beings);
        EXPECT_FALSE(guard.BeganEdit());
    }
    EXPECT_EQ(beings.State(), TDataSetState::dsInsert);
    beings.Cancel();
}

TEST_F(DbEnsureEditableTest, NoDataSetDoesNothing)
{
    DbEnsureEditable guard(nullptr);
    EXPECT_FALSE(guard.BeganEdit());
}

TEST_F(DbEnsureEditableTest, CancelsTheEditThatAnExceptionInterrupted)
{
    try {
        DbEnsureEditable guard(&beings);
        beings.FieldByName(QStringLiteral("Name"))->SetValue(QStringLiteral("Half"));
        throw std::runtime_error("failed mid-way");
    } catch (const std::runtime_error &) {
    }
    // The exception cancels the guard's edit, so "Half" is never stored and the name stays "Orc".
    EXPECT_EQ(beings.State(), TDataSetState::dsBrowse);
    EXPECT_EQ(storedName(), QStringLiteral("Orc"));
}

} // namespace
