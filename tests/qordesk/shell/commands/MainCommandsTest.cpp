/*
 * Drives TformMain's command handlers directly, with every dialog scripted and recorded by a
 * DialogHook that is given the answers in advance. The first two tests need only a window and a
 * QORmanager. CampaignCommandsTest also builds a StarterProgram from the test folders before each
 * body runs, so the data module's tables hold a campaign. That lets those tests edit rows, call a
 * handler and read the rows back.
 */
#include "StarterProgram.h"
#include "TestFolders.h"

#include "platform/db/TDataSource.h"
#include "platform/db/TQuery.h"
#include "platform/db/TTable.h"
#include "platform/sys/DialogHook.h"
#include "qordesk/core/data/DbEnsureEditable.h"
#include "qordesk/core/data/TdmAccessDb.h"
#include "qordesk/core/records/CreatureRecords.h"
#include "qordesk/core/services/QORmanager.h"
#include "qordesk/core/services/RefreshFlags.h"
#include "qordesk/shell/ScreenService.h"
#include "qordesk/shell/TformListSelect.h"
#include "qordesk/shell/TformMain.h"

#include <QDialog>
#include <QListWidget>
#include <gtest/gtest.h>

namespace {

// A main window in a folder of its own, so its schema file stays in the test's folder.
class MainCommandsTest : public ::testing::Test
{
protected:
    MainCommandsTest()
        : m_oldFolder(QDir::currentPath())
    {
        // The switch happens before any window is built, so files written by relative path land in
        // the temporary folder.
        QDir::setCurrent(m_folder.path());
    }
    // The body runs before the members are destroyed, so the old folder is current again before
    // QTemporaryDir deletes its own.
    ~MainCommandsTest() override { QDir::setCurrent(m_oldFolder); }

    QTemporaryDir m_folder;
    QString m_oldFolder;
};

TEST_F(MainCommandsTest, EveryOwnCommandAnswersOrSaysItsWindowIsMissing)
{
    TformMain window;
    QORmanager owner;
    // answered is what ExecuteCommand must return. questions is how many Confirm dialogs the
    // command raises, each answered No.
    struct Case
    {
        const char *command;
        bool answered;
        int questions;
    };
    const Case cases[] = {
        { "ActionNextCreature", true, 0 },
        { "ActionCreatureDone", true, 0 },
        { "ActionNewRound", true, 1 },
        { "ActionFirstRound", true, 1 },
        // Without a campaign there is nothing to clear and nothing to ask.
        { "ClearAllActions", true, 0 },
        { "RepeatAction", true, 0 },
        { "EnterDamage", true, 0 },
        { "EnterDamageSame", true, 0 },
        { "UpdateCreatureListNow", true, 0 },
        { "UpdateBattleMap", true, 0 },
        { "BeingRefresh", true, 0 },
        { "CreatAddCopy", true, 0 },
        // Their windows are not installed in this bare program: the caller says so.
        { "GroupGen", false, 0 },
        { "AdvGen", false, 0 },
        { "MapBattle", false, 0 },
        { "GenerateList", false, 0 },
        { "EncounterGen", false, 0 },
        { "PrefDice", false, 0 },
        { "MapImport", false, 0 },
    };
    // A fresh hook per case keeps one command's answers from reaching the next. For example,
    // ActionNewRound gets one No and shown() must then hold exactly one dialog.
    for (const Case &c : cases) {
        DialogHook hook;
        for (int i = 0; i < c.questions; ++i)
            hook.expect(DialogKind::Confirm, DialogResult::No);
        EXPECT_EQ(window.ExecuteCommand(QLatin1String(c.command)), c.answered) << c.command;
        EXPECT_EQ(hook.shown().size(), c.questions) << c.command;
    }
}

TEST_F(MainCommandsTest, RefreshCommandsAskForTheirViewNowOrAtTheNextTick)
{
    TformMain window;
    QORmanager owner;
    // The checks below assume no view starts out pending, so this call comes before any command.
    RefreshFlags::Program().Perform(QString());
    // BattleMap is only marked here; the refresh waits for the timer tick.
    window.ExecuteCommand(QStringLiteral("UpdateBattleMap"));
    EXPECT_TRUE(RefreshFlags::Program().IsPending("BattleMap"));
    window.ExecuteCommand(QStringLiteral("UpdateCreatureListNow"));
    EXPECT_FALSE(RefreshFlags::Program().IsPending("CreatureList"));
    // The window's timer tick carries out the deferred BattleMap refresh, which clears its flag.
    window.timerTimer();
    EXPECT_FALSE(RefreshFlags::Program().IsPending("BattleMap"));
}

class CampaignCommandsTest : public MainCommandsTest
{
protected:
    void SetUp() override
    {
        // An ASSERT failing in SetUp skips the test body, so no test runs without a campaign.
        program = std::make_unique<StarterProgram>(TestFolders::sourceFolder(), TestFolders::programFolder());
        ASSERT_TRUE(program->error.isEmpty()) << program->error.toStdString();
    }
    // The program is released here, before the base destructor changes back to the old folder.
    void TearDown() override { program.reset(); }

