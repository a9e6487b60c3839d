// Modifier lines: the memo format read and written, the category selectors, and the collection of a
// creature's inherited lines from its sources on a fixture database.

#include "CreatureRecordsFixture.h"

#include "platform/db/TTable.h"
#include "qordesk/core/records/ModifierCollector.h"
#include "qordesk/core/records/ModifierInstances.h"
#include "qordesk/core/records/ModifierLine.h"
#include "qordesk/core/records/ModifierSelector.h"

namespace {

ModifierLine dodge()
{
    ModifierLine line;
    line.catId = 8;
    line.ownerId = 7;
    line.attribute = QStringLiteral("AC");
    line.rank = 5;
    line.value = QStringLiteral("1");
    line.activeExpr = QStringLiteral("true");
    line.adjustType = QStringLiteral("Add");
    line.include = true;
    line.reason = QStringLiteral("Dodge %1");
    line.stacks = true;
    line.modType = QStringLiteral("dodge");
    line.modExp = QStringLiteral("AC = AC + (1);");
    return line;
}

TEST(ModifierLineTest, WrittenRowsReadBackTheSameRenumbered)
{
    ModifierLine inherited = dodge();
    inherited.include = false;
    inherited.stacks = false;
    const QString text = ModifierLine::write({ dodge() }, { inherited });
    EXPECT_TRUE(text.startsWith(QStringLiteral("D:1:1:8:7:AC:5:1:true:Add:true:Dodge %1:true::")));
    const QList<ModifierLine> rows = ModifierLine::readAll(text);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0], dodge());
    inherited.inherited = true;
    EXPECT_EQ(rows[1], inherited);
}

TEST(ModifierLineTest, ReadsWhatTheFormatAllowsAndSkipsTheRest)
{
    // Another format, a line without fields and blank lines are skipped; either line end is read.
    const QList<ModifierLine> rows
        = ModifierLine::readAll(QStringLiteral("I:2:1:8:7:AC\r\nnonsense\r\n\r\nX:1:9:x:3:Str:2:4\n"));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_TRUE(rows[0].inherited) << "any kind but D is inherited";
    EXPECT_EQ(rows[0].catId, 0) << "a field that is no number reads as 0";
    EXPECT_EQ(rows[0].ownerId, 3);
    EXPECT_EQ(rows[0].attribute, "Str");
    // A colon inside a field shifts every later field.
    ModifierLine shifted = dodge();
    shifted.activeExpr = QStringLiteral("a ? b : c");
    EXPECT_EQ(ModifierLine::read(shifted.format(1).trimmed())->adjustType, QStringLiteral(" c"));
    EXPECT_EQ(ModifierLine::orEmpty(QStringLiteral("D:1:")), QString());
}

TEST(ModifierSelectorTest, NamesCategoriesFramedByColons)
{
    const QHash<int, QString> categories { { 6, QStringLiteral("RACE") }, { 8, QStringLiteral("FEATS") } };
    EXPECT_TRUE(ModifierSelector::Names(QStringLiteral(":RACE:FEATS:"), QStringLiteral("feats")));
    EXPECT_FALSE(ModifierSelector::Names(QStringLiteral(":RACE_AB:"), QStringLiteral("RACE")));
    EXPECT_TRUE(ModifierSelector::Names(QStringLiteral(":ALL:"), QStringLiteral("ITEMINST")));
    EXPECT_TRUE(ModifierSelector::NamesCategory(QStringLiteral(":FEATS:"), 8, categories));
    EXPECT_FALSE(ModifierSelector::NamesCategory(QStringLiteral(":FEATS:"), 6, categories));
    EXPECT_FALSE(ModifierSelector::NamesCategory(QStringLiteral(":FEATS:"), 99, categories));
    EXPECT_TRUE(ModifierSelector::NamesCategory(QStringLiteral(":X::ALL:"), 99, categories));
}

class ModifierCollectionTest : public CreatureRecordsFixture
{
protected:
    QString line(int category, const QString &attribute, const QString &kind = QStringLiteral("D"))
    {
        ModifierLine row = dodge();
        row.catId = category;
        row.attribute = attribute;
        return row.format(1).replace(0, 1, kind).trimmed();
    }
    void setModifiers(const QString &table, const QString &where, const QString &text)
    {
        TQuery query;
        query.SetDatabase(gameData->db);
        query.SetSQL(QStringLiteral("update %1 set Modifiers = :m where %2").arg(table, where));
        query.ParamByName(QStringLiteral("m")).SetAsString(text);
        query.ExecSQL();
    }
    QStringList creatureLines()
    {
        gameData->tabBeing->Refresh();
        return ModifierLine::lines(gameData->tabBeing->FieldByName(QStringLiteral("Modifiers"))->AsString());
    }
    void collect(const QString &selector)
    {
        for (TDataSet *table : { static_cast<TDataSet *>(gameData->tabBeing),
                 static_cast<TDataSet *>(creatureData->tabCreat_Feats),
                 static_cast<TDataSet *>(gameData->tabBeingCond) })
            table->Refresh();
        collector.Collect(QStringLiteral("BEING"), false, selector, gameData->tabBeing);
    }

    ModifierCollector collector;
};

TEST_F(ModifierCollectionTest, ANamedCategoryIsReplacedAndTheOthersStayInFront)
{
    addCreatureRows(600);
    setModifiers(QStringLiteral("being"), QStringLiteral("ID = 600"),
        line(1, "Str") + "\r\n" + line(8, "OldFeat", "I") + "\r\n" + line(6, "Speed", "I") + "\r\n");
    setModifiers(QStringLiteral("char_feats"), QStringLiteral("char_id = 600"), line(8, "AC"));
    makeCurrent(600);

    collect(QStringLiteral(":FEATS:"));
    EXPECT_EQ(creatureLines(), (QStringList { line(1, "Str"), line(6, "Speed", "I"), line(8, "AC", "I") }));
    EXPECT_EQ(RecalcQueue::Program().Flags(600) & CreatModFlags::mfStats, CreatModFlags::mfStats);

    // Collecting everything replaces the whole text, the creature's own lines included.
    collect(QStringLiteral(":ALL:"));
    EXPECT_EQ(creatureLines(), QStringList { line(8, "AC", "I") });
}

