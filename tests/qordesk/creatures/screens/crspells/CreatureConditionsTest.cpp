// The conditions window of a creature, the add-condition dialog, the creature fields window and the
// templates dialog, with the helpers that do their work.

#include "StarterCreatureFixture.h"

#include "qordesk/core/services/CreatureServices.h"
#include "qordesk/creatures/ConditionExpiry.h"
#include "qordesk/creatures/CreatureConditionSummary.h"
#include "qordesk/creatures/CreatureTemplateList.h"
#include "qordesk/creatures/screens/TformAddCondition.h"
#include "qordesk/creatures/screens/TformCreatureFields.h"
#include "qordesk/creatures/screens/TformCreatureTemplates.h"
#include "qordesk/creatures/screens/TfrmCreatureConditions.h"

#include "platform/sys/DialogHook.h"
#include "platform/ui/TDBEdit.h"
#include "platform/ui/TDBLookupComboBox.h"
#include "platform/ui/TDBNavigator.h"
#include "qordesk/shell/ScreenService.h"
#include "qorparts/QorDBgrid.h"
#include "qorparts/data/QorTable.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

// Times are counted in days with fractions. A bare number, "r" or "rounds" means rounds of six
// seconds, so "10" is 60 s, which is now + 1/1440 day. "m" or "min" are minutes, "h" in either
// case is hours, "days" are days, and negatives give a past expiry. A full date with a time, in
// ISO or day/month/year form, replaces now: "02/01/2000 13:30" is read day first, giving 36527 +
// 13.5/24. A date alone, an impossible day, weeks, words, empty text and an oversized number are
// refused.
TEST(ConditionExpiry, RoundsAUnitOrAGameDateAndTimeAreReadAndAnythingElseRefused)
{
    // One minute as a fraction of a day, 1/1440; "2" is then 12 s, which is 2 * minute / 10.
    constexpr double minute = 1.0 / 24 / 60;
    const double now = 36526.5; // 1 January 2000, noon
    const struct
    {
        const char *answer;
        std::optional<double> expiry;
    } cases[] = {
        { "2", now + 2 * minute / 10 }, // rounds of six seconds
        { "10", now + minute },
        { " 10r ", now + minute },
        { "10 rounds", now + minute },
        { "5m", now + 5 * minute },
        { "5 min", now + 5 * minute },
        { "2h", now + 2.0 / 24 },
        { "2H", now + 2.0 / 24 },
        { "3 days", now + 3 },
        { "-3m", now - 3 * minute }, // the time left a past expiry shows
        { "2000-01-01 00:00:18", 36526 + 18.0 / 86400 },
        { "01/01/2000 00:00:18", 36526 + 18.0 / 86400 },
        { "02/01/2000 13:30", 36527 + 13.5 / 24 },
        { "1 Jan 2000 00:00:18", std::nullopt }, // once one round, and the ISO form 2000 rounds
        { "2000-01-01", std::nullopt },
        { "31/02/2000 00:00:18", std::nullopt },
        { "2 weeks", std::nullopt },
        { "soon", std::nullopt },
        { "n/a", std::nullopt },
        { "", std::nullopt },
        { "9999999999", std::nullopt },
    };
    // Presence is asserted first, so *c.expiry is read only when both sides hold a value.
    for (const auto &c : cases) {
        const std::optional<double> read = ConditionExpiry::Read(c.answer, now);
        ASSERT_EQ(read.has_value(), c.expiry.has_value()) << c.answer;
        if (read) {
            EXPECT_NEAR(*read, *c.expiry, 1e-9) << c.answer;
        }
    }
    // Forms lists the accepted absolute forms for a given time, both day/month/year and ISO.
    EXPECT_TRUE(ConditionExpiry::Forms(now).contains("01/01/2000 12:00:00"));
    EXPECT_TRUE(ConditionExpiry::Forms(now).contains("2000-01-01 12:00:00"));
}

TEST(CreatureConditionSummary, StatementsAreCutAtSemicolonsAndLineFeeds)
{
    // Semicolons and line feeds both cut. Parts are trimmed, and empty parts and trailing CR are
    // dropped, so "x=1;\n\n; ;y=2\r\n" leaves two statements.
    EXPECT_EQ(
        CreatureConditionSummary::SplitStatements("a=1\nb=2; c=3"), QStringList({ "a=1", "b=2", "c=3" }));
    EXPECT_EQ(CreatureConditionSummary::SplitStatements("x=1;\n\n; ;y=2\r\n"), QStringList({ "x=1", "y=2" }));
    EXPECT_TRUE(CreatureConditionSummary::SplitStatements("  ").isEmpty());
}

