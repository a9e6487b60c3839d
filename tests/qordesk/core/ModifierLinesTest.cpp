// Modifier lines: the memo format read and written, the category selectors, and the collection of a
// creature's inherited lines from its sources on a fixture database.

#include "CreatureRecordsFixture.h"

#include "platform/db/EDatabaseError.h"
#include "platform/db/TTable.h"
#include "platform/script/TDCScripter.h"
#include "platform/sys/DialogHook.h"
#include "qordesk/core/data/CreatureListQuery.h"
#include "qordesk/core/records/ModifierCollector.h"
#include "qordesk/core/records/ModifierInstances.h"
#include "qordesk/core/records/ModifierLine.h"
#include "qordesk/core/records/ModifierSelector.h"
#include "qordesk/core/script/ScriptErrorReporter.h"
#include "qordesk/core/script/ScriptFlags.h"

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

// Writes one own list and one inherited list and reads both back. The expected prefix shows the
// own line first, marked D, with category 8 in the fourth field and owner 7 in the fifth.
TEST(ModifierLineTest, WrittenRowsReadBackTheSameRenumbered)
{
    ModifierLine inherited = dodge();
    // Clearing include and stacks makes the second row differ from the first, so the comparison
    // shows that both flags survive the round trip.
    inherited.include = false;
    inherited.stacks = false;
    const QString text = ModifierLine::write({ dodge() }, { inherited });
    EXPECT_TRUE(text.startsWith(QStringLiteral("D:1:1:8:7:AC:5:1:true:Add:true:Dodge %1:true::")));
    const QList<ModifierLine> rows = ModifierLine::readAll(text);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0], dodge());
    // Reading sets inherited on the row that came from the inherited list. dodge() never sets it,
    // so the expected row is adjusted before the comparison.
    inherited.inherited = true;
    EXPECT_EQ(rows[1], inherited);
}

TEST(ModifierLineTest, ReadsWhatTheFormatAllowsAndSkipsTheRest)
{
    // Another format, a line without fields and blank lines are skipped; either line end is read.
    const QList<ModifierLine> rows
        = ModifierLine::readAll(QStringLiteral("I:2:1:8:7:AC\r\nnonsense\r\n\r\nX:1:9:x:3:Str:2:4\n"));
    // Only the X line survives. By position, x lands in the category field and reads as 0, 3 in
    // the owner field and Str in the attribute, matching D:1:1:8:7:AC, where 8 and 7 sit in those
    // places.
    ASSERT_EQ(rows.size(), 1);
    EXPECT_TRUE(rows[0].inherited) << "any kind but D is inherited";
    EXPECT_EQ(rows[0].catId, 0) << "a field that is no number reads as 0";
    EXPECT_EQ(rows[0].ownerId, 3);
    EXPECT_EQ(rows[0].attribute, "Str");
    // A colon inside a field shifts every later field.
    ModifierLine shifted = dodge();
    // "a ? b : c" is split at its colon: "a ? b " stays in the active expression and " c" moves
    // into the adjust type, the field right after it. trimmed removes the formatted text's
    // trailing whitespace before it goes to read.
    shifted.activeExpr = QStringLiteral("a ? b : c");
    EXPECT_EQ(ModifierLine::read(shifted.format(1).trimmed())->adjustType, QStringLiteral(" c"));
    // A text whose only line holds just the kind and one number gives an empty string from
    // orEmpty.
    EXPECT_EQ(ModifierLine::orEmpty(QStringLiteral("D:1:")), QString());
}

TEST(ModifierSelectorTest, NamesCategoriesFramedByColons)
{
    const QHash<int, QString> categories { { 6, QStringLiteral("RACE") }, { 8, QStringLiteral("FEATS") } };
    // Matching ignores case, so feats is found in :RACE:FEATS:.
    EXPECT_TRUE(ModifierSelector::Names(QStringLiteral(":RACE:FEATS:"), QStringLiteral("feats")));
    // A name counts only when it stands between two colons, so RACE_AB does not name RACE.
    EXPECT_FALSE(ModifierSelector::Names(QStringLiteral(":RACE_AB:"), QStringLiteral("RACE")));
    // ALL names every kind, here ITEMINST.
    EXPECT_TRUE(ModifierSelector::Names(QStringLiteral(":ALL:"), QStringLiteral("ITEMINST")));
    // NamesCategory looks the ID up in the map: 8 gives FEATS, which is named, and 6 gives RACE,
    // which the selector lacks.
    EXPECT_TRUE(ModifierSelector::NamesCategory(QStringLiteral(":FEATS:"), 8, categories));
    EXPECT_FALSE(ModifierSelector::NamesCategory(QStringLiteral(":FEATS:"), 6, categories));
    // An ID missing from the map matches nothing unless ALL is named. The empty field between X
    // and ALL does not stop ALL from being found.
    EXPECT_FALSE(ModifierSelector::NamesCategory(QStringLiteral(":FEATS:"), 99, categories));
    EXPECT_TRUE(ModifierSelector::NamesCategory(QStringLiteral(":X::ALL:"), 99, categories));
}

