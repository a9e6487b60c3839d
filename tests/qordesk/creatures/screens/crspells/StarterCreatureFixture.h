#pragma once

#include "tests/qordesk/core/GameDatabaseFixture.h"

#include "platform/db/TField.h"
#include "platform/db/TQuery.h"
#include "qordesk/core/data/TdmAccessDb.h"
#include "qordesk/core/script/ScriptAssembly.h"
#include "qordesk/core/script/ScriptFlags.h"
#include "qordesk/creatures/screens/CreatureScreens.h"
#include "qordesk/shell/ShellServices.h"
#include "qorparts/data/QorTable.h"

#include <QCoreApplication>

// The game database on the starter campaign (its cleric 2002 and wizard 2004 know spells), both data
// modules and the shared data sources open, new records numbered by the counters, and a rule script that
// counts the spell updates it is asked for.
class StarterCreatureFixture : public GameDatabaseFixture
{
protected:
    static constexpr int cleric = 2002;
    static constexpr int wizard = 2004;

    void SetUp() override
    {
        GameDatabaseFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(copyShippedRules());
        openModules();
        gameData->SetIdBase(100000); // as the personal data sets it at the first start
        shared = std::make_unique<TdmAccessDb>(*gameData, *creatureData);
        shared->EnableDataSources(true);
        savedGenerateID = QorTable::generateID;
        QorTable::generateID = [](const QString &counter) { return dmDb ? dmDb->NextID(counter) : 0; };
        ShellServices::Install();
        CreatureScreens::Install();
        // The shipped rule library, with its spell update counted.
        ASSERT_TRUE(ScriptAssembly::Load(scripts->script2, *gameData->tabScripts, TestFolders::programFolder()));
        scripts->script2.Evaluate(
            QStringLiteral("var spellUpdates = 0; var shippedSpellUpdate = g_spellUpdate;"
                           "g_spellUpdate = function () { spellUpdates++; shippedSpellUpdate(); };"));
        ScriptReady = true;
    }
    void TearDown() override
    {
        ScriptReady = false;
        QorTable::generateID = savedGenerateID;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        shared.reset();
        GameDatabaseFixture::TearDown();
    }

    int spellUpdates() { return scripts->script2.Evaluate(QStringLiteral("spellUpdates")).toInt(); }

    void choose(int creature) { ASSERT_TRUE(gameData->SetCurrentCreature(creature)); }

    int count(const QString &table, const QString &where)
    {
        TQuery query;
        query.SetDatabase(gameData->db);
        query.SetSQL(QStringLiteral("select count(*) as n from %1 where %2").arg(table, where));
        query.Open();
        return query.FieldByName(QStringLiteral("n"))->AsInteger();
    }

    std::unique_ptr<TdmAccessDb> shared;
    QorTable::GenerateIDHook savedGenerateID;
};
