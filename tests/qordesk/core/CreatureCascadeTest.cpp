// Deleting creatures and adventures with every row that belongs to them, and copying a record with its
// detail rows: each stands or falls as a whole.

#include "CreatureRecordsFixture.h"

#include "platform/db/EDatabaseError.h"
#include "platform/db/TTable.h"
#include "platform/sys/DialogHook.h"
#include "qordesk/core/data/DSdef.h"

namespace {

using CreatureCascadeTest = CreatureRecordsFixture;

TEST_F(CreatureCascadeTest, DeletingACreatureRemovesEveryDetailRowOfItAndNoOther)
{
    addCreatureRows(501);
    addCreatureRows(502);
    // The later checks only prove something if every detail kind had a row for 501 to lose.
    ASSERT_EQ(detailRows(501), int(creatureDetails().size()));
    makeCurrent(501);

    // The delete goes through the creature data set, not plain SQL, so the cascade over the detail
    // tables is what gets tested.
    gameData->tabBeing->Delete();

    EXPECT_EQ(count("being", "ID = 501"), 0);
    for (const auto &[table, field] : creatureDetails())
        EXPECT_EQ(count(table, QStringLiteral("%1 = 501").arg(field)), 0) << table.toStdString();
    // Creature 502 is there so that a delete matched on the wrong key, or on no key at all, would
    // show up as lost rows.
    EXPECT_EQ(detailRows(502), int(creatureDetails().size())) << "the other creature keeps its rows";
}

// Each detail table is opened by its own TTable before the delete. The cascade has to reach tables
// the creature data set does not hold, not just its own linked details.
TEST_F(CreatureCascadeTest, ATableOpenOnEachDetailKindDropsTheDeletedRowsAtItsNextMove)
{
    addCreatureRows(501);
    addCreatureRows(502);
    makeCurrent(501);
    // Open apart from the creature, each on the whole table, as a list window holds them.
    std::vector<std::unique_ptr<TTable>> tables;
    for (const auto &[table, field] : creatureDetails()) {
        tables.push_back(std::make_unique<TTable>());
        tables.back()->SetDatabase(gameData->db);
        tables.back()->SetTableName(table);
        tables.back()->Open();
    }

    gameData->tabBeing->Delete();

    for (size_t i = 0; i < tables.size(); ++i) {
        const auto &[table, field] = creatureDetails()[i];
        // Moving the cursor is the point where each open table must have dropped the deleted rows.
        // RecordCount is then compared with what the database holds.
        tables[i]->First();
        EXPECT_EQ(tables[i]->RecordCount(), count(table)) << table.toStdString();
        EXPECT_FALSE(tables[i]->Locate(field, 501)) << table.toStdString();
    }
}

TEST_F(CreatureCascadeTest, ACreatureDeleteThatFailsPartWayLeavesEverythingAsItWas)
{
    addCreatureRows(501);
    makeCurrent(501);
    const int before = detailRows(501);
    // The eleventh of the cascade's statements fails, after ten have deleted their rows.
    exec("create trigger refuse before delete on spells_known begin select raise(abort, 'refused'); end");

    // The trigger aborts the delete on spells_known, so the whole cascade must be undone, not only
    // the failing statement.
    EXPECT_THROW(gameData->tabBeing->Delete(), EDatabaseError);

    // The transaction must be closed after the throw, and the counts below must equal those before
    // it. Together these show a rollback rather than a partial commit.
    EXPECT_FALSE(gameData->db->InTransaction());
    EXPECT_EQ(count("being", "ID = 501"), 1);
    EXPECT_EQ(detailRows(501), before);

    // Once the cause is gone the same delete goes through.
    exec("drop trigger refuse");
    // Refresh re-reads the creature after the failed attempt, so the second Delete works on the
    // row as the database holds it.
    gameData->tabBeing->Refresh();
    gameData->tabBeing->Delete();
    EXPECT_EQ(count("being", "ID = 501"), 0);
    EXPECT_EQ(detailRows(501), 0);
}

TEST_F(CreatureCascadeTest, AFieldChangeOnACreatureDeletedElsewhereIsRefusedWithAMessage)
{
    addCreatureRows(501);
    makeCurrent(501);
    // The row is removed behind the data set's back, so tabBeing still shows 501 as current.
    exec("delete from being where ID = 501");
    try {
        gameData->tabBeing->Edit();
        gameData->tabBeing->FieldByName(QStringLiteral("Name"))->SetAsString(QStringLiteral("Ghost"));
        gameData->tabBeing->Post();
        // Reached only if Post accepted an edit of a row that no longer exists.
        FAIL() << "the change was taken";
    } catch (const EDatabaseError &error) {
        EXPECT_FALSE(QString::fromUtf8(error.what()).isEmpty());
    }
    // After the refusal the data set has left edit mode rather than keeping the unsaved change.
    EXPECT_NE(gameData->tabBeing->State(), TDataSetState::dsEdit);
    // The refused post must not have inserted the row again.
    EXPECT_EQ(count("being", "ID = 501"), 0);
}

// One parameter set for the adventure delete. The answers are queued in order for the questions
// the delete asks.
struct AdventureCase
{
    // Also used as the instance name by the lambda in INSTANTIATE_TEST_SUITE_P.
    const char *name;
    std::vector<DialogResult> answers;
    bool adventureGone;
    int creaturesLeft;          // of the three in the adventure
    int creaturesInNoAdventure; // of those left
};

class AdventureDeleteTest : public CreatureRecordsFixture, public ::testing::WithParamInterface<AdventureCase>
{
};

TEST_P(AdventureDeleteTest, AsksTwiceAndTreatsOnlyTheAdventuresCreatures)
{
    const AdventureCase &c = GetParam();
    // Adventure 7 gets one row of each kind that belongs to it, and adventure 8 is the control.
    // itemmaps 73 hangs off map_loc 72, which hangs off map 71, so the delete must follow a chain
    // three levels deep.
    exec("insert into adventure (ID, Name) values (7, 'Caves')");
    exec("insert into adventure (ID, Name) values (8, 'Tower')");
    exec("insert into Knowledge (ID, Entry, Adventure) values (1, 'Notes', 7)");
    exec("insert into groups (ID, Name, AdvID) values (70, 'Goblins', 7)");
    exec("insert into groups (ID, Name, AdvID) values (80, 'Guards', 8)");
    exec("insert into maps (Map_ID, Adv_ID, map) values (71, 7, 'Cave')");
    exec("insert into map_loc (ID, MapID, Name) values (72, 71, 'Entrance')");
    exec("insert into itemmaps (ID, OwnerCreatID, Name) values (73, 72, 'Chest')");
    // Three creatures in a row catch a loop that steps past every other one.
    for (int id : { 501, 502, 503 })
        addCreatureRows(id, 7);
    addCreatureRows(601, 8);
    // The current adventure comes from the config row. After the Refresh, tabAdventure stands on
    // 7, as the ASSERT below checks.
    gameData->tabConfig->Edit();
    gameData->tabConfig->FieldByName(QStringLiteral("CurrentAdventure"))->SetAsInteger(7);
    gameData->tabConfig->Post();
    gameData->tabAdventure->Refresh();
    ASSERT_EQ(gameData->tabAdventure->FieldByName(QStringLiteral("ID"))->AsInteger(), 7);
    // The adventure's notes as the adventure window shows them.
    TTable *notes = gameData->tabAdvDetails;
    notes->SetFilter(QStringLiteral("adventure = 7"));
    notes->SetFiltered(true);
    ASSERT_EQ(notes->RecordCount(), 1);

    DialogHook dialogs;
    for (DialogResult answer : c.answers)
        dialogs.answer(answer);
    // When the first answer is No the delete is expected to throw, which stops it without touching
    // any row.
    if (c.adventureGone)
        gameData->tabAdventure->Delete();
    else
        EXPECT_ANY_THROW(gameData->tabAdventure->Delete());

    EXPECT_FALSE(gameData->db->InTransaction());
    // No queued answer is left over. So KeepTheAdventure asks exactly one question, and the other
    // two cases ask exactly two.
    EXPECT_EQ(dialogs.pending(), 0);
    EXPECT_EQ(count("adventure", "ID = 7"), c.adventureGone ? 0 : 1);
    EXPECT_EQ(count("being", "ID in (501, 502, 503)"), c.creaturesLeft);
    // For KeepItsCreatures, three creatures are left and all three now have Id_adventure = 0. For
    // KeepTheAdventure, three are left and none are at 0, since they still belong to 7. For
    // DeleteItsCreatures none are left.
    EXPECT_EQ(count("being", "ID in (501, 502, 503) and Id_adventure = 0"), c.creaturesInNoAdventure);
    // This is each child row's expected count: 1 when the adventure is kept, 0 when it is deleted.
    const int removed = c.adventureGone ? 0 : 1;
    EXPECT_EQ(count("Knowledge", "Adventure = 7"), removed);
    // The filtered view must reflect the delete without being refreshed by the test.
    EXPECT_EQ(notes->RecordCount(), removed) << "the notes' view still shows what was deleted";
    // Asked in the program's own message window.
    for (const DialogRequest &question : dialogs.shown())
        EXPECT_EQ(question.caption, QStringLiteral("Message"));
    EXPECT_EQ(count("groups", "AdvID = 7"), removed);
    EXPECT_EQ(count("maps", "Adv_ID = 7"), removed);
    EXPECT_EQ(count("map_loc", "ID = 72"), removed);
    EXPECT_EQ(count("itemmaps", "ID = 73"), removed);
    // The other adventure loses nothing.
    EXPECT_EQ(count("being", "ID = 601 and Id_adventure = 8"), 1);
    EXPECT_EQ(detailRows(601), int(creatureDetails().size()));
    EXPECT_EQ(count("groups", "AdvID = 8"), 1);
}

// The three cases cover: No at the first question; Yes then Yes; and Yes then No.
INSTANTIATE_TEST_SUITE_P(Answers, AdventureDeleteTest,
    ::testing::Values(AdventureCase { "KeepTheAdventure", { DialogResult::No }, false, 3, 0 },
        AdventureCase { "DeleteItsCreatures", { DialogResult::Yes, DialogResult::Yes }, true, 0, 0 },
        AdventureCase { "KeepItsCreatures", { DialogResult::Yes, DialogResult::No }, true, 3, 3 }),
    [](const auto &param) { return std::string(param.param.name); });

TEST_F(CreatureCascadeTest, DeletingARaceAttackOrMapTakesItsDetailRows)
{
    exec("insert into race (ID, Name, InSource) values (900, 'Goblin', 1)");
    exec("insert into race_skills (race_id, skill_id) values (900, 1)");
    exec("insert into race_feats (race_id, feat_id) values (900, 1)");
    exec("insert into race_attacks (ID, IDbeing) values (901, 900)");
    exec("insert into race_attacks_weap (AttackID, WeaponID) values (901, 1)");
    exec("insert into itemrace (ID, OwnerCreatID, Name) values (902, 900, 'Club')");
    // The rows were inserted by plain SQL, so the data sets must re-read before they can locate or
    // cascade over them.
    gameData->tabRace->Refresh();
    ASSERT_TRUE(gameData->tabRace->Locate(QStringLiteral("ID"), 900));
    dbCreature->tabRace_Attacks->Refresh();
    dbCreature->tabRace_AttackWeap->Refresh();

    gameData->tabRace->Delete();

    // The conditional picks each table's key column: ID for race, IDbeing for race_attacks,
    // OwnerCreatID for itemrace, and race_id for the rest.
    for (const char *table : { "race", "race_skills", "race_feats", "race_attacks", "itemrace" })
        EXPECT_EQ(count(table,
                      table == std::string("race")               ? "ID = 900"
                          : table == std::string("race_attacks") ? "IDbeing = 900"
                          : table == std::string("itemrace")     ? "OwnerCreatID = 900"
                                                                 : "race_id = 900"),
            0)
            << table;
    // The weapon rows hang off attack 901, not off the race, so they are two levels below the
    // deleted record.
    EXPECT_EQ(count("race_attacks_weap", "AttackID = 901"), 0);
    EXPECT_FALSE(gameData->db->InTransaction());

    addCreatureRows(501);
    makeCurrent(501);
    gameData->tabCreat_Attacks->Refresh();
    // Deleting a creature's attack must also take that attack's weapon rows, which are keyed by
    // BeingID.
    gameData->tabCreat_Attacks->Delete();
    EXPECT_EQ(count("creat_attacks", "IDbeing = 501"), 0);
    EXPECT_EQ(count("creat_attacks_weap", "BeingID = 501"), 0);
}

// A map posted while its adventure is still being added would belong to no stored adventure: it is refused
// and its row cancelled, with the maps recorded as the failing table, so the program's error handler can
// say which record to save first. A class whose features still name it is kept.
TEST_F(CreatureCascadeTest, ADetailOfAnUnsavedMasterIsRefusedAndAMasterWithDetailsIsKept)
{
    // The helper fails the test if the operation does not throw. It also requires the lowercased
    // error message to contain the phrase.
    const auto expectPhrase = [](const std::function<void()> &operation, const char *phrase) {
        try {
            operation();
            ADD_FAILURE() << "no error for " << phrase;
        } catch (const EDatabaseError &error) {
            EXPECT_TRUE(error.message().toLower().contains(QLatin1String(phrase))) << error.what();
        }
    };
    TDataSet *adventures = gameData->tabAdventure;
    TDataSet *maps = gameData->tabMaps;
    // The adventure is appended but never posted, so the map appended next has no stored adventure
    // to belong to.
    adventures->Append();
    adventures->FieldByName(QStringLiteral("Name"))->SetAsString(QStringLiteral("Marsh"));
    maps->Append();
    maps->FieldByName(QStringLiteral("map"))->SetAsString(QStringLiteral("Fen"));
    expectPhrase([&] { maps->Post(); }, "master record missing");
    // The refused map row is cancelled back to browse, and is not left in insert mode.
    EXPECT_EQ(maps->State(), TDataSetState::dsBrowse);
    EXPECT_EQ(gameData->LastFailingDataSet.data(), maps);
    EXPECT_EQ(adventures->State(), TDataSetState::dsInsert) << "the adventure is the game master's to save";
    // Cancelling the adventure too must leave no map row behind.
    adventures->Cancel();
    EXPECT_EQ(count("maps", "map = 'Fen'"), 0);

    exec("insert into classes (name, InSource) values ('Warlock', 1)");
    // class_features points to its class by the text name, not by a number.
    exec("insert into class_features (ID, Class_ID, Level) values (950, 'Warlock', 1)");
    auto classes = std::make_unique<TTable>();
    classes->SetDatabase(gameData->db);
    classes->SetTableName(QStringLiteral("classes"));
    classes->Open();
    ASSERT_TRUE(classes->Locate(QStringLiteral("name"), QStringLiteral("Warlock")));
    expectPhrase([&] { classes->Delete(); }, "master has detail records");
    EXPECT_EQ(count("classes", "name = 'Warlock'"), 1);
    exec("delete from class_features where ID = 950");
    // The row is located again after the refused delete, so the retry works on the Warlock row.
    ASSERT_TRUE(classes->Locate(QStringLiteral("name"), QStringLiteral("Warlock")));
    classes->Delete();
    EXPECT_EQ(count("classes", "name = 'Warlock'"), 0);
}

// --- Copies ---

// Deleting an item that attacks use as their weapon names those attacks; another item deletes silently.
TEST_F(CreatureCascadeTest, DeletingAnAttacksWeaponItemNamesTheAttacksThatUseIt)
{
    addCreatureRows(503); // item 5031 "Axe", attack 5030 with a weapon row of no item
    // Attack 5030 gets a description for the message to show. Attack 5032 has none and appears as
    // "Attack 5032", as the expected text below shows.
    exec("update creat_attacks set \"Desc\" = 'Cleave' where ID = 5030");
    exec("insert into creat_attacks (ID, IDbeing) values (5032, 503)");
    // Both weapon rows now point at the Axe, 5031. The Rope, 5034, is used by no attack.
    exec("update creat_attacks_weap set WeaponID = 5031 where BeingID = 503");
    exec("insert into creat_attacks_weap (BeingID, AttackID, WeaponID) values (503, 5032, 5031)");
    exec("insert into itemInst (ID, OwnerCreatID, Name) values (5034, 503, 'Rope')");
    makeCurrent(503);
    TTable &items = *gameData->tabItemInst;
    items.Refresh();

    DialogHook dialogs;
    ASSERT_TRUE(items.Locate(QStringLiteral("ID"), 5034));
    items.Delete();
    EXPECT_TRUE(dialogs.shown().isEmpty());

    // Exactly one notice is expected for the Axe, answered Ok.
    dialogs.expect(DialogKind::Notice, DialogResult::Ok);
    ASSERT_TRUE(items.Locate(QStringLiteral("ID"), 5031));
    items.Delete();
    EXPECT_EQ(dialogs.pending(), 0);
    ASSERT_EQ(dialogs.shown().size(), 1);
    EXPECT_EQ(dialogs.shown()[0].text,
        "\"Axe\" is the weapon of the attack(s) Cleave, Attack 5032. Their weapon rows stay, without an "
        "item.");
    EXPECT_EQ(count("itemInst", "OwnerCreatID = 503"), 0);
    // The original weapon row and the added one both stay, which makes 2, as the notice says.
    EXPECT_EQ(count("creat_attacks_weap", "BeingID = 503"), 2);
}

class RecordCopyTest : public CreatureRecordsFixture
{
protected:
    // The current creature 501 with three items.
    void SetUp() override
    {
        CreatureRecordsFixture::SetUp();
        // Creature 501 is inserted with values a copy must carry over, such as race_id 3 and
        // Str_base 17.
        exec("insert into being (ID, Name, race_id, Str_base) values (501, 'Orc', 3, 17)");
        for (int i = 1; i <= 3; ++i)
            exec(QStringLiteral(
                "insert into itemInst (ID, OwnerCreatID, Name, Qty, Cost, CostOrig) values (%1, 501, "
                "'Item %2', 1, 1, 1)")
                     .arg(5010 + i)
                     .arg(i));
        makeCurrent(501);
        gameData->tabItemInst->Refresh();
        ASSERT_EQ(gameData->tabItemInst->RecordCount(), 3);
    }

