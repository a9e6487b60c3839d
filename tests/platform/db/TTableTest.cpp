/*
 * Exercises TTable cursors over the fixture's being and char_skills tables: order by index, key
 * searches, ranges, master-detail links, filters, integrity errors, and lookup and calculated
 * fields. TableTest's SetUp adds beings out of ID order and six skill rows whose Ranks 1 to 6
 * identify each row in later expectations. Skill rows sort by Creat_id, skill_id and SubType,
 * giving Ranks 1, 3, 2, 4, 5, 6 in key order. Several tests link skills to beings through a
 * TDataSource, and they must close the detail before changing its master settings.
 */
#include "DbTestSupport.h"

#include "platform/db/EDatabaseError.h"
#include "platform/db/TDataSource.h"

namespace {

class TableTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        createSkills();
        beings = openBeings();
        // Beings: orc (ID 3, level 2, group 10), Goblin (ID 1, level 1, group 10), Ape (ID 2,
        // level 3, no group); the lowercase name tests case rules.
        addBeing(*beings, 3, QStringLiteral("orc"), 2, 10);
        addBeing(*beings, 1, QStringLiteral("Goblin"), 1, 10);
        addBeing(*beings, 2, QStringLiteral("Ape"), 3);
        skills = table(QStringLiteral("char_skills.DB"));
        skills->Open();
        for (const QVariantList &row : QList<QVariantList> { { 1, 5, "", 1 }, { 1, 7, "Fire", 2 },
                 { 1, 7, "Cold", 3 }, { 2, 5, "", 4 }, { 3, 1, "", 5 }, { 3, 9, "", 6 } })
            append(*skills, { "Creat_id", "skill_id", "SubType", "Ranks" }, row);
    }
    std::unique_ptr<TTable> beings;
    std::unique_ptr<TTable> skills;
};

TEST_F(TableTest, OrderFollowsTheCurrentIndex)
{
    EXPECT_EQ(column(*beings, QStringLiteral("ID")), (QStringList { "1", "2", "3" }));
    beings->SetIndexName(QStringLiteral("O_NAME")); // case-insensitive index
    EXPECT_EQ(column(*beings, QStringLiteral("Name")), (QStringList { "Ape", "Goblin", "orc" }));
    beings->SetIndexFieldNames(QStringLiteral("Name")); // the same fields take the index's case rule
    EXPECT_EQ(column(*beings, QStringLiteral("Name")), (QStringList { "Ape", "Goblin", "orc" }));
    // Ape's null group sorts first, then Goblin (10, 1) and orc (10, 2), giving 2, 1, 3.
    beings->SetIndexFieldNames(QStringLiteral("group_id;Level"));
    EXPECT_EQ(column(*beings, QStringLiteral("ID")), (QStringList { "2", "1", "3" }));
    EXPECT_EQ(beings->IndexFieldCount(), 2);
    EXPECT_EQ(beings->IndexFields(1)->FieldName(), QStringLiteral("Level"));
    // A failed switch to another index leaves the current order in place.
    EXPECT_THROW(beings->SetIndexName(QStringLiteral("nope")), EDatabaseError);
    EXPECT_EQ(beings->IndexFieldNames(), QStringLiteral("group_id;Level")); // the old order stays
    addBeing(*beings, 4, QStringLiteral("Imp"), 0, 10); // a posted row takes its place in the order
    // Imp (group 10, level 0) sorts between Ape and Goblin, and the cursor stays on it at position
    // 2.
    EXPECT_EQ(beings->RecNo(), 2);
    EXPECT_EQ(column(*beings, QStringLiteral("ID")), (QStringList { "2", "4", "1", "3" }));
    beings->First();
    beings->Next();
    beings->Edit();
    beings->FieldByName(QStringLiteral("Level"))->SetAsInteger(9);
    beings->Post();
    // Raising Imp's level to 9 moves it to the end, and the cursor follows it to position 4.
    EXPECT_EQ(beings->RecNo(), 4);
    QStringList names;
    beings->GetIndexNames(names);
    // Only the secondary index is listed, in lowercase, although it was selected as O_NAME.
    EXPECT_EQ(names, QStringList { "o_name" });
}

