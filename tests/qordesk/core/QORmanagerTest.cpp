/*
 * Tests QORmanager over the game database that GameDatabaseFixture provides. ManagerFixture makes
 * the temporary program folder the working folder and opens the debug log there, so tests can read
 * the "Debug.log" lines. makeManager builds the data modules and returns the program-wide manager
 * they leave set. mainInit(false) creates or opens the database and activates the data sets;
 * mainInit(true) rebuilds and reopens them. Other tests cover the busy-cursor stack, options
 * stored in the config record, the mode caption, record search, option statements and the game
 * clock. Window calls go to ProgramFrame subclasses installed for one test and removed after it.
 */
#include "qordesk/core/services/QORmanager.h"

#include "GameDatabaseFixture.h"
#include "platform/db/TField.h"
#include "platform/db/TTable.h"
#include "platform/sys/DialogHook.h"
#include "qordesk/core/data/TdmAccessDb.h"
#include "qordesk/core/records/CreatureRecords.h"
#include "qordesk/core/services/CreatureServices.h"
#include "qordesk/core/services/DebugLog.h"
#include "qordesk/core/data/DbEnsureEditable.h"
#include "qordesk/core/services/GameClock.h"
#include "qordesk/core/services/GameOptions.h"
#include "qordesk/core/services/ProgramFrame.h"
#include "qorparts/data/QorTable.h"

#include <QCursor>
#include <QFile>
#include <QGuiApplication>

namespace {

// The main window's caption as the game mode sets it.
struct CaptionFrame : ProgramFrame
{
    // Keeps the caption in a field, so a test can read what ModeCaption made of it after each mode
    // change.
    void ShowGameMode(bool inGame) override { caption = GameOptions::ModeCaption(caption, inGame); }
    QString caption;
};

// Runs in the temporary program folder, as start-up does: "Debug.log" and "Dev.dev" are relative names.
class ManagerFixture : public GameDatabaseFixture
{
protected:
    void SetUp() override
    {
        GameDatabaseFixture::SetUp();
        // The working folder is process-wide, so the old one is saved and restored in TearDown;
        // otherwise later tests in the run would keep the removed temporary folder.
        previousFolder = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(folder.path()));
        // Opened after the change of folder, so the relative log name resolves inside the
        // temporary folder that logLines reads.
        OpenDebugLog();
    }
    void TearDown() override
    {
        GameDatabaseFixture::TearDown();
        QDir::setCurrent(previousFolder);
    }

    // The data modules, then the manager, as start-up makes them.
    QORmanager &makeManager()
    {
        makeModules();
        return *manager;
    }
    QStringList logLines() const
    {
        QFile file(folder.filePath(QStringLiteral("Debug.log")));
        // A missing log gives an empty list; SkipEmptyParts drops the empty piece after the final
        // newline.
        return file.open(QIODevice::ReadOnly)
            ? QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts)
            : QStringList();
    }
    // The data sets of both modules that are inactive; after a successful mainInit the tests
    // expect exactly qryGen among them.
    QList<TDBDataSet *> closedDataSets() const
    {
        QList<TDBDataSet *> closed;
        // The casts give the braced list one element type, as the two modules are of different
        // types.
        for (const DataSetModule *module : { static_cast<const DataSetModule *>(gameData.get()),
                 static_cast<const DataSetModule *>(creatureData.get()) })
            for (TDBDataSet *dataSet : module->DataSets())
                if (!dataSet->Active())
                    closed.append(dataSet);
        return closed;
    }

    QString previousFolder;
};

TEST_F(ManagerFixture, ConstructionReadsTheFolderAndDeveloperMarker)
{
    // The first QORmanager built becomes the program's manager; WorkingDir is the current folder
    // at construction.
    QORmanager plain;
    EXPECT_EQ(plain.WorkingDir(), QDir::currentPath());
    EXPECT_FALSE(plain.DeveloperMode());
    EXPECT_EQ(manager, &plain);

    // An empty "Dev.dev" in the working folder turns on developer mode for a manager built after
    // it exists.
    QFile marker(folder.filePath(QStringLiteral("Dev.dev")));
    ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    marker.close();
    QORmanager developer;
    EXPECT_TRUE(developer.DeveloperMode());
    EXPECT_EQ(manager, &plain) << "the first manager stays the program's";
}

