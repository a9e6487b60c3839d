/*
 * A test fixture built on GameDatabaseFixture: SetUp opens the modules, sets the ID base to
 * 100000, clears the program's recalc queue and swaps QorTable's ID hooks for ones that use dmDb's
 * counters, and TearDown puts the saved hooks back. The exec and count helpers work straight
 * through SQL, so a test checks stored rows apart from the data sets under test. addCreatureRows
 * writes one row into each table that creatureDetails lists, and detailRows sums the same pairs,
 * so it reads 16 for a creature just added that way. makeCurrent moves the configuration to a
 * creature and checks that tabBeing followed.
 */
#pragma once

#include "GameDatabaseFixture.h"

#include "platform/db/TField.h"
#include "platform/db/TQuery.h"
#include "qordesk/core/records/CreatureRecords.h"
#include "qordesk/core/records/RecalcQueue.h"

// The game database opened on the starter rows, with helpers that write rows straight through SQL and
// count them, so that what the bookkeeping did is read apart from its own data sets.
class CreatureRecordsFixture : public GameDatabaseFixture
{
protected:
    void SetUp() override
    {
        GameDatabaseFixture::SetUp();
        openModules();
        gameData->SetIdBase(100000);
        // Clearing the program-wide queue keeps work left by an earlier test from running in this
        // one.
        RecalcQueue::Program().Clear();
        // New records take their IDs from the counters, as after the program's start.
        savedGenerateID = QorTable::generateID;
        savedSetGenerateID = QorTable::setGenerateID;
        // With no dmDb the generator returns 0, and the setter below does nothing.
        QorTable::generateID = [](const QString &counter) { return dmDb ? dmDb->NextID(counter) : 0; };
        QorTable::setGenerateID = [](const QString &counter, const QVariant &lastId) {
            if (dmDb)
                dmDb->SetID(counter, lastId);
        };
    }
    void TearDown() override
    {
        GameDatabaseFixture::TearDown();
        // The hooks are QorTable statics shared by every test, so the saved ones go back after
        // each test.
        QorTable::generateID = savedGenerateID;
        QorTable::setGenerateID = savedSetGenerateID;
    }

    void exec(const QString &sql) { gameData->db->Execute(sql); }

    int count(const QString &table, const QString &where = QStringLiteral("1 = 1"))
    {
        TQuery query;
        query.SetDatabase(gameData->db);
        // Table and condition are spliced in as text, unquoted. The default "1 = 1" counts every
        // row.
        query.SetSQL(QStringLiteral("select count(*) as n from %1 where %2").arg(table, where));
        query.Open();
        return query.FieldByName(QStringLiteral("n"))->AsInteger();
    }

    // Every kind of detail row a creature has, one each.
    static const std::vector<std::pair<QString, QString>> &creatureDetails()
    {
        static const std::vector<std::pair<QString, QString>> details { { "beingConditions", "BeingID" },
            { "char_Abilities", "BeingID" }, { "char_classes", "being_id" }, { "char_feats", "char_id" },
            { "char_RaceAbilities", "BeingID" }, { "char_skills", "Creat_id" },
            { "creat_attacks", "IDbeing" }, { "creat_attacks_weap", "BeingID" },
            { "creat_spell_class", "Creat_id" }, { "itemInst", "OwnerCreatID" }, { "spell_use", "Creat_id" },
            { "spells_known", "Creat_id" }, { "modifiers", "OwnerID" }, { "Modifier_Inst", "OwnerID" },
            { "character", "ID" }, { "creat_template", "CreatID" } };
        return details;
    }

    int detailRows(int creature)
    {
        int rows = 0;
        // Each pair counts rows whose link field equals the creature, so the result covers all 16
        // detail tables but not the being row itself.
        for (const auto &[table, field] : creatureDetails())
            rows += count(table, QStringLiteral("%1 = %2").arg(field).arg(creature));
        return rows;
    }

    // A creature of the adventure with one row of every detail kind.
    void addCreatureRows(int id, int adventure = 0, const QString &name = QStringLiteral("Orc"))
    {
        // Init_Order is given the ID as well. The name is spliced between quotes as given.
        exec(
            QStringLiteral("insert into being (ID, Name, Id_adventure, Init_Order) values (%1, '%2', %3, %1)")
                .arg(id)
                .arg(name)
                .arg(adventure));
        const QString n = QString::number(id);
        // arg replaces every %1 in a statement, so the derived IDs follow the creature. For 701
        // they are attack 7010, weapon AttackID 7010, item 7011, spell use 7012 and modifier 7013.
        // The template row always uses ID 1.
        for (const QString &sql :
            { QStringLiteral("insert into beingConditions (BeingID, Name) values (%1, 'Dazed')"),
                QStringLiteral("insert into char_Abilities (BeingID, Ab_ID) values (%1, 1)"),
                QStringLiteral("insert into char_classes (being_id, Class_ID) values (%1, 'Fighter')"),
                QStringLiteral("insert into char_feats (char_id, feat_id, RepeatNo) values (%1, 7, 1)"),
                QStringLiteral("insert into char_RaceAbilities (BeingID, Ab_ID) values (%1, 1)"),
                QStringLiteral("insert into char_skills (Creat_id, skill_id) values (%1, 1)"),
                QStringLiteral("insert into creat_attacks (ID, IDbeing) values (%1 * 10, %1)"),
                QStringLiteral("insert into creat_attacks_weap (BeingID, AttackID) values (%1, %1 * 10)"),
                QStringLiteral("insert into creat_spell_class (Creat_id, Class_ID) values (%1, 'Wizard')"),
                QStringLiteral(
                    "insert into itemInst (ID, OwnerCreatID, Name) values (%1 * 10 + 1, %1, 'Axe')"),
                QStringLiteral("insert into spell_use (Creat_id, Use_ID) values (%1, %1 * 10 + 2)"),
                QStringLiteral("insert into spells_known (Creat_id, Spell_id) values (%1, 1)"),
                QStringLiteral("insert into modifiers (ID, CatId, OwnerID) values (%1 * 10 + 3, 1, %1)"),
                QStringLiteral("insert into Modifier_Inst (OwnerID, MiscID) values (%1, 1)"),
                QStringLiteral("insert into character (ID) values (%1)"),
                QStringLiteral("insert into creat_template (ID, CreatID) values (1, %1)") })
            exec(sql.arg(n));
    }

    // Makes the creature current; the creature data set follows the configuration record.
    void makeCurrent(int id)
    {
        // A failed ASSERT here returns only from this helper, and the calling test goes on.
        ASSERT_TRUE(gameData->SetCurrentCreature(id));
        // Refresh makes tabBeing read the newly current creature before its ID is checked.
        gameData->tabBeing->Refresh();
        ASSERT_EQ(gameData->tabBeing->FieldByName(QStringLiteral("ID"))->AsInteger(), id);
    }

    CreatureRecords &records() { return gameData->Creatures(); }

    QorTable::GenerateIDHook savedGenerateID;
    QorTable::SetGenerateIDHook savedSetGenerateID;
};
