// The starter campaign in the whole program, over a restart: what the main toolbar offers and what a start
// completes in a campaign made by an earlier version.

#include "tests/qordesk/creatures/screens/FirstStartProgram.h"

#include "platform/db/TDBDataSet.h"
#include "platform/db/TDatabase.h"
#include "platform/db/TField.h"
#include "platform/db/TQuery.h"
#include "platform/ui/TDBLookupComboBox.h"
#include "qordesk/core/data/TdmAccessDb.h"
#include "qordesk/core/data/TdmDb.h"
#include "qordesk/core/services/ProgramStartup.h"
#include "qordesk/core/services/QORmanager.h"
#include "qordesk/creatures/CreatureRecalculation.h"
#include "qordesk/encounters/ExperienceAward.h"
#include "platform/sys/DialogHook.h"
#include "qorparts/data/QorTable.h"

#include "qordesk/core/data/RuleDataCompletion.h"
#include "qordesk/core/data/StarterRules.h"

#include <QApplication>
#include <QDir>
#include <QTest>

namespace {

class StarterCampaignTest : public testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(FirstStartProgram::Start()); }
    static void TearDownTestSuite() { FirstStartProgram::Stop(); }

    // The first row of a query on the program's database, by column name.
    static QVariantMap firstRow(const QString &sql)
    {
        TQuery query;
        query.SetDatabase(dmDb->db);
        query.SetSQL(sql);
        query.Open();
        QVariantMap row;
        if (!query.Eof())
            for (int i = 0; i < query.FieldCount(); ++i)
                row.insert(query.Fields().at(i)->FieldName(), query.Fields().at(i)->Value());
        return row;
    }

    static void setFigures(int creature, const QVariant &size, const QVariant &speedBase)
    {
        ASSERT_TRUE(dmDb->SetCurrentCreature(creature));
        TTable *being = dmDb->tabBeing;
        being->Refresh();
        being->Edit();
        being->FieldByName(QStringLiteral("size"))->SetValue(size);
        being->FieldByName(QStringLiteral("Speed_base"))->SetValue(speedBase);
        // What the rules worked out from the base speed goes too, as it was for such creatures.
        being->FieldByName(QStringLiteral("Speed"))->SetAsInteger(0);
        being->Post();
    }

    // Chooses a row of the list and leaves it, as the user would.
    static void choose(TDBLookupComboBox *list, int index)
    {
        list->setCurrentIndex(index);
        emit list->activated(index);
        list->DataLink().UpdateRecordReporting(list);
    }
};

// An adventure written past the module's tables, as another window writes one.
void addAdventure(int id, const QString &name)
{
    QorTable adventures;
    adventures.SetDatabase(dmDb->db);
    adventures.SetTableName(QStringLiteral("adventure"));
    adventures.Open();
    adventures.Append();
    adventures.FieldByName(QStringLiteral("ID"))->SetAsInteger(id);
    adventures.FieldByName(QStringLiteral("Name"))->SetAsString(name);
    adventures.Post();
}

// The "Adv" list offers every adventure, so the game master switches from it; one added since the
// list was read shows when it is opened.
TEST_F(StarterCampaignTest, TheToolbarsAdventureListOffersEveryAdventure)
{
    TDBLookupComboBox *list = formMain->DBLookupComboBox30;
    const int current = dmDb->tabConfig->FieldByName(QStringLiteral("CurrentAdventure"))->AsInteger();
    ASSERT_EQ(list->count(), 1);
    EXPECT_EQ(list->KeyValue().toInt(), current);

    addAdventure(current + 100, QStringLiteral("A Second Adventure"));

    formMain->show();
    QTest::mouseClick(list, Qt::LeftButton);
    if (QWidget *popup = QApplication::activePopupWidget())
        popup->close();
    ASSERT_EQ(list->count(), 2) << "every adventure, the current one too";
    const int second = list->findText(QStringLiteral("A Second Adventure"));
    ASSERT_GE(second, 0);
    choose(list, second);
    EXPECT_EQ(dmDb->tabConfig->FieldByName(QStringLiteral("CurrentAdventure"))->AsInteger(), current + 100);

    choose(list, list->findData(current));
    EXPECT_EQ(dmDb->tabConfig->FieldByName(QStringLiteral("CurrentAdventure"))->AsInteger(), current);
}