TEST_F(ManagerFixture, MainInitCreatesTheDatabaseAndOpensEveryDataSet)
{
    QORmanager &m = makeManager();
    ASSERT_FALSE(QFile::exists(databaseFile()));
    // With no database file present, mainInit(false) creates it; true means it was opened and the
    // data sets activated.
    ASSERT_TRUE(m.mainInit(false));

    EXPECT_TRUE(QFile::exists(databaseFile()));
    EXPECT_TRUE(m.IsDatabaseConnected());
    EXPECT_EQ(closedDataSets(), QList<TDBDataSet *> { gameData->qryGen });
    const QStringList log = logLines();
    ASSERT_FALSE(log.isEmpty());
    EXPECT_EQ(log.first(), QStringLiteral("Start mainInit"));
    EXPECT_EQ(log.last(), QStringLiteral("Done mainInit"));
    // Apart from the first and the last line, log lines are checked for presence only, not order.
    for (const char *line : { "Open DB", "DB Opened", "Start dmDb datasets activation",
             "Done dmDb dataset activation", "Start dmCreature datasets activation",
             "Done dbCreature dataset activation", "Opening dataset: tabBeing" })
        EXPECT_TRUE(log.contains(QString::fromUtf8(line))) << line;

    // Registered data sets take their description field from the table definitions.
    EXPECT_EQ(gameData->tabRace->KeyFields(), QStringLiteral("Name"));
    // For a query the key fields are read from its registry entry.
    EXPECT_EQ(gameData->qryBeingsView->registryEntry().keyFields, QStringLiteral("LkName"));
    // New records are numbered from the counters of the data module.
    ASSERT_TRUE(QorTable::generateID);
    // New IDs start at or above the base, and one counter gives consecutive numbers; with a base
    // of 100000, the first is at least 100000 and the next is one higher.
    gameData->SetIdBase(100000); // as "personal.dat" gives it
    const int first = QorTable::generateID(QStringLiteral("idRace"));
    EXPECT_GE(first, 100000);
    EXPECT_EQ(QorTable::generateID(QStringLiteral("idRace")), first + 1);

    // The connected flag can be cleared directly, and IsDatabaseConnected follows it.
    m.SetDatabaseConnected(false);
    EXPECT_FALSE(m.IsDatabaseConnected());
}

