/*
 * Checks RecordSelector, which stores rows picked from a list as linked records of the current
 * creature. The fixture builds a small database: being 7, three feats, and creat_feats kept as a
 * detail of the being through a master source on ID, so new rows take ID 7. The tests cover how
 * picks are stored, how a duplicate key is refused with one message while the remaining picks are
 * still added, and that a refused row is dropped rather than left pending. They also check column
 * lists against the shipped schema, and run one pass over the program's own rules tables.
 */
#include "tests/qordesk/core/GameDatabaseFixture.h"

#include "platform/db/TDataSource.h"
#include "platform/db/TField.h"
#include "platform/db/TQuery.h"
#include "platform/sys/DialogHook.h"
#include "qordesk/core/data/TdmDb.h"
#include "qordesk/core/data/SchemaFile.h"
#include "qordesk/core/records/RecordSelector.h"
#include "tests/platform/db/DbTestSupport.h"
#include "tests/support/TestFolders.h"

namespace {

// Three feats to choose from and the feats of creature 7, linked to it as the dialog's target is.
class ListSelectorTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        database.CreateTable(describe(
            QStringLiteral("being"), { { "ID", TFieldType::ftInteger, 0, true } }, QStringLiteral("ID")));
        database.CreateTable(describe(QStringLiteral("feats"),
            { { "ID", TFieldType::ftInteger, 0, true }, { "Name", TFieldType::ftString, 30, false },
                { "Multiples", TFieldType::ftBoolean, 0, false } },
            QStringLiteral("ID")));
        // The key ID;Feat_id makes a second pick of one feat for one creature a duplicate, which
        // the refusal tests rely on.
        database.CreateTable(describe(QStringLiteral("creat_feats"),
            { { "ID", TFieldType::ftInteger, 0, true }, { "Feat_id", TFieldType::ftInteger, 0, true },
                { "Active", TFieldType::ftInteger, 0, false },
                { "RepeatNo", TFieldType::ftInteger, 0, false },
                { "From", TFieldType::ftString, 20, false } },
            QStringLiteral("ID;Feat_id")));

        open(beings, QStringLiteral("being"));
        append(beings, { "ID" }, { 7 });
        open(feats, QStringLiteral("feats"));
        append(feats, { "ID", "Name", "Multiples" }, { 1, "Alertness", false });
        append(feats, { "ID", "Name", "Multiples" }, { 2, "Toughness", true });
        append(feats, { "ID", "Name", "Multiples" }, { 3, "Dodge", false });
        beingSource.SetDataSet(&beings);
        creatureFeats.SetDatabase(&database);
        creatureFeats.SetTableName(QStringLiteral("creat_feats"));
        creatureFeats.SetIndexFieldNames(QStringLiteral("ID;Feat_id"));
        // creatureFeats follows beingSource on ID, so it shows only the current being's rows, and
        // new rows get its ID of 7.
        creatureFeats.SetMasterSource(&beingSource);
        creatureFeats.SetMasterFields(QStringLiteral("ID"));
        creatureFeats.Open();
    }

    void open(TTable &table, const QString &name)
    {
        table.SetDatabase(&database);
        table.SetTableName(name);
        table.Open();
    }
    // Moves feats to the row with the given ID and returns its bookmark; the move is a side
    // effect, so the current row of feats becomes the last one located.
    TBookmark featBookmark(int id)
    {
        feats.Locate(QStringLiteral("ID"), id, {});
        return feats.GetBookmark();
    }
    // Feat ID, RepeatNo and From of every feat of creature 7.
    QStringList storedFeats()
    {
        QStringList rows;
        // Refresh reads the table again, so rows posted through the selector are seen.
        creatureFeats.Refresh();
        for (creatureFeats.First(); !creatureFeats.Eof(); creatureFeats.Next())
            rows << QStringLiteral("%1:%2:%3:%4")
                        .arg(creatureFeats.FieldByName("ID")->AsInteger())
                        .arg(creatureFeats.FieldByName("Feat_id")->AsInteger())
                        .arg(creatureFeats.FieldByName("RepeatNo")->AsInteger())
                        .arg(creatureFeats.FieldByName("From")->AsString());
        return rows;
    }

    TTable beings, feats, creatureFeats;
    TDataSource beingSource;
};