// A choice in the "Adv" list takes effect the moment it is made, with the focus still in the list: the
// adventure's record (the Adventure window's) and the "Map" list follow at once, and back again.
TEST_F(StarterCampaignTest, AnAdventureChosenInTheToolbarShowsItsMapsAtOnce)
{
    TDBLookupComboBox *list = formMain->DBLookupComboBox30;
    TDBLookupComboBox *maps = formMain->DBLookupComboBox31;
    const int current = dmDb->tabConfig->FieldByName(QStringLiteral("CurrentAdventure"))->AsInteger();
    const QString currentName = list->currentText();
    const int id = current + 300;
    addAdventure(id, QStringLiteral("The Sunken Road"));
    const auto mapNames = [maps] {
        QStringList names;
        for (int index = 0; index < maps->count(); ++index)
            names.append(maps->itemText(index));
        return names;
    };
    const QStringList currentMaps = mapNames();
    ASSERT_FALSE(currentMaps.isEmpty()) << "the starter adventure's maps";

    formMain->show();
    QTest::mouseClick(list, Qt::LeftButton);
    if (QWidget *popup = QApplication::activePopupWidget())
        popup->close();
    const auto chooseWithoutLeaving = [list](int key) {
        const int index = list->findData(key);
        ASSERT_GE(index, 0);
        list->setCurrentIndex(index);
        emit list->activated(index);
    };
    chooseWithoutLeaving(id);
    EXPECT_EQ(dmDb->tabConfig->FieldByName(QStringLiteral("CurrentAdventure"))->AsInteger(), id);
    TDataSet *adventure = dmAccessDb->dsAdventure->DataSet();
    ASSERT_NE(adventure, nullptr);
    EXPECT_EQ(adventure->FieldByName(QStringLiteral("Name"))->AsString(), "The Sunken Road");
    EXPECT_EQ(mapNames(), QStringList()) << "the new adventure has no map";

    chooseWithoutLeaving(current);
    EXPECT_EQ(list->currentText(), currentName);
    EXPECT_EQ(adventure->FieldByName(QStringLiteral("Name"))->AsString(), currentName);
    EXPECT_EQ(mapNames(), currentMaps);
}

// An adventure added and made current elsewhere (Add Adventure) shows by its name at once, not as a blank box.
TEST_F(StarterCampaignTest, TheAdventureListShowsANewlyAddedCurrentAdventureAtOnce)
{
    TDBLookupComboBox *list = formMain->DBLookupComboBox30;
    const int current = dmDb->tabConfig->FieldByName(QStringLiteral("CurrentAdventure"))->AsInteger();
    addAdventure(current + 200, QStringLiteral("A Newer Adventure"));

    dmDb->tabConfig->Edit();
    dmDb->tabConfig->FieldByName(QStringLiteral("CurrentAdventure"))->SetAsInteger(current + 200);
    dmDb->tabConfig->Post();
    EXPECT_EQ(list->currentText(), "A Newer Adventure");
    EXPECT_EQ(list->KeyValue().toInt(), current + 200);
}

// Rebuilding the database closes and reopens every table: the "Adv" list shows the current adventure again,
// every data set open before (the windows' own too) is open again, and the user is told it is done.
TEST_F(StarterCampaignTest, TheAdventureListShowsTheCurrentAdventureAfterARebuild)
{
    TDBLookupComboBox *list = formMain->DBLookupComboBox30;
    const QString shown = list->currentText();
    ASSERT_FALSE(shown.isEmpty());
    // An evening's work first, each step running statements: an adventure made and deleted, a round
    // played, experience awarded.
    {
        DialogHook answers;
        answers.expect(DialogKind::Message, DialogResult::Yes).expect(DialogKind::Message, DialogResult::Yes);
        answers.expect(DialogKind::Confirm, DialogResult::Yes).expect(DialogKind::Notice, DialogResult::Ok);
        const int current = dmDb->tabConfig->FieldByName(QStringLiteral("CurrentAdventure"))->AsInteger();
        addAdventure(current + 300, QStringLiteral("A Short Evening"));
        dmDb->tabConfig->Edit();
        dmDb->tabConfig->FieldByName(QStringLiteral("CurrentAdventure"))->SetAsInteger(current + 300);
        dmDb->tabConfig->Post();
        ASSERT_EQ(dmDb->tabAdventure->FieldByName(QStringLiteral("ID"))->AsInteger(), current + 300);
        dmDb->tabAdventure->Delete();
        dmDb->tabConfig->Edit();
        dmDb->tabConfig->FieldByName(QStringLiteral("CurrentAdventure"))->SetAsInteger(current);
        dmDb->tabConfig->Post();
        manager->ExecuteCommand(QStringLiteral("ActionNewRound"));
        ExperienceAward::Apply(*dmDb, QStringLiteral("100"));
    }
    ASSERT_EQ(list->currentText(), shown);
    QStringList openBefore;
    for (const TDBDataSet *dataSet : dmDb->db->DataSets())
        if (dataSet->Active())
            openBefore.append(dataSet->objectName());
    DialogHook yes;
    yes.expect(DialogKind::Message, DialogResult::Yes);
    yes.expect(DialogKind::Notice, DialogResult::Ok);
    formMain->RebuildDatabase1Click();
    EXPECT_EQ(list->currentText(), shown);
    ASSERT_EQ(yes.shown().size(), 2);
    EXPECT_EQ(yes.shown().last().text, "The database has been rebuilt.");
    QStringList openAfter;
    for (const TDBDataSet *dataSet : dmDb->db->DataSets())
        if (dataSet->Active())
            openAfter.append(dataSet->objectName());
    for (const QString &name : std::as_const(openBefore))
        EXPECT_TRUE(openAfter.contains(name)) << name.toStdString();
}