TEST_F(ManagerFixture, RebuildPacksAndReopensWithTheRowsKept)
{
    QORmanager &m = makeManager();
    ASSERT_TRUE(m.mainInit(false));
    // Row count before the rebuild, compared after it to show that packing keeps every row.
    const int itemTypes = gameData->tabItemTypes->RecordCount();
    ASSERT_GT(itemTypes, 0);

    // A window's own tables on the game database: one open, one closed.
    TTable definitions;
    // These tables are made outside the data modules, on the same database; the rebuild must
    // reopen the one that was open and leave the closed one closed.
    definitions.SetDatabase(gameData->db);
    definitions.SetTableName(QStringLiteral("tabDef.DB"));
    definitions.Open();
    const int definitionRows = definitions.RecordCount();
    TTable unused;
    unused.SetDatabase(gameData->db);
    unused.SetTableName(QStringLiteral("race"));
    // Ordinary work ran a statement before (a delete cascade, a new round): it is no query to reopen.
    gameData->ExecSQL(QStringLiteral("delete from being where ID = :id"), { { QStringLiteral("id"), -1 } });

    ASSERT_TRUE(m.mainInit(true));
    EXPECT_EQ(closedDataSets(), QList<TDBDataSet *> { gameData->qryGen });
    EXPECT_EQ(gameData->tabItemTypes->RecordCount(), itemTypes);
    EXPECT_TRUE(definitions.Active()) << "a window's open table is open again after the rebuild";
    EXPECT_EQ(definitions.RecordCount(), definitionRows);
    EXPECT_FALSE(unused.Active());
    // Every busy cursor pushed during the rebuild is popped again, leaving no override cursor.
    EXPECT_EQ(m.CursorDepth(), 0);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

// The windows mainInit sets up: the creature-list options, which record each view chosen as the user
// would, and the record transfer window.
struct StartWindowsFrame : ProgramFrame
{
    // SelectView records each index in order; ChosenView gives the last one, or -1 before any.
    struct Options : QObject, CreatureServices::ListOptionsScreen
    {
        QStringList ViewNames() const override { return {}; }
        int ChosenView() const override { return selected.isEmpty() ? -1 : selected.last(); }
        void SetChosenView(int) override { }
        void SelectView(int index) override { selected.append(index); }
        QList<int> selected;
    };
    // Only the creature-list options class name is answered; any other name gives no screen, which
    // the manager must tolerate.
    QObject *LiveScreen(const QString &className) override
    {
        return className == QLatin1String("TformCreatureListOptions") ? &options : nullptr;
    }
    void MakeTransferWindow() override { ++transferWindows; }
    Options options;
    int transferWindows = 0;
};

TEST_F(ManagerFixture, EachNormalPassShowsTheCurrentListViewAndMakesTheTransferWindow)
{
    StartWindowsFrame windows;
    ProgramFrame *before = ProgramFrame::Install(&windows);
    QORmanager &m = makeManager();
    ASSERT_TRUE(m.mainInit(false));
    // The first pass selects view 0, the creature list view at start.
    EXPECT_EQ(windows.options.selected, QList<int> { 0 }) << "the view at the start is the first";
    EXPECT_EQ(windows.transferWindows, 1);

    // Setting the view to 5 before the reopening pass makes that pass select 5.
    gameData->Creatures().CreatureListView = 5;
    ASSERT_TRUE(m.mainInit(true));
    EXPECT_EQ(windows.options.selected, (QList<int> { 0, 5 })) << "once, by the reopening pass";
    EXPECT_EQ(windows.transferWindows, 2);
    // Puts back the frame installed before, so later tests do not call into this local object
    // after it is destroyed.
    ProgramFrame::Install(before);
}

TEST_F(ManagerFixture, BadDatabaseIsReportedAndLeftAlone)
{
    // Only the "db" folder is made; the junk file then sits at the database path.
    QDir(folder.path()).mkdir(QStringLiteral("db"));
    QFile junk(databaseFile());
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("this is no database, but the user's file all the same");
    junk.close();

    QORmanager &m = makeManager();
    DialogHook hook;
    // The hook answers the one expected error dialog with Ok instead of showing it, and records
    // its text.
    hook.expect(DialogKind::Error, DialogResult::Ok);
    EXPECT_FALSE(m.mainInit(false));

    ASSERT_EQ(hook.shown().size(), 1);
    EXPECT_TRUE(hook.shown().first().text.contains(QStringLiteral("could not be opened")));
    // The message must be more than the bare sentence plus two characters, so some reason follows
    // it.
    EXPECT_GT(
        hook.shown().first().text.size(), QStringLiteral("The database could not be opened.").size() + 2)
        << "the message says what is wrong";
    EXPECT_FALSE(m.IsDatabaseConnected());
    ASSERT_TRUE(junk.open(QIODevice::ReadOnly));
    // The user's file keeps its bytes: mainInit neither overwrites nor deletes it.
    EXPECT_EQ(junk.readAll(), QByteArray("this is no database, but the user's file all the same"));
    // The log ends with "Done mainInit" even when mainInit fails.
    EXPECT_EQ(logLines().last(), QStringLiteral("Done mainInit"));
}

TEST(BusyCursorTest, NestedPairsRestoreTheCursorOfBefore)
{
    // A manager with no data modules; the cursor stack works without them.
    QORmanager m;
    for (bool cursorBefore : { false, true }) {
        if (cursorBefore)
            QGuiApplication::setOverrideCursor(QCursor(Qt::CrossCursor));
        // Each push returns the new depth and each pop the depth left; while the depth is above
        // zero the override cursor is the wait cursor.
        EXPECT_EQ(m.PushBusyCursor(), 1);
        EXPECT_EQ(m.PushBusyCursor(), 2);
        EXPECT_EQ(m.PushBusyCursor(), 3);
        ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
        EXPECT_EQ(m.PopBusyCursor(), 2);
        EXPECT_EQ(m.PopBusyCursor(), 1);
        EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
        EXPECT_EQ(m.PopBusyCursor(), 0);
        // A pop too many leaves the cursor of before alone.
        EXPECT_EQ(m.PopBusyCursor(), 0);
        if (cursorBefore) {
            ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
            EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::CrossCursor);
            // The test's own cross cursor is removed, so the next round and later tests start with
            // none.
            QGuiApplication::restoreOverrideCursor();
        } else {
            EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
        }
    }
}