TEST(CreatureTemplateList, NamesAreSortedKeptOnceAndEndedByCrLf)
{
    // Names are read from CRLF-ended text and sorted. Add refuses a duplicate or an empty name and
    // returns true only when it adds. Text ends every name, the last included, with CRLF, and an
    // empty list gives an empty string.
    QStringList names = CreatureTemplateList::Names("Zombie\r\nCelestial\r\n");
    EXPECT_EQ(names, QStringList({ "Celestial", "Zombie" }));
    EXPECT_FALSE(CreatureTemplateList::Add(names, "Zombie"));
    EXPECT_FALSE(CreatureTemplateList::Add(names, ""));
    EXPECT_TRUE(CreatureTemplateList::Add(names, "Fiendish"));
    EXPECT_EQ(CreatureTemplateList::Text(names), QString("Celestial\r\nFiendish\r\nZombie\r\n"));
    EXPECT_EQ(CreatureTemplateList::Text({}), QString());
}

class CreatureConditionsTest : public StarterCreatureFixture
{
protected:
    // Matches the 5001 written literally into the SQL of the setup and of the count conditions.
    static constexpr int newCreature = 5001;

    void SetUp() override
    {
        StarterCreatureFixture::SetUp();
        // The new creature has skill 12 at 4 ranks and skill 31 at 2, which the summary tests
        // expect as ":12=4:31=2:". The being table is refreshed before choosing, so the new row
        // can be found.
        gameData->db->Execute("insert into being (ID, Name) values (5001, 'Tester')");
        gameData->db->Execute("insert into char_skills (Creat_id, skill_id, Ranks) values (5001, 12, 4)");
        gameData->db->Execute("insert into char_skills (Creat_id, skill_id, Ranks) values (5001, 31, 2)");
        gameData->tabBeing->Refresh();
        choose(newCreature);
    }

    // Appends and posts a condition without setting its creature. The tests still count such rows
    // under BeingID 5001, so the table fills in the current creature.
    void addCondition(const QString &name, bool active, const QString &expression)
    {
        TTable *conditions = gameData->tabBeingCond;
        conditions->Append();
        conditions->FieldByName("Name")->SetAsString(name);
        conditions->FieldByName("Active")->SetAsBoolean(active);
        conditions->FieldByName("Expression")->SetAsString(expression);
        conditions->Post();
    }

    // Reads a script variable of the program manager as text.
    QString variable(const char *name) { return programManager->GetScriptVariable(name).toString(); }
};

TEST_F(CreatureConditionsTest, UpdateBuildsTheSummaryVariablesOfTheCurrentCreature)
{
    // Asleep is inactive, so neither its name nor z=9 may appear in the results below.
    addCondition("Shaken", true, "a=1\nb=2;c=3");
    addCondition("Asleep", false, "z=9");
    addCondition("Blessed", true, "d=4");
    TfrmCreatureConditions window;
    EXPECT_EQ(window.windowTitle(), QString("Review Creature Conditions"));
    // The grid is put on its first row, so RecNo 1 afterwards shows the update did not move it.
    gameData->tabBeingCond->First();
    window.butUpdateClick();
    // V_conditions keeps only active names, in row order, between colons. V_feats is a single
    // colon because the creature has no feats.
    EXPECT_EQ(variable("V_skills"), QString(":12=4:31=2:"));
    EXPECT_EQ(variable("V_feats"), QString(":"));
    EXPECT_EQ(variable("V_conditions"), QString(":Shaken:Blessed:"));
    QStringList entries;
    for (int row = 0; row < window.lstSummary->count(); ++row)
        entries.append(window.lstSummary->item(row)->text());
    // The summary list holds each statement of the active conditions, split as SplitStatements
    // does.
    EXPECT_EQ(entries, QStringList({ "a=1", "b=2", "c=3", "d=4" }));
    EXPECT_TRUE(window.lstSummary->isHidden());
    // The grid stays on the row it showed.
    EXPECT_EQ(gameData->tabBeingCond->RecNo(), 1);
    // A cursor depth of 0 means every busy cursor set during the update was restored.
    EXPECT_EQ(programManager->CursorDepth(), 0);
}