TEST_F(TableTest, CompositeKeySearch)
{
    // SetKey makes field assignments build the search key instead of changing the row.
    skills->SetKey();
    skills->FieldByName(QStringLiteral("Creat_id"))->SetAsInteger(1);
    skills->FieldByName(QStringLiteral("skill_id"))->SetAsInteger(7);
    skills->FieldByName(QStringLiteral("SubType"))->SetAsString(QStringLiteral("Fire"));
    EXPECT_TRUE(skills->GotoKey());
    EXPECT_EQ(skills->FieldByName(QStringLiteral("Ranks"))->AsInteger(), 2);

    // Cold sorts before Fire, so the partial key (1, 7) lands on Cold.
    EXPECT_TRUE(skills->FindKey({ 1, 7 })); // a partial key finds the first match
    EXPECT_EQ(skills->FieldByName(QStringLiteral("SubType"))->AsString(), QStringLiteral("Cold"));
    EXPECT_FALSE(skills->FindKey({ 1, 6 }));
    EXPECT_EQ(
        skills->FieldByName(QStringLiteral("SubType"))->AsString(), QStringLiteral("Cold")); // not moved

    // No row has (1, 6), so the cursor goes to the next row in key order, (1, 7, Cold).
    skills->FindNearest({ 1, 6 });
    EXPECT_EQ(skills->FieldByName(QStringLiteral("skill_id"))->AsInteger(), 7);
    skills->EditKey(); // keeps the last key; change only its second field
    skills->FieldByName(QStringLiteral("skill_id"))->SetAsInteger(8);
    // The key (1, 8) is above every Creat_id 1 row, so the nearest row is (2, 5).
    skills->GotoNearest();
    EXPECT_EQ(skills->FieldByName(QStringLiteral("Creat_id"))->AsInteger(), 2);
    skills->FindNearest({ 4 });
    // A key above all rows leaves the cursor at end of file, on the last row.
    EXPECT_TRUE(skills->Eof());
    EXPECT_EQ(skills->RecNo(), skills->RecordCount());

    // A key search sees a row another cursor posted since.
    auto other = table(QStringLiteral("char_skills"));
    other->Open();
    append(*other, { "Creat_id", "skill_id", "SubType", "Ranks" }, { 9, 9, "", 99 });
    EXPECT_TRUE(skills->FindKey({ 9, 9 }));
    EXPECT_EQ(skills->FieldByName(QStringLiteral("Ranks"))->AsInteger(), 99);
}

TEST_F(TableTest, Ranges)
{
    skills->SetRange({ 1 }, { 1 });
    EXPECT_EQ(column(*skills, QStringLiteral("Ranks")), (QStringList { "1", "3", "2" }));
    // A partial end key covers every row that starts with it: (1, 7, Cold) gives 3, (1, 7, Fire)
    // gives 2 and (2, 5) gives 4.
    skills->SetRange({ 1, 7 }, { 2 });
    EXPECT_EQ(column(*skills, QStringLiteral("Ranks")), (QStringList { "3", "2", "4" }));
    skills->SetRangeStart();
    skills->FieldByName(QStringLiteral("Creat_id"))->SetAsInteger(2);
    skills->SetRangeEnd();
    skills->FieldByName(QStringLiteral("Creat_id"))->SetAsInteger(3);
    skills->FieldByName(QStringLiteral("skill_id"))->SetAsInteger(1);
    skills->ApplyRange();
    // The range runs from Creat_id 2 through (3, 1), so it holds (2, 5) and (3, 1).
    EXPECT_EQ(column(*skills, QStringLiteral("Ranks")), (QStringList { "4", "5" }));
    // EditRangeEnd keeps the end's Creat_id 3 and changes only skill_id, which brings in (3, 9).
    skills->EditRangeEnd();
    skills->FieldByName(QStringLiteral("skill_id"))->SetAsInteger(9);
    skills->ApplyRange();
    EXPECT_EQ(column(*skills, QStringLiteral("Ranks")), (QStringList { "4", "5", "6" }));
    skills->CancelRange();
    EXPECT_EQ(skills->RecordCount(), 6);

    beings->SetIndexName(QStringLiteral("o_name"));
    // Under the case-insensitive index the bounds match Goblin and orc but leave out Ape.
    beings->SetRange({ "goblin" }, { "ORC" });
    EXPECT_EQ(column(*beings, QStringLiteral("Name")), (QStringList { "Goblin", "orc" }));
}

