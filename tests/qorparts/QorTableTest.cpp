/*
 * Tests how QorTable numbers new records and stamps InSource, Source and UserID. Both id hooks are
 * static: the fixture installs ones that return offered and log the counter asked and each
 * "counter=id" written back. Its destructor restores those hooks along with User and
 * DefaultSource. Rows are seeded through a plain TTable, so seeding is neither numbered nor
 * stamped. A numbered table names its counter "id" plus the table name, and climbs from the
 * offered id past ids already taken among records sharing the rest of the key.
 */
#include "qorparts/data/QorTable.h"
#include "platform/db/EDatabaseError.h"
#include "platform/db/TField.h"
#include "qorparts/data/QorDataSource.h"
#include "tests/qorparts/QorTestDatabase.h"

#include <gtest/gtest.h>

namespace {

using enum TFieldType;

// The package's statics are program-wide: every test puts them back as they were at start.
class QorTableTest : public ::testing::Test
{
protected:
    QorTableTest()
    {
        // offered is read at each call, so a test sets it before Insert.
        QorTable::generateID = [this](const QString &counter) {
            asked.append(counter);
            return offered;
        };
        QorTable::setGenerateID = [this](const QString &counter, const QVariant &lastId) {
            told.append(counter + '=' + lastId.toString());
        };
    }
    ~QorTableTest() override
    {
        QorTable::generateID = {};
        QorTable::setGenerateID = {};
        QorTable::User.clear();
        // "Core" is also the source the stamping tests expect when none is set.
        QorTable::DefaultSource = QStringLiteral("Core");
    }

    // Rows written through a plain table of the library.
    void addRows(
        TDatabase &database, const QString &table, const QStringList &fields, const QList<QVariantList> &rows)
    {
        TTable writer;
        writer.SetDatabase(&database);
        writer.SetTableName(table);
        writer.Open();
        for (const QVariantList &row : rows) {
            writer.Append();
            // Values are taken in the order of fields, so each row lists them the same way.
            for (int i = 0; i < fields.size(); ++i)
                writer.FieldByName(fields[i])->SetValue(row[i]);
            writer.Post();
        }
    }

    void openNumbered(QorTable &table, TDatabase &database, const QString &tableName, const QString &idField)
    {
        table.SetDatabase(&database);
        table.SetTableName(tableName);
        // Set before Open, since the id field is looked up when the table opens.
        table.SetFieldID(idField);
        table.SetFieldIDGenerator(QStringLiteral("id") + tableName);
        table.Open();
    }

    QorTestDatabase db;
    int offered = 0;
    QStringList asked;
    QStringList told;
};

// Lines of creatures keyed by (creature, line), shown as details of the creature table, and a table
// keyed by its id alone.
class QorTableNewIdTest : public QorTableTest
{
protected:
    QorTableNewIdTest()
    {
        db.createTable("creature", { { "ID", ftInteger }, { "Name", ftString } }, "ID");
        db.createTable("lines",
            { { "CreatureID", ftInteger }, { "LineID", ftInteger }, { "Text", ftString } },
            "CreatureID;LineID");
        db.createTable("single", { { "ID", ftInteger }, { "Name", ftString } }, "ID");
        addRows(db.database, "creature", { "ID" }, { { 1 }, { 2 }, { 3 } });
        addRows(db.database, "lines", { "CreatureID", "LineID" },
            { { 1, 5 }, { 1, 6 }, { 1, 7 }, { 1, 9 }, { 2, 8 }, { 2, 10 } });
        addRows(db.database, "single", { "ID" }, { { 1 }, { 2 }, { 3 }, { 5 } });

        creatures.SetDatabase(&db.database);
        creatures.SetTableName("creature.DB");
        creatures.Open();
        creatureSource.SetDataSet(&creatures);
        // Through the master link on ID, lines shows only the current creature's lines, and a new
        // line gets that creature's ID.
        lines.SetIndexFieldNames("CreatureID;LineID");
        lines.SetMasterSource(&creatureSource);
        lines.SetMasterFields("ID");
        openNumbered(lines, db.database, "lines", "LineID");
        openNumbered(single, db.database, "single", "ID");
    }

    // The id a new record gets, the record left in insert state.
    int insertInto(QorTable &table, int creature, int offer)
    {
        // Locating the creature makes it the master record lines is filtered by; single has no
        // master and is unaffected.
        EXPECT_TRUE(creatures.Locate("ID", creature));
        offered = offer;
        table.Insert();
        // The record stays in insert state; each caller cancels or posts it.
        return table.idField()->AsInteger();
    }