TEST_F(ListSelectorTest, ChosenRowsAddOneRecordEach)
{
    RecordSelector selector(RecordSelector::Kind::CreatFeat, &creatureFeats);
    // OwnerId reads the creature's ID through the master link.
    EXPECT_EQ(selector.OwnerId(), 7);
    // Bookmarks given as 2 then 1 come back in key order. Toughness, the feat marked Multiples, is
    // stored with RepeatNo 99 and Alertness with 1, both with From 'Chosen'.
    selector.AddChosen(feats, { featBookmark(2), featBookmark(1) });
    EXPECT_EQ(storedFeats(), QStringList({ "7:1:1:Chosen", "7:2:99:Chosen" }));
}

TEST_F(ListSelectorTest, WithoutChosenRowsTheCurrentRowIsAdded)
{
    RecordSelector selector(RecordSelector::Kind::CreatFeat, &creatureFeats);
    feats.Locate(QStringLiteral("ID"), 3, {});
    // An empty bookmark list falls back to the current row of feats, here Dodge.
    selector.AddChosen(feats, {});
    EXPECT_EQ(storedFeats(), QStringList({ "7:3:1:Chosen" }));
}

TEST_F(ListSelectorTest, ARowAlreadyThereIsReportedAndTheNextOneStillAdded)
{
    RecordSelector selector(RecordSelector::Kind::CreatFeat, &creatureFeats);
    // Feat 1 is stored first, so the second call meets the duplicate key.
    selector.AddChosen(feats, { featBookmark(1) });

    DialogHook hook;
    hook.expect(DialogKind::Message, DialogResult::Ok);
    // Feat 1 fails with one message and feat 3 is still added; the table ends in browse state, so
    // the failed insert is not left open.
    selector.AddChosen(feats, { featBookmark(1), featBookmark(3) });
    ASSERT_EQ(hook.shown().size(), 1);
    EXPECT_EQ(hook.shown()[0].text, QStringLiteral("Couldn't add record. Already Exists?"));
    EXPECT_EQ(storedFeats(), QStringList({ "7:1:1:Chosen", "7:3:1:Chosen" }));
    EXPECT_EQ(creatureFeats.State(), TDataSetState::dsBrowse);
}

// A pick that cannot be stored is dropped at once: the next post of the table does not raise it again.
TEST_F(ListSelectorTest, ARowAlreadyThereIsDroppedNotLeftPending)
{
    RecordSelector selector(RecordSelector::Kind::CreatFeat, &creatureFeats);
    selector.AddChosen(feats, { featBookmark(1) });
    // The duplicate is tried once by bookmark and once through the current row with an empty list;
    // each must be refused with one message.
    for (const QList<TBookmark> &chosen : { QList<TBookmark> { featBookmark(1) }, QList<TBookmark> {} }) {
        feats.Locate(QStringLiteral("ID"), 1, {});
        DialogHook hook;
        hook.expect(DialogKind::Message, DialogResult::Ok);
        selector.AddChosen(feats, chosen);
        EXPECT_EQ(hook.shown().size(), 1);
        EXPECT_EQ(creatureFeats.State(), TDataSetState::dsBrowse);
    }
    // Only the first stored feat remains after both refusals.
    EXPECT_EQ(storedFeats(), QStringList({ "7:1:1:Chosen" }));
}

TEST_F(ListSelectorTest, ColumnsAndWidths)
{
    ListSelector plain;
    EXPECT_EQ(plain.ColumnList(), QStringList { "Name" });
    EXPECT_EQ(plain.WidthList(), QList<int> { 0 });
    // The base ListSelector has only Name, with width 0; the feat kind adds TypeFeat, headed
    // 'Type', with set widths.
    RecordSelector feat(RecordSelector::Kind::CreatFeat, &creatureFeats);
    EXPECT_EQ(feat.ColumnList(), QStringList({ "Name", "TypeFeat" }));
    EXPECT_EQ(feat.HeadingList(), QStringList({ "Name", "Type" }));
    EXPECT_EQ(feat.WidthList(), QList<int>({ 150, 80 }));
}