TEST_F(TableTest, DetailFollowsItsMasterAndGetsTheLinkFields)
{
    TDataSource beingSource;
    beingSource.SetDataSet(beings.get());
    skills->Close();
    // The detail links its first index field, Creat_id, to the master's ID.
    skills->SetMasterSource(&beingSource);
    skills->SetMasterFields(QStringLiteral("ID"));
    QStringList detailEvents;
    skills->SetAfterInsert([&](TDataSet *dataSet) {
        detailEvents.append(QStringLiteral("AfterInsert Creat_id=%1")
                                .arg(dataSet->FieldByName(QStringLiteral("Creat_id"))->AsString()));
    });
    skills->Open();

    beings->First();
    // The first being in ID order is 1, with three skills listed in key order.
    EXPECT_EQ(column(*skills, QStringLiteral("Ranks")), (QStringList { "1", "3", "2" }));
    beings->Next();
    EXPECT_EQ(column(*skills, QStringLiteral("Ranks")), (QStringList { "4" }));
    EXPECT_TRUE(beings->Locate(QStringLiteral("ID"), 3));
    EXPECT_EQ(column(*skills, QStringLiteral("Ranks")), (QStringList { "5", "6" }));

    skills->Append();
    // Append fills Creat_id from the master's current ID before AfterInsert runs.
    EXPECT_EQ(detailEvents, QStringList { "AfterInsert Creat_id=3" });
    skills->FieldByName(QStringLiteral("skill_id"))->SetAsInteger(2);
    skills->Post();
    // Being 3 now has its two skills plus the posted row.
    EXPECT_EQ(skills->RecordCount(), 3);

    // Editing the master's link field moves the detail along.
    beings->Edit();
    beings->FieldByName(QStringLiteral("ID"))->SetAsInteger(1);
    // The master's unposted ID change re-filters the detail at once.
    EXPECT_EQ(skills->RecordCount(), 3);
    EXPECT_EQ(skills->FieldByName(QStringLiteral("Creat_id"))->AsInteger(), 1);
    beings->Cancel();
    // After Cancel the detail follows ID 3 again: skills 1, 9 and the new 2, sorted.
    EXPECT_EQ(column(*skills, QStringLiteral("skill_id")), (QStringList { "1", "2", "9" }));

    // While controls are disabled the detail still follows; with the master closed it shows every row.
    beings->DisableControls();
    beings->First();
    EXPECT_EQ(skills->RecordCount(), 3);
    beings->EnableControls();
    beings->Close();
    // A closed master applies no link, so all six fixture rows plus the posted one are shown.
    EXPECT_EQ(skills->RecordCount(), 7);
}

TEST_F(TableTest, SeveralLinkFieldsAndLinksChangedAtRunTime)
{
    TDataSource skillSource;
    skillSource.SetDataSet(skills.get());
    auto details = table(QStringLiteral("char_skills"));
    details->SetMasterSource(&skillSource);
    details->SetMasterFields(QStringLiteral("Creat_id;skill_id"));
    details->Open();
    skills->First();
    skills->Next(); // 1, 7, Cold
    // The link uses both fields (1, 7), so the rows appear in key order, Cold before Fire.
    EXPECT_EQ(column(*details, QStringLiteral("SubType")), (QStringList { "Cold", "Fire" }));
    details->SetMasterFields(QStringLiteral("Creat_id"));
    EXPECT_EQ(details->RecordCount(), 3);
    details->SetMasterSource(nullptr);
    EXPECT_EQ(details->RecordCount(), 6);
}