    QorTable creatures;
    QorDataSource creatureSource;
    QorTable lines;
    QorTable single;
};

TEST_F(QorTableNewIdTest, SkipsTheRunOfTakenIdsAmongRecordsWithTheSameKey)
{
    // Creature 1 has lines 5, 6, 7 and 9; creature 2 has 8 and 10; creature 3 none.
    struct Case
    {
        const char *what;
        int creature;
        int offered;
        int expected;
        bool counterTold;
    };
    const Case cases[] = {
        { "taken run 5-7, 9 not consecutive", 1, 5, 8, true },
        { "free", 1, 4, 4, false },
        { "last of a run", 1, 7, 8, true },
        { "free although the next id is taken", 1, 8, 8, false },
        { "the run ends with the creature's lines", 1, 9, 10, true },
        { "run of one before a gap", 2, 8, 9, true },
        { "taken only by another creature", 2, 5, 5, false },
        { "creature without lines", 3, 1, 1, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        told.clear();
        EXPECT_EQ(insertInto(lines, c.creature, c.offered), c.expected);
        EXPECT_EQ(lines.FieldByName("CreatureID")->AsInteger(), c.creature);
        // The counter is written back only when the id moved off the offer, and then with the id
        // given.
        EXPECT_EQ(told,
            c.counterTold ? QStringList { QStringLiteral("idlines=%1").arg(c.expected) } : QStringList());
        lines.Cancel();
    }
    // Every insert asks the counter once, always under the name "idlines".
    EXPECT_EQ(asked.size(), std::size(cases));
    EXPECT_EQ(asked.first(), "idlines");
}

TEST_F(QorTableNewIdTest, WithTheIdAloneAsKeyTheRunSpansTheWholeTable)
{
    // Ids 1, 2, 3 and 5 are taken.
    const struct
    {
        int offered, expected;
        bool counterTold;
    } cases[] = { { 2, 4, true }, { 1, 4, true }, { 5, 6, true }, { 4, 4, false }, { 9, 9, false } };
    // With 1, 2 and 3 taken, offers 1 and 2 both climb to 4 and 5 climbs to 6; 4 and 9 are free.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.offered);
        told.clear();
        EXPECT_EQ(insertInto(single, 1, c.offered), c.expected);
        EXPECT_EQ(told,
            c.counterTold ? QStringList { QStringLiteral("idsingle=%1").arg(c.expected) } : QStringList());
        single.Cancel();
    }
}

TEST_F(QorTableNewIdTest, SeesTheRecordsJustPostedAlsoWhenTablesTakeTurns)
{
    // A counter stuck at 1 shows whether each insert sees what the previous ones posted.
    const struct
    {
        QorTable *table;
        int expected;
    } inserts[]
        = { { &lines, 1 }, { &single, 4 }, { &lines, 2 }, { &single, 6 }, { &lines, 3 }, { &lines, 4 } };
    // Traced: creature 3 has no lines, so lines gets 1, then 2, 3 and 4 as its own posts fill the
    // run. single climbs past 1 to 3 to reach 4, then past its own 4 and 5 to reach 6.
    for (const auto &insert : inserts) {
        EXPECT_EQ(insertInto(*insert.table, 3, 1), insert.expected);
        insert.table->Post();
    }
    EXPECT_EQ(told, (QStringList { "idsingle=4", "idlines=2", "idsingle=6", "idlines=3", "idlines=4" }));
}

TEST_F(QorTableNewIdTest, LooksInTheInsertingTablesOwnDatabase)
{
    // Another database with a table of the same name.
    QorTestDatabase other;
    other.createTable("single", { { "ID", ftInteger }, { "Name", ftString } }, "ID");
    addRows(other.database, "single", { "ID" }, { { 1 }, { 2 }, { 3 }, { 4 }, { 5 }, { 6 }, { 7 } });
    QorTable otherSingle;
    openNumbered(otherSingle, other.database, "single", "ID");

    EXPECT_EQ(insertInto(single, 1, 1), 4);
    single.Cancel();
    EXPECT_EQ(insertInto(otherSingle, 1, 1), 8);
    otherSingle.Cancel();
    // The cancelled insert left nothing behind, so single still gives 4.
    EXPECT_EQ(insertInto(single, 1, 1), 4);
}

TEST_F(QorTableTest, WithoutIdNumberingTheRecordKeepsItsIdAndIsStillStamped)
{
    db.createTable("notes", { { "ID", ftInteger }, { "InSource", ftBoolean }, { "Source", ftString } }, "ID");
    const struct
    {
        const char *what;
        bool hookInstalled;
        const char *counter;
        const char *idField;
    } cases[] = {
        { "no hook", false, "idNote", "ID" },
        { "no counter", true, "", "ID" },
        { "no such id field", true, "idNote", "NoteID" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.hookInstalled)
            QorTable::generateID = {};
        asked.clear();
        QorTable notes;
        notes.SetDatabase(&db.database);
        notes.SetTableName("notes");
        notes.SetFieldID(c.idField);
        notes.SetFieldIDGenerator(c.counter);
        notes.SetOnNewRecord([](TDataSet *set) { set->FieldByName("ID")->SetAsInteger(77); });
        notes.Open();
        notes.Insert();
        // The value set in OnNewRecord, 77, survives in each case, and the InSource and Source
        // stamps still apply with the default source "Core".
        EXPECT_EQ(notes.FieldByName("ID")->AsInteger(), 77);
        EXPECT_TRUE(notes.FieldByName("InSource")->AsBoolean());
        EXPECT_EQ(notes.FieldByName("Source")->AsString(), "Core");
        EXPECT_TRUE(asked.isEmpty());
    }
}

TEST_F(QorTableTest, StampsBeforeTheFormsHandlersSeeTheRecord)
{
    db.createTable("notes",
        { { "ID", ftInteger }, { "InSource", ftBoolean }, { "Source", ftString }, { "UserID", ftString } },
        "ID");
    QorTable::User = "gm";
    QorTable::DefaultSource = "Homebrew";
    offered = 12;
    QorTable notes;
    QStringList seen;
    notes.SetAfterInsert([&seen](TDataSet *set) {
        seen << set->FieldByName("ID")->AsString()
             << (set->FieldByName("InSource")->AsBoolean() ? "in" : "out")
             << set->FieldByName("Source")->AsString();
        set->FieldByName("Source")->SetAsString("FromForm");
    });
    notes.SetBeforePost([&seen](TDataSet *set) {
        seen << set->FieldByName("UserID")->AsString();
        set->FieldByName("UserID")->SetAsString("form");
    });
    openNumbered(notes, db.database, "notes", "ID");
    notes.Insert();
    notes.Post();

    // AfterInsert already sees the counter's id, 12, and the InSource and Source stamps, and
    // BeforePost sees UserID set to the current user; what the handlers write afterwards is what
    // is stored.
    EXPECT_EQ(seen, (QStringList { "12", "in", "Homebrew", "gm" }));
    // What the handlers wrote after the stamps is what is stored.
    TTable check;
    check.SetDatabase(&db.database);
    check.SetTableName("notes");
    check.Open();
    EXPECT_EQ(check.FieldByName("Source")->AsString(), "FromForm");
    EXPECT_EQ(check.FieldByName("UserID")->AsString(), "form");
}

TEST_F(QorTableTest, StampsTheSourceOnlyWhenTheTableHasInSource)
{
    db.createTable("both", { { "ID", ftInteger }, { "InSource", ftBoolean }, { "Source", ftString } }, "ID");
    db.createTable("sourceOnly", { { "ID", ftInteger }, { "Source", ftString } }, "ID");
    db.createTable("inSourceOnly", { { "ID", ftInteger }, { "InSource", ftBoolean } }, "ID");
    QorTable::DefaultSource = "Homebrew";
    const struct
    {
        const char *table;
        QVariant inSource;
        QVariant source;
    } cases[] = {
        { "both", true, "Homebrew" },
        { "sourceOnly", QVariant(), QVariant() },
        { "inSourceOnly", true, QVariant() },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.table);
        QorTable table;
        table.SetDatabase(&db.database);
        table.SetTableName(c.table);
        table.Open();
        table.Insert();
        const TField *inSource = table.FindField("InSource");
        const TField *source = table.FindField("Source");
        // FindField gives null for a missing field, and an empty QVariant then stands for it.
        // Source is written only where InSource exists, and InSource is set true wherever it
        // exists.
        EXPECT_EQ(inSource ? inSource->Value() : QVariant(), c.inSource);
        EXPECT_EQ(source ? source->Value() : QVariant(), c.source);
    }
}

