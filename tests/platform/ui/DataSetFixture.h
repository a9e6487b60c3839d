#pragma once

#include "platform/db/TDataSource.h"
#include "platform/db/TDatabase.h"
#include "platform/db/TField.h"
#include "platform/db/TTable.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

// A database in a temporary folder with one table of creatures (ID, Name, Active, HP, Born, Notes, Portrait),
// a table over it and a data source, for the data-aware control and grid tests.
class DataSetFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        database.SetFileName(folder.filePath("ui.db"));
        database.Open();
        TableDescription beings;
        beings.Name = "beings";
        beings.Fields = { { "ID", TFieldType::ftInteger, 0, true },
            { "Name", TFieldType::ftString, 30, true }, { "Active", TFieldType::ftBoolean, 0, false },
            { "HP", TFieldType::ftInteger, 0, false }, { "Born", TFieldType::ftDateTime, 0, false },
            { "Notes", TFieldType::ftMemo, 0, false }, { "Portrait", TFieldType::ftGraphic, 0, false } };
        beings.Indexes = { { QString(), "ID", TIndexOption::ixPrimary } };
        database.CreateTable(beings);
        database.Execute("INSERT INTO beings (ID, Name, Active, HP) VALUES (1, 'Creature 1', 1, 10), "
                         "(2, 'Creature 2', 0, 20), (3, 'Creature 3', 1, 30), (4, 'Creature 4', 0, 40), "
                         "(5, 'Creature 5', 1, 50)");
        table.SetDatabase(&database);
        table.SetTableName("beings");
        source.SetDataSet(&table);
    }

    QString storedName(int id)
    {
        TTable reader;
        reader.SetDatabase(&database);
        reader.SetTableName("beings");
        reader.Open();
        return reader.Lookup("ID", id, "Name").toString();
    }

    QTemporaryDir folder;
    TDatabase database;
    TTable table;
    TDataSource source;
};
