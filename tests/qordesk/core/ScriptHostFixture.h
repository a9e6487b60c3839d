#pragma once

#include "platform/db/TDatabase.h"
#include "platform/db/TField.h"
#include "platform/db/TTable.h"
#include "platform/script/TScriptError.h"
#include "qordesk/core/data/NewDatabase.h"
#include "qordesk/core/script/ScriptAssembly.h"
#include "qordesk/core/script/ScriptErrorReporter.h"
#include "qordesk/core/script/ScriptFlags.h"
#include "qordesk/core/script/ScriptHost.h"

#include "TestFolders.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

// A script host over a fresh game database: the creature table holds one creature (ID 1, "Ogre",
// Hp 30, Str 18, Notes "Big"), the variable search stack holds the creature and condition tables as
// at start-up, and script errors are collected instead of shown. The shipped rule scripts are loaded
// by LoadScripts().
class ScriptHostFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        const auto created
            = NewDatabase::ensureShipped(folder.filePath("game.db"), TestFolders::contentFile("schema"));
        ASSERT_EQ(created.outcome, NewDatabase::Outcome::Created) << created.message.toStdString();
        database.SetFileName(folder.filePath("game.db"));
        database.Open();
        OpenTable(being, "being");
        OpenTable(conditions, "beingConditions");
        OpenTable(scripts, "scripts");
        being.Append();
        being.FieldByName("ID")->SetAsInteger(1);
        being.FieldByName("Name")->SetAsString("Ogre");
        being.FieldByName("Hp")->SetAsInteger(30);
        being.FieldByName("Str")->SetAsInteger(18);
        being.FieldByName("Notes")->SetAsString("Big");
        being.Post();
        VarSearchStack &stack = host.Variables().SearchStack();
        stack.PushVarSearch();
        stack.AddVarSearchSet(&being);
        stack.AddVarSearchSet(&conditions);
        previousReporter = ScriptErrorReporter::SetHandler(
            [this](TDCScripter &, const TScriptError &error) { errors.append(error); });
    }

    void TearDown() override
    {
        ScriptErrorReporter::SetHandler(previousReporter);
        ScriptReady = false;
        AutoBeingUpdate = true;
        UserVariableHook = true;
    }

    void OpenTable(TTable &table, const char *name)
    {
        table.SetDatabase(&database);
        table.SetTableName(name);
        table.Open();
    }

    // The shipped rule scripts after the rows of the scripts table.
    bool LoadScripts(const QString &programFolder = TestFolders::programFolder())
    {
        return ScriptAssembly::Load(host.script2, scripts, programFolder);
    }

    QVariant Run(const QString &text)
    {
        QVariant value;
        host.Runner().RunScript(text, &value);
        return value;
    }

    QTemporaryDir folder;
    TDatabase database;
    TTable being, conditions, scripts;
    ScriptHost host;
    QList<TScriptError> errors;
    ScriptErrorReporter::Handler previousReporter;
};