TEST_F(QorTableTest, EveryPostStampsTheCurrentUser)
{
    db.createTable("notes", { { "ID", ftInteger }, { "UserID", ftString } }, "ID");
    addRows(db.database, "notes", { "ID", "UserID" }, { { 1, "someone" } });
    // Without a user name the record keeps its user, so exports by that user still find it.
    const struct
    {
        const char *user;
        QVariant stored;
    } cases[] = { { "", "someone" }, { "gm", "gm" }, { "", "gm" }, { "   ", "gm" } };
    // The cases run in order on the one stored row: an empty user keeps "someone", "gm" replaces
    // it, and an empty or blank-only user after that keeps "gm".
    for (const auto &c : cases) {
        SCOPED_TRACE(c.user);
        QorTable::User = c.user;
        QorTable notes;
        notes.SetDatabase(&db.database);
        notes.SetTableName("notes");
        notes.Open();
        notes.Edit();
        notes.Post();
        notes.Close();
        notes.Open();
        EXPECT_EQ(notes.FieldByName("UserID")->Value(), c.stored);
    }
}

TEST_F(QorTableTest, ARecordThatCannotBeNumberedIsNotLeftInInsert)
{
    db.createTable("notes", { { "ID", ftInteger }, { "Text", ftString } }, "ID");
    addRows(db.database, "notes", { "ID" }, { { 1 } });
    // The counter is handed out, but writing its new value back fails.
    QorTable::setGenerateID = [](const QString &, const QVariant &) {
        throw EDatabaseError(QStringLiteral("The configuration record could not be written"));
    };
    offered = 1;
    QorTable notes;
    openNumbered(notes, db.database, "notes", "ID");
    // The counter hook throws while numbering, the exception reaches the caller, and the table is
    // back in browse on its one record, ID 1.
    EXPECT_THROW(notes.Insert(), EDatabaseError);
    EXPECT_EQ(notes.State(), TDataSetState::dsBrowse);
    EXPECT_EQ(notes.FieldByName("ID")->AsInteger(), 1);

    // An edit made next writes the record it is on; no half-made record comes with it.
    notes.Edit();
    notes.FieldByName("Text")->SetAsString("kept");
    notes.Post();
    TTable check;
    check.SetDatabase(&db.database);
    check.SetTableName("notes");
    check.Open();
    // Only the edited record is stored: one row, holding the text written.
    EXPECT_EQ(check.RecordCount(), 1);
    EXPECT_EQ(check.FieldByName("Text")->AsString(), "kept");
}