    void copyCurrentCreature()
    {
        // The colon-delimited list names the fields left out of the copy. Leaving out ID lets the
        // new creature get an ID of its own, and leaving out ownercreatid lets the items be tied
        // to that new ID.
        DSdef copy(gameData->tabBeing, DSdef::LoadCurrent, QStringLiteral(":ID:"));
        copy.AddDetail(gameData->tabItemInst, DSdef::LoadAll, QStringLiteral(":id:ownercreatid:"));
        ASSERT_EQ(copy.records.size(), 1u);
        ASSERT_EQ(copy.details.front()->records.size(), 3u);
        // AppendRecords writes the new master row and then its item rows.
        copy.AppendRecords();
    }
};

TEST_F(RecordCopyTest, ACopiedCreatureGetsNewItemRowsOwnedByTheNewId)
{
    copyCurrentCreature();
    const int copyId = gameData->tabBeing->FieldByName(QStringLiteral("ID"))->AsInteger();
    EXPECT_NE(copyId, 501);
    EXPECT_EQ(count("being", QStringLiteral("ID = %1 and Name = 'Orc' and Str_base = 17").arg(copyId)), 1);
    EXPECT_EQ(count("itemInst", QStringLiteral("OwnerCreatID = %1").arg(copyId)), 3);
    EXPECT_EQ(count("itemInst", "OwnerCreatID = 501"), 3);
    // The originals are 5011 to 5013, so three IDs above 5013 means three new item rows.
    EXPECT_EQ(count("itemInst", "ID > 5013"), 3) << "each copied item has an ID of its own";
}

TEST_F(RecordCopyTest, ACopyThatFailsPartWayLeavesNoRowOfIt)
{
    // The trigger refuses only the third item, after the creature and two items have been written.
    exec("create trigger refuse before insert on itemInst when new.Name = 'Item 3' "
         "begin select raise(abort, 'refused'); end");
    EXPECT_THROW(copyCurrentCreature(), EDatabaseError);
    EXPECT_FALSE(gameData->db->InTransaction());
    EXPECT_EQ(count("being"), 1);
    EXPECT_EQ(count("itemInst"), 3);
    // Neither data set may be left in insert mode after the rollback.
    EXPECT_NE(gameData->tabBeing->State(), TDataSetState::dsInsert);
    EXPECT_NE(gameData->tabItemInst->State(), TDataSetState::dsInsert);
}

TEST_F(RecordCopyTest, DefinitionsCopyTheFieldsNotExcludedInAnyCase)
{
    DSdef none(gameData->tabBeingCond, DSdef::LoadAll, QString());
    EXPECT_TRUE(none.records.empty()) << "an empty data set holds nothing";
    // Appending with no records must write nothing and must not fail.
    none.AppendRecords();
    EXPECT_EQ(count("beingConditions"), 0);

    DSdef upper(gameData->tabItemInst, DSdef::LoadNothing, QStringLiteral(":ID:OWNERCREATID:"));
    DSdef lower(gameData->tabItemInst, DSdef::LoadNothing, QStringLiteral(":id:ownercreatid:"));
    ASSERT_EQ(upper.fields.size(), lower.fields.size());
    for (const TField *field : upper.fields) {
        EXPECT_NE(field->FieldName().toLower(), QStringLiteral("id"));
        EXPECT_NE(field->FieldName().toLower(), QStringLiteral("ownercreatid"));
    }
    // Matching of the excluded names ignores case, and each name removes exactly one field: all
    // field definitions minus two.
    EXPECT_EQ(upper.fields.size() + 2, gameData->tabItemInst->FieldDefs().Count());
}

TEST_F(RecordCopyTest, ACreatureMadeFromThePreparedCopyKeepsItsRaceScoresAndClasses)
{
    exec("insert into char_classes (being_id, Class_ID, Level) values (501, 'Fighter', 3)");
    exec("insert into race (ID, Name, InSource, str_base) values (4, 'Elf', 1, 8)");
    gameData->tabRace->Refresh();
    ASSERT_TRUE(gameData->tabRace->Locate(QStringLiteral("ID"), 4));
    gameData->tabCharClasses->Refresh();
    auto copy = std::make_unique<DSdef>(gameData->tabBeing, DSdef::LoadCurrent, QStringLiteral(":ID:"));
    copy->AddDetail(gameData->tabCharClasses, DSdef::LoadAll, QString());
    // Append consumes the pending copy and resets it, as the check right after shows.
    records().PendingCreatureCopy = std::move(copy);

    gameData->tabBeing->Append();
    EXPECT_FALSE(records().PendingCreatureCopy);
    // Race 4 is current with str_base 8, but the new record takes race_id 3 and Str_base 17 from
    // the copy.
    EXPECT_EQ(gameData->tabBeing->FieldByName(QStringLiteral("race_id"))->AsInteger(), 3);
    EXPECT_EQ(gameData->tabBeing->FieldByName(QStringLiteral("Str_base"))->AsInteger(), 17);
    EXPECT_EQ(gameData->tabBeing->FieldByName(QStringLiteral("Activ"))->AsInteger(), 1);
    gameData->tabBeing->Post();
    const int copyId = gameData->tabBeing->FieldByName(QStringLiteral("ID"))->AsInteger();

    // The class row is copied under the new creature's ID, and 501 keeps its own.
    EXPECT_EQ(count("char_classes",
                  QStringLiteral("being_id = %1 and Class_ID = 'Fighter' and Level = 3").arg(copyId)),
        1);
    EXPECT_EQ(count("char_classes", "being_id = 501"), 1);
}

} // namespace
