// Connecting and opening the game database: made from the schema where there is none, kept where there
// is one, refused untouched where it is not a game database; every data set of both modules opens on
// the starter rows; and the small handlers of the game data module.

#include "GameDatabaseFixture.h"

#include "platform/db/EAbort.h"
#include "platform/db/EDatabaseError.h"
#include "platform/db/TField.h"
#include "platform/db/TQuery.h"
#include "platform/sys/DialogHook.h"
#include "qordesk/core/script/ScriptHost.h"
#include "qordesk/core/script/ScriptObjects.h"
#include "qordesk/core/services/ProgramFrame.h"
#include "qordesk/core/services/QORmanager.h"
#include "qordesk/core/services/RefreshFlags.h"

#include <QAction>
#include <QCryptographicHash>
#include <QFileInfo>

namespace {

// Hashes the whole file with SHA-256 so a refused connection can be shown to leave every byte as
// it was. A file that cannot be opened gives an empty array, and expectRefused asserts on that, so
// a missing file fails the test instead of comparing two empty hashes as equal.
QByteArray fileHash(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

using GameDatabaseTest = GameDatabaseFixture;

TEST_F(GameDatabaseTest, ParametersNameTheDatabaseFolderOnly)
{
    makeModules();
    // The whole list is compared, so an extra, missing or reordered entry fails. Only the db
    // subfolder of the program folder is named, in native separators, followed by three fixed
    // driver settings.
    EXPECT_EQ(gameData->db->Params(),
        QStringList(
            { QStringLiteral("PATH=") + QDir::toNativeSeparators(folder.filePath(QStringLiteral("db"))),
                "DEFAULT DRIVER=PARADOX", "BLOB SIZE=64", "ENABLE BCD=FALSE" }));
    // Making the modules fixes the file name under db but must not connect. The file itself
    // appears only when the database is opened, as the next test checks.
    EXPECT_EQ(gameData->db->FileName(), databaseFile());
    EXPECT_FALSE(gameData->db->Connected());
    // Making the modules is expected to publish them through the program-wide dmDb and dbCreature
    // pointers.
    EXPECT_EQ(dmDb, gameData.get());
    EXPECT_EQ(dbCreature, creatureData.get());
}

TEST_F(GameDatabaseTest, MakesTheManagerAndTheScriptHostAndSearchesTheCurrentCreatureFirst)
{
    makeModules();
    // manager and scriptHost are program-wide pointers. makeModules must set them and closeModules
    // must clear them again, which the end of this test checks.
    ASSERT_TRUE(manager);
    ASSERT_TRUE(scriptHost);
    // The data module's script2 must point into the host it was attached to, not at an object of
    // its own.
    EXPECT_EQ(gameData->script2, &scriptHost->script2);
    EXPECT_EQ(ScriptObjects::NameOf(creatureData.get()), "dbCreature");

    // The creature's fields, then its current condition row's.
    openModules();
    // Once open, the base search list starts at the creature table. RoundsLeft is expected only in
    // the creature's condition rows, so finding it there shows that the lookup goes on to the
    // second set of the list.
    EXPECT_EQ(gameData->CurrentVarSearchSet(), gameData->tabBeing);
    for (const auto &[name, owner] :
        { std::pair { "name", gameData->tabBeing }, std::pair { "RoundsLeft", gameData->tabBeingCond } }) {
        const TField *field = gameData->FindVarSearchField(QLatin1String(name));
        ASSERT_TRUE(field) << name;
        EXPECT_EQ(field->DataSet(), owner) << name;
    }

    // A list pushed on top hides the base list until it is popped.
    gameData->PushVarSearch();
    // While a pushed list is on top, only its sets are searched. Hp is not found, and popping
    // brings the creature table back as the first set.
    gameData->AddVarSearchSet(gameData->tabItems);
    EXPECT_EQ(gameData->CurrentVarSearchSet(), gameData->tabItems);
    EXPECT_EQ(gameData->FindVarSearchField(QStringLiteral("Hp")), nullptr);
    gameData->PopVarSearch();
    EXPECT_EQ(gameData->CurrentVarSearchSet(), gameData->tabBeing);

    // Dropping the modules must clear both global pointers, so that neither keeps pointing at a
    // destroyed module.
    closeModules();
    EXPECT_FALSE(manager);
    EXPECT_FALSE(scriptHost);
}

TEST_F(GameDatabaseTest, EveryDataSetOpensOnANewDatabaseButTheGeneralQuery)
{
    // The fresh folder holds only the copied schema, so opening must create the database file from
    // it.
    EXPECT_FALSE(QFileInfo::exists(databaseFile()));
    openModules();
    EXPECT_TRUE(QFileInfo::exists(databaseFile()));
    for (DataSetModule *module :
        { static_cast<DataSetModule *>(gameData.get()), static_cast<DataSetModule *>(creatureData.get()) })
        for (TDBDataSet *dataSet : module->DataSets())
            EXPECT_EQ(dataSet->Active(), dataSet != gameData->qryGen) << dataSet->objectName().toStdString();
    // A new database is expected to hold exactly one configuration row, with the Core source as
    // the current row of the sources table.
    EXPECT_EQ(gameData->tabConfig->RecordCount(), 1);
    EXPECT_EQ(gameData->tabSrc->FieldByName(QStringLiteral("Source"))->AsString(), QStringLiteral("Core"));
    EXPECT_EQ(gameData->tabBeing->FieldCount(), 144 + 4);
}

TEST_F(GameDatabaseTest, RebuildModeOpensNothingAndNamesEachTableOnce)
{
    makeModules();
    QStringList names;
    // With the second argument true, nothing is opened and the table names are only collected.
    // Both modules add to the same list, so a name repeated across them would show up as a
    // duplicate.
    gameData->OpenDatasets(*gameData, true, names);
    gameData->OpenDatasets(*creatureData, true, names);
    for (TDBDataSet *dataSet : gameData->DataSets())
        EXPECT_FALSE(dataSet->Active());
    // iteminst.db must be listed exactly once. Both being and being.db are expected, so a name
    // with and without its extension counts as two entries.
    EXPECT_EQ(names.count(QStringLiteral("iteminst.db")), 1);
    EXPECT_TRUE(names.contains(QStringLiteral("being")));
    EXPECT_TRUE(names.contains(QStringLiteral("being.db")));
    // removeDuplicates returns how many entries it removed, so zero means every name was unique.
    EXPECT_EQ(names.removeDuplicates(), 0);
    for (const QString &name : names)
        EXPECT_EQ(name, name.toLower());
    // Rebuild mode never connects, so no database file may appear.
    EXPECT_FALSE(QFileInfo::exists(databaseFile())) << "rebuild mode does not connect";
}

// A start-up window that counts how often it is painted again.
struct SplashFrame : ProgramFrame
{
    // Counting instead of painting lets the test compare the number of repaints with the number of
    // data sets.
    void RepaintSplash() override { ++repaints; }
    int repaints = 0;
};

TEST_F(GameDatabaseTest, TheSplashIsPaintedAgainBeforeEachDataSetIsTakenUp)
{
    SplashFrame splash;
    ProgramFrame *before = ProgramFrame::Install(&splash);
    makeModules();
    QStringList names;
    gameData->OpenDatasets(*gameData, true, names);
    // There must be one repaint per data set of the module, even though rebuild mode opens none of
    // them.
    EXPECT_EQ(splash.repaints, gameData->DataSets().size()) << "in rebuild mode as well";

    splash.repaints = 0;
    // The database is connected first, as openModules does. The count is reset, so only the
    // repaints of the two opening passes are compared.
    gameData->db->Open();
    gameData->OpenDatasets(*gameData, false, names);
    gameData->OpenDatasets(*creatureData, false, names);
    EXPECT_EQ(splash.repaints, gameData->DataSets().size() + creatureData->DataSets().size());
    // The frame is put back so later tests do not paint into this test's object, which goes away
    // at the end of this scope.
    ProgramFrame::Install(before);
}

TEST_F(GameDatabaseTest, TheModulesActionAsksForTheCreatureListOnTheNextTick)
{
    openModules();
    ASSERT_TRUE(gameData->actUpdateBeingView);
    EXPECT_EQ(gameData->actUpdateBeingView->text(), "actUpdateBeingView");
    // The action sits under actDb, and its text is its own object name.
    EXPECT_EQ(gameData->actUpdateBeingView->parent(), gameData->actDb);
    RefreshFlags &flags = RefreshFlags::Program();
    // Performing with an empty name is used to settle whatever opening left pending, so the check
    // starts with the CreatureList flag clear.
    flags.Perform(QString());
    ASSERT_FALSE(flags.IsPending(QStringLiteral("CreatureList")));

    // Triggering only marks the creature list as wanted. The refresh happens when the flags are
    // next performed, as the following two checks show.
    gameData->actUpdateBeingView->trigger();
    EXPECT_TRUE(flags.IsPending(QStringLiteral("CreatureList"))) << "asked for, not done at once";
    flags.Perform(QString());
    EXPECT_FALSE(flags.IsPending(QStringLiteral("CreatureList")));
}

TEST_F(GameDatabaseTest, AnExistingDatabaseKeepsItsRows)
{
    openModules();
    // A row appended through the table must survive closing and reopening over the same file. The
    // expected count of 2 is the starter Core row plus this one, and the single configuration row
    // shows that reopening adds no starter rows again.
    gameData->tabSrc->Append();
    gameData->tabSrc->FieldByName(QStringLiteral("Source"))->SetAsString(QStringLiteral("Homebrew"));
    gameData->tabSrc->Post();
    closeModules();

    openModules();
    EXPECT_TRUE(gameData->tabSrc->Locate(QStringLiteral("Source"), QStringLiteral("Homebrew")));
    EXPECT_EQ(gameData->tabSrc->RecordCount(), 2);
    EXPECT_EQ(gameData->tabConfig->RecordCount(), 1);
}

class RefusedDatabaseTest : public GameDatabaseFixture
{
protected:
    // Connecting raises a message holding `expected`; the file is left byte for byte as it was.
    void expectRefused(const QString &expected)
    {
        // The baseline hash is taken before the modules are made, so anything they do while being
        // built would show up in the final comparison.
        const QByteArray before = fileHash(databaseFile());
        ASSERT_FALSE(before.isEmpty());
        makeModules();
        try {
            // Open must throw. Reaching the next line means a file that does not fit was accepted.
            gameData->db->Open();
            ADD_FAILURE() << "a database that does not fit was opened";
        } catch (const EDatabaseError &error) {
            EXPECT_TRUE(error.message().contains(expected)) << error.message().toStdString();
        }
        // After being refused, the database must stay disconnected rather than half open.
        EXPECT_FALSE(gameData->db->Connected());
        // Opening a data set goes through the same check.
        EXPECT_THROW(gameData->tabConfig->Open(), EDatabaseError);
        // Closing the modules disconnects, and disconnecting writes counters back. Comparing the
        // hash only after this shows that a refused database is not written to at shutdown either.
        closeModules();
        EXPECT_EQ(fileHash(databaseFile()), before);
    }
    // A database made from the schema, then changed by `change`.
    void makeDatabase(const QString &change)
    {
        // Building through the modules gives the same database a fresh program would make. Closing
        // them releases the file so a plain TDatabase can change it without going through the
        // modules' check.
        openModules();
        closeModules();
        TDatabase database;
        database.SetFileName(databaseFile());
        database.Open();
        database.Execute(change);
        database.Close();
    }
};

TEST_F(RefusedDatabaseTest, AFileThatIsNotADatabase)
{
    // The db folder must exist before the file is written. The text file then sits at the database
    // path, so opening finds a file there instead of creating one.
    QDir(folder.path()).mkdir(QStringLiteral("db"));
    QFile file(databaseFile());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("campaign notes, not a database\n");
    file.close();
    expectRefused(QStringLiteral("is not a game database"));
}

TEST_F(RefusedDatabaseTest, ADatabaseWithoutATable)
{
    // Dropping one table must be refused with a message that names the missing table.
    makeDatabase(QStringLiteral("DROP TABLE \"spells\""));
    expectRefused(QStringLiteral("spells"));
}

TEST_F(RefusedDatabaseTest, ADatabaseWithoutAField)
{
    // Dropping one column of being must be refused with a message that names the missing column.
    makeDatabase(QStringLiteral("ALTER TABLE \"being\" DROP COLUMN \"Deity\""));
    expectRefused(QStringLiteral("Deity"));
}

class GameDataHandlersTest : public GameDatabaseFixture
{
protected:
    void SetUp() override
    {
        // The base SetUp copies the schema, which openModules needs to build the database.
        GameDatabaseFixture::SetUp();
        openModules();
        // Counter values drawn from here on are expected at or above 100000, which the counter
        // test asserts for its first draw.
        gameData->SetIdBase(100000);
    }
    // The first column of the first row of a statement on the game database.
    QVariant firstValue(const QString &sql)
    {
        TQuery query;
        query.SetDatabase(gameData->db);
        query.SetSQL(sql);
        query.Open();
        // Only the first field of the row the query opens on is read, so the statements passed
        // here select a single value.
        return query.Fields().first()->Value();
    }
    // A creature, made current through the configuration record.
    int addCreature()
    {
        TTable *being = gameData->tabBeing;
        being->Append();
        // The id comes from the table's size after the append, so a second call in the same test
        // gets a different creature id.
        const int id = 500 + being->RecordCount();
        being->FieldByName(QStringLiteral("ID"))->SetAsInteger(id);
        being->FieldByName(QStringLiteral("Name"))->SetAsString(QStringLiteral("Orc"));
        being->Post();
        // Writing CurrentCreature into the configuration makes this creature current. The new-row
        // handlers tested below then take their owner from it, as the BeingID and being_id checks
        // show.
        gameData->tabConfig->Edit();
        gameData->tabConfig->FieldByName(QStringLiteral("CurrentCreature"))->SetAsInteger(id);
        gameData->tabConfig->Post();
        return id;
    }
};

TEST_F(GameDataHandlersTest, NewConditionRowsBelongToTheCreatureAndTakeAConditionId)
{
    const int creature = addCreature();
    // The condition counter is read before the append, so the new row's SrcID can be shown to lie
    // past it.
    const int before = gameData->tabConfig->FieldByName(QStringLiteral("idCondition"))->AsInteger();
    TTable *conditions = gameData->tabBeingCond;
    // Append alone fills the row: its owner is the current creature, it is active, its source is
    // Condition, and it gets a new condition id.
    conditions->Append();
    EXPECT_EQ(conditions->FieldByName(QStringLiteral("BeingID"))->AsInteger(), creature);
    EXPECT_TRUE(conditions->FieldByName(QStringLiteral("Active"))->AsBoolean());
    EXPECT_EQ(conditions->FieldByName(QStringLiteral("Src"))->AsString(), QStringLiteral("Condition"));
    EXPECT_GT(conditions->FieldByName(QStringLiteral("SrcID"))->AsInteger(), before);
    conditions->Post();
}

TEST_F(GameDataHandlersTest, NewRecordDefaults)
{
    struct Case
    {
        TTable *table;
        const char *field;
        QVariant value;
    };
    const int creature = addCreature();
    const Case cases[] = {
        { gameData->tabRace, "IsCharacterRace", false },
        { gameData->tabRace, "IsTemplate", false },
        { gameData->tabRace, "AdvanceRace", true },
        { gameData->tabRace, "AdvanceClass", true },
        { gameData->tabCharClasses, "being_id", creature },
        { gameData->tabCharClasses, "level", 1 },
        { gameData->tabCharClasses, "level_base", 1 },
        { gameData->tabCharClasses, "can_advance", true },
        { gameData->tabClasses, "IsKit", false },
        { gameData->tabClasses, "KnownSpellLimits", false },
        { gameData->tabCreat_Feats, "Active", true },
        { gameData->tabCreat_Feats, "RepeatNo", 99 },
        { gameData->tabCreatAttackWeaps2, "NumRepeat", 1 },
    };
    // Each case appends, reads the default and cancels. No row is stored, and the table is back in
    // browse state for the next case on the same table.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.table->objectName().toStdString() + "." + c.field);
        c.table->Append();
        EXPECT_EQ(c.table->FieldByName(QString::fromUtf8(c.field))->Value(), c.value);
        c.table->Cancel();
    }

    // A new class takes no name from the creature's class row it is linked to.
    gameData->tabCharClasses->Append();
    gameData->tabCharClasses->FieldByName(QStringLiteral("Class_ID"))->SetAsString(QStringLiteral("Fighter"));
    gameData->tabCharClasses->Post();
    gameData->tabClasses->Append();
    EXPECT_TRUE(gameData->tabClasses->FieldByName(QStringLiteral("Name"))->AsString().isEmpty());
    gameData->tabClasses->Cancel();
}

// A new row of the adventure details belongs to the current adventure; a new item of a map location to
// that location.
TEST_F(GameDataHandlersTest, NewRowsOwnedByTheCurrentRecordOfAnotherTable)
{
    // Rows inserted with SQL do not run the tables' handlers. Setting CurrentAdventure to 37 is
    // expected to bring the maps table to map 5 of that adventure, which is asserted before going
    // on.
    gameData->ExecSQL(QStringLiteral("insert into adventure (ID, Name) values (37, 'Caves')"));
    gameData->ExecSQL(QStringLiteral("insert into maps (Map_ID, Adv_ID, map) values (5, 37, 'Crypt')"));
    gameData->tabConfig->Edit();
    gameData->tabConfig->FieldByName(QStringLiteral("CurrentAdventure"))->SetAsInteger(37);
    gameData->tabConfig->Post();
    ASSERT_EQ(gameData->tabMaps->FieldByName(QStringLiteral("Map_ID"))->AsInteger(), 5);
    gameData->tabMapLoc->Append();
    gameData->tabMapLoc->FieldByName(QStringLiteral("Name"))->SetAsString(QStringLiteral("Crypt"));
    // The location gets a fixed id, so its map items can be checked against this number.
    const int location = 801;
    gameData->tabMapLoc->FieldByName(QStringLiteral("ID"))->SetAsInteger(location);
    gameData->tabMapLoc->Post();
    ASSERT_EQ(gameData->tabMapLoc->FieldByName(QStringLiteral("ID"))->AsInteger(), location);
    const struct
    {
        TTable *table;
        const char *field;
        int owner;
    } cases[] = {
        { gameData->tabAdvDetails, "Adventure", 37 },
        { gameData->tabMapItems, "OwnerCreatID", location },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.table->objectName().toStdString());
        // Append then Cancel: only the owner filled in on append is read, and nothing is stored.
        c.table->Append();
        EXPECT_EQ(c.table->FieldByName(QLatin1String(c.field))->AsInteger(), c.owner);
        c.table->Cancel();
    }
}