// Each test writes memo texts straight into the database with SQL, refreshes the data sets and
// runs the collector, then reads the stored memo back as separate lines.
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
    void setModifiers(const QString &table, const QString &where, const QString &text,
        const QString &field = QStringLiteral("Modifiers"))
    {
        TQuery query;
        query.SetDatabase(gameData->db);
        // Only the memo text goes through the :m parameter, so its colons, quotes and percent
        // signs reach the column unchanged. Table, field and condition are pasted into the SQL
        // text as they are.
        query.SetSQL(QStringLiteral("update %1 set %2 = :m where %3").arg(table, field, where));
        query.ParamByName(QStringLiteral("m")).SetAsString(text);
        query.ExecSQL();
    }
    QStringList creatureLines(const QString &field = QStringLiteral("Modifiers"))
    {
        // The creature table is read again because a write made by the collector or by SQL is not
        // visible in the open data set until it refreshes.
        gameData->tabBeing->Refresh();
        return ModifierLine::lines(gameData->tabBeing->FieldByName(field)->AsString());
    }
    // A creature's memo holding one line of each category, the creature's own line first.
    QString lineOfEachCategory(const QList<int> &categories)
    {
        QString text;
        for (int category : categories)
            text += line(category, QStringLiteral("Str"), category == 1 ? "D" : "I") + "\r\n";
        return text;
    }
    QList<int> creatureCategories()
    {
        QList<int> categories;
        for (const QString &kept : creatureLines())
            categories.append(ModifierLine::categoryOf(kept));
        return categories;
    }
    void collect(const QString &selector)
    {
        // The creature, its feat rows and its conditions are read again so rows changed by SQL
        // reach the collector. The false argument is used for the current creature, while the list
        // walk passes true.
        for (TDataSet *table : { static_cast<TDataSet *>(gameData->tabBeing),
                 static_cast<TDataSet *>(creatureData->tabCreat_Feats),
                 static_cast<TDataSet *>(gameData->tabBeingCond) })
            table->Refresh();
        collector.Collect(QStringLiteral("BEING"), false, selector, gameData->tabBeing);
    }

    // One collector serves every collect call of a test; the catalogue test relies on it seeing
    // catalogue writes made between calls.
    ModifierCollector collector;
};

TEST_F(ModifierCollectionTest, ANamedCategoryIsReplacedAndTheOthersStayInFront)
{
    addCreatureRows(600);
    // The memo holds the own Str line (category 1) and inherited lines of categories 8 and 6. The
    // feat row gives one category 8 line.
    setModifiers(QStringLiteral("being"), QStringLiteral("ID = 600"),
        line(1, "Str") + "\r\n" + line(8, "OldFeat", "I") + "\r\n" + line(6, "Speed", "I") + "\r\n");
    setModifiers(QStringLiteral("char_feats"), QStringLiteral("char_id = 600"), line(8, "AC"));
    makeCurrent(600);

    collect(QStringLiteral(":FEATS:"));
    // FEATS drops only the old category 8 line: Str and Speed keep their places, and the feat's AC
    // line is appended last, marked I.
    EXPECT_EQ(creatureLines(), (QStringList { line(1, "Str"), line(6, "Speed", "I"), line(8, "AC", "I") }));
    // The changed creature is queued for a stats recalculation.
    EXPECT_EQ(RecalcQueue::Program().Flags(600) & CreatModFlags::mfStats, CreatModFlags::mfStats);

    // Collecting everything replaces every inherited line; the creature's own lines stay as with any
    // selector.
    collect(QStringLiteral(":ALL:"));
    // ALL also drops the inherited Speed line, since no source gives it, and the feat's AC line
    // comes back.
    EXPECT_EQ(creatureLines(), (QStringList { line(1, "Str"), line(8, "AC", "I") }));
}

// A source that cannot be read leaves the creature's lines as they were and the game master is told.
TEST_F(ModifierCollectionTest, ASourceThatFailsKeepsTheLinesAndSaysSo)
{
    addCreatureRows(615);
    const QStringList before { line(1, "Str"), line(8, "OldFeat", "I"), line(3, "Attack", "I") };
    setModifiers(QStringLiteral("being"), QStringLiteral("ID = 615"), before.join("\r\n") + "\r\n");
    setModifiers(QStringLiteral("char_feats"), QStringLiteral("char_id = 615"), line(8, "AC"));
    makeCurrent(615);
    // Every scroll of the feat rows now throws a database error, so the collection fails while
    // reading that source.
    creatureData->tabCreat_Feats->SetAfterScroll(
        [](TDataSet *) { throw EDatabaseError(QStringLiteral("disk I/O error")); });
    DialogHook dialogs;
    // The hook answers exactly one message box with Ok; pending() returning 0 afterwards shows
    // that the box was shown.
    dialogs.expect(DialogKind::Message, DialogResult::Ok);
    collect(QStringLiteral(":ALL:"));
    // The throwing handler is removed at once so later refreshes of the feat rows run normally.
    creatureData->tabCreat_Feats->SetAfterScroll(nullptr);
    EXPECT_EQ(dialogs.pending(), 0);
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_TRUE(dialogs.shown()[0].text.contains("not rebuilt")) << dialogs.shown()[0].text.toStdString();
    EXPECT_TRUE(dialogs.shown()[0].text.contains("disk I/O error"));
    // The stored memo still holds the old category 8 and 3 lines, which ALL would otherwise have
    // replaced.
    EXPECT_EQ(creatureLines(), before);
}