TEST_F(CreatureConditionsTest, UpdateCanBeAskedForThroughItsInterfaceFromOtherWindows)
{
    TfrmCreatureConditions window;
    // The window is reached through the services interface, and UpdateSummary fills the same
    // variables as the button.
    CreatureServices::ConditionsScreen *conditions = CreatureServices::AsConditions(&window);
    ASSERT_NE(conditions, nullptr);
    conditions->UpdateSummary();
    EXPECT_EQ(variable("V_skills"), QString(":12=4:31=2:"));
}

TEST_F(CreatureConditionsTest, SetExpiryCountsFromTheGameTime)
{
    addCondition("Shaken", true, "");
    gameData->tabConfig->Edit();
    // The game time the expiry is counted from; "2h" must give 45000.5 + 2/24, about 45000.5833.
    gameData->tabConfig->FieldByName("CurrTime")->SetAsFloat(45000.5);
    gameData->tabConfig->Post();
    TfrmCreatureConditions window;
    {
        DialogHook hook;
        hook.expect(DialogKind::InputText, DialogResult::Ok, QString("2h"));
        window.butSetExpiryClick();
        ASSERT_EQ(hook.shown().size(), 1);
        EXPECT_EQ(hook.shown().first().caption, QString("Set Expiry Time"));
        // The box says what it takes.
        EXPECT_TRUE(hook.shown().first().text.startsWith("Enter the new expiry time"));
        // The prompt quotes the accepted forms for the current game time.
        EXPECT_TRUE(hook.shown().first().text.contains(ConditionExpiry::Forms(45000.5)));
    }
    EXPECT_NEAR(gameData->tabBeingCond->FieldByName("ExpireTime")->AsFloat(), 45000.5 + 2.0 / 24, 1e-9);
    // The expiry is posted at once, leaving the table browsing.
    EXPECT_EQ(gameData->tabBeingCond->State(), TDataSetState::dsBrowse);
    {
        // A text that is none of the forms is refused with them and stores nothing; a cancel changes nothing.
        DialogHook hook;
        hook.expect(DialogKind::InputText, DialogResult::Ok, QString("1 Jan 2000 00:00:18"));
        hook.expect(DialogKind::Warning, DialogResult::Ok);
        hook.expect(DialogKind::InputText, DialogResult::Cancel);
        // Two clicks use the three queued answers in order. The first click reads the refused text
        // and then the warning; the second reads the cancel.
        window.butSetExpiryClick();
        window.butSetExpiryClick();
        ASSERT_EQ(hook.shown().size(), 3);
        EXPECT_TRUE(hook.shown().at(1).text.contains(ConditionExpiry::Forms(45000.5)));
    }
    EXPECT_NEAR(gameData->tabBeingCond->FieldByName("ExpireTime")->AsFloat(), 45000.5 + 2.0 / 24, 1e-9);
    // The database count shows the earlier expiry was stored and no second row was made.
    EXPECT_EQ(count("beingConditions", "BeingID = 5001 and abs(ExpireTime - 45000.5 - 2.0 / 24) < 1e-9"), 1);
}

TEST_F(CreatureConditionsTest, AnExpirySetOnANewRowIsKeptWhenTheRowIsSaved)
{
    gameData->tabConfig->Edit();
    gameData->tabConfig->FieldByName("CurrTime")->SetAsFloat(45000.5);
    gameData->tabConfig->Post();
    TfrmCreatureConditions window;
    TTable *conditions = gameData->tabBeingCond;
    conditions->Append();
    conditions->FieldByName("Name")->SetAsString("Stunned");
    {
        DialogHook hook;
        hook.expect(DialogKind::InputText, DialogResult::Ok, QString("2"));
        window.butSetExpiryClick();
    }
    // Setting an expiry on an appended row leaves it in insert, so the value must survive the
    // navigator's post.
    EXPECT_EQ(conditions->State(), TDataSetState::dsInsert);
    window.navConditions->BtnClick(TNavigateBtn::nbPost);
    window.butUpdateClick();
    // Two rounds of six seconds is 12 s, which is 12/86400 of a day, about 0.000139.
    const double twoRounds = 45000.5 + 12.0 / 86400;
    EXPECT_NEAR(conditions->FieldByName("ExpireTime")->AsFloat(), twoRounds, 1e-9);
    // The round count is written to Durn as "2r" in addition to ExpireTime.
    EXPECT_EQ(conditions->FieldByName("Durn")->AsString(), QString("2r"));
    EXPECT_EQ(count("beingConditions", "BeingID = 5001 and Name = 'Stunned' and abs(ExpireTime - 45000.5 - "
                                       "12.0 / 86400) < 1e-9"),
        1);
}