TEST_F(TableTest, FiltersThroughTheDataSet)
{
    beings->SetFilter(QStringLiteral("(Level >= 2) AND (Name = 'O*')"));
    beings->SetFiltered(true);
    // The match is case-sensitive by default, so 'O*' misses "orc".
    EXPECT_EQ(column(*beings, QStringLiteral("Name")), QStringList {});
    beings->SetFilterOptions(TFilterOption::foCaseInsensitive);
    // Only orc has level 2 or more and a name matching O* when case is ignored.
    EXPECT_EQ(column(*beings, QStringLiteral("Name")), QStringList { "orc" });
    EXPECT_THROW(beings->SetFilter(QStringLiteral("Level >= ")), EDatabaseError);
    // Incomplete text and 17500 nested parentheses around a valid comparison are both refused when
    // set.
    EXPECT_THROW(beings->SetFilter(QString(17500, u'(') + "Level = 1" + QString(17500, u')')), EDatabaseError);
    EXPECT_EQ(beings->Filter(), QStringLiteral("(Level >= 2) AND (Name = 'O*')")); // the old filter stays
    try {
        beings->SetFilter(QStringLiteral("Colour = 'red'"));
        FAIL();
    } catch (const EDatabaseError &error) {
        EXPECT_TRUE(error.message().contains(QStringLiteral("Field 'Colour' not found"))) << error.what();
    }
    beings->SetFilter(QStringLiteral("group_id IS NULL"));
    // Ape is the only row without a group.
    EXPECT_EQ(column(*beings, QStringLiteral("Name")), QStringList { "Ape" });
    beings->SetOnFilterRecord([](TDataSet *dataSet, bool &accept) {
        accept = dataSet->FieldByName(QStringLiteral("Level"))->AsInteger() > 2;
    });
    beings->SetFilter(QString());
    // With empty filter text the OnFilterRecord handler alone decides; only Ape has a level above
    // 2.
    EXPECT_EQ(column(*beings, QStringLiteral("Name")), QStringList { "Ape" });
    beings->SetFiltered(false);
    EXPECT_EQ(beings->RecordCount(), 3);
}

TEST_F(TableTest, ErrorPhrasesOfKeysAndReferentialIntegrity)
{
    TableDescription items = describe(QStringLiteral("itemInst"),
        { { "ID", TFieldType::ftInteger, 0, true }, { "OwnerCreatID", TFieldType::ftInteger, 0, false } },
        QStringLiteral("ID"));
    // Each item's owner must exist as a being ID.
    items.References.append({ QStringLiteral("owner"), QStringLiteral("OwnerCreatID"),
        QStringLiteral("being.DB"), QStringLiteral("ID") });
    database.CreateTable(items);
    // The table is opened by a name that differs from the created one in case and extension.
    auto inst = table(QStringLiteral("iteminst.db"));
    inst->Open();
    auto expectPhrase = [](const std::function<void()> &operation, const QString &phrase) {
        try {
            operation();
            ADD_FAILURE() << "no error for " << phrase.toStdString();
        } catch (const EDatabaseError &error) {
            EXPECT_TRUE(error.message().toLower().contains(phrase)) << error.what();
        }
    };
    expectPhrase([&] { addBeing(*beings, 1, QStringLiteral("again")); }, QStringLiteral("key violation"));
    // Each Cancel drops the row that a failed Post left pending.
    beings->Cancel();
    expectPhrase(
        [&] {
            // No being has ID 42.
            append(*inst, { "ID", "OwnerCreatID" }, { 1, 42 });
        },
        QStringLiteral("master record missing"));
    inst->Cancel();
    append(*inst, { "ID", "OwnerCreatID" }, { 1, 2 });
    expectPhrase(
        [&] {
            inst->Edit();
            inst->FieldByName(QStringLiteral("OwnerCreatID"))->SetAsInteger(77);
            inst->Post();
        },
        QStringLiteral("master record missing"));
    inst->Cancel();
    ASSERT_TRUE(beings->Locate(QStringLiteral("ID"), 2));
    // Being 2 owns item 1, so deleting it or changing its ID is refused.
    expectPhrase([&] { beings->Delete(); }, QStringLiteral("master has detail records"));
    expectPhrase(
        [&] {
            beings->Edit();
            beings->FieldByName(QStringLiteral("ID"))->SetAsInteger(20);
            beings->Post();
        },
        QStringLiteral("master has detail records"));
    beings->Cancel();
    EXPECT_EQ(beings->RecordCount(), 3);
}