TEST_F(ModifierCollectionTest, LinesAsTheyStandAreNotWrittenAgain)
{
    addCreatureRows(603);
    setModifiers(QStringLiteral("char_feats"), QStringLiteral("char_id = 603"), line(8, "AC"));
    makeCurrent(603);
    // The first collection writes the feat's AC line, so the edit counter is attached only
    // afterwards.
    collect(QStringLiteral(":FEATS:"));
    // An edit of the creature record runs the scripts' write-back and its post the creature's bookkeeping.
    int edits = 0;
    gameData->tabBeing->SetBeforeEdit([&edits](TDataSet *) { ++edits; });
    collect(QStringLiteral(":FEATS:"));
    EXPECT_EQ(edits, 0) << "nothing changed, nothing edited";
    EXPECT_EQ(creatureLines(), QStringList { line(8, "AC", "I") });

    // The changed source line makes the next result differ from the stored memo, so exactly one
    // edit follows.
    setModifiers(QStringLiteral("char_feats"), QStringLiteral("char_id = 603"), line(8, "Init_mod"));
    collect(QStringLiteral(":FEATS:"));
    EXPECT_EQ(edits, 1);
    EXPECT_EQ(creatureLines(), QStringList { line(8, "Init_mod", "I") });
    // The handler captures the local counter by reference, so it has to go before the counter goes
    // out of scope.
    gameData->tabBeing->SetBeforeEdit(nullptr);
}

TEST_F(ModifierCollectionTest, ShortTextsAddNothingButAConditionsOwnTextCounts)
{
    addCreatureRows(601);
    // The fixture's condition is made active; an inactive one gives nothing.
    exec(QStringLiteral("update beingConditions set Active = 1 where BeingID = 601"));
    // Both sources hold D:1:, a kind and one number with no further fields. The feat's text adds
    // nothing, while the active condition's text is kept once and stored as I:1:.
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
    // The condition is inactive and has no definition row, so the CONDITIONS collection leaves the
    // memo empty.
    collect(QStringLiteral(":CONDITIONS:"));
    EXPECT_TRUE(creatureLines().isEmpty());
}

TEST_F(ModifierCollectionTest, AnActiveConditionTakesItsOwnLinesOrElseItsDefinitionsByName)
{
    addCreatureRows(614); // the condition "Dazed", with no text of its own
    exec(QStringLiteral("update beingConditions set Active = 1 where BeingID = 614"));
    // Shaken is active and has its own text, the Will line, so its definition 72 with the Ignored
    // line is not used. Dazed has no text and takes the Attack line of definition 71, found by
    // name.
    exec(QStringLiteral("insert into beingConditions (BeingID, Name, Active) values (614, 'Shaken', 1)"));
    setModifiers(QStringLiteral("beingConditions"), QStringLiteral("BeingID = 614 and Name = 'Shaken'"),
        line(4, "Will"));
    exec(QStringLiteral("insert into conditions (ID, Name) values (71, 'Dazed'), (72, 'Shaken')"));
    setModifiers(QStringLiteral("conditions"), QStringLiteral("ID = 71"), line(3, "Attack"));
    setModifiers(QStringLiteral("conditions"), QStringLiteral("ID = 72"), line(3, "Ignored"));
    makeCurrent(614);
    collect(QStringLiteral(":CONDITIONS:"));
    // Dazed's line comes before Shaken's, both marked I.
    EXPECT_EQ(creatureLines(), (QStringList { line(3, "Attack", "I"), line(4, "Will", "I") }));
}

TEST_F(ModifierCollectionTest, EveryCreatureOfTheListIsCollectedAndTheListEndsOnItsFirst)
{
    for (int id : { 605, 606 }) {
        // Init_Order equals the ID, giving 605 and 606 in that order.
        exec(QStringLiteral("insert into being (ID, Name, Init_Order) values (%1, 'Orc', %1)").arg(id));
        exec(QStringLiteral("insert into char_feats (char_id, feat_id, RepeatNo) values (%1, 7, 1)").arg(id));
        setModifiers(QStringLiteral("char_feats"), QStringLiteral("char_id = %1").arg(id),
            line(8, QStringLiteral("AC%1").arg(id)));
    }
    records().CreatureListView = CreatureListQuery::All;
    records().CreatureListOrder = 0;
    // The view is rebuilt with all creatures listed, and the true collection then walks it.
    gameData->UpdateCreatureList();
    collector.Collect(QStringLiteral("BEING"), true, QStringLiteral(":FEATS:"), gameData->tabBeing);
    for (int id : { 605, 606 }) {
        // Each memo is read by a fresh query, so the check sees what was stored for that ID and
        // not the data set's current row.
        TQuery stored;
        stored.SetDatabase(gameData->db);
        stored.SetSQL(QStringLiteral("select Modifiers from being where ID = %1").arg(id));
        stored.Open();
        EXPECT_EQ(ModifierLine::lines(stored.Fields().at(0)->AsString()),
            QStringList { line(8, QStringLiteral("AC%1").arg(id), "I") });
    }
    // After the walk, both the list view and the creature table are back on 605, the first
    // creature listed.
    EXPECT_EQ(gameData->qryBeingsView->FieldByName(QStringLiteral("ID"))->AsInteger(), 605);
    EXPECT_EQ(gameData->tabBeing->FieldByName(QStringLiteral("ID"))->AsInteger(), 605);
}