TEST_F(GameDataHandlersTest, AWeaponRowFirstMakesTheCreaturesAttack)
{
    const int creature = addCreature();
    // A newly added creature has no attack yet, which is the case where the weapon handler must
    // make one.
    ASSERT_TRUE(gameData->tabCreat_Attacks->IsEmpty());
    // Appending the first weapon row is expected to store an attack row for the current creature
    // at once, so the count is 1 before the weapon row is posted or cancelled.
    gameData->tabCreat_AttackWeap->Append();
    EXPECT_EQ(gameData->tabCreat_Attacks->RecordCount(), 1);
    EXPECT_EQ(gameData->tabCreat_Attacks->FieldByName(QStringLiteral("IDbeing"))->AsInteger(), creature);
    EXPECT_EQ(gameData->tabCreat_AttackWeap->FieldByName(QStringLiteral("NumRepeat"))->AsInteger(), 1);
    gameData->tabCreat_AttackWeap->Cancel();
}

// The weapon row makes an attack only where the creature has none and none is being made.
TEST_F(GameDataHandlersTest, AWeaponRowMakesNoAttackWhereTheCreatureHasOneOrOneIsBeingMade)
{
    addCreature();
    TTable *attacks = gameData->tabCreat_Attacks;
    TTable *weapons = gameData->tabCreat_AttackWeap;
    // The attack is still being inserted when the weapon row is appended, so the handler must not
    // make a second attack.
    attacks->Append();
    weapons->Append();
    weapons->Cancel();
    // The attack is posted only if it is still being inserted after the weapon's append and
    // cancel.
    if (attacks->State() == TDataSetState::dsInsert)
        attacks->Post();
    ASSERT_EQ(attacks->RecordCount(), 1) << "only the attack being made";
    // With the creature's attack now stored, a new weapon row must again add no attack.
    weapons->Append();
    EXPECT_EQ(attacks->RecordCount(), 1) << "the creature's attack stands";
    weapons->Cancel();
}