// A detail linked on its master's key cannot be stored under a master that is not stored (still being
// inserted, or none at all); the refused row is cancelled, not left waiting in insert state.
TEST_F(TableTest, ANewDetailRowNeedsItsMasterStored)
{
    TDataSource beingSource;
    beingSource.SetDataSet(beings.get());
    skills->Close();
    skills->SetMasterSource(&beingSource);
    skills->SetMasterFields(QStringLiteral("ID"));
    skills->Open();
    // A fresh cursor counts every stored row, whatever the master shows.
    auto stored = [&] {
        auto all = table(QStringLiteral("char_skills"));
        all->Open();
        return all->RecordCount();
    };
    const struct
    {
        const char *master;
        std::function<void()> prepare;
        std::function<void()> undo;
    } cases[] = {
        { "being inserted",
            [&] {
                beings->Append();
                beings->FieldByName(QStringLiteral("ID"))->SetAsInteger(8);
                beings->FieldByName(QStringLiteral("Name"))->SetAsString(QStringLiteral("Imp"));
            },
            [&] { beings->Cancel(); } },
        { "deleted elsewhere",
            [&] {
                // The beings cursor stays on ID 3 while a second cursor deletes it.
                ASSERT_TRUE(beings->Locate(QStringLiteral("ID"), 3));
                auto elsewhere = table(QStringLiteral("being"));
                elsewhere->Open();
                ASSERT_TRUE(elsewhere->Locate(QStringLiteral("ID"), 3));
                elsewhere->Delete();
            },
            [&] { addBeing(*beings, 3, QStringLiteral("orc"), 2, 10); } },
    };
    for (const auto &c : cases) {
        c.prepare();
        skills->Append();
        skills->FieldByName(QStringLiteral("skill_id"))->SetAsInteger(4);
        try {
            skills->Post();
            ADD_FAILURE() << "posted under a master " << c.master;
        } catch (const EDatabaseError &error) {
            EXPECT_TRUE(error.message().toLower().contains("master record missing")) << error.what();
        }
        // The refused row is cancelled: the cursor is back in browse mode and no row was stored.
        EXPECT_EQ(skills->State(), TDataSetState::dsBrowse) << c.master;
        EXPECT_EQ(stored(), 6) << c.master;
        c.undo();
    }
    // Under a stored master the row goes in; under an empty one it names no master; and a link off the
    // master's key is not checked.
    ASSERT_TRUE(beings->Locate(QStringLiteral("ID"), 2));
    append(*skills, { "skill_id" }, { 4 });
    EXPECT_EQ(stored(), 7);
    // No being matches, so the master is empty and the new row names no master.
    beings->SetFilter(QStringLiteral("ID = 99"));
    beings->SetFiltered(true);
    append(*skills, { "skill_id" }, { 8 });
    EXPECT_EQ(stored(), 8);
    beings->SetFiltered(false);
    // Level is not the master's key, so the link value goes unchecked.
    skills->SetMasterFields(QStringLiteral("Level"));
    append(*skills, { "skill_id" }, { 5 });
    EXPECT_EQ(stored(), 9);
}

