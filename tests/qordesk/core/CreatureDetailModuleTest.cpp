// The creature detail module's own handlers: a modifier compiled into its statement, the defaults of
// new rows, the race attack a weapon row needs, a class feature that needs its ability, and the creature
// list following the current adventure's map.

#include "CreatureRecordsFixture.h"

#include "RecordingFrame.h"

#include "platform/db/TDataSource.h"
#include "qordesk/core/data/TdbCreature.h"
#include "qordesk/core/records/ModifierLine.h"
#include "qordesk/core/services/CreatureServices.h"
#include "qordesk/core/services/RefreshFlags.h"
#include "qorparts/data/QorTable.h"

namespace {

// One row of the compile table: name only labels the test case, adjustType and activeExpr go into
// ModifierLine::compile together with the fixed attribute "AC" and value "2", and statement is the
// exact text expected back.
struct CompileCase
{
    const char *name;
    const char *adjustType;
    const char *activeExpr;
    const char *statement;
};

class ModifierStatement : public ::testing::TestWithParam<CompileCase>
{
};

// The cases show the rules. The adjust type is matched without regard to case, so "multiply" and
// "SET" both count. An empty condition or the exact lowercase "true" gives a bare statement; any
// other condition, "True" included, wraps it in an if. Set and Function both give a plain
// assignment, and an unknown type leaves the if with an empty body.
TEST_P(ModifierStatement, FollowsTheAdjustTypeAndTheCondition)
{
    const CompileCase &c = GetParam();
    EXPECT_EQ(ModifierLine::compile(QStringLiteral("AC"), QLatin1String(c.adjustType), QStringLiteral("2"),
                  QLatin1String(c.activeExpr)),
        QLatin1String(c.statement));
}

// The lambda names each instance after its row, so a failure reports "addWhen" rather than an
// index; these names must stay unique and usable as identifiers.
INSTANTIATE_TEST_SUITE_P(Cases, ModifierStatement,
    ::testing::Values(CompileCase { "add", "Add", "", "AC = AC + (2);" },
        CompileCase { "addWhen", "Add", "Dex > 12", "if (Dex > 12) { AC = AC + (2); }" },
        CompileCase { "multiply", "multiply", "true", "AC = AC * (2);" },
        CompileCase { "setAnyCase", "SET", "true", "AC = (2);" },
        CompileCase { "function", "Function", "", "AC = (2);" },
        CompileCase { "trueIsCaseSensitive", "Add", "True", "if (True) { AC = AC + (2); }" },
        CompileCase { "unknownType", "Halve", "Str > 3", "if (Str > 3) {  }" }),
    [](const auto &row) { return std::string(row.param.name); });

class CreatureDetailModuleTest : public CreatureRecordsFixture
{
};

TEST_F(CreatureDetailModuleTest, NewModifiersGetTheirDefaultsAndInstancesTheirStatement)
{
    // Every table over the modifiers gives a new one the same defaults.
    for (QorTable *modifiers :
        { creatureData->tabModifiers, creatureData->tabModifierLookup, creatureData->tabModInstModifier }) {
        // Each table is named in the trace, so a failing default shows which of the three tables
        // missed it.
        SCOPED_TRACE(modifiers->objectName().toStdString());
        // Append fills the defaults and Cancel drops the row, so nothing from this loop reaches
        // the database.
        modifiers->Append();
        EXPECT_EQ(modifiers->FieldByName(QStringLiteral("Rank"))->AsInteger(), 5);
        EXPECT_EQ(modifiers->FieldByName(QStringLiteral("Value"))->AsString(), "1");
        EXPECT_EQ(modifiers->FieldByName(QStringLiteral("AdjustType"))->AsString(), "Add");
        EXPECT_EQ(modifiers->FieldByName(QStringLiteral("ActiveExpr"))->AsString(), "true");
        modifiers->Cancel();
    }

    // Modifier 900 carries the condition Dex > 12. The instance posted below points at it through
    // ModID, and its stored ModExp must be that modifier compiled into an if statement.
    exec(
        QStringLiteral("insert into modifiers (ID, CatId, OwnerID, Attribute, AdjustType, Value, ActiveExpr) "
                       "values (900, 1, 0, 'AC', 'Add', '2', 'Dex > 12')"));
    QorTable &instances = *creatureData->tabModifierInst;
    // Detaching the master keeps Append from filling OwnerID and MiscID from a current category
    // row, so the values set here are the ones posted.
    instances.SetMasterSource(nullptr);
    instances.Open();
    instances.Append();
    instances.FieldByName(QStringLiteral("OwnerID"))->SetAsInteger(1);
    instances.FieldByName(QStringLiteral("MiscID"))->SetAsInteger(1);
    instances.FieldByName(QStringLiteral("ModID"))->SetAsInteger(900);
    instances.FieldByName(QStringLiteral("Value"))->SetAsString(QStringLiteral("2"));
    instances.Post();
    // A separate query reads what Post actually wrote, not the data set's own buffer.
    TQuery stored;
    stored.SetDatabase(gameData->db);
    stored.SetSQL(QStringLiteral("select ModExp from Modifier_Inst where ModID = 900"));
    stored.Open();
    EXPECT_EQ(stored.FieldByName(QStringLiteral("ModExp"))->AsString(), "if (Dex > 12) { AC = AC + (2); }");
}

// An instance made under a category row keeps the category and owner the link gave it: no record-ID
// counter numbers over the category.
TEST_F(CreatureDetailModuleTest, ANewModifierInstanceStaysInItsCategory)
{
    // The owner comes from the category's SrcId, so setting it to 4321 makes the expected OwnerID
    // below come from this update.
    exec(QStringLiteral("update modifier_type set SrcId = 4321 where Name = 'ITEMS'"));
    QorTable &categories = *creatureData->tabModifierCat;
    // Refresh makes the category table see the update written straight through SQL.
    categories.Refresh();
    ASSERT_TRUE(categories.Locate(QStringLiteral("Name"), QStringLiteral("ITEMS")));
    QorTable &instances = *creatureData->tabModifierInst;
    if (!instances.Active())
        instances.Open();
    instances.Append();
    // MiscID 7 is what the link takes from the located ITEMS row.
    EXPECT_EQ(instances.FieldByName(QStringLiteral("MiscID"))->AsInteger(), 7);
    EXPECT_EQ(instances.FieldByName(QStringLiteral("OwnerID"))->AsInteger(), 4321);
    instances.FieldByName(QStringLiteral("ModID"))->SetAsInteger(900);
    instances.Post();
    // Exactly one stored row with both values shows that Post kept the category and owner.
    EXPECT_EQ(count(QStringLiteral("Modifier_Inst"), QStringLiteral("OwnerID = 4321 and MiscID = 7")), 1);
}

TEST_F(CreatureDetailModuleTest, AWeaponRowBringsItsAttackRowAndRepeatsOnce)
{
    exec(QStringLiteral("insert into race (ID, Name, InSource) values (300, 'Gnoll', 1)"));
    gameData->tabRace->Refresh();
    // Locating race 300 makes it the master row that the attack tables follow.
    ASSERT_TRUE(gameData->tabRace->Locate(QStringLiteral("ID"), 300));
    ASSERT_TRUE(creatureData->tabRace_Attacks->IsEmpty());
    // Appending a weapon row stores the race attack row it needs at once, as the SQL count shows.
    // Cancel later drops only the weapon row.
    creatureData->tabRace_AttackWeap->Append();
    EXPECT_EQ(creatureData->tabRace_AttackWeap->FieldByName(QStringLiteral("NumRepeat"))->AsInteger(), 1);
    EXPECT_EQ(count(QStringLiteral("race_attacks"), QStringLiteral("IDbeing = 300")), 1);
    creatureData->tabRace_AttackWeap->Cancel();
}

TEST_F(CreatureDetailModuleTest, AClassFeatureWithoutAChosenAbilityLeavesNoRow)
{
    exec(QStringLiteral("insert into classes (name, InSource) values ('Monk', 1)"));
    creatureData->tabCls->Refresh();
    ASSERT_TRUE(creatureData->tabCls->Locate(QStringLiteral("name"), QStringLiteral("Monk")));
    // No abilities window answers here, so nothing is chosen.
    creatureData->tabClsFeatures->Append();
    EXPECT_NE(creatureData->tabClsFeatures->State(), TDataSetState::dsInsert);
    EXPECT_EQ(count(QStringLiteral("class_features")), 0);
}

// The creature-list options window as the core sees it: the view chosen there.
class ListOptions : public QObject, public CreatureServices::ListOptionsScreen
{
public:
    QStringList ViewNames() const override { return {}; }
    int ChosenView() const override { return chosen; }
    // SetChosenView and SelectView both only store the index, so ChosenView reports whichever was
    // called last.
    void SetChosenView(int index) override { chosen = index; }
    void SelectView(int index) override { chosen = index; }