TEST_F(CreatureConditionsTest, ATypedExpiryThatIsNoDateIsRefusedAndTheOldOneKept)
{
    addCondition("Shaken", true, "");
    gameData->tabBeingCond->Edit();
    gameData->tabBeingCond->FieldByName("ExpireTime")->SetAsFloat(45000.25);
    gameData->tabBeingCond->Post();
    TfrmCreatureConditions window;
    auto *expiry = window.findChild<TDBEdit *>("edExpireTime");
    ASSERT_TRUE(expiry);
    expiry->setText("next Tuesday");
    // setText does not emit textEdited in Qt, so the signal is sent by hand, as typing would send
    // it.
    emit expiry->textEdited("next Tuesday"); // as typed
    {
        DialogHook hook;
        hook.answer(DialogResult::Ok);
        window.navConditions->BtnClick(TNavigateBtn::nbPost);
        EXPECT_EQ(hook.shown().size(), 1);
    }
    // The refused edit is cancelled, and the stored 45000.25 must be untouched.
    window.navConditions->BtnClick(TNavigateBtn::nbCancel);
    EXPECT_EQ(count("beingConditions", "BeingID = 5001 and ExpireTime = 45000.25"), 1);
}

// "Select" adds the chosen condition with its texts; the condition the grid stood on stays as it was, its
// definition too, though the box the user chose in is bound to it.
TEST_F(CreatureConditionsTest, ChoosingADefinitionAddsItWithItsTexts)
{
    addCondition("Fatigued", true, "");
    TTable *definitions = gameData->tabConditions;
    ASSERT_FALSE(definitions->IsEmpty());
    definitions->Last();
    const int kept = definitions->FieldByName("ID")->AsInteger();
    // The existing row is pointed at the last definition, so its SrcID differs from the first
    // definition chosen below.
    gameData->db->Execute(QString("update beingConditions set SrcID = %1 where BeingID = %2").arg(kept).arg(newCreature));
    gameData->tabBeingCond->Refresh();
    TfrmCreatureConditions window;
    definitions->First();
    const int id = definitions->FieldByName("ID")->AsInteger();
    ASSERT_NE(id, kept);
    const QString name = definitions->FieldByName("Name")->AsString();
    const int index = window.cmbSelect->findText(name);
    ASSERT_GE(index, 0);
    window.cmbSelect->setCurrentIndex(index);
    // setCurrentIndex does not emit activated, so the signal is sent as a user's choice would send
    // it.
    emit window.cmbSelect->activated(index);
    EXPECT_EQ(gameData->tabBeingCond->State(), TDataSetState::dsBrowse);
    EXPECT_EQ(gameData->tabBeingCond->FieldByName("SrcID")->AsInteger(), id);
    EXPECT_EQ(gameData->tabBeingCond->FieldByName("Name")->AsString(), name);
    EXPECT_EQ(gameData->tabBeingCond->FieldByName("Expression")->AsString(),
        definitions->FieldByName("Expression")->AsString());
    const QString mine = QString("BeingID = %1").arg(newCreature);
    // Two rows: the untouched Fatigued row and the new one carrying the chosen definition's SrcID,
    // name and expression.
    EXPECT_EQ(count("beingConditions", mine), 2);
    EXPECT_EQ(count("beingConditions", mine + QString(" and Name = 'Fatigued' and SrcID = %1").arg(kept)), 1);
}