TEST_F(ModifierCollectionTest, LinesAsTheyStandAreNotWrittenAgain)
{
    addCreatureRows(603);
    setModifiers(QStringLiteral("char_feats"), QStringLiteral("char_id = 603"), line(8, "AC"));
    makeCurrent(603);
    collect(QStringLiteral(":FEATS:"));
    // An edit of the creature record runs the scripts' write-back and its post the creature's bookkeeping.
    int edits = 0;
    gameData->tabBeing->SetBeforeEdit([&edits](TDataSet *) { ++edits; });
    collect(QStringLiteral(":FEATS:"));
    EXPECT_EQ(edits, 0) << "nothing changed, nothing edited";
    EXPECT_EQ(creatureLines(), QStringList { line(8, "AC", "I") });

    setModifiers(QStringLiteral("char_feats"), QStringLiteral("char_id = 603"), line(8, "Init_mod"));
    collect(QStringLiteral(":FEATS:"));
    EXPECT_EQ(edits, 1);
    EXPECT_EQ(creatureLines(), QStringList { line(8, "Init_mod", "I") });
    gameData->tabBeing->SetBeforeEdit(nullptr);
}

TEST_F(ModifierCollectionTest, ShortTextsAddNothingButAConditionsOwnTextCounts)
{
    addCreatureRows(601);
    exec(QStringLiteral("update beingConditions set Active = 1 where BeingID = 601"));
    setModifiers(QStringLiteral("char_feats"), QStringLiteral("char_id = 601"), QStringLiteral("D:1:"));
    setModifiers(QStringLiteral("beingConditions"), QStringLiteral("BeingID = 601"), QStringLiteral("D:1:"));
    makeCurrent(601);
    collect(QStringLiteral(":FEATS:CONDITIONS:"));
    EXPECT_EQ(creatureLines(), QStringList { QStringLiteral("I:1:") });
}

TEST_F(ModifierCollectionTest, AnInactiveConditionFallsSilentAndAMissingDefinitionAddsNothing)
{
    addCreatureRows(602);
    makeCurrent(602);
    collect(QStringLiteral(":CONDITIONS:"));
    EXPECT_TRUE(creatureLines().isEmpty());
}

} // namespace

namespace {

class ModifierInstancesTest : public ModifierCollectionTest
{
protected:
    ModifierInstancesTest()
        : instances(collector)
    {
    }
    QStringList instanceRows(int owner)
    {
        TQuery rows;
        rows.SetDatabase(gameData->db);
        rows.SetSQL(QStringLiteral("select ModID, MiscID2, Value, ModExp from Modifier_Inst where OwnerID = "
                                   "%1 and MiscID = 1 order by ModID")
                        .arg(owner));
        rows.Open();
        QStringList result;
        for (; !rows.Eof(); rows.Next())
            result << QStringLiteral("%1/%2/%3/%4")
                          .arg(rows.Fields().at(0)->AsString(), rows.Fields().at(1)->AsString(),
                              rows.Fields().at(2)->AsString(), rows.Fields().at(3)->AsString());
        return result;
    }
    void update(const QString &selector)
    {
        for (TDataSet *table :
            { static_cast<TDataSet *>(gameData->tabBeing), static_cast<TDataSet *>(gameData->tabCreat_Feats),
                static_cast<TDataSet *>(gameData->tabFeatLookup) })
            table->Refresh();
        instances.UpdateInherited(QStringLiteral("BEING"), false, selector, gameData->tabBeing);
    }

    ModifierInstances instances;
};

TEST_F(ModifierInstancesTest, ACreatureInheritsItsFeatsModifiersOnceAndLosesWhatNoSourceGives)
{
    addCreatureRows(610); // holds feat 7 and one instance of its own category
    exec(QStringLiteral("insert into feats (ID, name, Modifiers, InSource) values (7, 'Dodge', '%1', 1)")
             .arg(line(8, "AC")));
    exec(
        QStringLiteral("insert into modifiers (ID, CatId, OwnerID, Attribute, AdjustType, Value, ActiveExpr) "
                       "values (700, 8, 7, 'AC', 'Add', '1', 'true')"));
    exec(QStringLiteral(
        "insert into Modifier_Inst (OwnerID, MiscID, ModID, MiscID2, Include) values (610, 1, 701, 8, 1)"));
    makeCurrent(610);

    update(QStringLiteral(":FEATS:"));
    update(QStringLiteral(":FEATS:"));
    // The fixture's row of no category stays; the feat's modifier is there once; the feat instance no source
    // gave again is gone.
    EXPECT_EQ(instanceRows(610), (QStringList { "///", "700/8/1/AC = AC + (1);" }));
    EXPECT_EQ(creatureLines(), QStringList { line(8, "AC", "I") });
}

TEST_F(ModifierInstancesTest, InstancesOfCategoriesNotNamedStay)
{
    addCreatureRows(611);
    exec(QStringLiteral(
        "insert into Modifier_Inst (OwnerID, MiscID, ModID, MiscID2, Include) values (611, 1, 702, 6, 1)"));
    makeCurrent(611);
    update(QStringLiteral(":FEATS:"));
    EXPECT_EQ(instanceRows(611), (QStringList { "///", "702/6//" }));
}

} // namespace