TEST_F(ManagerFixture, ConfigurationOptionsAndTheGameMode)
{
    QORmanager &m = makeManager();
    ASSERT_TRUE(m.mainInit(false));
    // Built here so that its script data sources can be checked after the mode change.
    TdmAccessDb accessData(*gameData, *creatureData);
    CaptionFrame mainWindow;
    mainWindow.caption = QStringLiteral("Veldrakon [Prep] - The Sunken Keep");
    ProgramFrame *previousFrame = ProgramFrame::Install(&mainWindow);
    TTable *config = gameData->tabConfig;

    // SetOption edits and posts the config record, leaving the table in browse state.
    m.SetOption(QStringLiteral("OptInGame"), true);
    EXPECT_EQ(config->State(), TDataSetState::dsBrowse) << "the option is posted";
    EXPECT_EQ(m.GetOption(QStringLiteral("OptInGame")), QVariant(true));
    // "optInGame" gives an invalid QVariant, so the name is matched with case.
    EXPECT_FALSE(m.GetOption(QStringLiteral("optInGame")).isValid()) << "only \"Opt\" names the record";
    // In game the encounter defaults are status 0 and party 11; out of game they become 1 and 0.
    EXPECT_EQ(m.GetOption(QStringLiteral("OptDefaultEncounterStatus")), QVariant(0));
    EXPECT_EQ(m.GetOption(QStringLiteral("OptDefaultEncounterParty")), QVariant(11));
    EXPECT_EQ(mainWindow.caption, QStringLiteral("Veldrakon [In-Game] - The Sunken Keep"));
    // In game, the access module's script data sources point at the game tables for the adventure
    // and the maps.
    EXPECT_EQ(accessData.dsScrAdventure->DataSet(), gameData->tabAdventure);
    EXPECT_EQ(accessData.dsScrMaps->DataSet(), gameData->tabMaps);
    EXPECT_EQ(accessData.dsScrMapGroups->DataSet(), gameData->tabMapGroups);
    EXPECT_EQ(accessData.dsScrMapLocations->DataSet(), gameData->tabMapLoc);
    EXPECT_EQ(accessData.dsScrMapEquip->DataSet(), gameData->tabMapItems);

    m.SetOption(QStringLiteral("OptInGame"), false);
    EXPECT_EQ(m.GetOption(QStringLiteral("OptDefaultEncounterStatus")), QVariant(1));
    EXPECT_EQ(m.GetOption(QStringLiteral("OptDefaultEncounterParty")), QVariant(0));
    EXPECT_EQ(mainWindow.caption, QStringLiteral("Veldrakon [Prep] - The Sunken Keep"));

    // A value the field refuses leaves the record as it was, not in a half-done edit.
    EXPECT_ANY_THROW(m.SetOption(QStringLiteral("OptDefaultEncounterParty"), QStringLiteral("many")));
    EXPECT_EQ(config->State(), TDataSetState::dsBrowse);
    EXPECT_EQ(m.GetOption(QStringLiteral("OptDefaultEncounterParty")), QVariant(0));
    ProgramFrame::Install(previousFrame);
}

TEST(ModeCaptionTest, KeepsWhatFollowsTheFirstDashAndNothingElse)
{
    struct Case
    {
        const char *oldCaption;
        bool inGame;
        const char *expected;
    };
    // The text before the first " - " is replaced by the program name and mode tag, and everything
    // after it is kept, so "A - B - C" keeps "B - C"; a caption without a dash, or an empty one,
    // gets just the name and tag.
    for (const Case &c : {
             Case { "Veldrakon [Prep] - Keep", true, "Veldrakon [In-Game] - Keep" },
             Case { "Veldrakon [In-Game] - Keep", false, "Veldrakon [Prep] - Keep" },
             Case { "A - B - C", true, "Veldrakon [In-Game] - B - C" },
             Case { "Veldrakon", false, "Veldrakon [Prep]" },
             Case { "Veldrakon [Prep]", true, "Veldrakon [In-Game]" },
             Case { "", true, "Veldrakon [In-Game]" },
         })
        EXPECT_EQ(GameOptions::ModeCaption(QString::fromUtf8(c.oldCaption), c.inGame),
            QString::fromUtf8(c.expected))
            << c.oldCaption;
}