TEST_F(ModifierCollectionTest, WithNoRowsToWalkTheCreaturesDetailsAreStillReadAgain)
{
    // No row set for the kind, or a creature without items: only the closing refreshes run.
    addCreatureRows(607);
    exec(QStringLiteral("delete from itemInst where OwnerCreatID = 607"));
    makeCurrent(607);
    int skill = 1;
    for (const char *kind : { "ITEMS", "ITEMINST" }) {
        SCOPED_TRACE(kind);
        // The skill count is read before the insert, so the check below needs the collection to
        // have re-read the skills.
        const int shown = gameData->tabCreat_Skills->RecordCount();
        // ++skill gives skill IDs 2 and then 3, one new row on each pass.
        exec(QStringLiteral("insert into char_skills (Creat_id, skill_id) values (607, %1)").arg(++skill));
        collector.Collect(QLatin1String(kind), true, QStringLiteral(":ALL:"), gameData->tabBeing);
        // The count grows by one only if the collection refreshed the skills table at its end,
        // although neither kind had any row to walk.
        EXPECT_EQ(gameData->tabCreat_Skills->RecordCount(), shown + 1);
    }
}

TEST_F(ModifierCollectionTest, ACarriedItemFollowsItsCatalogueItemAfterEachKindOfCatalogueWrite)
{
    // The catalogue's lines are kept between collections: a write through a table or through SQL
    // must reach the next one.
    addCreatureRows(608); // one item (6081)
    exec(QStringLiteral("insert into items (ID, Name, InSource) values (92, 'Mace', 1)"));
    exec(QStringLiteral("update itemInst set OriginItemID = 92 where ID = 6081"));
    makeCurrent(608);
    // Each call collects every item instance and then re-reads item 6081's memo, where the
    // catalogue item's line arrives marked I.
    const auto itemLines = [this] {
        collector.Collect(QStringLiteral("ITEMINST"), true, QStringLiteral(":ALL:"), gameData->tabBeing);
        gameData->tabItemInst->Refresh();
        gameData->tabItemInst->Locate(QStringLiteral("ID"), 6081);
        return ModifierLine::lines(
            gameData->tabItemInst->FieldByName(QStringLiteral("Modifiers"))->AsString());
    };
    // The first two catalogue writes go through SQL, each replacing the line the previous
    // collection copied.
    setModifiers(QStringLiteral("items"), QStringLiteral("ID = 92"), line(2, "AC"));
    EXPECT_EQ(itemLines(), QStringList { line(2, "AC", "I") });
    setModifiers(QStringLiteral("items"), QStringLiteral("ID = 92"), line(2, "Attack"));
    EXPECT_EQ(itemLines(), QStringList { line(2, "Attack", "I") });
    TTable *catalogue = gameData->tabItemsLookup;
    catalogue->Refresh();
    ASSERT_TRUE(catalogue->Locate(QStringLiteral("ID"), 92));
    // The third write goes through the lookup table with Edit and Post, the other path the next
    // collection must follow.
    catalogue->Edit();
    catalogue->FieldByName(QStringLiteral("Modifiers"))->SetAsString(line(2, "Speed"));
    catalogue->Post();
    EXPECT_EQ(itemLines(), QStringList { line(2, "Speed", "I") });
}