// The race variables editor is reloaded when the current race is another than when it was last loaded,
// whichever of the race's sources tells of a change; a change that leaves the race where it was reloads
// nothing. The item variables editor the same for the current item.
TEST_F(GameDataHandlersTest, TheVariablesEditorsFollowTheCurrentRaceAndItem)
{
    int raceReloads = 0;
    int itemReloads = 0;
    // The callbacks count reloads instead of reloading an editor.
    gameData->raceVarsChanged = [&raceReloads] { ++raceReloads; };
    gameData->itemVarsChanged = [&itemReloads] { ++itemReloads; };
    // Each id is the code of the name's first letter. D, E and H differ, so the three ids are
    // distinct, and the same holds for R and T below.
    for (const char *name : { "Dwarf", "Elf", "Human" })
        gameData->ExecSQL(QStringLiteral("insert into race (ID, Name, inSource) values (:id, :name, 1)"),
            { { QStringLiteral("id"), int(name[0]) }, { QStringLiteral("name"), QLatin1String(name) } });
    const QString itemType = gameData->tabItemTypes->FieldByName(QStringLiteral("Name"))->AsString();
    for (const char *name : { "Rope", "Torch" })
        gameData->ExecSQL(
            QStringLiteral("insert into items (ID, Name, TypeItem, InSource) values (:id, :name, :type, 1)"),
            { { QStringLiteral("id"), int(name[0]) }, { QStringLiteral("name"), QLatin1String(name) },
                { QStringLiteral("type"), itemType } });
    TTable *races = gameData->tabRace;
    // Rows inserted with SQL become visible only after a refresh.
    races->Refresh();
    gameData->tabItems->Refresh();
    ASSERT_EQ(races->RecordCount(), 3);
    for (TDataSource *source : { gameData->dsRace, gameData->dsRaceType, gameData->dsRaceTemplate,
             gameData->dsRaceAdv, gameData->dsClassLevel, gameData->dsGenData }) {
        SCOPED_TRACE(source->objectName().toStdString());
        raceReloads = 0;
        // The race moves unseen by its own source; the next change any of them tells of reloads once.
        races->DisableControls();
        // At the last race the cursor wraps to the first, so each of the six passes moves to a
        // different race from the one last loaded.
        if (races->Eof() || races->RecNo() >= races->RecordCount())
            races->First();
        else
            races->Next();
        source->DataSet()->Refresh();
        races->EnableControls();
        EXPECT_EQ(raceReloads, 1);
        // A second refresh without a move must not reload, because the current race is the same as
        // at the last load.
        source->DataSet()->Refresh();
        EXPECT_EQ(raceReloads, 1) << "the race stayed";
    }

    TTable *items = gameData->tabItems;
    items->First();
    ASSERT_EQ(items->RecordCount(), 2);
    itemReloads = 0;
    // Moving to the other of the two items must reload the item editor once. The refresh after it
    // leaves the item where it was and reloads nothing.
    items->Next();
    EXPECT_EQ(itemReloads, 1);
    items->Refresh();
    EXPECT_EQ(itemReloads, 1) << "the item stayed";
    // The callbacks capture locals of this test, while the module lives on until TearDown, so they
    // are cleared here.
    gameData->raceVarsChanged = nullptr;
    gameData->itemVarsChanged = nullptr;
}