TEST(OptionStatementTest, ValuesAndNamesNeverBecomeCode)
{
    struct Case
    {
        const char *name;
        QVariant value;
        const char *expected;
    };
    // Numbers and booleans, including texts that read as numbers such as "-0.5", are written bare.
    // Other text is quoted with its inner quotes escaped. A name that is not a plain identifier is
    // written as a quoted key in brackets.
    for (const Case &c : {
             Case { "StatblockUpdate", 1, "global[\"Options\"].StatblockUpdate = 1" },
             Case { "StatblockUpdate", QStringLiteral("1"), "global[\"Options\"].StatblockUpdate = 1" },
             Case { "StatblockUpdate", true, "global[\"Options\"].StatblockUpdate = true" },
             Case { "Scale", 2.5, "global[\"Options\"].Scale = 2.5" },
             Case { "Scale", QStringLiteral("-0.5"), "global[\"Options\"].Scale = -0.5" },
             Case { "Name", QStringLiteral("Bob\"; quit(); \""),
                 "global[\"Options\"].Name = \"Bob\\\"; quit(); \\\"\"" },
             Case { "x; quit()", 1, "global[\"Options\"][\"x; quit()\"] = 1" },
         })
        EXPECT_EQ(
            GameOptions::OptionStatement(QString::fromUtf8(c.name), c.value), QString::fromUtf8(c.expected))
            << c.name;
    // OptionExpression gives the read form of the same path that OptionStatement assigns to.
    EXPECT_EQ(GameOptions::OptionExpression(QStringLiteral("ShowAll")),
        QStringLiteral("global[\"Options\"].ShowAll"));
}

TEST_F(ManagerFixture, LocateRecordFindsByAnyFieldAndKeepsTheIndex)
{
    QORmanager &m = makeManager();
    ASSERT_TRUE(m.mainInit(false));
    QorTable *itemTypes
        = gameData->tabItemTypes; // starter rows Weapon, Armor, Shield, Gear; index Order;Name
    // The index is saved so each case can check that LocateRecord puts it back, found or not.
    const QString index = itemTypes->IndexFieldNames();
    const auto current = [&] { return itemTypes->FieldByName(QStringLiteral("Name"))->AsString(); };

    struct Case
    {
        const char *field;
        QVariant value;
        bool found;
        const char *currentAfter;
    };
    // Field names match regardless of case, and a text value is converted to the field's type;
    // "many" cannot be converted and finds nothing, and an unknown field gives false.
    for (const Case &c : {
             Case { "Name", QStringLiteral("Shield"), true, "Shield" },
             Case { "Name", QStringLiteral("Shield"), true, "Shield" }, // already there
             Case { "Order", 4, true, "Gear" },
             Case { "order", QStringLiteral("2"), true, "Armor" }, // an integer field takes the text's number
             Case { "Name", QStringLiteral("Wand"), false, nullptr },
             Case { "Order", QStringLiteral("many"), false, nullptr },
             Case { "NoSuchField", 1, false, nullptr },
         }) {
        EXPECT_EQ(m.LocateRecord(itemTypes, QString::fromUtf8(c.field), c.value), c.found) << c.field;
        // On a miss the current row is not checked.
        if (c.currentAfter) {
            EXPECT_EQ(current(), QString::fromUtf8(c.currentAfter)) << c.field;
        }
        EXPECT_EQ(itemTypes->IndexFieldNames(), index) << c.field;
    }

    // A table ordered by a named index gets that index back.
    QorTable *groups = gameData->tabGroup;
    // tabGroup is ordered by a named index; after a failed search the name is back and no
    // field-list index is left in its place.
    const QString indexName = groups->IndexName();
    ASSERT_FALSE(indexName.isEmpty());
    EXPECT_FALSE(m.LocateRecord(groups, QStringLiteral("Name"), QStringLiteral("Nobody")));
    EXPECT_EQ(groups->IndexName(), indexName);
    EXPECT_TRUE(groups->IndexFieldNames().isEmpty());
    // A null table gives false.
    EXPECT_FALSE(m.LocateRecord(nullptr, QStringLiteral("Name"), 1));
}