TEST_F(ModifierCollectionTest, AnEquippedItemsLinesReachTheCreatureOnceInEveryPass)
{
    // The item holds its own line and the copies of its catalogue item's lines made with it (in the
    // catalogue's category, or in its own); the queue collects the items, then the creature with the
    // items named, pass after pass. A second item, whose catalogue item is gone, keeps all its lines.
    addCreatureRows(609); // one item (6091)
    exec(QStringLiteral("insert into items (ID, Name, InSource) values (93, 'Shield', 1)"));
    // Item 6091 is equipped (E); 6092 is carried (C) and points at catalogue item 999, which has
    // no row.
    exec(QStringLiteral("update itemInst set OriginItemID = 93, IsActive = 'E' where ID = 6091"));
    exec(QStringLiteral("insert into itemInst (ID, OwnerCreatID, Name, OriginItemID, IsActive) "
                        "values (6092, 609, 'Old cloak', 999, 'C')"));
    setModifiers(
        QStringLiteral("items"), QStringLiteral("ID = 93"), line(7, "AC") + "\r\n" + line(7, "Speed"));
    // Attack in category 2 is the item's own line and stays. AC in the catalogue's category 7 and
    // Speed in the item's category 2 count as the catalogue copies and are replaced by the
    // catalogue's two category 7 lines, marked I.
    setModifiers(QStringLiteral("itemInst"), QStringLiteral("ID = 6091"),
        line(2, "Attack") + "\r\n" + line(7, "AC") + "\r\n" + line(2, "Speed") + "\r\n");
    setModifiers(QStringLiteral("itemInst"), QStringLiteral("ID = 6092"),
        line(7, "Saves") + "\r\n" + line(7, "Old", "I") + "\r\n");
    makeCurrent(609);
    const auto itemLines = [this](int id) {
        gameData->tabItemInst->Refresh();
        gameData->tabItemInst->Locate(QStringLiteral("ID"), id);
        return ModifierLine::lines(
            gameData->tabItemInst->FieldByName(QStringLiteral("Modifiers"))->AsString());
    };
    // Three passes must give the same lines, so nothing is added twice, either to the item or to
    // the creature.
    for (int pass = 1; pass <= 3; ++pass) {
        SCOPED_TRACE(pass);
        collector.Collect(QStringLiteral("ITEMINST"), true, QStringLiteral(":ALL:"), gameData->tabBeing);
        collect(QStringLiteral(":ITEMINST:"));
        EXPECT_EQ(
            itemLines(6091), (QStringList { line(2, "Attack"), line(7, "AC", "I"), line(7, "Speed", "I") }));
        EXPECT_EQ(itemLines(6092), (QStringList { line(7, "Saves"), line(7, "Old", "I") }));
        // The creature receives all three of the equipped item's lines, own or inherited there, as
        // inherited lines; the carried item's lines do not reach it.
        EXPECT_EQ(creatureLines(),
            (QStringList { line(2, "Attack", "I"), line(7, "AC", "I"), line(7, "Speed", "I") }));
    }
    // A catalogue that cannot be read leaves the items as they are.
    setModifiers(QStringLiteral("itemInst"), QStringLiteral("ID = 6091"), line(2, "Attack", "I"));
    // With the lookup table closed, the catalogue cannot be read, and the item keeps its single
    // stored line instead of gaining the catalogue's two.
    gameData->tabItemsLookup->Close();
    collector.Collect(QStringLiteral("ITEMINST"), true, QStringLiteral(":ALL:"), gameData->tabBeing);
    EXPECT_EQ(itemLines(6091), QStringList { line(2, "Attack", "I") });
}

TEST_F(ModifierCollectionTest, SourceTextsWithoutALastLineEndStayApart)
{
    addCreatureRows(612); // holds feat 7
    exec(QStringLiteral("insert into char_feats (char_id, feat_id, RepeatNo) values (612, 8, 1)"));
    // Each feat row's text lacks a final line end; the two texts must still be stored as two
    // lines, not as one joined line.
    setModifiers(
        QStringLiteral("char_feats"), QStringLiteral("char_id = 612 and feat_id = 7"), line(8, "AC"));
    setModifiers(
        QStringLiteral("char_feats"), QStringLiteral("char_id = 612 and feat_id = 8"), line(8, "Speed"));
    makeCurrent(612);
    collect(QStringLiteral(":FEATS:"));
    EXPECT_EQ(creatureLines(), (QStringList { line(8, "AC", "I"), line(8, "Speed", "I") }));
}

// Rule scripts just big enough for a collection: the creature's race IDs and the script creature.
class ScriptedCollectionTest : public ModifierCollectionTest
{
protected:
    void SetUp() override
    {
        ModifierCollectionTest::SetUp();
        // raceIds ' 60 : 61 :: ' has spaces and an empty field; the RACE case shows races 60 and
        // 61 read from it in that order and 62 left out. getCurrent hands back the one object
        // whose Modifiers the collection fills, and evalExp evaluates text through an indirect
        // eval, which runs at global scope.
        scripts->script2.Evaluate(QStringLiteral(
            "var raceIds = ' 60 : 61 :: ';\n"
            "var current = { Modifiers: '' };\n"
            "var global = { Creatures: { getRecord: function (id) { return { V_RaceIDs: raceIds }; },\n"
            "    getCurrent: function () { return current; } } };\n"
            "function evalExp(text) { return (0, eval)(text); }\n"));
        ScriptReady = true;
        // The creature bookkeeping's own scripts find nothing here; their errors show no window.
        previousReporter = ScriptErrorReporter::SetHandler([](TDCScripter &, const TScriptError &) {});
    }
    // Undoes SetUp in reverse order: scripts off, the previous error handler back, then the base
    // teardown.
    void TearDown() override
    {
        ScriptReady = false;
        ScriptErrorReporter::SetHandler(previousReporter);
        ModifierCollectionTest::TearDown();
    }

    // Holds the handler replaced in SetUp so that TearDown can put it back.
    ScriptErrorReporter::Handler previousReporter;
};

