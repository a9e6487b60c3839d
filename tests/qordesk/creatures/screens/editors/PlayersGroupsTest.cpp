/*
 * Tests of the players and groups screens on the starter campaign, built on
 * StarterCreatureFixture. PlayersScreen appends the player "Mira" through the screen's main data
 * source so each test has a current player row, and the test checks that a password is stored only
 * as a salted hash starting "pbkdf2-sha256$". GroupsScreen requires the starter party and covers
 * the colour dialog, the colour box, the map choice, the GroupGen command and the group script.
 * DialogHook answers each dialog in place of the user, so the outcomes of Ok and Cancel can be
 * compared. Screens are held in QPointer and deleted in TearDown before the fixture closes the
 * database.
 */
#include "tests/qordesk/creatures/screens/crspells/StarterCreatureFixture.h"

#include "platform/db/TField.h"
#include "platform/sys/DialogHook.h"
#include "qordesk/creatures/screens/TformGroups.h"
#include "qordesk/creatures/screens/TformPlayers.h"
#include "qordesk/shell/OwnCommands.h"
#include "qordesk/shell/ScreenService.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>

namespace {

class PlayersScreen : public StarterCreatureFixture
{
protected:
    void SetUp() override
    {
        StarterCreatureFixture::SetUp();
        // The appended and posted record is the player row the password tests work on.
        players = new TformPlayers;
        TDataSet &data = *players->MainSource()->DataSet();
        data.Append();
        data.FieldByName(QStringLiteral("Name"))->SetAsString(QStringLiteral("Mira"));
        data.Post();
    }
    void TearDown() override
    {
        // data() is null once the screen has been destroyed elsewhere, and deleting null does
        // nothing.
        delete players.data();
        StarterCreatureFixture::TearDown();
    }
    // Reads the Password field of the data module's current player row.
    QString stored() { return dmDb->tabPlayers->FieldByName(QStringLiteral("Password"))->AsString(); }

    QPointer<TformPlayers> players;
};

// Setting the password empties the box and posts the record, so the table is back in browse state.
TEST_F(PlayersScreen, PasswordIsKeptOnlyAsASaltedHash)
{
    players->edPassword->setText(QStringLiteral("open sesame"));
    EXPECT_EQ(players->edPassword->echoMode(), QLineEdit::Password);
    players->butSetPasswordClick();
    EXPECT_TRUE(players->edPassword->text().isEmpty());
    EXPECT_EQ(dmDb->tabPlayers->State(), TDataSetState::dsBrowse);
    const QString first = stored();
    // The stored text has the hash prefix and does not contain the password. PasswordMatches
    // accepts only the exact text, refuses a trailing blank, and refuses a stored value that is
    // the plain password itself.
    EXPECT_TRUE(first.startsWith(QStringLiteral("pbkdf2-sha256$")));
    EXPECT_FALSE(first.contains(QStringLiteral("open sesame")));
    EXPECT_TRUE(TformPlayers::PasswordMatches(first, QStringLiteral("open sesame")));
    EXPECT_FALSE(TformPlayers::PasswordMatches(first, QStringLiteral("open sesame ")));
    EXPECT_FALSE(TformPlayers::PasswordMatches(QStringLiteral("open sesame"), QStringLiteral("open sesame")));

    // The same password again gets another salt.
    players->edPassword->setText(QStringLiteral("open sesame"));
    // Hashing the same password again stores a different value because a new salt is drawn.
    players->butSetPasswordClick();
    EXPECT_NE(stored(), first);
    // An empty box clears it.
    players->butSetPasswordClick();
    EXPECT_TRUE(stored().isEmpty());
}

class GroupsScreen : public StarterCreatureFixture
{
protected:
    void SetUp() override
    {
        StarterCreatureFixture::SetUp();
        // Checked here so every group test has a current group to work on.
        ASSERT_FALSE(dmDb->tabGroup->IsEmpty()) << "the starter adventure has its party";
    }
    void TearDown() override
    {
        // GroupGen leaves a TformGroups that ScreenService still tracks; it is deleted along with
        // the test's own screen.
        delete ScreenService::LiveScreen(QStringLiteral("TformGroups"));
        delete groups.data();
        StarterCreatureFixture::TearDown();
    }
    // The current group's colour as the stored integer.
    int color() { return dmDb->tabGroup->FieldByName(QStringLiteral("Color"))->AsInteger(); }