TEST(SetNamedValueTest, ReplacesAddsAndRemovesByName)
{
    QStringList list { QStringLiteral("Str=10"), QStringLiteral("Dex=12") };
    // Names match regardless of case, and a replaced line takes the spelling of the name given, so
    // "Dex=12" becomes "dex=14"; an unknown name is appended.
    SetNamedValue(list, QStringLiteral("dex"), QStringLiteral("14"));
    SetNamedValue(list, QStringLiteral("Con"), QStringLiteral("9"));
    EXPECT_EQ(
        list, (QStringList { QStringLiteral("Str=10"), QStringLiteral("dex=14"), QStringLiteral("Con=9") }));
    // An empty value removes the line; removing a name that is absent changes nothing.
    SetNamedValue(list, QStringLiteral("Str"), QString());
    SetNamedValue(list, QStringLiteral("Missing"), QString());
    EXPECT_EQ(list, (QStringList { QStringLiteral("dex=14"), QStringLiteral("Con=9") }));
}

TEST_F(ManagerFixture, UnbuiltServicesAnswerNeutrallyAndSayItOnce)
{
    QORmanager &m = makeManager();
    // Before mainInit, SelectAbility answers -1 on every call, and FollowLink, ExecuteCommand and
    // ShowScreen answer false or null.
    EXPECT_EQ(m.SelectAbility(nullptr, true), -1);
    EXPECT_FALSE(m.FollowLink(QStringLiteral("http://example.org/")));
    EXPECT_EQ(m.SelectAbility(nullptr, true), -1);
    EXPECT_FALSE(m.ExecuteCommand(QStringLiteral("CreatureList"))) << "no windows: nobody answers";
    EXPECT_EQ(m.ShowScreen(QStringLiteral("TformCreatures"), false, true), nullptr);
    const QStringList log = logLines();
    // Once per run: another test of this run may have said it already.
    EXPECT_LE(log.count(QStringLiteral("SelectAbility: not built yet")), 1);
}

TEST_F(ManagerFixture, GameClockAndHitPoints)
{
    QORmanager &m = makeManager();
    ASSERT_TRUE(m.mainInit(false));
    // SetGameTime posts to the config record, and GameClock::Time reads the same value back.
    m.SetGameTime(45000.25);
    EXPECT_EQ(gameData->tabConfig->State(), TDataSetState::dsBrowse) << "the clock is posted";
    EXPECT_DOUBLE_EQ(GameClock::Time(), 45000.25);
    // The date dialog edits the field it is given; the expiry check runs on the clock afterwards, whatever
    // the dialog did, and a clock step is kept to whole milliseconds.
    int checks = 0;
    GameClock::InstallExpiryCheck([&checks] { ++checks; });
    InstallDateEditor([](TField *field) {
        DbEnsureEditable editable(field->DataSet());
        // The extra 1e-12 is lost in the rounding to whole milliseconds, so the clock then reads
        // exactly 45000.5.
        field->SetAsFloat(45000.5 + 1e-12);
    });
    m.EditDateField(gameData->tabConfig->FieldByName(QStringLiteral("CurrTime")));
    EXPECT_EQ(GameClock::Time(), 45000.5);
    EXPECT_EQ(checks, 1);
    // With no editor installed the field is left alone, yet the expiry check still runs.
    InstallDateEditor(nullptr);
    m.EditDateField(gameData->tabConfig->FieldByName(QStringLiteral("CurrTime")));
    EXPECT_EQ(GameClock::Time(), 45000.5) << "without the dialog the clock stays";
    EXPECT_EQ(checks, 2);
    GameClock::InstallExpiryCheck(nullptr);

    TTable &being = *gameData->tabBeing;
    being.Append();
    being.FieldByName(QStringLiteral("Name"))->SetAsString(QStringLiteral("Ogre"));
    being.FieldByName(QStringLiteral("HP_base"))->SetAsInteger(30);
    being.FieldByName(QStringLiteral("HP_damage"))->SetAsInteger(12);
    being.FieldByName(QStringLiteral("HP_subdual"))->SetAsInteger(5);
    // Hit points are base less damage less subdual, 30 - 12 - 5 = 13, returned and written to the
    // HP field of the current record.
    EXPECT_EQ(m.UpdateHitPoints(), 13);
    EXPECT_EQ(being.FieldByName(QStringLiteral("HP"))->AsInteger(), 13);
    // Cancel discards the appended row, so the database is left as it was.
    being.Cancel();
}

} // namespace