TEST_F(ScriptedCollectionTest, EachSourceAddsItsLinesMarksTheCreatureAndReachesTheScriptCreature)
{
    addCreatureRows(620); // one item (6201) and one special ability
    // 6201 is equipped; the Rope row added next is carried (C), and its Str line must not reach
    // the creature.
    exec(QStringLiteral("update itemInst set isActive = 'E' where ID = 6201"));
    exec(QStringLiteral(
        "insert into itemInst (ID, OwnerCreatID, Name, isActive) values (6202, 620, 'Rope', 'C')"));
    exec(QStringLiteral("update char_Abilities set Ab_ID = 90 where BeingID = 620"));
    exec(QStringLiteral("insert into abilities (ID, Name) values (90, 'Evasion')"));
    for (int race : { 60, 61, 62 })
        exec(QStringLiteral("insert into race (ID, Name, InSource) values (%1, 'Race%1', 1)").arg(race));
    const struct
    {
        const char *table, *where;
        int category;
        const char *attribute;
    } sources[] = { { "itemInst", "ID = 6201", 2, "AC" }, { "itemInst", "ID = 6202", 2, "Str" },
        { "race", "ID = 60", 6, "Speed" }, { "race", "ID = 61", 6, "Darkvision" },
        { "race", "ID = 62", 6, "Dex" }, { "abilities", "ID = 90", 9, "Reflex" } };
    for (const auto &source : sources)
        setModifiers(QLatin1String(source.table), QLatin1String(source.where),
            line(source.category, QLatin1String(source.attribute)) + "\r\n");
    makeCurrent(620);
    // The race table is placed on 62, a race the scripts do not name, so the final check shows
    // that the collection moved it.
    ASSERT_TRUE(gameData->tabRace->Locate(QStringLiteral("ID"), 62));

    // Only the equipped item; the races the scripts name, in their order; the creature's abilities.
    const std::pair<const char *, QStringList> cases[] = {
        { ":ITEMINST:", { line(2, "AC", "I") } },
        { ":RACE:", { line(6, "Speed", "I"), line(6, "Darkvision", "I") } },
        { ":ABILITIES:", { line(9, "Reflex", "I") } },
        { ":RACE_AB:CLASS_FEATURES:", {} },
    };
    for (const auto &[selector, lines] : cases) {
        SCOPED_TRACE(selector);
        // Each case starts from an empty memo and an empty queue, so the lines and the flag come
        // from that selector alone.
        setModifiers(QStringLiteral("being"), QStringLiteral("ID = 620"), QString());
        RecalcQueue::Program().Clear();
        collect(QLatin1String(selector));
        EXPECT_EQ(creatureLines(), lines);
        // mfStats is set only when the case adds lines; RACE_AB with CLASS_FEATURES adds none and
        // leaves it clear.
        EXPECT_EQ(RecalcQueue::Program().Flags(620) & CreatModFlags::mfStats,
            lines.isEmpty() ? 0u : CreatModFlags::mfStats);
        // The script creature's Modifiers receives the same lines, joined by joinLines.
        EXPECT_EQ(scripts->script2.Evaluate(QStringLiteral("current.Modifiers")).toString(),
            ModifierLine::joinLines(lines));
    }
    EXPECT_EQ(gameData->tabRace->FieldByName(QStringLiteral("ID"))->AsInteger(), 60)
        << "the race table is left on the creature's first race";
}

} // namespace

