#pragma once

#include "platform/db/TDatabase.h"
#include "platform/db/TableDescription.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>

inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

// A database of its own in a temporary folder, with tables made to measure by each test.
class QorTestDatabase
{
public:
    QorTestDatabase()
    {
        EXPECT_TRUE(m_folder.isValid());
        database.SetFileName(m_folder.filePath(QStringLiteral("test.db")));
        database.Open();
    }

    // Fields are given as name and type; texts get 20 characters. primary: ";"-separated, may be empty.
    void createTable(
        const QString &name, const QList<std::pair<QString, TFieldType>> &fields, const QString &primary)
    {
        TableDescription description;
        description.Name = name;
        for (const auto &[fieldName, type] : fields)
            description.Fields.append(TFieldDef { fieldName, type, type == TFieldType::ftString ? 20 : 0 });
        if (!primary.isEmpty())
            description.Indexes.append(TIndexDef { QString(), primary, TIndexOption::ixPrimary });
        database.CreateTable(description);
    }

    QString filePath(const QString &name) const { return m_folder.filePath(name); }

    TDatabase database;

private:
    QTemporaryDir m_folder;
};
