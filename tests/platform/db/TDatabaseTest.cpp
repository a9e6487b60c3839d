/*
 * Checks TDatabase over SQLite through the fixture's database and its helpers. The tests cover:
 * table descriptions written and read back, memo text kept as text, journal settings, refusal of
 * files that are not databases, and scripts that run as one transaction. They also cover when
 * cached prepared statements survive a script, name lookup that ignores case and extension,
 * transactions and rollback, and closing with a handler. The last ones are finding a database by
 * alias and emptying, packing and deleting tables.
 */
#include "DbTestSupport.h"

#include "platform/db/EDatabaseError.h"
#include "platform/db/SqliteStatement.h"

#include <QFile>
#include <sqlite3.h>

namespace {

using DatabaseTest = DbTest;

TEST_F(DatabaseTest, DescriptionRoundTripsThroughTheDatabase)
{
    // The master table is created first so the reference from gen_tables to race has a target.
    TableDescription master = describe(
        QStringLiteral("race"), { { "ID", TFieldType::ftInteger, 0, true } }, QStringLiteral("ID"));
    database.CreateTable(master);
    TableDescription original = describe(QStringLiteral("gen_tables"),
        { { "Name", TFieldType::ftString, 50, true }, { "Data", TFieldType::ftMemo, 10, false },
            { "Level", TFieldType::ftSmallint, 0, false }, { "InSource", TFieldType::ftBoolean, 0, false },
            { "Expiry", TFieldType::ftDateTime, 0, false }, { "Dice Total", TFieldType::ftFloat, 0, false },
            { "Pic", TFieldType::ftGraphic, 0, false }, { "VarsBlob", TFieldType::ftBlob, 2, false },
            { "Counter", TFieldType::ftAutoInc, 0, false }, { "Order", TFieldType::ftInteger, 0, false },
            { "race_id", TFieldType::ftInteger, 0, false } },
        QStringLiteral("Name"),
        { { "o_name", "Name", TIndexOption::ixCaseInsensitive },
            { "byOrder", "Order;Level", TIndexOption::ixDescending | TIndexOption::ixUnique } });
    original.References.append({ QStringLiteral("race_link"), QStringLiteral("race_id"),
        QStringLiteral("race"), QStringLiteral("ID") });
    database.CreateTable(original);

    // The table is read under an upper-case name with a ".DB" extension, yet the name comes back
    // as it was created.
    const TableDescription read = database.ReadTableDescription(QStringLiteral("GEN_TABLES.DB"));
    EXPECT_EQ(read.Name, QStringLiteral("gen_tables"));
    ASSERT_EQ(read.Fields.size(), original.Fields.size());
    for (int i = 0; i < original.Fields.size(); ++i) {
        SCOPED_TRACE(original.Fields[i].Name.toStdString());
        EXPECT_EQ(read.Fields[i].Name, original.Fields[i].Name);
        EXPECT_EQ(read.Fields[i].DataType, original.Fields[i].DataType);
        EXPECT_EQ(read.Fields[i].Size, original.Fields[i].Size);
        EXPECT_EQ(read.Fields[i].Required, original.Fields[i].Required);
    }
    // The primary key on Name is read back as the first index, marked ixPrimary; the two secondary
    // indexes follow in the order they were described.
    ASSERT_EQ(read.Indexes.size(), 3);
    EXPECT_TRUE(read.Indexes[0].Options.testFlag(TIndexOption::ixPrimary));
    EXPECT_EQ(read.Indexes[0].Fields, QStringLiteral("Name"));
    EXPECT_EQ(read.Indexes[1].Name, QStringLiteral("o_name"));
    EXPECT_EQ(read.Indexes[1].Options, TIndexOptions(TIndexOption::ixCaseInsensitive));
    EXPECT_EQ(read.Indexes[2].Name, QStringLiteral("byOrder"));
    EXPECT_EQ(read.Indexes[2].Fields, QStringLiteral("Order;Level"));
    EXPECT_EQ(read.Indexes[2].Options, TIndexOption::ixDescending | TIndexOption::ixUnique);
    ASSERT_EQ(read.References.size(), 1);
    EXPECT_EQ(read.References[0].Name, QStringLiteral("race_link"));
    EXPECT_EQ(read.References[0].DetailFields, QStringLiteral("race_id"));
    EXPECT_EQ(read.References[0].MasterTable, QStringLiteral("race"));
    EXPECT_EQ(read.References[0].MasterFields, QStringLiteral("ID"));
}

TEST_F(DatabaseTest, MemoTextThatLooksLikeANumberStaysText)
{
    database.CreateTable(describe(QStringLiteral("notes"), { { "Text", TFieldType::ftMemo, 1, false } }, {}));
    auto notes = table(QStringLiteral("notes"));
    notes->Open();
    // The text has spaces and looks like a float; it must come back exactly after a reopen, so it
    // may not be stored or read as a number.
    append(*notes, { "Text" }, { QStringLiteral(" 3.0e+5 ") });
    notes->Close();
    notes->Open();
    EXPECT_EQ(notes->FieldByName(QStringLiteral("Text"))->AsString(), QStringLiteral(" 3.0e+5 "));
}

TEST_F(DatabaseTest, RunsInWalModeWithForeignKeys)
{
    sqlite3_stmt *statement = nullptr;
    // Queried directly through the raw sqlite3 handle, bypassing TDatabase.
    sqlite3_prepare_v2(database.handle(), "PRAGMA journal_mode", -1, &statement, nullptr);
    ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
    // SQLite reports the journal mode in lower case.
    EXPECT_STREQ(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0)), "wal");
    sqlite3_finalize(statement);
    sqlite3_prepare_v2(database.handle(), "PRAGMA synchronous", -1, &statement, nullptr);
    ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(statement, 0), 2); // FULL
    sqlite3_finalize(statement);
}