namespace {

// Runs the instance update through the same collector and reads back both the memo and the
// Modifier_Inst rows of an owner.
class ModifierInstancesTest : public ModifierCollectionTest
{
protected:
    ModifierInstancesTest()
        : instances(collector)
    {
    }
    // MiscID selects the owner's kind: 1 for creatures and 2 for item instances, as in the last
    // test. Null columns print empty, so a row holding only owner and kind reads "///".
    QStringList instanceRows(int owner, int ownerCategory = 1)
    {
        TQuery rows;
        rows.SetDatabase(gameData->db);
        rows.SetSQL(QStringLiteral("select ModID, MiscID2, Value, ModExp from Modifier_Inst where OwnerID = "
                                   "%1 and MiscID = %2 order by ModID")
                        .arg(owner)
                        .arg(ownerCategory));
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
        // Refreshes the creature, its feat rows and the feat lookup so that SQL writes reach the
        // update.
        for (TDataSet *table :
            { static_cast<TDataSet *>(gameData->tabBeing), static_cast<TDataSet *>(gameData->tabCreat_Feats),
                static_cast<TDataSet *>(gameData->tabFeatLookup) })
            table->Refresh();
        instances.UpdateInherited(QStringLiteral("BEING"), false, selector, gameData->tabBeing);
    }
    // Inserts a definition that adds 1 and is always active; with attribute AC, the instance row's
    // ModExp reads AC = AC + (1);.
    void defineModifier(int id, int category, int owner, const QString &attribute)
    {
        exec(QStringLiteral("insert into modifiers (ID, CatId, OwnerID, Attribute, AdjustType, Value, "
                            "ActiveExpr) values (%1, %2, %3, '%4', 'Add', '1', 'true')")
                 .arg(id)
                 .arg(category)
                 .arg(owner)
                 .arg(attribute));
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
    // Instance 701 of category 8 sits on the creature, though no feat gives it.
    exec(QStringLiteral(
        "insert into Modifier_Inst (OwnerID, MiscID, ModID, MiscID2, Include) values (610, 1, 701, 8, 1)"));
    makeCurrent(610);

    // Updating twice must leave modifier 700 in place once, not twice.
    update(QStringLiteral(":FEATS:"));
    update(QStringLiteral(":FEATS:"));
    // The fixture's row of no category stays; the feat's modifier is there once; the feat instance no source
    // gave again is gone.
    EXPECT_EQ(instanceRows(610), (QStringList { "///", "700/8/1/AC = AC + (1);" }));
    EXPECT_EQ(creatureLines(), QStringList { line(8, "AC", "I") });
}

TEST_F(ModifierInstancesTest, SourceTextsWithoutALastLineEndStayApart)
{
    addCreatureRows(613); // holds feat 7
    exec(QStringLiteral("insert into char_feats (char_id, feat_id, RepeatNo) values (613, 8, 1)"));
    // Feats 7 and 8 each get a text without a final line end; the two must stay two lines.
    for (const auto &[id, attribute] : { std::pair { 7, "AC" }, std::pair { 8, "Speed" } })
        exec(QStringLiteral(
            "insert into feats (ID, name, Modifiers, InSource) values (%1, 'Feat %1', '%2', 1)")
                 .arg(id)
                 .arg(line(8, QLatin1String(attribute))));
    makeCurrent(613);
    update(QStringLiteral(":FEATS:"));
    EXPECT_EQ(creatureLines(), (QStringList { line(8, "AC", "I"), line(8, "Speed", "I") }));
}

// Updating everything keeps the creature's own lines; a source that cannot be read changes neither the
// instances nor the lines, and says so.
TEST_F(ModifierInstancesTest, UpdatingEverythingKeepsTheOwnLinesAndAFailingSourceChangesNothing)
{
    addCreatureRows(616); // holds feat 7
    exec(QStringLiteral("insert into feats (ID, name, Modifiers, InSource) values (7, 'Dodge', '%1', 1)")
             .arg(line(8, "AC")));
    defineModifier(703, 8, 7, QStringLiteral("AC"));
    // Instance 704 of category 6 and the inherited Speed line of category 6 have no source, so ALL
    // removes both; the own Str line stays.
    exec(QStringLiteral(
        "insert into Modifier_Inst (OwnerID, MiscID, ModID, MiscID2, Include) values (616, 1, 704, 6, 1)"));
    setModifiers(QStringLiteral("being"), QStringLiteral("ID = 616"),
        line(1, "Str") + "\r\n" + line(6, "Speed", "I") + "\r\n");
    makeCurrent(616);

    update(QStringLiteral(":ALL:"));
    EXPECT_EQ(creatureLines(), (QStringList { line(1, "Str"), line(8, "AC", "I") }));
    // The rows are kept so that the failing run can be compared against them.
    const QStringList rows = instanceRows(616);
    EXPECT_EQ(rows, (QStringList { "///", "703/8/1/AC = AC + (1);" }));

    gameData->tabCreat_Feats->SetAfterScroll(
        [](TDataSet *) { throw EDatabaseError(QStringLiteral("disk I/O error")); });
    DialogHook dialogs;
    dialogs.expect(DialogKind::Message, DialogResult::Ok);
    // The same ALL update, now with every scroll of the feat rows throwing.
    instances.UpdateInherited(QStringLiteral("BEING"), false, QStringLiteral(":ALL:"), gameData->tabBeing);
    gameData->tabCreat_Feats->SetAfterScroll(nullptr);
    EXPECT_EQ(dialogs.pending(), 0);
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_TRUE(dialogs.shown()[0].text.contains("disk I/O error")) << dialogs.shown()[0].text.toStdString();
    EXPECT_EQ(instanceRows(616), rows);
    EXPECT_EQ(creatureLines(), (QStringList { line(1, "Str"), line(8, "AC", "I") }));
}

TEST_F(ModifierInstancesTest, InstancesOfCategoriesNotNamedStay)
{
    addCreatureRows(611);
    // Instance 702 of category 6 has no value or expression, so it reads 702/6//; a FEATS update
    // leaves it alone.
    exec(QStringLiteral(
        "insert into Modifier_Inst (OwnerID, MiscID, ModID, MiscID2, Include) values (611, 1, 702, 6, 1)"));
    makeCurrent(611);
    update(QStringLiteral(":FEATS:"));
    EXPECT_EQ(instanceRows(611), (QStringList { "///", "702/6//" }));
}

TEST_F(ModifierInstancesTest, EachSourceGivesItsInstancesAndItsLines)
{
    addCreatureRows(650); // one item (6501) and the condition "Dazed"
    exec(QStringLiteral("update itemInst set isActive = 'E' where ID = 6501"));
    setModifiers(QStringLiteral("itemInst"), QStringLiteral("ID = 6501"), line(2, "AC"));
    // The equipped item's Modifiers memo gets AC, and its SpellEffects memo gets Haste.
    setModifiers(QStringLiteral("itemInst"), QStringLiteral("ID = 6501"), line(2, "Haste"),
        QStringLiteral("SpellEffects"));
    defineModifier(800, 2, 6501, QStringLiteral("AC"));
    exec(QStringLiteral(
        "insert into itemInst (ID, OwnerCreatID, Name, isActive) values (6502, 650, 'Rope', 'C')"));
    setModifiers(QStringLiteral("itemInst"), QStringLiteral("ID = 6502"), line(2, "Str"));
    // The carried item 6502 and its definition 801 must never reach the creature.
    defineModifier(801, 2, 6502, QStringLiteral("Str"));
    exec(QStringLiteral("insert into race (ID, Name, InSource) values (60, 'Elf', 1)"));
    setModifiers(QStringLiteral("race"), QStringLiteral("ID = 60"), line(6, "Speed"));
    defineModifier(802, 6, 60, QStringLiteral("Speed"));
    // The creature's first condition lost its definition; the walk goes on with the next.
    exec(QStringLiteral("insert into conditions (ID, Name) values (70, 'Shaken')"));
    setModifiers(QStringLiteral("conditions"), QStringLiteral("ID = 70"), line(3, "Will"));
    defineModifier(803, 3, 70, QStringLiteral("Will"));
    // The fixture's condition now points at source 69, which has no conditions row, and the walk
    // still reaches Shaken with source 70.
    exec(QStringLiteral("update beingConditions set SrcID = 69, Active = 1 where BeingID = 650"));
    exec(QStringLiteral(
        "insert into beingConditions (BeingID, Name, SrcID, Active) values (650, 'Shaken', 70, 1)"));
    makeCurrent(650);
    ASSERT_TRUE(gameData->tabRace->Locate(QStringLiteral("ID"), 60));

    struct Case
    {
        const char *selector;
        QStringList modifiers, spellEffects, instances;
    };
    const Case cases[] = {
        { ":ITEMINST:", { line(2, "AC", "I") }, { line(2, "Haste", "I") }, { "800/2/1/AC = AC + (1);" } },
        { ":RACE:", { line(6, "Speed", "I") }, {}, { "802/6/1/Speed = Speed + (1);" } },
        { ":CONDITIONS:", { line(3, "Will", "I") }, {}, { "803/3/1/Will = Will + (1);" } },
        { ":RACE_AB:", {}, {}, {} },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.selector);
        // Each case starts with no instances and empty memos. Only the item case fills
        // SpellEffects, and RACE_AB gives nothing at all.
        exec(QStringLiteral("delete from Modifier_Inst where OwnerID = 650"));
        exec(QStringLiteral("update being set Modifiers = '', SpellEffects = '' where ID = 650"));
        update(QLatin1String(c.selector));
        EXPECT_EQ(creatureLines(), c.modifiers);
        EXPECT_EQ(creatureLines(QStringLiteral("SpellEffects")), c.spellEffects);
        EXPECT_EQ(instanceRows(650), c.instances);
    }
}

TEST_F(ModifierInstancesTest, BothRebuildsCountDetailRowsAsTheCategoryOfTheirDefinitions)
{
    // A creature's condition rows (4) go with the conditions (3) in both; its feat rows (5) go with the
    // feats (8) only in the line collection, where ABILITIES also takes the class features (10) along.
    const QList<int> all { 1, 3, 4, 5, 8, 9, 10 };
    struct Case
    {
        const char *selector;
        QList<int> collected, updated;
    };
    // For example, FEATS removes categories 5 and 8 from the collection but only 8 from the
    // update. CHAR_FEATS removes nothing from the collection and 5 from the update. ABILITIES
    // removes 9 and 10 from the collection and only 9 from the update.
    const Case cases[] = {
        { ":CONDITIONS:", { 1, 5, 8, 9, 10 }, { 1, 5, 8, 9, 10 } },
        { ":FEATS:", { 1, 3, 4, 9, 10 }, { 1, 3, 4, 5, 9, 10 } },
        { ":CHAR_FEATS:", all, { 1, 3, 4, 8, 9, 10 } },
        { ":BEINGCONDITIONS:", all, all },
        { ":ABILITIES:", { 1, 3, 4, 5, 8 }, { 1, 3, 4, 5, 8, 10 } },
    };
    addCreatureRows(651);
    makeCurrent(651);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.selector);
        // The memo is reset to all seven categories before each rebuild, so both rebuilds start
        // from the same text.
        setModifiers(QStringLiteral("being"), QStringLiteral("ID = 651"), lineOfEachCategory(all));
        collect(QLatin1String(c.selector));
        EXPECT_EQ(creatureCategories(), c.collected);
        setModifiers(QStringLiteral("being"), QStringLiteral("ID = 651"), lineOfEachCategory(all));
        update(QLatin1String(c.selector));
        EXPECT_EQ(creatureCategories(), c.updated);
    }
}

