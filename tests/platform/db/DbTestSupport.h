/*
 * Gives database tests a gtest fixture: each test gets its own SQLite file in a fresh temporary
 * folder, opened in SetUp, plus helpers that build table descriptions, create two sample tables,
 * make TTable objects bound to the fixture's database, append rows field by field and read one
 * column back. A table must be created before a TTable on it is opened, and openBeings does both
 * in that order.
 */
#pragma once

#include "platform/db/TDataSet.h"
#include "platform/db/TDatabase.h"
#include "platform/db/TTable.h"
#include "platform/db/TableDescription.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

// A database of its own in a temporary folder, with small tables shaped like the game's.
class DbTest : public ::testing::Test
{
protected:
    // A fatal failure here makes gtest skip the test body, so no test runs against a database
    // whose folder could not be made.
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        database.SetDatabaseName(QStringLiteral("testdb"));
        database.SetFileName(folder.filePath(QStringLiteral("game.sqlite")));
        database.Open();
    }

    // primary is a field list, several fields joined by ';' as createSkills passes them; an empty
    // one adds no primary index, and the primary index, left unnamed, always comes before the
    // secondary ones.
    static TableDescription describe(const QString &name, const QList<TFieldDef> &fields,
        const QString &primary, const QList<TIndexDef> &secondary = {})
    {
        TableDescription description;
        description.Name = name;
        description.Fields = fields;
        if (!primary.isEmpty())
            description.Indexes.append(
                TIndexDef { QString(), primary, TIndexOption::ixPrimary | TIndexOption::ixUnique });
        description.Indexes.append(secondary);
        return description;
    }

    // being(ID, Name, Level, group_id) keyed by ID, with a case-insensitive index on Name.
    void createBeings()
    {
        database.CreateTable(describe(QStringLiteral("being"),
            { { "ID", TFieldType::ftInteger, 0, true }, { "Name", TFieldType::ftString, 20, false },
                { "Level", TFieldType::ftInteger, 0, false },
                { "group_id", TFieldType::ftInteger, 0, false } },
            QStringLiteral("ID"), { { "o_name", "Name", TIndexOption::ixCaseInsensitive } }));
    }

    // char_skills(Creat_id, skill_id, SubType, Ranks) keyed by all three.
    void createSkills()
    {
        database.CreateTable(describe(QStringLiteral("char_skills"),
            { { "Creat_id", TFieldType::ftInteger, 0, false },
                { "skill_id", TFieldType::ftInteger, 0, false },
                { "SubType", TFieldType::ftString, 20, false },
                { "Ranks", TFieldType::ftInteger, 0, false } },
            QStringLiteral("Creat_id;skill_id;SubType")));
    }

    // The table is bound but not opened, and the caller owns it; it points at the fixture's
    // database, so it must be dropped before the fixture is. Index field names are set only when
    // given.
    std::unique_ptr<TTable> table(const QString &name, const QString &indexFieldNames = {})
    {
        auto t = std::make_unique<TTable>();
        t->SetDatabase(&database);
        t->SetTableName(name);
        if (!indexFieldNames.isEmpty())
            t->SetIndexFieldNames(indexFieldNames);
        return t;
    }

    // The being table, created and opened.
    std::unique_ptr<TTable> openBeings()
    {
        createBeings();
        auto beings = table(QStringLiteral("being"));
        beings->Open();
        return beings;
    }

    // fields and values pair up by position, so values needs at least as many entries as fields;
    // Post stores the row only after every field is set.
    static void append(TDataSet &dataSet, const QStringList &fields, const QVariantList &values)
    {
        dataSet.Append();
        for (int i = 0; i < fields.size(); ++i)
            dataSet.FieldByName(fields[i])->SetValue(values[i]);
        dataSet.Post();
    }

    // group defaults to a null value, so a being belongs to no group unless one is passed.
    void addBeing(TDataSet &beings, int id, const QString &name, int level = 1, QVariant group = {})
    {
        append(beings, { "ID", "Name", "Level", "group_id" }, { id, name, level, group });
    }

    // The values of one field over the whole view, in order, from the first row.
    static QStringList column(TDataSet &dataSet, const QString &field)
    {
        QStringList values;
        // Leaves the cursor past the last row, so a caller that needs a current row afterwards
        // must move it again.
        for (dataSet.First(); !dataSet.Eof(); dataSet.Next())
            values.append(dataSet.FieldByName(field)->AsString());
        return values;
    }

    // Declared before database, so in reverse destruction order the database closes before the
    // temporary folder and its file are removed.
    QTemporaryDir folder;
    TDatabase database;
};