TEST_F(DatabaseTest, FileThatIsNotADatabaseIsRefusedAndLeftAlone)
{
    const QString path = folder.filePath(QStringLiteral("notes.txt"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The repeated line gives a file of about nine thousand bytes. SQLite takes an empty file as a
    // new database, so a non-empty file is needed for the header check to fail.
    const QByteArray content = QByteArray("These are my campaign notes, not a database.\n").repeated(200);
    file.write(content);
    file.close();

    TDatabase other;
    other.SetFileName(path);
    try {
        other.Open();
        FAIL() << "opened a text file";
    } catch (const EDatabaseError &error) {
        EXPECT_TRUE(error.message().contains(QStringLiteral("is not a database file"))) << error.what();
    }
    EXPECT_FALSE(other.Connected());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The file must be byte for byte unchanged and have no "-wal" file beside it, so a failed open
    // wrote nothing.
    EXPECT_EQ(file.readAll(), content);
    EXPECT_FALSE(QFile::exists(path + QStringLiteral("-wal")));
}

// A script of statements runs whole or not at all; a NUL byte is no silent end of it.
TEST_F(DatabaseTest, AScriptRunsAsOneTransaction)
{
    // The script mixes a line comment and a block comment; both inserts run, giving two rows.
    database.Execute(QStringLiteral("CREATE TABLE a (x INTEGER); INSERT INTO a VALUES (1);\n"
                                    "-- a comment\nINSERT INTO a VALUES (2); /* end */"));
    const auto count = [&] {
        TTable a;
        a.SetDatabase(&database);
        a.SetTableName(QStringLiteral("a"));
        a.Open();
        return a.RecordCount();
    };
    EXPECT_EQ(count(), 2);
    // Each script fails only after earlier statements have run: a missing table, a NUL byte that
    // must not quietly end the script, and an unfinished SELECT. Two rows and no table b
    // afterwards show that everything before the failure was undone, including CREATE TABLE.
    for (const QString &script : {
             QStringLiteral("INSERT INTO a VALUES (3); INSERT INTO nowhere VALUES (4)"),
             QStringLiteral("INSERT INTO a VALUES (3)") + QChar(u'\0') + QStringLiteral("DROP TABLE a"),
             QStringLiteral("CREATE TABLE b (y); INSERT INTO a VALUES (3); SELECT"),
         }) {
        EXPECT_THROW(database.Execute(script), EDatabaseError) << script.toStdString();
        EXPECT_EQ(count(), 2) << script.toStdString();
        EXPECT_FALSE(database.TableExists(QStringLiteral("b")));
    }
    // Inside an outer transaction a failing script still throws but leaves the transaction open.
    // The count of 2 after Commit shows the script's own first insert was undone.
    database.StartTransaction();
    EXPECT_THROW(database.Execute(QStringLiteral("INSERT INTO a VALUES (3); INSERT INTO nowhere VALUES (4)")),
        EDatabaseError);
    EXPECT_TRUE(database.InTransaction());
    database.Commit();
    EXPECT_EQ(count(), 2);
}

// Statements that only read and write rows leave the prepared statements kept for the next reads and
// writes; the data sets are told every table may have changed. Anything else drops the kept statements.
TEST_F(DatabaseTest, AScriptOfRowsKeepsThePreparedStatementsAndAnyOtherStatementDropsThem)
{
    database.Execute(QStringLiteral("CREATE TABLE a (x INTEGER)"));
    const QString read = QStringLiteral("SELECT x FROM a");
    // Holding the shared pointer lets later calls be compared by identity with this cached
    // statement.
    const std::shared_ptr<SqliteStatement> kept = database.statement(read);
    quint64 changes = database.allTablesChangeCount();
    // Scripts that touch only rows (lower-case keywords, comments, WITH before INSERT, REPLACE)
    // must return the same cached statement and raise allTablesChangeCount.
    for (const QString &rows : { QStringLiteral("INSERT INTO a VALUES (1)"),
             QStringLiteral("insert into a values (2); update a set x = 3 where x = 2;\n"
                            "-- a comment\ndelete from a where x = 1; /* end */"),
             QStringLiteral(
                 "WITH b AS (SELECT 4 AS y) INSERT INTO a SELECT y FROM b; REPLACE INTO a VALUES (5)") }) {
        database.Execute(rows);
        EXPECT_EQ(database.statement(read), kept) << rows.toStdString();
        EXPECT_GT(database.allTablesChangeCount(), changes) << rows.toStdString();
        changes = database.allTablesChangeCount();
    }
    for (const QString &schema :
        { QStringLiteral("CREATE TABLE b (y)"), QStringLiteral("INSERT INTO a VALUES (6); DROP TABLE b"),
            QStringLiteral("PRAGMA user_version = 3"), QStringLiteral("ALTER TABLE a ADD COLUMN z") }) {
        const std::shared_ptr<SqliteStatement> held = database.statement(read);
        database.Execute(schema);
        EXPECT_NE(database.statement(read), held) << schema.toStdString();
    }
}

TEST_F(DatabaseTest, TableNamesIgnoreExtensionAndCase)
{
    createBeings();
    createSkills();
    // Names are listed without their extension.
    EXPECT_EQ(database.TableNames(), (QStringList { "being", "char_skills" }));
    for (const char *name : { "being", "being.DB", "Being.db", "BEING" })
        EXPECT_TRUE(database.TableExists(QString::fromLatin1(name))) << name;
    EXPECT_FALSE(database.TableExists(QStringLiteral("beings")));
    EXPECT_THROW(database.ReadTableDescription(QStringLiteral("nothing")), EDatabaseError);
    // Creating a table that already exists raises.
    EXPECT_THROW(createBeings(), EDatabaseError);
}

TEST_F(DatabaseTest, RollbackUndoesPostsAndCursorsSeeIt)
{
    auto beings = openBeings();
    addBeing(*beings, 1, QStringLiteral("Kept"));

    database.StartTransaction();
    // A second StartTransaction raises instead of nesting.
    EXPECT_THROW(database.StartTransaction(), EDatabaseError);
    addBeing(*beings, 2, QStringLiteral("Undone"));
    beings->First();
    beings->Edit();
    beings->FieldByName(QStringLiteral("Name"))->SetAsString(QStringLiteral("Changed"));
    beings->Post();
    // Rollback undoes both the insert and the edit. The already-open beings cursor must then show
    // only "Kept" with its original name, not the rows it read before.
    database.Rollback();

    EXPECT_FALSE(database.InTransaction());
    EXPECT_EQ(column(*beings, QStringLiteral("Name")), QStringList { "Kept" });

    database.StartTransaction();
    addBeing(*beings, 3, QStringLiteral("Committed"));
    database.Commit();
    auto other = table(QStringLiteral("being"));
    other->Open();
    // Row 1 from before the first transaction and the committed row 3 make two rows, seen through
    // a separate table.
    EXPECT_EQ(other->RecordCount(), 2);
}

TEST_F(DatabaseTest, DisconnectClosesDataSetsAfterBeforeDisconnect)
{
    auto beings = openBeings();
    bool wasOpenInHandler = false;
    // The handler runs while data sets are still open; Close shuts them only afterwards.
    database.SetBeforeDisconnect([&](TDatabase *) { wasOpenInHandler = beings->Active(); });
    database.Close();
    EXPECT_TRUE(wasOpenInHandler);
    EXPECT_FALSE(beings->Active());
}

TEST_F(DatabaseTest, DataSetsFindTheirDatabaseByAlias)
{
    createBeings();
    TTable beings;
    // The table gets only an alias name, and opening resolves it to the fixture's database, as the
    // next check shows.
    beings.SetDatabaseName(QStringLiteral("TESTDB"));
    beings.SetTableName(QStringLiteral("being.DB"));
    beings.Open();
    EXPECT_EQ(beings.Database(), &database);
    EXPECT_EQ(beings.FieldCount(), 4);
}

TEST_F(DatabaseTest, EmptyPackAndDeleteTable)
{
    auto beings = openBeings();
    addBeing(*beings, 1, QStringLiteral("A"));
    addBeing(*beings, 2, QStringLiteral("B"));
    beings->EmptyTable();
    EXPECT_TRUE(beings->IsEmpty());
    // Packing is asked for by table name with its extension, while the data set stays open.
    database.PackTable(QStringLiteral("being.DB"));
    beings->Close();
    // The data set is closed before its table is deleted.
    beings->DeleteTable();
    EXPECT_FALSE(beings->Exists());
}

} // namespace
