#include "qordesk/core/DbEnsureEditable.h"
#include "platform/db/TDatabase.h"
#include "platform/db/TField.h"
#include "platform/db/TTable.h"
#include "platform/db/TableDescription.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>

namespace {

class DbEnsureEditableTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        database.SetDatabaseName(QStringLiteral("guarddb"));
        database.SetFileName(folder.filePath(QStringLiteral("guard.sqlite")));
        database.Open();
        TableDescription description;
        description.Name = QStringLiteral("being");
        description.Fields
            = { { "ID", TFieldType::ftInteger, 0, true }, { "Name", TFieldType::ftString, 20, false } };
        description.Indexes.append(
            TIndexDef { QString(), QStringLiteral("ID"), TIndexOption::ixPrimary | TIndexOption::ixUnique });
        database.CreateTable(description);
        beings.SetDatabase(&database);
        beings.SetTableName(QStringLiteral("being"));
        beings.Open();
        beings.Append();
        beings.FieldByName(QStringLiteral("ID"))->SetValue(1);
        beings.FieldByName(QStringLiteral("Name"))->SetValue(QStringLiteral("Orc"));
        beings.Post();
    }

    QString storedName()
    {
        beings.Refresh();
        return beings.FieldByName(QStringLiteral("Name"))->Value().toString();
    }

    QTemporaryDir folder;
    TDatabase database;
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
    EXPECT_EQ(beings.State(), TDataSetState::dsBrowse);
    EXPECT_EQ(storedName(), QStringLiteral("Orc"));
}

} // namespace