    int chosen = 0;
};

class OptionsFrame : public RecordingFrame
{
public:
    QObject *LiveScreen(const QString &className) override
    {
        // Any other class name gets nullptr, as when that window is not open.
        return className == QLatin1String("TformCreatureListOptions") ? &options : nullptr;
    }
    void chooseView(int index) { options.SetChosenView(index); }

    ListOptions options;
};

class CreatureListFollowsTest : public CreatureDetailModuleTest
{
protected:
    void SetUp() override
    {
        CreatureDetailModuleTest::SetUp();
        // Install returns the frame it replaces. It runs after the base SetUp, and TearDown puts
        // the previous frame back before the base teardown, so no later test sees this frame.
        previousFrame = ProgramFrame::Install(&frame);
    }
    void TearDown() override
    {
        ProgramFrame::Install(previousFrame);
        CreatureDetailModuleTest::TearDown();
    }
    // Edit, set and Post on the current adventure, so each write goes through the module's post
    // handling.
    void writeAdventure(const char *field, const QVariant &value)
    {
        QorTable &adventure = *creatureData->tabAdventureCurr;
        adventure.Edit();
        adventure.FieldByName(QLatin1String(field))->SetValue(value);
        adventure.Post();
    }

    OptionsFrame frame;
    ProgramFrame *previousFrame = nullptr;
};

TEST_F(CreatureListFollowsTest, TheListIsAskedForAgainOnlyWhenTheAdventuresMapChanges)
{
    exec(QStringLiteral("insert into adventure (ID, Name, CurrentMap) values (7, 'Moor', 0)"));
    // The view is chosen before the adventure becomes current, so the first request already reads
    // 3.
    frame.chooseView(3);
    // The first change after the start always asks, whatever the map: none was remembered yet.
    gameData->tabConfig->Edit();
    // Pointing the configuration at adventure 7 moves tabAdventureCurr onto it. That is the first
    // change the module sees.
    gameData->tabConfig->FieldByName(QStringLiteral("CurrentAdventure"))->SetAsInteger(7);
    gameData->tabConfig->Post();
    ASSERT_FALSE(creatureData->tabAdventureCurr->IsEmpty());
    EXPECT_EQ(CreatureListView, 3) << "the view chosen in the options, not the first one";

    // Choosing 5 first means any later request would pick it up, so staying at 3 proves no request
    // was made.
    frame.chooseView(5);
    writeAdventure("Name", QStringLiteral("Misty Moor"));
    EXPECT_EQ(CreatureListView, 3) << "the same map: the list stays as it was";
    // Changing CurrentMap from 0 to 12 is a map change, so the list is asked for again and reads
    // view 5.
    writeAdventure("CurrentMap", 12);
    EXPECT_EQ(CreatureListView, 5);
}

TEST_F(CreatureListFollowsTest, APostedCreatureOfTheLookupRefreshesTheCreatureViews)
{
    addCreatureRows(701);
    QorTable &creatures = *creatureData->tabBeingLookup;
    creatures.Refresh();
    ASSERT_TRUE(creatures.Locate(QStringLiteral("ID"), 701));
    creatures.Edit();
    creatures.FieldByName(QStringLiteral("Name"))->SetAsString(QStringLiteral("Ogre"));
    // Editing alone sends nothing; only the Post sends a command.
    EXPECT_TRUE(frame.commands.isEmpty());
    creatures.Post();
    // Exactly one BeingRefresh command follows the single Post.
    EXPECT_EQ(frame.commands, QStringList { "BeingRefresh" });
}

} // namespace