    std::unique_ptr<StarterProgram> program;
};

TEST_F(CampaignCommandsTest, SubRacePickIsWrittenIntoTheCreatureAndLeftInEdit)
{
    TformMain window;
    // SelectSubRace fills this picker's list, which is why the test can count its rows.
    TformListSelect picker;
    TDataSet *being = dmAccessDb->dsBeing->DataSet();
    ASSERT_FALSE(being->IsEmpty());
    TTable *race = program->data().tabRace;
    ASSERT_FALSE(race->IsEmpty());
    {
        DbEnsureEditable editable(race);
        // Two lines split by CR LF give the picker two rows: Hill at 0 and Mountain at 1.
        race->FieldByName(QStringLiteral("SubRaces"))->SetAsString(QStringLiteral("Hill\r\nMountain"));
    }

    {
        DialogHook hook;
        hook.expect(DialogKind::Window, DialogResult::Cancel);
        window.SelectSubRace();
        // A cancelled pick leaves the creature untouched and in browse.
        EXPECT_EQ(being->State(), TDataSetState::dsBrowse);
        EXPECT_EQ(picker.list->count(), 2);
    }

    // The game master picks the second line.
    const auto pick
        = QObject::connect(picker.list->model(), &QAbstractItemModel::rowsInserted, &picker, [&picker] {
              // This runs on every insert and chooses row 1 only once both rows are in, before the
              // hook's Ok closes the window.
              if (picker.list->count() == 2)
                  picker.list->setCurrentRow(1);
          });
    DialogHook hook;
    hook.expect(DialogKind::Window, DialogResult::Ok);
    window.SelectSubRace();
    QObject::disconnect(pick);
    // An Ok pick writes the field but leaves the creature in edit for the caller to post. The
    // cancel below drops the change.
    EXPECT_EQ(being->State(), TDataSetState::dsEdit);
    EXPECT_EQ(being->FieldByName(QStringLiteral("SubRace"))->AsString(), "Mountain");
    being->Cancel();
}

TEST_F(CampaignCommandsTest, ListSelectorsAddTheChosenRowOnlyForTheInsertButton)
{
    TformMain window;
    const int creature = program->data().Creatures().CurrentCreatureId();
    ASSERT_GT(creature, 0);
    auto rows = [this, creature](const char *table, const char *link) {
        TQuery query;
        query.SetDatabase(program->data().db);
        // For creature 5 and char_feats this reads "select count(*) as n from char_feats where
        // char_id = 5".
        query.SetSQL(QStringLiteral("select count(*) as n from %1 where %2 = %3")
                         .arg(QLatin1String(table), QLatin1String(link))
                         .arg(creature));
        query.Open();
        return query.FieldByName(QStringLiteral("n"))->AsInteger();
    };
    struct Case
    {
        // This points at one of the navigator click handlers, which is called with a button value.
        void (TformMain::*handler)(TNavigateBtn);
        const char *caption;
        const char *table;
        const char *link;
    };
    const Case cases[] = {
        { &TformMain::navCreatFeatsClick, "Select Feats", "char_feats", "char_id" },
        { &TformMain::navCreatSkillsClick, "Select Skills", "char_skills", "Creat_id" },
        { &TformMain::navCreatureClassesClick, "Select Classes", "char_classes", "being_id" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.caption);
        const int before = rows(c.table, c.link);
        DialogHook hook;
        (window.*c.handler)(TNavigateBtn::nbNext);
        EXPECT_TRUE(hook.shown().isEmpty());
        hook.expect(DialogKind::Window, DialogResult::Ok);
        (window.*c.handler)(TNavigateBtn::nbInsert);
        ASSERT_EQ(hook.shown().size(), 1);
        EXPECT_EQ(hook.shown().front().text, QLatin1String(c.caption));
        EXPECT_EQ(rows(c.table, c.link), before + 1);
    }
}

TEST_F(CampaignCommandsTest, GroupColourIsKeptRedInTheLowByteAndOnlyOnOk)
{
    TformMain window;
    TTable *groups = program->data().tabGroup;
    // An empty table gets one blank row, so there is a current row to colour.
    if (groups->IsEmpty()) {
        groups->Append();
        groups->Post();
    }
    {
        DbEnsureEditable editable(groups);
        groups->FieldByName(QStringLiteral("Color"))->SetAsInteger(0x0000FF);
    }
    {
        DialogHook hook;
        hook.expect(DialogKind::Window, DialogResult::Cancel);
        window.butGroupColorClick();
        EXPECT_EQ(hook.shown().front().input, "#ff0000") << "the stored colour is red";
    }
    // The cancelled dialog left the stored value as it was.
    EXPECT_EQ(groups->FieldByName(QStringLiteral("Color"))->AsInteger(), 0x0000FF);
    DialogHook hook;
    hook.expect(DialogKind::Window, DialogResult::Ok, QStringLiteral("#102030"));
    window.butGroupColorClick();
    EXPECT_EQ(groups->State(), TDataSetState::dsBrowse);
    // The dialog's #RRGGBB is stored with red in the low byte: #102030 gives R 0x10, G 0x20 and B
    // 0x30, which makes 0x302010.
    EXPECT_EQ(groups->FieldByName(QStringLiteral("Color"))->AsInteger(), 0x302010);
}

TEST_F(CampaignCommandsTest, SourceSelectionAsksAndLeavesOnlyTheSourcesInUse)
{
    TformMain window;
    // With no source in use and every feat marked in a source, each feat's flag is one the
    // selection would clear.
    program->data().db->Execute(QStringLiteral("update sources set InUse = 0"));
    program->data().db->Execute(QStringLiteral("update feats set InSource = 1"));
    auto inSource = [this] {
        TQuery query;
        query.SetDatabase(program->data().db);
        query.SetSQL(QStringLiteral("select count(*) as n from feats where InSource"));
        query.Open();
        return query.FieldByName(QStringLiteral("n"))->AsInteger();
    };
    ASSERT_GT(inSource(), 0);
    {
        DialogHook hook;
        // Answering No leaves the feats marked.
        hook.expect(DialogKind::Confirm, DialogResult::No);
        window.butConfigCampaignSelectionClick();
    }
    EXPECT_GT(inSource(), 0);
    DialogHook hook;
    // After a Yes, no feat stays marked, because no source is in use.
    hook.expect(DialogKind::Confirm, DialogResult::Yes);
    window.butConfigCampaignSelectionClick();
    EXPECT_EQ(inSource(), 0);
}

} // namespace