TEST_F(GameDataHandlersTest, DeletingTheCurrentAdventureClearsItFromTheConfiguration)
{
    gameData->tabAdventure->Append(); // the configuration follows: no current adventure yet
    gameData->tabAdventure->FieldByName(QStringLiteral("Name"))->SetAsString(QStringLiteral("Caves"));
    gameData->tabAdventure->Post();
    // The test sets no ID, so the ID is read back after the post.
    const int adventure = gameData->tabAdventure->FieldByName(QStringLiteral("ID"))->AsInteger();
    gameData->tabConfig->Edit();
    gameData->tabConfig->FieldByName(QStringLiteral("CurrentAdventure"))->SetAsInteger(adventure);
    gameData->tabConfig->Post();
    ASSERT_EQ(gameData->tabAdventure->RecordCount(), 1);

    // The hook answers the next dialogs in the order queued. Two message dialogs are answered Yes
    // for the delete.
    DialogHook dialogs;
    dialogs.expect(DialogKind::Message, DialogResult::Yes).expect(DialogKind::Message, DialogResult::Yes);
    gameData->tabAdventure->Delete();
    // Deleting the current adventure must set CurrentAdventure to 0 and post the configuration,
    // leaving it in browse state.
    EXPECT_EQ(gameData->tabConfig->FieldByName(QStringLiteral("CurrentAdventure"))->AsInteger(), 0);
    EXPECT_EQ(gameData->tabConfig->State(), TDataSetState::dsBrowse);
}