    QPointer<TformGroups> groups;
};

// Cancel must leave the colour and the browse state as they were. Ok with the ColorValue text of
// (10, 20, 30) stores it, ColorOf turns the stored integer back into that colour, and the box
// shows it.
TEST_F(GroupsScreen, ColourIsWrittenOnOkOnly)
{
    groups = new TformGroups;
    const int before = color();
    {
        DialogHook hook;
        hook.expect(DialogKind::Window, DialogResult::Cancel);
        groups->butColorClick();
    }
    EXPECT_EQ(color(), before);
    EXPECT_EQ(dmDb->tabGroup->State(), TDataSetState::dsBrowse);
    {
        DialogHook hook;
        hook.expect(DialogKind::Window, DialogResult::Ok,
            QString::number(TformGroups::ColorValue(QColor(10, 20, 30))));
        groups->butColorClick();
    }
    EXPECT_EQ(dmDb->tabGroup->State(), TDataSetState::dsBrowse);
    EXPECT_EQ(TformGroups::ColorOf(color()), QColor(10, 20, 30));
    EXPECT_EQ(groups->txtColor->palette().color(QPalette::Window), QColor(10, 20, 30));
}

// Another current group shows its own colour in the colour box.
TEST_F(GroupsScreen, TheColourBoxFollowsTheCurrentGroup)
{
    // A second group gets its own colour and the first group a new one before the screen opens;
    // each move of the table's current row must recolour the box.
    TDataSet *table = dmDb->tabGroup;
    table->Append();
    table->FieldByName(QStringLiteral("Name"))->SetAsString(QStringLiteral("Scouts"));
    table->FieldByName(QStringLiteral("Color"))->SetAsInteger(TformGroups::ColorValue(QColor(200, 40, 10)));
    table->Post();
    table->First();
    table->Edit();
    table->FieldByName(QStringLiteral("Color"))->SetAsInteger(TformGroups::ColorValue(QColor(10, 90, 220)));
    table->Post();
    groups = new TformGroups;
    ASSERT_TRUE(table->Locate(QStringLiteral("Name"), QStringLiteral("Scouts")));
    EXPECT_EQ(groups->txtColor->palette().color(QPalette::Window), QColor(200, 40, 10));
    table->First();
    EXPECT_EQ(groups->txtColor->palette().color(QPalette::Window), QColor(10, 90, 220));
}

// The members are moved to another map and adventure. Choosing the group's own map again must
// still write that map and the current adventure to every member, so both counts are equal.
TEST_F(GroupsScreen, ChoosingTheSameMapMovesTheCreaturesAgain)
{
    groups = new TformGroups;
    TDataSet &members = *dmDb->tabGroupBeings;
    ASSERT_FALSE(members.IsEmpty());
    const int map = dmDb->tabGroup->FieldByName(QStringLiteral("MapID"))->AsInteger();
    const int adventure = dmDb->tabConfig->FieldByName(QStringLiteral("CurrentAdventure"))->AsInteger();
    const int group = dmDb->tabGroup->FieldByName(QStringLiteral("ID"))->AsInteger();
    for (members.First(); !members.Eof(); members.Next()) {
        members.Edit();
        members.FieldByName(QStringLiteral("ID_Map"))->SetAsInteger(99);
        members.FieldByName(QStringLiteral("ID_Adventure"))->SetAsInteger(98);
        members.Post();
    }
    groups->cmbMapClick();
    const QString where = QStringLiteral("group_id = %1").arg(group);
    EXPECT_EQ(count(QStringLiteral("being"),
                  where + QStringLiteral(" and ID_Map = %1 and ID_Adventure = %2").arg(map).arg(adventure)),
        count(QStringLiteral("being"), where));
}

// Cancel in GroupGen adds no group and leaves the table in browse state; Ok with a name adds
// exactly one group of that name and leaves a groups screen open.
TEST_F(GroupsScreen, GroupGenKeepsANamedGroupOnOkOnly)
{
    ASSERT_TRUE(OwnCommands::Has(QStringLiteral("GroupGen")));
    const int before = count(QStringLiteral("groups"), QStringLiteral("1=1"));
    {
        DialogHook hook;
        hook.expect(DialogKind::Window, DialogResult::Cancel);
        EXPECT_TRUE(OwnCommands::Run(QStringLiteral("GroupGen")));
    }
    EXPECT_EQ(count(QStringLiteral("groups"), QStringLiteral("1=1")), before);
    EXPECT_EQ(dmDb->tabGroup->State(), TDataSetState::dsBrowse);
    {
        DialogHook hook;
        hook.expect(DialogKind::Window, DialogResult::Ok, QStringLiteral("Bandits at the ford"));
        EXPECT_TRUE(OwnCommands::Run(QStringLiteral("GroupGen")));
    }
    EXPECT_EQ(count(QStringLiteral("groups"), QStringLiteral("Name = 'Bandits at the ford'")), 1);
    EXPECT_NE(ScreenService::LiveScreen(QStringLiteral("TformGroups")), nullptr);
}

// The script's g_updateGroupEL is replaced by a counter, and one click of the update button calls
// it exactly once.
TEST_F(GroupsScreen, UpdateRunsTheGroupScript)
{
    groups = new TformGroups;
    scripts->script2.Evaluate(QStringLiteral("var groupUpdates = 0; var shippedGroupUpdate = g_updateGroupEL;"
                                             "g_updateGroupEL = function () { groupUpdates++; };"));
    groups->butUpdateClick();
    EXPECT_EQ(scripts->script2.Evaluate(QStringLiteral("groupUpdates")).toInt(), 1);
}

} // namespace