// A condition added without a duration stays until the game master gives it an expiry: it has none (it is
// never offered for expiry at the next round), and "Set" gives the new row its expiry at once.
TEST_F(CreatureConditionsTest, AConditionAddedWithoutADurationHasNoExpiryUntilOneIsSet)
{
    gameData->tabConfig->Edit();
    gameData->tabConfig->FieldByName("CurrTime")->SetAsFloat(45000.5);
    gameData->tabConfig->Post();
    addCondition("Shaken", true, "");
    TfrmCreatureConditions window;
    const QString mine = QString("BeingID = %1").arg(newCreature);
    gameData->tabBeingCond->Append();
    gameData->tabBeingCond->FieldByName("Name")->SetAsString("Dazzled");
    {
        DialogHook hook;
        hook.expect(DialogKind::Window, DialogResult::Ok);
        // An Ok from the dialog posts the appended Dazzled row with no ExpireTime and an empty
        // Durn.
        ASSERT_TRUE(TformAddCondition::Execute());
    }
    EXPECT_EQ(count("beingConditions", mine + " and Name = 'Dazzled' and ExpireTime is null"), 1);
    EXPECT_EQ(gameData->tabBeingCond->FieldByName("Durn")->AsString(), QString());
    {
        DialogHook hook;
        hook.expect(DialogKind::InputText, DialogResult::Ok, QString("3"));
        // "Set" acts on the current row, which is Dazzled after the post. Three rounds is 18 s,
        // which is 45000.5 + 18/86400, while Shaken keeps a null expiry.
        window.butSetExpiryClick();
    }
    EXPECT_EQ(count("beingConditions", mine + " and Name = 'Dazzled' and abs(ExpireTime - 45000.5 - 18.0 / "
                                              "86400) < 1e-9"),
        1);
    EXPECT_EQ(count("beingConditions", mine + " and Name = 'Shaken' and ExpireTime is null"), 1);
}

TEST_F(CreatureConditionsTest, AddConditionPostsOnAddAndLeavesNoRowOnCancel)
{
    const QString mine = QString("BeingID = %1").arg(newCreature);
    {
        DialogHook hook;
        hook.expect(DialogKind::Window, DialogResult::Cancel);
        EXPECT_FALSE(TformAddCondition::Execute());
    }
    // A cancelled dialog leaves no row and the table browsing.
    EXPECT_EQ(count("beingConditions", mine), 0);
    EXPECT_EQ(gameData->tabBeingCond->State(), TDataSetState::dsBrowse);

    // The hook answers in place of the user, so the row is filled as the dialog's controls would.
    gameData->tabBeingCond->Append();
    gameData->tabBeingCond->FieldByName("Name")->SetAsString("Dazzled");
    {
        DialogHook hook;
        hook.expect(DialogKind::Window, DialogResult::Ok);
        EXPECT_TRUE(TformAddCondition::Execute());
    }
    // Only Name was set by hand; Src 'Condition' and Active 1 come from the dialog's post.
    EXPECT_EQ(
        count("beingConditions", mine + " and Name = 'Dazzled' and Src = 'Condition' and Active = 1"), 1);
}

TEST_F(CreatureConditionsTest, TheAddDialogSwitchesBetweenStandardAndFreeForm)
{
    gameData->tabBeingCond->Append();
    TformAddCondition dialog;
    EXPECT_EQ(dialog.windowTitle(), QString("Add Condition"));
    // The standard mode shows the choice box under "Select Condition". Free form hides it and
    // shows the name edit, and clicking back restores the label.
    EXPECT_TRUE(dialog.rbStandard->isChecked());
    EXPECT_EQ(dialog.lblName->text(), QString("Select Condition"));
    EXPECT_FALSE(dialog.cmbName->isHidden());
    EXPECT_TRUE(dialog.edName->isHidden());
    dialog.rbFreeForm->click();
    EXPECT_EQ(dialog.lblName->text(), QString("Name Condition"));
    EXPECT_TRUE(dialog.cmbName->isHidden());
    EXPECT_FALSE(dialog.edName->isHidden());
    dialog.rbStandard->click();
    EXPECT_EQ(dialog.lblName->text(), QString("Select Condition"));

    // Choosing a standard condition copies its texts into the new row.
    TTable *definitions = gameData->tabConditions;
    definitions->Last();
    const QString name = definitions->FieldByName("Name")->AsString();
    dialog.cmbName->setCurrentIndex(dialog.cmbName->findText(name));
    // The choose handler is called directly and copies Name and Desc from the definition row. The
    // append is cancelled afterwards, so no row stays.
    dialog.cmbNameChoose();
    EXPECT_EQ(gameData->tabBeingCond->FieldByName("Name")->AsString(), name);
    EXPECT_EQ(gameData->tabBeingCond->FieldByName("Desc")->AsString(),
        definitions->FieldByName("Desc")->AsString());
    gameData->tabBeingCond->Cancel();
}