// A column whose field the table lacks stays empty on every row.
TEST(RecordSelectorColumns, EveryColumnIsAFieldOfItsTable)
{
    SchemaFile schema;
    // Loads the schema from the content folder, so the check follows the real table definitions.
    ASSERT_TRUE(schema.load(TestFolders::contentFile("schema/schema.json")))
        << schema.errorString().toStdString();
    using K = RecordSelector::Kind;
    for (const K kind : { K::ClassFeat, K::ClassSkill, K::CreatClass, K::CreatFeat, K::CreatSkill,
             K::KnownSpell, K::RaceFeat, K::RaceSkill, K::SpellClass }) {
        // No table is linked; only the kind's table name and its columns are read.
        const RecordSelector selector(kind, nullptr);
        const TableDescription *table = schema.findTable(selector.TableName);
        ASSERT_TRUE(table) << selector.TableName.toStdString();
        for (const QString &column : selector.ColumnList())
            EXPECT_TRUE(table->findField(column))
                << selector.Caption.toStdString() << ": " << column.toStdString();
    }
}

TEST_F(ListSelectorTest, CancelDropsThePendingRecord)
{
    RecordSelector selector(RecordSelector::Kind::CreatFeat, &creatureFeats);
    // Append leaves a new record in insert state; CancelPending must drop it and return to browse.
    creatureFeats.Append();
    selector.CancelPending();
    EXPECT_EQ(creatureFeats.State(), TDataSetState::dsBrowse);
    EXPECT_TRUE(storedFeats().isEmpty());
}

// The spell classes of a creature on the program's own tables: a spell-casting class chosen is stored
// with the fields that table has.
using SpellClassSelectionTest = GameDatabaseFixture;

TEST_F(SpellClassSelectionTest, AChosenSpellCastingClassIsStored)
{
    // ASSERT_NO_FATAL_FAILURE stops the test here if copying the shipped rules failed.
    ASSERT_NO_FATAL_FAILURE(copyShippedRules());
    openModules();
    // The creature comes from the program's current creature, which must exist after openModules.
    const int creature = ListSelector::CurrentCreatureId();
    ASSERT_GT(creature, 0);
    TTable *spellClasses = creatureData->tabCreatSpellClass;
    RecordSelector selector(RecordSelector::Kind::SpellClass, spellClasses);
    TTable list;
    list.SetDatabase(gameData->db);
    // PrepareList sets up the list table for the spell class kind before it is opened.
    selector.PrepareList(list);
    list.Open();
    // A spell-casting class the creature does not cast from yet.
    QString chosen;
    // Stops at the first listed class name the creature does not have yet (Class_ID holds the
    // name), so the add below cannot be a duplicate.
    for (list.First(); !list.Eof() && chosen.isEmpty(); list.Next()) {
        const QString name = list.FieldByName(QStringLiteral("Name"))->AsString();
        if (!spellClasses->Locate(QStringLiteral("Class_ID"), name, {}))
            chosen = name;
    }
    ASSERT_FALSE(chosen.isEmpty());
    ASSERT_TRUE(list.Locate(QStringLiteral("Name"), chosen, {}));

    // An empty bookmark list adds the current row of list, located just above.
    selector.AddChosen(list, {});
    EXPECT_EQ(spellClasses->State(), TDataSetState::dsBrowse);
    spellClasses->Refresh();
    ASSERT_TRUE(spellClasses->Locate(QStringLiteral("Class_ID"), chosen, {}));
    EXPECT_EQ(spellClasses->FieldByName(QStringLiteral("Creat_id"))->AsInteger(), creature);
    // A newly added spell class starts at Class_Level 1.
    EXPECT_EQ(spellClasses->FieldByName(QStringLiteral("Class_Level"))->AsInteger(), 1);

    // The same class again is refused, as a class or feat the creature has: it has no key to refuse it.
    {
        DialogHook hook;
        hook.expect(DialogKind::Message, DialogResult::Ok);
        ASSERT_TRUE(list.Locate(QStringLiteral("Name"), chosen, {}));
        selector.AddChosen(list, {});
        ASSERT_EQ(hook.shown().size(), 1);
        EXPECT_EQ(hook.shown()[0].text, QStringLiteral("Couldn't add record. Already Exists?"));
    }
    EXPECT_EQ(spellClasses->State(), TDataSetState::dsBrowse);
    TQuery stored;
    stored.SetDatabase(gameData->db);
    // Counts the rows in SQL directly, so a second row stored despite the message would show as 2.
    TdmDb::SetQuery(&stored, QStringLiteral("select count(*) from creat_spell_class where Creat_id = :c and Class_ID = :k"),
        { { QStringLiteral("c"), creature }, { QStringLiteral("k"), chosen } });
    stored.Open();
    EXPECT_EQ(stored.Fields().at(0)->AsInteger(), 1);
}

} // namespace