// A creature made before new creatures took their race's size and base speed lacks them; the next start
// gives it its race's, keeps a figure it has, and works out its speed.
TEST_F(StarterCampaignTest, TheNextStartGivesACreatureWithoutSizeOrBaseSpeedItsRaces)
{
    const QVariantMap creatures = firstRow(QStringLiteral(
        "select being.ID as BeingID, race.Size_base as RaceSize, race.Speed_base as RaceSpeed from being, race "
        "where being.race_id = race.ID and race.Speed_base > 0 order by being.ID"));
    ASSERT_FALSE(creatures.isEmpty());
    const int lacking = creatures.value(QStringLiteral("BeingID")).toInt();
    const QString raceSize = creatures.value(QStringLiteral("RaceSize")).toString();
    const int raceSpeed = creatures.value(QStringLiteral("RaceSpeed")).toInt();
    ASSERT_FALSE(raceSize.trimmed().isEmpty());
    const int owner = firstRow(QStringLiteral("select being.ID as BeingID from being, race where being.ID <> %1 "
                                              "and being.race_id = race.ID and race.Size_base <> 'Large' "
                                              "and race.Speed_base > 0 order by being.ID")
                                   .arg(lacking))
                          .value(QStringLiteral("BeingID"))
                          .toInt();
    ASSERT_GT(owner, 0);
    setFigures(lacking, QVariant(), QVariant());
    setFigures(owner, QStringLiteral("Large"), QVariant());

    ASSERT_TRUE(FirstStartProgram::Restart());
    QCoreApplication::processEvents();

    const QString figures = QStringLiteral("select size, Speed_base, Speed from being where ID = %1");
    const QVariantMap completed = firstRow(figures.arg(lacking));
    EXPECT_EQ(completed.value(QStringLiteral("size")).toString(), raceSize);
    EXPECT_EQ(completed.value(QStringLiteral("Speed_base")).toInt(), raceSpeed);
    EXPECT_GT(completed.value(QStringLiteral("Speed")).toInt(), 0) << "recalculated";
    const QVariantMap kept = firstRow(figures.arg(owner));
    EXPECT_EQ(kept.value(QStringLiteral("size")).toString(), QStringLiteral("Large")) << "its own size stays";
    EXPECT_GT(kept.value(QStringLiteral("Speed_base")).toInt(), 0);

    // Nothing is left to complete: a further start changes nothing.
    EXPECT_TRUE(ProgramStartup::CompleteSizesAndSpeeds().isEmpty());
}

