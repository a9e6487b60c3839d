#pragma once

// A fresh game database made from the shipped schema in a test's folder, with its creature table open as a
// package table, ordered by ID: the data set report tests run their blocks over.

#include "platform/db/TDatabase.h"
#include "qordesk/core/data/NewDatabase.h"
#include "qorparts/data/QorTable.h"

#include "TestFolders.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

inline void OpenShippedCreatureTable(const QTemporaryDir &folder, TDatabase &database, QorTable &creatures)
{
    const auto created
        = NewDatabase::ensureShipped(folder.filePath("game.db"), TestFolders::contentFile("schema"));
    ASSERT_EQ(created.outcome, NewDatabase::Outcome::Created) << created.message.toStdString();
    database.SetFileName(folder.filePath("game.db"));
    database.Open();
    creatures.SetDatabase(&database);
    creatures.SetTableName("being");
    creatures.SetIndexFieldNames("ID");
    creatures.Open();
}
