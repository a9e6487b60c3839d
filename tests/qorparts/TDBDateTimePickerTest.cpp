/*
 * Checks the data-aware date-time picker bound to the datetime field of a one-row config table.
 * The picker shows the stored value. A change made as the user would make it puts the data set
 * into edit, fires OnChange once, and reaches the field once posted. With the data source's
 * auto-edit off, the change is undone, OnChange does not fire and the data set stays in browse.
 */
#include "qorparts/TDBDateTimePicker.h"
#include "platform/db/TDataSource.h"
#include "platform/db/TField.h"
#include "platform/db/TTable.h"
#include "tests/qorparts/QorTestDatabase.h"

#include <gtest/gtest.h>

namespace {

class TDBDateTimePickerTest : public ::testing::Test
{
protected:
    // One record is appended and posted before the picker is bound, so the picker has a value to
    // show from the start.
    TDBDateTimePickerTest()
    {
        db.createTable(
            "config", { { "ID", TFieldType::ftInteger }, { "CurrTime", TFieldType::ftDateTime } }, "ID");
        config.SetDatabase(&db.database);
        config.SetTableName("config");
        config.Open();
        config.Append();
        config.FieldByName("ID")->SetAsInteger(1);
        config.FieldByName("CurrTime")->SetAsDateTime(gameStart);
        config.Post();
        source.SetDataSet(&config);
        picker.SetDataSource(&source);
        picker.SetDataField("CurrTime");
    }

    const QDateTime gameStart { QDate(1999, 3, 14), QTime(8, 30), Qt::UTC };
    QorTestDatabase db;
    TTable config;
    TDataSource source;
    TDBDateTimePicker picker;
};

TEST_F(TDBDateTimePickerTest, ShowsTheFieldAndWritesTheUsersDateBack)
{
    EXPECT_EQ(picker.Field(), config.FieldByName("CurrTime"));
    EXPECT_EQ(picker.DateTime(), gameStart);

    int changes = 0;
    picker.SetOnChange([&changes](TDateTimePicker *) { ++changes; });
    const QDateTime later = gameStart.addDays(3);
    // setDateTime takes the same path as user input, so it triggers the write-back to the field.
    picker.setDateTime(later); // as the user would
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(config.State(), TDataSetState::dsEdit);
    EXPECT_EQ(picker.DateTime(), later);
    // The new value is held in the edit until Post; after that the stored field returns it.
    config.Post();
    EXPECT_EQ(config.FieldByName("CurrTime")->AsDateTime(), later);
}

TEST_F(TDBDateTimePickerTest, AChangeThatCannotBeEditedIsUndone)
{
    // With auto-edit off, the picker cannot start an edit, so it restores gameStart.
    source.SetAutoEdit(false);
    int changes = 0;
    picker.SetOnChange([&changes](TDateTimePicker *) { ++changes; });
    picker.setDateTime(gameStart.addDays(3));
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(config.State(), TDataSetState::dsBrowse);
    EXPECT_EQ(picker.DateTime(), gameStart);
}

} // namespace