// A campaign made before the rules knew four-legged carrying capacity and when Cast a Spell is offered lacks
// the wolf's "V_Quadruped" line and the action's Available expression; the next start gives them from the
// shipped rules, keeps what the game master set (a dog he made two-legged), and a further start finds nothing.
TEST_F(StarterCampaignTest, TheNextStartCompletesRuleDataACampaignMadeBeforeLacks)
{
    constexpr int wolf = 110, dog = 112;
    const auto exec = [](const QString &sql) {
        TQuery query;
        query.SetDatabase(dmDb->db);
        query.SetSQL(sql);
        query.ExecSQL();
    };
    exec(QStringLiteral("update race set Vars = 'V_Other=2' where ID = %1").arg(wolf));
    exec(QStringLiteral("update race set Vars = 'V_Quadruped=0\r\n' where ID = %1").arg(dog));
    exec(QStringLiteral("update actionSec set Available = NULL where Name = 'Cast a Spell'"));
    constexpr int kobold = 101, ogre = 109;
    exec(QStringLiteral("update race set AbilityAdj = NULL where ID = %1").arg(kobold));
    exec(QStringLiteral("update race set AbilityAdj = 'Str +8' where ID = %1").arg(ogre));
    const QString koboldScores = QStringLiteral("select Str_base, Dex_base, Con_base, Str, Con from being where race_id = %1 order by ID");
    const QVariantMap koboldBefore = firstRow(koboldScores.arg(kobold));
    ASSERT_FALSE(koboldBefore.isEmpty()) << "the starter has a kobold";

    ASSERT_TRUE(FirstStartProgram::Restart());
    QCoreApplication::processEvents();

    const auto vars = [](int race) {
        return firstRow(QStringLiteral("select Vars from race where ID = %1").arg(race)).value(QStringLiteral("Vars")).toString();
    };
    EXPECT_EQ(vars(wolf), QStringLiteral("V_Other=2\r\nV_Quadruped=1\r\n"));
    EXPECT_EQ(vars(dog), QStringLiteral("V_Quadruped=0\r\n")) << "the game master's own value stays";
    EXPECT_EQ(firstRow(QStringLiteral("select Available from actionSec where Name = 'Cast a Spell'"))
                  .value(QStringLiteral("Available"))
                  .toString(),
        QStringLiteral("knowsSpells()"));
    const auto adjustments = [](int race) {
        return firstRow(QStringLiteral("select AbilityAdj from race where ID = %1").arg(race)).value(QStringLiteral("AbilityAdj")).toString();
    };
    EXPECT_EQ(adjustments(kobold), QStringLiteral("Str -4, Dex +2, Con -2"));
    EXPECT_EQ(adjustments(ogre), QStringLiteral("Str +8")) << "the game master's own text stays";
    EXPECT_EQ(firstRow(koboldScores.arg(kobold)), koboldBefore) << "a stored kobold keeps its scores";
    const RuleDataCompletion::Completed again = RuleDataCompletion::Complete(
        *dmDb->db, StarterRules::folderBeside(QDir(dmDb->ProgramFolder()).filePath(QStringLiteral("schema"))));
    EXPECT_TRUE(again.races.isEmpty());
    EXPECT_TRUE(again.raceAdjustments.isEmpty());
    EXPECT_TRUE(again.actions.isEmpty());
}

// A re-roll stores the dice before Constitution and the rules add Constitution once: Tharn (Fighter 1,
// d10, Con 14) gets the die plus 2, read back from the database after a restart.
TEST_F(StarterCampaignTest, ARolledHitDieCountsConstitutionOnce)
{
    const int tharn = firstRow(QStringLiteral("select ID from being where Name like 'Tharn%'"))
                          .value(QStringLiteral("ID"))
                          .toInt();
    ASSERT_GT(tharn, 0);
    ASSERT_TRUE(dmDb->SetCurrentCreature(tharn));
    const QString figures = QStringLiteral("select Hp_base, Hp, Con from being where ID = %1");
    for (int roll = 0; roll < 12; ++roll) {
        ASSERT_TRUE(CreatureRecalculation::RerollCurrentHitPoints());
        const QVariantMap row = firstRow(figures.arg(tharn));
        ASSERT_EQ(row.value(QStringLiteral("Con")).toInt(), 14);
        const int base = row.value(QStringLiteral("Hp_base")).toInt();
        EXPECT_GE(base, 1);
        EXPECT_LE(base, 10) << "one d10, nothing added";
        EXPECT_EQ(row.value(QStringLiteral("Hp")).toInt(), base + 2);
    }
    const int stored = firstRow(figures.arg(tharn)).value(QStringLiteral("Hp_base")).toInt();
    ASSERT_TRUE(FirstStartProgram::Restart());
    QCoreApplication::processEvents();
    const QVariantMap after = firstRow(figures.arg(tharn));
    EXPECT_EQ(after.value(QStringLiteral("Hp_base")).toInt(), stored);
    EXPECT_EQ(after.value(QStringLiteral("Hp")).toInt(), stored + 2);
}

} // namespace
