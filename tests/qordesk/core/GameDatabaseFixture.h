#pragma once

#include "platform/db/TDatabase.h"
#include "qordesk/core/data/TdbCreature.h"
#include "qordesk/core/data/TdmDb.h"
#include "qordesk/core/script/ScriptHost.h"
#include "qordesk/core/services/QORmanager.h"
#include "tests/support/TestFolders.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

// A program folder of its own with the shipped schema, and the two data modules over it with the script
// host and the manager between them, made in the program context's order but each kept apart, so a test
// can drop or remake one module.
class GameDatabaseFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        const QDir shipped(TestFolders::contentFile(QStringLiteral("schema")));
        QDir(folder.path()).mkdir(QStringLiteral("schema"));
        for (const QString &file : shipped.entryList(QDir::Files))
            ASSERT_TRUE(QFile::copy(shipped.filePath(file), schemaFolder().filePath(file)));
    }
    void TearDown() override { closeModules(); }

    // The shipped rule library beside the schema, so that a new database gets the starter campaign.
    void copyShippedRules()
    {
        const QDir rules(TestFolders::contentFile(QStringLiteral("rules")));
        QDir(folder.path()).mkdir(QStringLiteral("rules"));
        for (const QString &file : rules.entryList(QDir::Files))
            ASSERT_TRUE(QFile::copy(rules.filePath(file), folder.filePath(QStringLiteral("rules/") + file)));
    }

    QDir schemaFolder() const { return QDir(folder.filePath(QStringLiteral("schema"))); }
    QString databaseFile() const { return folder.filePath(QStringLiteral("db/game.db")); }

    void makeModules()
    {
        gameData = std::make_unique<TdmDb>(folder.path());
        scripts = std::make_unique<ScriptHost>();
        gameData->AttachScriptHost(*scripts);
        programManager = std::make_unique<QORmanager>();
        creatureData = std::make_unique<TdbCreature>(*gameData);
    }
    // Connects (creating the database where there is none) and opens every data set of both modules.
    void openModules()
    {
        if (!gameData)
            makeModules();
        gameData->db->Open();
        QStringList names;
        gameData->OpenDatasets(*gameData, false, names);
        gameData->OpenDatasets(*creatureData, false, names);
    }
    // As at the program's end: the database disconnects (writing the counters back) with the modules.
    void closeModules()
    {
        creatureData.reset();
        programManager.reset();
        scripts.reset();
        gameData.reset();
    }

    QTemporaryDir folder;
    std::unique_ptr<TdmDb> gameData;
    std::unique_ptr<ScriptHost> scripts;
    std::unique_ptr<QORmanager> programManager;
    std::unique_ptr<TdbCreature> creatureData;
};