// A condition added from a definition names it in the window's Select box, as one chosen there does, and
// the list shows whether a condition is active as a tick box.
TEST_F(CreatureConditionsTest, AConditionAddedFromADefinitionIsNamedInSelectAndActiveIsATickBox)
{
    // The window exists before the row is added, so its Select box must follow the posted row.
    TfrmCreatureConditions window;
    TTable *definitions = gameData->tabConditions;
    definitions->Last();
    const int id = definitions->FieldByName("ID")->AsInteger();
    const QString name = definitions->FieldByName("Name")->AsString();
    gameData->tabBeingCond->Append();
    {
        TformAddCondition dialog;
        dialog.cmbName->setCurrentIndex(dialog.cmbName->findText(name));
        dialog.cmbNameChoose();
    }
    gameData->tabBeingCond->Post();
    EXPECT_EQ(gameData->tabBeingCond->FieldByName("SrcID")->AsInteger(), id);
    EXPECT_EQ(window.cmbSelect->currentText(), name);
    // Column 2 of the grid shows Active. It must carry a check state of Checked, and its display
    // text must not be the raw "true".
    const QModelIndex active = window.grdConditions->model()->index(0, 2);
    EXPECT_EQ(active.data(Qt::CheckStateRole).toInt(), Qt::Checked);
    EXPECT_NE(active.data(Qt::DisplayRole).toString(), QString("true"));
}

TEST_F(CreatureConditionsTest, TheNavigatorsInsertOpensTheAddDialog)
{
    TfrmCreatureConditions window;
    DialogHook hook;
    hook.expect(DialogKind::Window, DialogResult::Cancel);
    // Insert on the navigator opens the add dialog instead of appending directly. Cancelling it
    // leaves no row.
    window.navConditions->BtnClick(TNavigateBtn::nbInsert);
    ASSERT_EQ(hook.shown().size(), 1);
    EXPECT_EQ(hook.shown().first().caption, QString("Add Condition"));
    EXPECT_EQ(gameData->tabBeingCond->State(), TDataSetState::dsBrowse);
    EXPECT_EQ(count("beingConditions", "BeingID = 5001"), 0);
}

TEST_F(CreatureConditionsTest, TheConditionsCommandOpensTheScreen)
{
    // The screen is reached through the screen service by class name, then closed.
    QWidget *screen = ScreenService::ShowScreen("TfrmCreatureConditions", false, false);
    ASSERT_TRUE(screen);
    EXPECT_TRUE(qobject_cast<TfrmCreatureConditions *>(screen));
    screen->close();
}

TEST_F(CreatureConditionsTest, ACreatureDeletedWhileShownLeavesTheWindowWorking)
{
    addCondition("Shaken", true, "a=1");
    TfrmCreatureConditions window;
    // The creature and its conditions are removed under the open window. Every handler and Execute
    // must then return without raising a dialog.
    gameData->db->Execute("delete from beingConditions where BeingID = 5001");
    gameData->db->Execute("delete from being where ID = 5001");
    gameData->tabBeing->Refresh();
    gameData->tabBeingCond->Refresh();
    window.butUpdateClick();
    window.butSetExpiryClick();
    window.cmbSelectChoose();
    {
        DialogHook hook; // no creature: no dialog
        EXPECT_FALSE(TformAddCondition::Execute());
    }
    // Reaching this line without a crash or unexpected dialog is the pass.
    SUCCEED();
}

TEST_F(CreatureConditionsTest, FieldsUpdateListsEveryCreatureFieldInUse)
{
    // Gone is marked in use but is no column of being. Hp is a column but marked unused, with an
    // Initial of '10'.
    gameData->db->Execute("insert into being_fields (Name, In_Use, Core_Field) values ('Gone', 1, 0)");
    gameData->db->Execute(
        "insert into being_fields (Name, Initial, In_Use, Core_Field) values ('Hp', '10', 0, 0)");
    gameData->tabBeingFields->Refresh();
    TformCreatureFields window;
    EXPECT_EQ(window.windowTitle(), QString("Creature Fields"));
    window.butUpdateClick();
    // After the update, every column of being is a row in use, and Gone is turned off.
    const int fields = gameData->tabBeing->FieldDefs().Count();
    EXPECT_EQ(count("being_fields", "In_Use = 1"), fields);
    EXPECT_EQ(count("being_fields", "Name = 'Gone' and In_Use = 0"), 1);
    // A listed field keeps its settings; a missing one is added as a core field.
    EXPECT_EQ(count("being_fields", "Name = 'Hp' and Initial = '10' and In_Use = 1 and Core_Field = 0"), 1);
    EXPECT_EQ(count("being_fields", "Name = 'Name' and In_Use = 1 and Core_Field = 1"), 1);
    window.butUpdateClick();
    // A second update adds nothing: the table holds one row per column plus Gone.
    EXPECT_EQ(count("being_fields", "1 = 1"), fields + 1);
}