// A new adventure stored is the one played from then on; deleting another adventure than the current one
// keeps the current one.
TEST_F(GameDataHandlersTest, ANewAdventureBecomesCurrentAndDeletingAnotherKeepsTheCurrentOne)
{
    TTable *adventures = gameData->tabAdventure;
    TField *current = gameData->tabConfig->FieldByName(QStringLiteral("CurrentAdventure"));
    adventures->Append();
    adventures->FieldByName(QStringLiteral("Name"))->SetAsString(QStringLiteral("Caves"));
    adventures->Post();
    const int caves = adventures->FieldByName(QStringLiteral("ID"))->AsInteger();
    // Posting a new adventure is expected to make it current and post the configuration back to
    // browse state. The adventure table itself stays on Caves.
    EXPECT_EQ(current->AsInteger(), caves);
    EXPECT_EQ(gameData->tabConfig->State(), TDataSetState::dsBrowse);
    EXPECT_EQ(adventures->FieldByName(QStringLiteral("Name"))->AsString(), QStringLiteral("Caves"));

    // Another adventure on show that is not the current one, as one stored elsewhere and not chosen.
    gameData->ExecSQL(QStringLiteral("insert into adventure (ID, Name) values (:id, 'Tower')"),
        { { QStringLiteral("id"), caves + 1 } });
    // The table is detached from its configuration master so that Locate can reach Tower, which is
    // not the current adventure. The link is put back after the delete.
    adventures->SetMasterSource(nullptr);
    ASSERT_TRUE(adventures->Locate(QStringLiteral("ID"), caves + 1, {}));
    DialogHook dialogs;
    dialogs.expect(DialogKind::Message, DialogResult::Yes).expect(DialogKind::Message, DialogResult::Yes);
    adventures->Delete();
    adventures->SetMasterSource(gameData->dsConfig);
    EXPECT_EQ(current->AsInteger(), caves);
    // The stored value is read as well as the field, so a change kept only in memory would fail
    // the test.
    EXPECT_EQ(firstValue(QStringLiteral("select CurrentAdventure from config")).toInt(), caves);
}

