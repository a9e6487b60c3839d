/*
 * Tests the record services that work on the open game database: spreading a group over a map,
 * putting the current creature on the current adventure's map, finding a creature in the list
 * view, giving every class an allowance of a skill, loading core actions, reading links, and
 * opening record screens. Each fixture opens both data modules over a fresh copy of the schema.
 * RecordScreensTest also installs a RecordingFrame as the program frame and puts the previous one
 * back in TearDown before the modules close, so screen requests are collected as class names
 * instead of shown. Rows are written either through the module's tables, so that their handlers
 * run, or through separate tables and SQL, so that they do not.
 */
#include "GameDatabaseFixture.h"

#include "platform/db/TDatabase.h"
#include "platform/db/TField.h"
#include "platform/sys/DialogHook.h"
#include "qordesk/core/data/TdmAccessDb.h"
#include "qordesk/core/services/CoreActions.h"
#include "qordesk/core/services/GameLink.h"
#include "qordesk/core/services/GameRecords.h"
#include "qordesk/core/services/ProgramFrame.h"
#include "qordesk/core/services/RecordScreens.h"
#include "qorparts/data/QorQuery.h"
#include "qorparts/data/QorTable.h"

#include <QPointF>

namespace {

class GameRecordsTest : public GameDatabaseFixture
{
protected:
    void SetUp() override
    {
        GameDatabaseFixture::SetUp();
        openModules();
    }

    // A new group of the current adventure with that many creatures, in ID order.
    void makeGroup(int members)
    {
        // The group is appended under the current adventure by the table's handlers. Its creatures
        // get ids from 900001 upward, so ID order is member order.
        TTable &groups = *gameData->tabGroup;
        groups.Append();
        groups.FieldByName("Name")->SetAsString("Patrol");
        groups.Post();
        TTable &beings = *gameData->tabGroupBeings;
        for (int i = 0; i < members; ++i) {
            beings.Append();
            beings.FieldByName("ID")->SetAsInteger(900001 + i);
            beings.FieldByName("Name")->SetAsString(QStringLiteral("Guard %1").arg(i + 1));
            beings.Post();
        }
    }