TEST_F(QorTableTest, CachedFieldsLiveFromOpenToClose)
{
    db.createTable("notes", { { "ID", ftInteger }, { "UserID", ftString } }, "ID");
    db.createTable("plain", { { "ID", ftInteger } }, "ID");
    QorTable notes;
    notes.SetDatabase(&db.database);
    notes.SetTableName("notes");
    // "id" finds the field "ID", so the lookup ignores case; both cached fields are null before
    // Open and after Close.
    notes.SetFieldID("id");
    EXPECT_EQ(notes.idField(), nullptr);
    notes.Open();
    EXPECT_EQ(notes.idField(), notes.FieldByName("ID"));
    EXPECT_EQ(notes.userIdField(), notes.FieldByName("UserID"));
    notes.Close();
    EXPECT_EQ(notes.idField(), nullptr);
    EXPECT_EQ(notes.userIdField(), nullptr);

    notes.SetTableName("plain");
    notes.Open();
    // A table without UserID caches null for it.
    EXPECT_EQ(notes.userIdField(), nullptr);
}

TEST_F(QorTableTest, AnIndexTheLookUpCannotUseIsReportedAndTheNextInsertWorks)
{
    // Tables keyed by the id after ten and after eleven further fields, all 1 in every record.
    const auto keyedTable = [this](const QString &name, int keyCount) {
        QList<std::pair<QString, TFieldType>> fields;
        QStringList keys;
        for (int i = 1; i <= keyCount; ++i) {
            keys << QStringLiteral("K%1").arg(i);
            fields.append({ keys.last(), ftInteger });
        }
        fields.append({ "ID", ftInteger });
        db.createTable(name, fields, keys.join(';') + ";ID");
        // One record: every key field 1 and ID 3.
        addRows(db.database, name, keys + QStringList { "ID" }, { QVariantList(keyCount, 1) << 3 });
        return keys;
    };
    const QStringList tenKeys = keyedTable("tenKeys", 10);
    keyedTable("elevenKeys", 11);
    // An empty key gives a table with no index.
    db.createTable("noIndex", { { "ID", ftInteger } }, QString());
    offered = 3;

    for (const char *refused : { "noIndex", "elevenKeys" }) {
        SCOPED_TRACE(refused);
        QorTable table;
        openNumbered(table, db.database, refused, "ID");
        // noIndex has no index and elevenKeys puts ID after eleven fields, so each insert throws
        // EDatabaseError; the table may be left in insert state, hence the Cancel.
        EXPECT_THROW(table.Insert(), EDatabaseError);
        if (table.State() == TDataSetState::dsInsert)
            table.Cancel();
    }
    QorTable table;
    // The new record takes 1 in every key field, so the search runs among records with the same
    // leading keys: 3 is taken and the id becomes 4.
    table.SetOnNewRecord([&tenKeys](TDataSet *set) {
        for (const QString &key : tenKeys)
            set->FieldByName(key)->SetAsInteger(1);
    });
    openNumbered(table, db.database, "tenKeys", "ID");
    table.Insert();
    EXPECT_EQ(table.FieldByName("ID")->AsInteger(), 4);
}

} // namespace