// The configuration is one record: the navigators can neither add a second nor delete it.
TEST_F(GameDataHandlersTest, TheConfigurationRecordCanNeitherBeAddedToNorDeleted)
{
    TTable *config = gameData->tabConfig;
    DialogHook dialogs;
    // One notice is expected for each of the three refused calls below.
    for (int notice = 0; notice < 3; ++notice)
        dialogs.expect(DialogKind::Notice, DialogResult::Ok);
    // Each refused call shows a notice and then throws EAbort, and the table is left in browse
    // state.
    EXPECT_THROW(config->Append(), EAbort);
    EXPECT_THROW(config->Insert(), EAbort);
    EXPECT_THROW(config->Delete(), EAbort);
    EXPECT_EQ(config->State(), TDataSetState::dsBrowse);
    EXPECT_EQ(firstValue(QStringLiteral("select count(*) from config")).toInt(), 1);

    // A campaign that lost its record can be given one again.
    gameData->ExecSQL(QStringLiteral("delete from config"));
    config->Refresh();
    ASSERT_TRUE(config->IsEmpty());
    config->Append();
    config->Post();
    EXPECT_EQ(firstValue(QStringLiteral("select count(*) from config")).toInt(), 1);
}

// A counter the user posts in the configuration record (the System Variables page) is the one the next
// record counts on, and stays after the counters are written back.
TEST_F(GameDataHandlersTest, ACounterPostedInTheConfigurationIsCountedOn)
{
    // Drawing a counter advances it. Its first value must respect the id base set in SetUp.
    const int first = gameData->NextID(QStringLiteral("idRace"));
    ASSERT_GE(first, 100000);
    TTable *config = gameData->tabConfig;
    config->Edit();
    config->FieldByName(QStringLiteral("idRace"))->SetAsInteger(120000);
    config->Post();
    // The posted 120000 is the value counted on, so the next draw gives 120001.
    EXPECT_EQ(gameData->NextID(QStringLiteral("idRace")), 120001);
    // Another field posted leaves the counters as they count.
    config->Edit();
    // Posting an unrelated field must not bring back the stored 120000. If it did, the next draw
    // would give 120001 again instead of 120002.
    config->FieldByName(QStringLiteral("RoundNo"))->SetAsInteger(3);
    config->Post();
    EXPECT_EQ(gameData->NextID(QStringLiteral("idRace")), 120002);
    // A draw with an empty name is used here to write the counters back, as the select that
    // follows expects 120002 in the stored record.
    gameData->NextID(QString());
    EXPECT_EQ(firstValue(QStringLiteral("select idRace from config")).toInt(), 120002);
}

