// The main window's record work on creatures: clearing the actions of the listed creatures and copying a
// creature with its details, now or for the next new creature.

#include "CreatureRecordsFixture.h"

#include "platform/db/TDataSource.h"
#include "platform/sys/DialogHook.h"
#include "qordesk/core/data/CreatureListQuery.h"
#include "qordesk/core/services/MainOperations.h"

#include <gtest/gtest.h>

namespace {

class CreatureOperationsTest : public CreatureRecordsFixture
{
protected:
    QString text(const QString &sql)
    {
        TQuery query;
        query.SetDatabase(gameData->db);
        query.SetSQL(sql);
        query.Open();
        return query.IsEmpty() ? QString() : query.Fields().first()->AsString();
    }
    void listAll()
    {
        records().CreatureListView = CreatureListQuery::All;
        gameData->UpdateCreatureList();
    }
};

TEST_F(CreatureOperationsTest, ClearingActionsLeavesEveryListedCreatureReadyAndDelaying)
{
    for (int id : { 501, 502, 503 })
        addCreatureRows(id);
    exec(QStringLiteral("update being set Action_pri = 'Attack', ActionNumPri = 4, ActionNumSec = 2"));
    listAll();
    ASSERT_EQ(gameData->qryBeingsView->RecordCount(), 3);

    MainOperations::ClearAllActions(*gameData);
    EXPECT_EQ(count(QStringLiteral("being"),
                  QStringLiteral("Status = 'Ready: Delay' and Action_pri = 'Ready' and Action_sec = 'Delay' "
                                 "and ActionNumPri = 1 and ActionNumSec = 13")),
        3);
}

TEST_F(CreatureOperationsTest, ClearingActionsOfAnEmptyListChangesNothing)
{
    addCreatureRows(501);
    records().CreatureListView = CreatureListQuery::InEncounter;
    gameData->UpdateCreatureList();
    ASSERT_TRUE(gameData->qryBeingsView->IsEmpty());
    MainOperations::ClearAllActions(*gameData);
    EXPECT_EQ(count(QStringLiteral("being"), QStringLiteral("ActionNumSec = 13")), 0);
}

TEST_F(CreatureOperationsTest, ACopyTakesTheDetailsAndAnotherIAtEveryGeneration)
{
    addCreatureRows(501, 0, QStringLiteral("Orc"));
    addCreatureRows(502, 0, QStringLiteral("Goblin"));
    makeCurrent(501);
    TDataSource *master = gameData->tabBeing->MasterSource();

    const int copy = MainOperations::CopyCurrentCreature(*gameData);
    ASSERT_GT(copy, 0);
    EXPECT_NE(copy, 501);
    EXPECT_EQ(gameData->tabBeing->MasterSource(), master);
    EXPECT_EQ(text(QStringLiteral("select Name from being where ID = %1").arg(copy)), "Orc I");
    for (const auto &[table, field] : std::initializer_list<std::pair<const char *, const char *>> {
             { "itemInst", "OwnerCreatID" }, { "char_feats", "char_id" }, { "char_skills", "Creat_id" },
             { "char_classes", "being_id" }, { "char_Abilities", "BeingID" } })
        EXPECT_EQ(
            count(QLatin1String(table), QStringLiteral("%1 = %2").arg(QLatin1String(field)).arg(copy)), 1)
            << table;
    // The original and the other creature keep theirs.
    EXPECT_EQ(count(QStringLiteral("itemInst"), QStringLiteral("OwnerCreatID = 501")), 1);
    EXPECT_EQ(count(QStringLiteral("itemInst"), QStringLiteral("OwnerCreatID = 502")), 1);

    makeCurrent(copy);
    const int copyOfCopy = MainOperations::CopyCurrentCreature(*gameData);
    EXPECT_EQ(text(QStringLiteral("select Name from being where ID = %1").arg(copyOfCopy)), "Orc I I");
}

TEST_F(CreatureOperationsTest, APreparedCopyWaitsForTheNextNewCreatureOnlyWhenAgreed)
{
    addCreatureRows(501, 0, QStringLiteral("Orc"));
    exec(QStringLiteral("update being set Str_Base = 17 where ID = 501"));
    makeCurrent(501);
    {
        DialogHook hook;
        hook.expect(DialogKind::Confirm, DialogResult::No);
        EXPECT_FALSE(MainOperations::PrepareCreatureCopy(*gameData));
        EXPECT_EQ(hook.shown().front().text, "Copy current creature");
    }
    EXPECT_FALSE(records().PendingCreatureCopy);

    DialogHook hook;
    hook.expect(DialogKind::Confirm, DialogResult::Yes).expect(DialogKind::Confirm, DialogResult::Yes);
    ASSERT_TRUE(MainOperations::PrepareCreatureCopy(*gameData));
    // A second copy replaces the first.
    ASSERT_TRUE(MainOperations::PrepareCreatureCopy(*gameData));
    ASSERT_TRUE(records().PendingCreatureCopy);

    gameData->tabBeing->Append();
    gameData->tabBeing->Post();
    const int id = gameData->tabBeing->FieldByName(QStringLiteral("ID"))->AsInteger();
    EXPECT_NE(id, 501);
    EXPECT_FALSE(records().PendingCreatureCopy);
    EXPECT_EQ(text(QStringLiteral("select Str_Base from being where ID = %1").arg(id)), "17");
    EXPECT_EQ(count(QStringLiteral("char_classes"), QStringLiteral("being_id = %1").arg(id)), 1);
}

TEST_F(CreatureOperationsTest, FieldAsIntegerIsZeroWithoutARecord)
{
    addCreatureRows(501);
    makeCurrent(501);
    EXPECT_EQ(MainOperations::FieldAsInteger(gameData->dsBeing, QStringLiteral("ID")), 501);
    EXPECT_EQ(MainOperations::FieldAsInteger(nullptr, QStringLiteral("ID")), 0);
    TDataSource unbound;
    EXPECT_EQ(MainOperations::FieldAsInteger(&unbound, QStringLiteral("ID")), 0);
    gameData->qryBeingsView->Close();
    EXPECT_EQ(MainOperations::FieldAsInteger(gameData->dsBeingsView, QStringLiteral("ID")), 0);
}

} // namespace
