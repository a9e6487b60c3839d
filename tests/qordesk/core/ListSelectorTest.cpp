#include "platform/db/TDataSource.h"
#include "platform/db/TDatabase.h"
#include "platform/db/TField.h"
#include "platform/db/TTable.h"
#include "platform/db/TableDescription.h"
#include "platform/ui/DialogHook.h"
#include "qordesk/core/CreatFeatSelector.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Three feats to choose from and the feats of creature 7, linked to it as the dialog's target is.
class ListSelectorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        database.SetDatabaseName(QStringLiteral("selectdb"));
        database.SetFileName(folder.filePath(QStringLiteral("select.sqlite")));
        database.Open();
        create(QStringLiteral("being"), { { "ID", TFieldType::ftInteger, 0, true } }, QStringLiteral("ID"));
        create(QStringLiteral("feats"),
            { { "ID", TFieldType::ftInteger, 0, true }, { "Name", TFieldType::ftString, 30, false },
                { "Multiples", TFieldType::ftBoolean, 0, false } },
            QStringLiteral("ID"));
        create(QStringLiteral("creat_feats"),
            { { "ID", TFieldType::ftInteger, 0, true }, { "Feat_id", TFieldType::ftInteger, 0, true },
                { "Active", TFieldType::ftInteger, 0, false },
                { "RepeatNo", TFieldType::ftInteger, 0, false },
                { "From", TFieldType::ftString, 20, false } },
            QStringLiteral("ID;Feat_id"));

        open(beings, QStringLiteral("being"));
        add(beings, { 7 }, { "ID" });
        open(feats, QStringLiteral("feats"));
        add(feats, { 1, "Alertness", false }, { "ID", "Name", "Multiples" });
        add(feats, { 2, "Toughness", true }, { "ID", "Name", "Multiples" });
        add(feats, { 3, "Dodge", false }, { "ID", "Name", "Multiples" });
        beingSource.SetDataSet(&beings);
        creatureFeats.SetDatabase(&database);
        creatureFeats.SetTableName(QStringLiteral("creat_feats"));
        creatureFeats.SetIndexFieldNames(QStringLiteral("ID;Feat_id"));
        creatureFeats.SetMasterSource(&beingSource);
        creatureFeats.SetMasterFields(QStringLiteral("ID"));
        creatureFeats.Open();
    }

    void create(const QString &name, const QList<TFieldDef> &fields, const QString &primary)
    {
        TableDescription description;
        description.Name = name;
        description.Fields = fields;
        description.Indexes.append(
            TIndexDef { QString(), primary, TIndexOption::ixPrimary | TIndexOption::ixUnique });
        database.CreateTable(description);
    }
    void open(TTable &table, const QString &name)
    {
        table.SetDatabase(&database);
        table.SetTableName(name);
        table.Open();
    }
    static void add(TDataSet &dataSet, const QVariantList &values, const QStringList &fields)
    {
        dataSet.Append();
        for (int i = 0; i < fields.size(); ++i)
            dataSet.FieldByName(fields[i])->SetValue(values[i]);
        dataSet.Post();
    }
    TBookmark featBookmark(int id)
    {
        feats.Locate(QStringLiteral("ID"), id, {});
        return feats.GetBookmark();
    }
    // Feat ID, RepeatNo and From of every feat of creature 7.
    QStringList storedFeats()
    {
        QStringList rows;
        creatureFeats.Refresh();
        for (creatureFeats.First(); !creatureFeats.Eof(); creatureFeats.Next())
            rows << QStringLiteral("%1:%2:%3:%4")
                        .arg(creatureFeats.FieldByName("ID")->AsInteger())
                        .arg(creatureFeats.FieldByName("Feat_id")->AsInteger())
                        .arg(creatureFeats.FieldByName("RepeatNo")->AsInteger())
                        .arg(creatureFeats.FieldByName("From")->AsString());
        return rows;
    }

    QTemporaryDir folder;
    TDatabase database;
    TTable beings, feats, creatureFeats;
    TDataSource beingSource;
};

TEST_F(ListSelectorTest, ChosenRowsAddOneRecordEach)
{
    CreatFeatSelector selector(&creatureFeats);
    EXPECT_EQ(selector.OwnerId(), 7);
    selector.AddChosen(feats, { featBookmark(2), featBookmark(1) });
    EXPECT_EQ(storedFeats(), QStringList({ "7:1:1:Chosen", "7:2:99:Chosen" }));
}

TEST_F(ListSelectorTest, WithoutChosenRowsTheCurrentRowIsAdded)
{
    CreatFeatSelector selector(&creatureFeats);
    feats.Locate(QStringLiteral("ID"), 3, {});
    selector.AddChosen(feats, {});
    EXPECT_EQ(storedFeats(), QStringList({ "7:3:1:Chosen" }));
}

TEST_F(ListSelectorTest, ARowAlreadyThereIsReportedAndTheNextOneStillAdded)
{
    CreatFeatSelector selector(&creatureFeats);
    selector.AddChosen(feats, { featBookmark(1) });

    DialogHook hook;
    hook.expect(DialogKind::Message, DialogResult::Ok);
    selector.AddChosen(feats, { featBookmark(1), featBookmark(3) });
    ASSERT_EQ(hook.shown().size(), 1);
    EXPECT_EQ(hook.shown()[0].text, QStringLiteral("Couldn't add record. Already Exists?"));
    EXPECT_EQ(storedFeats(), QStringList({ "7:1:1:Chosen", "7:3:1:Chosen" }));
    EXPECT_EQ(creatureFeats.State(), TDataSetState::dsBrowse);
}

TEST_F(ListSelectorTest, ColumnsAndWidths)
{
    ListSelector plain;
    EXPECT_EQ(plain.ColumnList(), QStringList { "Name" });
    EXPECT_EQ(plain.WidthList(), QList<int> { 0 });
    CreatFeatSelector feat(&creatureFeats);
    EXPECT_EQ(feat.ColumnList(), QStringList({ "Name", "Type" }));
    EXPECT_EQ(feat.WidthList(), QList<int>({ 150, 80 }));
}

TEST_F(ListSelectorTest, CancelDropsThePendingRecord)
{
    CreatFeatSelector selector(&creatureFeats);
    creatureFeats.Append();
    selector.CancelPending();
    EXPECT_EQ(creatureFeats.State(), TDataSetState::dsBrowse);
    EXPECT_TRUE(storedFeats().isEmpty());
}

} // namespace