TEST_F(GameDataHandlersTest, AFailedPostNamesItsDataSet)
{
    TTable *sources = gameData->tabSrc;
    sources->Append();
    // Core is already a source, so posting it again fails. The module must then record tabSrc as
    // the data set that failed.
    sources->FieldByName(QStringLiteral("Source"))->SetAsString(QStringLiteral("Core"));
    EXPECT_THROW(sources->Post(), EDatabaseError);
    EXPECT_EQ(gameData->LastFailingDataSet, sources);
    sources->Cancel();
}

TEST_F(GameDataHandlersTest, ExecSqlBindsItsValues)
{
    // The value mixes quotes, a semicolon and a comment marker. Because it is bound as a
    // parameter, it must be stored exactly as given, and exactly one row, Core, is changed.
    gameData->ExecSQL(QStringLiteral("Update sources set Notes = :notes where Source = :source"),
        { { QStringLiteral("notes"), QStringLiteral("it's \"quoted\"; --") },
            { QStringLiteral("source"), QStringLiteral("Core") } });
    EXPECT_EQ(gameData->qryGen->RowsAffected(), 1);
    gameData->tabSrc->Refresh();
    EXPECT_EQ(gameData->tabSrc->FieldByName(QStringLiteral("Notes"))->AsString(),
        QStringLiteral("it's \"quoted\"; --"));
    // A value of the last statement never reaches the next one.
    EXPECT_THROW(gameData->ExecSQL(QStringLiteral("Update sources set Notes = :notes")), EDatabaseError);
}

TEST_F(GameDataHandlersTest, DeleteAllRecordsEmptiesADataSet)
{
    for (const char *name : { "A", "B", "C" }) {
        gameData->tabSrc->Append();
        gameData->tabSrc->FieldByName(QStringLiteral("Source"))->SetAsString(QString::fromUtf8(name));
        gameData->tabSrc->Post();
    }
    // The function is static and is given the data set to empty. It is used here on a table
    // holding three added rows plus Core.
    TdmDb::DeleteAllRecords(gameData->tabSrc);
    EXPECT_TRUE(gameData->tabSrc->IsEmpty());
}

} // namespace