// Deleting a master row is refused while a restricted link's details name it; once they are gone it goes.
TEST_F(TableTest, DeleteRestrictionsKeepAMasterWhileDetailsNameIt)
{
    // The restriction is declared on the database: being IDs that are named by a char_skills
    // Creat_id cannot be deleted.
    database.SetDeleteRestrictions({ { QStringLiteral("being.DB"), QStringLiteral("ID"),
        QStringLiteral("char_skills"), QStringLiteral("Creat_id") } });
    ASSERT_TRUE(beings->Locate(QStringLiteral("ID"), 2));
    try {
        beings->Delete();
        ADD_FAILURE() << "deleted a creature with skills";
    } catch (const EDatabaseError &error) {
        EXPECT_TRUE(error.message().toLower().contains("master has detail records")) << error.what();
    }
    EXPECT_EQ(beings->RecordCount(), 3);
    ASSERT_TRUE(skills->Locate(QStringLiteral("Creat_id"), 2));
    // This removes (2, 5), the only skill of being 2.
    skills->Delete();
    ASSERT_TRUE(beings->Locate(QStringLiteral("ID"), 2));
    beings->Delete();
    EXPECT_EQ(column(*beings, QStringLiteral("ID")), (QStringList { "1", "3" }));
    // The skills are no master of anything: their rows go as before.
    skills->First();
    skills->Delete();
    // No restriction names char_skills as a master; with two rows deleted, four remain.
    EXPECT_EQ(skills->RecordCount(), 4);
}

TEST_F(TableTest, LookupAndCalculatedFields)
{
    // Fields can only be added while the table is closed.
    skills->Close();
    // BeingName takes the Name of the being whose ID equals the row's Creat_id.
    TField *name = skills->AddLookupField(QStringLiteral("BeingName"), TFieldType::ftString, 20, beings.get(),
        QStringLiteral("Creat_id"), QStringLiteral("ID"), QStringLiteral("Name"));
    TField *total = skills->AddCalculatedField(QStringLiteral("Total"), TFieldType::ftInteger);
    int calculations = 0;
    skills->SetOnCalcFields([&](TDataSet *dataSet) {
        ++calculations;
        EXPECT_EQ(dataSet->State(), TDataSetState::dsCalcFields);
        dataSet->FieldByName(QStringLiteral("Total"))
            ->SetAsInteger(dataSet->FieldByName(QStringLiteral("Ranks"))->AsInteger() * 10);
    });
    skills->Open();
    EXPECT_EQ(skills->FieldByName(QStringLiteral("BeingName")), name);
    EXPECT_EQ(column(*skills, QStringLiteral("BeingName")),
        (QStringList { "Goblin", "Goblin", "Goblin", "Ape", "orc", "orc" }));
    EXPECT_EQ(column(*skills, QStringLiteral("Total")), (QStringList { "10", "30", "20", "40", "50", "60" }));
    EXPECT_GT(calculations, 0);
    // Row positions start at 0: position 3 is (2, 5) with Ranks 4, so Total is 40.
    EXPECT_EQ(skills->FieldValueAt(3, total).toInt(), 40);
    EXPECT_EQ(skills->FieldValueAt(4, name).toString(), QStringLiteral("orc"));

    skills->First();
    skills->Edit();
    skills->FieldByName(QStringLiteral("Ranks"))->SetAsInteger(7);
    EXPECT_EQ(total->AsInteger(), 70); // recalculated as the field changes
    // Changing the link field also refreshes the lookup value: being 3 is orc.
    skills->FieldByName(QStringLiteral("Creat_id"))->SetAsInteger(3);
    EXPECT_EQ(name->AsString(), QStringLiteral("orc"));
    // A lookup field cannot be written directly.
    EXPECT_THROW(name->SetAsString(QStringLiteral("x")), EDatabaseError);
    skills->Cancel();
    // char_skills has no ID field, so FindField returns null.
    EXPECT_EQ(skills->FindField(QStringLiteral("ID")), nullptr);
}

} // namespace