TEST_F(ModifierInstancesTest, ACarriedItemInheritsItsCatalogueItemsModifiersAndKeepsItsText)
{
    addCreatureRows(652); // one item (6521)
    exec(QStringLiteral("insert into items (ID, Name, InSource) values (91, 'Longsword', 1)"));
    exec(QStringLiteral("update itemInst set OriginItemID = 91 where ID = 6521"));
    setModifiers(QStringLiteral("itemInst"), QStringLiteral("ID = 6521"), line(2, "AC"));
    // Definition 804 of category 7 belongs to catalogue item 91, not to the item instance.
    defineModifier(804, 7, 91, QStringLiteral("Attack"));
    makeCurrent(652);
    instances.UpdateInherited(
        QStringLiteral("ITEMINST"), true, QStringLiteral(":ALL:"), gameData->tabItemInst);
    // Reading with kind 2 shows that the item instance inherited 804 through its catalogue item.
    EXPECT_EQ(instanceRows(6521, 2), QStringList { "804/7/1/Attack = Attack + (1);" });
    gameData->tabItemInst->Refresh();
    // The item's own AC line stays exactly as written, still an own D line.
    EXPECT_EQ(gameData->tabItemInst->FieldByName(QStringLiteral("Modifiers"))->AsString(), line(2, "AC"));
}

} // namespace