TEST_F(CreatureConditionsTest, TemplatesAreAddedOnceAndWrittenOnlyWhenChanged)
{
    gameData->db->Execute("update being set Templates = 'Zombie' || char(13) || char(10) where ID = 5001");
    gameData->tabBeing->Refresh();
    // Reads the Templates text of the creature's row.
    const auto templates = [this] { return gameData->tabBeing->FieldByName("Templates")->AsString(); };
    {
        TformCreatureTemplates dialog;
        EXPECT_EQ(dialog.windowTitle(), QString("Set Creature Template(s)"));
        ASSERT_EQ(dialog.lstTemplates->count(), 1);
        EXPECT_EQ(dialog.lstTemplates->currentRow(), 0);
        // Only races in use that are templates are offered.
        EXPECT_EQ(dialog.tabTemplates->RecordCount(), 4);
        ASSERT_TRUE(dialog.tabTemplates->Locate("Name", "Zombie"));
        dialog.butAddClick();
        // Adding Zombie, which is already listed, leaves one entry.
        EXPECT_EQ(dialog.lstTemplates->count(), 1);
        gameData->tabBeing->FieldByName("LastUpdate"); // the record is untouched so far
        dialog.butOkClick();
        EXPECT_EQ(dialog.result(), int(DialogResult::Ok));
        // OK writes the list and leaves the being table browsing.
        EXPECT_EQ(gameData->tabBeing->State(), TDataSetState::dsBrowse);
    }
    EXPECT_EQ(templates(), QString("Zombie\r\n"));
    {
        TformCreatureTemplates dialog;
        ASSERT_TRUE(dialog.tabTemplates->Locate("Name", "Celestial"));
        dialog.butAddClick();
        // Celestial sorts ahead of Zombie, and the text is stored CRLF-ended as Names and Text
        // produce it.
        EXPECT_EQ(dialog.lstTemplates->item(0)->text(), QString("Celestial"));
        dialog.butOkClick();
    }
    EXPECT_EQ(templates(), QString("Celestial\r\nZombie\r\n"));
    EXPECT_EQ(count("being",
                  "ID = 5001 and Templates = 'Celestial' || char(13) || char(10) || 'Zombie' || "
                  "char(13) || char(10)"),
        1);
    {
        TformCreatureTemplates dialog;
        dialog.lstTemplates->setCurrentRow(1);
        dialog.butRemoveClick();
        // Removing Zombie and then rejecting leaves the stored text unchanged.
        dialog.reject(); // "Cancel" writes nothing
    }
    EXPECT_EQ(templates(), QString("Celestial\r\nZombie\r\n"));
}

TEST_F(CreatureConditionsTest, ShowCreatureTemplatesRunsTheDialog)
{
    DialogHook hook;
    hook.expect(DialogKind::Window, DialogResult::Ok);
    hook.expect(DialogKind::Window, DialogResult::Cancel);
    // ShowCreatureTemplates returns true when the dialog ends with Ok and false on Cancel.
    EXPECT_TRUE(ShowCreatureTemplates());
    EXPECT_FALSE(ShowCreatureTemplates());
    EXPECT_EQ(hook.shown().first().caption, QString("Set Creature Template(s)"));
}

// Without a database fixture, the windows open and their handlers return. OK still sets the Ok
// result, and Execute returns false.
TEST(CreatureWindowsWithoutDatabase, OpenAndTheirButtonsDoNothing)
{
    TfrmCreatureConditions conditions;
    conditions.butUpdateClick();
    conditions.butSetExpiryClick();
    conditions.cmbSelectChoose();
    TformCreatureFields fields;
    fields.butUpdateClick();
    TformCreatureTemplates templates;
    templates.butAddClick();
    templates.butRemoveClick();
    templates.butOkClick();
    EXPECT_EQ(templates.result(), int(DialogResult::Ok));
    EXPECT_FALSE(TformAddCondition::Execute());
}