    QList<QPointF> placesOfTheGroup()
    {
        QList<QPointF> places;
        TTable &beings = *gameData->tabGroupBeings;
        // Collects the places in the table's row order, which the test compares position by
        // position.
        for (beings.First(); !beings.Eof(); beings.Next())
            places.append({ beings.FieldByName("Loc_X")->AsFloat(), beings.FieldByName("Loc_Y")->AsFloat() });
        return places;
    }
};

TEST_F(GameRecordsTest, AGroupIsSpreadOverTheMapInRowsOfSixAndColumnsOfThree)
{
    makeGroup(7);
    // The call passes x 100, y 50, map 3 and adventure 4. Member 0 lands at (115, 70), and each
    // next member is 5 left and 5 up. Member 3 starts again at (100, 70), and member 6 lands on
    // member 0's place.
    GameRecords::MoveGroupToMap(100, 50, 3, 4);
    const QList<QPointF> places = placesOfTheGroup();
    ASSERT_EQ(places.size(), 7);
    EXPECT_EQ(places.at(0), QPointF(115, 70));
    EXPECT_EQ(places.at(1), QPointF(110, 65));
    EXPECT_EQ(places.at(2), QPointF(105, 60));
    EXPECT_EQ(places.at(3), QPointF(100, 70));
    EXPECT_EQ(places.at(6), QPointF(115, 70));
    TTable &beings = *gameData->tabGroupBeings;
    for (beings.First(); !beings.Eof(); beings.Next()) {
        EXPECT_EQ(beings.FieldByName("ID_Map")->AsInteger(), 3);
        EXPECT_EQ(beings.FieldByName("ID_Adventure")->AsInteger(), 4);
    }
    // The moved rows are posted, so the table ends in browse state.
    EXPECT_EQ(beings.State(), TDataSetState::dsBrowse);

    // Without a place the map changes and the locations stay.
    GameRecords::MoveGroupToMap(-1, 50, 5, 4);
    EXPECT_EQ(placesOfTheGroup(), places);
    beings.First();
    EXPECT_EQ(beings.FieldByName("ID_Map")->AsInteger(), 5);
}

TEST_F(GameRecordsTest, TheCurrentCreatureIsPutOnTheCurrentAdventuresMapAndSaved)
{
    TdmAccessDb sharedSources(*gameData, *creatureData);
    // Rows written apart from the module's tables, then made current through the configuration.
    auto addRow = [this](const char *table, const QList<QPair<const char *, int>> &values) {
        // A separate table on the same database, so none of the module tables' handlers run for
        // these rows. Only integer fields are set.
        TTable rows;
        rows.SetDatabase(gameData->db);
        rows.SetTableName(QLatin1String(table));
        rows.Open();
        rows.Append();
        for (const auto &[name, value] : values)
            rows.FieldByName(QLatin1String(name))->SetAsInteger(value);
        rows.Post();
    };
    auto savedPlace = [this](int creature) {
        // The row is read back through a fresh table, so what is checked is the stored place, not
        // the module's buffer.
        TTable rows;
        rows.SetDatabase(gameData->db);
        rows.SetTableName(QStringLiteral("being"));
        rows.Open();
        EXPECT_TRUE(rows.Locate(QStringLiteral("ID"), creature));
        return QPair<int, int>(
            rows.FieldByName("ID_Map")->AsInteger(), rows.FieldByName("ID_Adventure")->AsInteger());
    };
    addRow("adventure", { { "ID", 800 }, { "CurrentMap", 7 } });
    TTable &config = *gameData->tabConfig;
    // The configuration record may be missing, so it is appended when the table is empty and
    // edited otherwise.
    if (config.IsEmpty())
        config.Append();
    else
        config.Edit();
    config.FieldByName("CurrentAdventure")->SetAsInteger(800);
    config.Post();

    const QPair<int, int> onTheMap(7, 800);
    // Elsewhere on the map, on the map of another adventure, and already there.
    const struct
    {
        int creature, map, adventure;
    } cases[] = { { 700001, 3, 800 }, { 700002, 7, 12 }, { 700003, 7, 800 } };
    for (const auto &c : cases) {
        addRow("being", { { "ID", c.creature }, { "ID_Map", c.map }, { "ID_Adventure", c.adventure } });
        config.Edit();
        config.FieldByName("CurrentCreature")->SetAsInteger(c.creature);
        config.Post();
        // Setting CurrentCreature is expected to move the creature table to that creature, which
        // is the row the call then moves.
        ASSERT_EQ(gameData->tabBeing->FieldByName("ID")->AsInteger(), c.creature);
        GameRecords::PutCreatureOnCurrentMap();
        EXPECT_EQ(gameData->tabBeing->State(), TDataSetState::dsBrowse) << c.creature;
        EXPECT_EQ(savedPlace(c.creature), onTheMap) << c.creature;
    }
}

TEST_F(GameRecordsTest, ACreatureTheListLacksIsNotFound)
{
    TTable &being = *gameData->tabBeing;
    TDataSource *master = being.MasterSource();
    // 987654 was never added, and 0 and negative ids are not found either.
    EXPECT_FALSE(GameRecords::SelectCreatureInView(987654));
    EXPECT_FALSE(GameRecords::SelectCreatureInView(0));
    EXPECT_FALSE(GameRecords::SelectCreatureInView(-3));
    // After a miss the creature table must be linked to its master again, and a non-empty list
    // view must be left at its first row.
    EXPECT_EQ(being.MasterSource(), master) << "the creature table follows the list again";
    if (!gameData->qryBeingsView->IsEmpty()) {
        EXPECT_TRUE(gameData->qryBeingsView->Bof());
    }
}

TEST_F(GameRecordsTest, EveryClassGetsAnAllowanceOfTheSkillOnce)
{
    TTable &skills = *gameData->tabSkills;
    skills.Append();
    skills.FieldByName("Name")->SetAsString("Juggling");
    skills.FieldByName("inSource")->SetAsBoolean(true);
    skills.Post();
    ASSERT_TRUE(skills.Locate("Name", "Juggling"));
    // Every class, not only the current creature's.
    TTable &classes = *gameData->tabClasses;
    // Detached from its master so that every class is listed, not only the current creature's.
    classes.SetMasterSource(nullptr);
    for (const char *name : { "Acrobat", "Jester" }) {
        classes.Append();
        classes.FieldByName("name")->SetAsString(name);
        classes.FieldByName("inSource")->SetAsBoolean(true);
        classes.Post();
    }
    int classCount = 0;
    for (classes.First(); !classes.Eof(); classes.Next())
        ++classCount;
    ASSERT_GE(classCount, 2);

    TTable &allowances = *gameData->tabSkillClassAllow;
    auto rowsOfSkill = [&] {
        QStringList rows;
        for (allowances.First(); !allowances.Eof(); allowances.Next())
            rows.append(allowances.FieldByName("Class_ID")->AsString() + "="
                + allowances.FieldByName("Skill_Allow")->AsString());
        return rows;
    };
    // With Juggling as the current skill, each class must get one allowance row, Jester's holding
    // "?". A second call must succeed without adding rows.
    EXPECT_TRUE(GameRecords::UpdateSkillAllow());
    const QStringList rows = rowsOfSkill();
    EXPECT_EQ(rows.size(), classCount);
    EXPECT_TRUE(rows.contains("Jester=?"));
    EXPECT_TRUE(GameRecords::UpdateSkillAllow());
    EXPECT_EQ(rowsOfSkill(), rows) << "a second pass adds nothing";
}

TEST_F(GameRecordsTest, CoreActionsLoadFromTheTableInIdOrder)
{
    TTable &table = *gameData->tabActions;
    struct Row
    {
        int id;
        const char *name, *parent, *available;
        bool isAction;
    };
    // The higher ID is appended first, so if the loaded order is ID order, it comes from the table
    // and not from insertion order.
    for (const Row &row :
        { Row { 9001, "Full Attack", "Attack", "", true }, Row { 9000, "Attack", "", "1", false } }) {
        table.Append();
        table.FieldByName("ID")->SetAsInteger(row.id);
        table.FieldByName("Name")->SetAsString(row.name);
        table.FieldByName("Parent")->SetAsString(row.parent);
        table.FieldByName("Available")->SetAsString(row.available);
        table.FieldByName("IsAction")->SetAsBoolean(row.isAction);
        table.Post();
    }
    CoreActions actions;
    actions.Load(table);
    CoreAction *attack = actions.Find(9000);
    CoreAction *fullAttack = actions.Find(9001);
    ASSERT_TRUE(attack && fullAttack);
    // Pointer order is compared on the expectation that the loaded actions sit in one sequence in
    // load order.
    EXPECT_LT(attack, fullAttack) << "table order is ID order";
    EXPECT_EQ(fullAttack->parent, "Attack");
    EXPECT_EQ(attack->available, "1");
    EXPECT_TRUE(fullAttack->isAction);
    EXPECT_FALSE(attack->isAction);
    EXPECT_EQ(actions.Find(424242), nullptr);
}

TEST(GameLinkTest, OnlyHttpLinksAreFollowedAndTheProgramsOwnOpenTheirEntry)
{
    const QString own = GameLink::InternalPrefix();
    const struct
    {
        QString url;
        GameLink::Kind kind;
        int id;
    } cases[] = {
        { "http://example.org/page.html", GameLink::Kind::WebPage, 0 },
        { "HTTPS://example.org/page.html", GameLink::Kind::WebPage, 0 },
        { own + "encyc:12", GameLink::Kind::EncyclopaediaEntry, 12 },
        { (own + "ADV:7").toUpper(), GameLink::Kind::AdventureEntry, 7 },
        { own + "other:3", GameLink::Kind::OtherInternal, 3 },
        { "mailto:gm@example.org", GameLink::Kind::Ignored, 0 },
        { "file:///etc/passwd", GameLink::Kind::Ignored, 0 },
    };
    for (const auto &c : cases) {
        const GameLink link = GameLink::Read(c.url);
        EXPECT_EQ(link.kind, c.kind) << c.url.toStdString();
        EXPECT_EQ(link.id, c.id) << c.url.toStdString();
    }
}

// Records the screens asked for; every class can be shown.
struct RecordingFrame : ProgramFrame
{
    // No window is made. Only the class name is recorded, and the other arguments are ignored.
    QObject *ShowScreen(const QString &className, bool, bool, const QString &) override
    {
        shown.append(className);
        return nullptr;
    }
    bool ActivateScreen(const QString &className) override
    {
        activated.append(className);
        // Returning true makes every class count as shown.
        return true;
    }
    QStringList shown, activated;
};

class RecordScreensTest : public GameRecordsTest
{
protected:
    void SetUp() override
    {
        GameRecordsTest::SetUp();
        // Install returns the frame it replaces, which is kept so TearDown can put it back.
        previous = ProgramFrame::Install(&frame);
    }
    void TearDown() override
    {
        // The previous frame is put back before the base TearDown closes the modules.
        ProgramFrame::Install(previous);
        GameRecordsTest::TearDown();
    }
    RecordingFrame frame;
    ProgramFrame *previous = nullptr;
};

TEST_F(RecordScreensTest, ALocatorMovesTheTableAndShowsItsScreen)
{
    TTable &skills = *gameData->tabSkills;
    for (const char *name : { "Juggling", "Tumbling" }) {
        skills.Append();
        skills.FieldByName("Name")->SetAsString(name);
        skills.FieldByName("inSource")->SetAsBoolean(true);
        skills.Post();
    }
    const QVariant name = QStringLiteral("Tumbling");
    skills.First();
    // The locator names a table, a field and a screen. On success the skills table moves to
    // Tumbling and TformSkills is activated once.
    EXPECT_TRUE(RecordScreens::ShowRecordOnScreen(QStringLiteral("Skills:Name:TformSkills"), name));
    EXPECT_EQ(skills.FieldByName("Name")->Value(), name);
    EXPECT_EQ(frame.activated, QStringList { "TformSkills" });

    // A wrong locator, an unknown table or a missing record shows nothing.
    const struct
    {
        const char *locator;
        QVariant value;
    } refused[] = { { "Skills:Name", name }, { "Nowhere:Name:TformSkills", name },
        { "Skills:Name:TformSkills", QStringLiteral("No such skill") },
        { "Skills:Name:TformSkills", QVariant() } };
    for (const auto &c : refused)
        EXPECT_FALSE(RecordScreens::ShowRecordOnScreen(QLatin1String(c.locator), c.value)) << c.locator;
    EXPECT_EQ(frame.activated.size(), 1);
}

TEST_F(RecordScreensTest, ItemTablesOpenTheItemEditorAndOthersTheirDefinedScreen)
{
    // The item instance table must open TformItem through ShowScreen, and a null table must be
    // refused.
    EXPECT_TRUE(RecordScreens::EditRecord(gameData->tabItemInst));
    EXPECT_EQ(frame.shown, QStringList { "TformItem" });
    EXPECT_FALSE(RecordScreens::EditRecord(nullptr));

    // The definitions name the screen of the skills table through its ViewFunc.
    TTable &definitions = *gameData->tabDef;
    // The definition row is keyed by the table's object name, so it is edited when present and
    // appended otherwise.
    if (!definitions.Locate(QStringLiteral("ProgName"), gameData->tabSkills->objectName())) {
        definitions.Append();
        definitions.FieldByName("ProgName")->SetAsString(gameData->tabSkills->objectName());
    } else {
        definitions.Edit();
    }
    // The ViewFunc holds Name, followed by the same table:field:screen locator used above.
    definitions.FieldByName("ViewFunc")->SetAsString("Name:Skills:Name:TformSkills");
    definitions.Post();
    TTable &skills = *gameData->tabSkills;
    skills.Append();
    skills.FieldByName("Name")->SetAsString("Juggling");
    skills.FieldByName("inSource")->SetAsBoolean(true);
    skills.Post();
    // The definition is keyed by this object name, so an empty one would match no row.
    ASSERT_FALSE(skills.objectName().isEmpty());
    EXPECT_TRUE(RecordScreens::EditRecord(gameData->tabSkills));
    EXPECT_EQ(frame.activated, QStringList { "TformSkills" });
}

// A weapon row opens the item editor on its own item; a row whose item is gone says so, opens nothing
// and leaves the items where they were.
TEST_F(RecordScreensTest, AWeaponRowOpensItsOwnItemOrSaysItHasNone)
{
    TDatabase &db = *gameData->db;
    // The rows are inserted with SQL, so the module's tables are refreshed below before they can
    // see them.
    db.Execute(QStringLiteral("insert into being (ID, Name) values (700, 'Orc')"));
    db.Execute(QStringLiteral("insert into itemInst (ID, OwnerCreatID, Name) values (7001, 700, "
                              "'Chainmail'), (7002, 700, 'Longsword')"));
    db.Execute(QStringLiteral("insert into creat_attacks (ID, IDbeing) values (7100, 700)"));
    db.Execute(QStringLiteral(
        "insert into creat_attacks_weap (BeingID, AttackID, WeaponID) values (700, 7100, 7002)"));
    // SetCurrentCreature returns true when the creature is found.
    ASSERT_TRUE(gameData->SetCurrentCreature(700));
    TTable &items = *gameData->tabItemInst;
    TTable &weapons = *gameData->tabCreat_AttackWeap;
    for (TTable *table : { static_cast<TTable *>(gameData->tabBeing), &items,
             static_cast<TTable *>(gameData->tabCreat_Attacks), &weapons })
        table->Refresh();
    ASSERT_FALSE(weapons.IsEmpty());

    // Editing the weapon row must move the item table to the weapon's own item, 7002, and show
    // TformItem.
    EXPECT_TRUE(RecordScreens::EditRecord(&weapons));
    EXPECT_EQ(frame.shown, QStringList { "TformItem" });
    EXPECT_EQ(items.FieldByName("ID")->AsInteger(), 7002);

    // With 7002 gone and the item table put on 7001, the weapon row has no item left to open.
    db.Execute(QStringLiteral("delete from itemInst where ID = 7002"));
    items.Refresh();
    items.First();
    DialogHook dialogs;
    dialogs.expect(DialogKind::Notice, DialogResult::Ok);
    EXPECT_TRUE(RecordScreens::EditRecord(&weapons));
    // No expected dialog is left over and exactly one notice was shown. The item table must stay
    // on 7001, and no second editor may be shown.
    EXPECT_EQ(dialogs.pending(), 0);
    ASSERT_EQ(dialogs.shown().size(), 1);
    EXPECT_EQ(dialogs.shown()[0].text, "The creature has no item for this weapon.");
    EXPECT_EQ(frame.shown, QStringList { "TformItem" }) << "no item editor on another item";
    EXPECT_EQ(items.FieldByName("ID")->AsInteger(), 7001);
}

} // namespace
