/*
 * Exercises TQuery and TBatchMove against the database that DbTest provides. QueryTest's SetUp
 * fills the being table with three rows and binds the shared query to the database, so each test
 * only sets SQL text, parameters or a data source before Open or ExecSQL. The tests then read the
 * results through the query or through the still-open beings table, which they sometimes Refresh
 * after a statement has changed rows. The tests cover parameters, field types, live editing, row
 * sharing between queries, table files named by path, and rejected multi-statement text.
 * BatchMoveTest moves rows between the fixture's table and a table of the same name in a second
 * database file.
 */
#include "DbTestSupport.h"

#include "platform/db/EDatabaseError.h"
#include "platform/db/TBatchMove.h"
#include "platform/db/TDataSource.h"
#include "platform/db/TQuery.h"

#include <QDir>
#include <QFileInfo>

namespace {

// Rows traced by the tests below: Goblin has ID 1, level 1 and group 10; Orc has ID 2, level 2 and
// group 10; Ape has ID 3, level 3 and no group.
class QueryTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        createSkills();
        beings = openBeings();
        addBeing(*beings, 1, QStringLiteral("Goblin"), 1, 10);
        addBeing(*beings, 2, QStringLiteral("Orc"), 2, 10);
        addBeing(*beings, 3, QStringLiteral("Ape"), 3);
        // Only the shared query is bound here; queries made inside a test call SetDatabase
        // themselves.
        query.SetDatabase(&database);
    }
    std::unique_ptr<TTable> beings;
    TQuery query;
};

TEST_F(QueryTest, SelectWithParametersFromValuesAndFromADataSource)
{
    query.SQL().append(QStringLiteral("Select Being.ID, Being.Name from Being.DB"));
    query.SQL().append(
        QStringLiteral(" Where being.group_id = :grp and Level >= :Level Order by Being.Name"));
    // Parameter names match regardless of case: the text declares :Level, but the value is set
    // through "level".
    query.ParamByName(QStringLiteral("grp")).SetAsInteger(10);
    query.ParamByName(QStringLiteral("level")).SetAsInteger(1);
    // Group 10 with level at least 1 selects Goblin and Orc, ordered by name.
    query.Open();
    EXPECT_EQ(column(query, QStringLiteral("Name")), (QStringList { "Goblin", "Orc" }));
    // Without RequestLive the result is read-only, so Edit must throw.
    EXPECT_FALSE(query.CanModify());
    EXPECT_THROW(query.Edit(), EDatabaseError);
    query.Close();

    // Unassigned parameters take the source's fields and follow it.
    TDataSource source;
    source.SetDataSet(beings.get());
    TQuery levels;
    levels.SetDatabase(&database);
    // :Level gets no value, so it is filled from the same-named field of the data source's current
    // row.
    levels.SetSQL(QStringLiteral("SELECT count(*) AS N FROM being WHERE Level <= :Level"));
    levels.SetDataSource(&source);
    beings->First();
    levels.Open();
    // On the first row, Goblin has level 1, and only one row has a level of at most 1.
    EXPECT_EQ(levels.FieldByName(QStringLiteral("N"))->AsInteger(), 1);
    beings->Last();
    // Moving the master to Ape (level 3) reruns the statement without another Open; all three rows
    // now count.
    EXPECT_EQ(levels.FieldByName(QStringLiteral("N"))->AsInteger(), 3);
    // count(*) is reported as an integer field.
    EXPECT_EQ(levels.FieldByName(QStringLiteral("N"))->DataType(), TFieldType::ftInteger);
}

TEST_F(QueryTest, ColumnsTakeTheirDeclaredTypesAndExpressionsTheTypeOfTheirFirstValue)
{
    // Ape, first by name, has no group: the expression's first value is null.
    query.SetSQL(QStringLiteral("SELECT ID, Name, group_id * 0.5 AS Half FROM being ORDER BY Name"));
    query.Open();
    EXPECT_EQ(query.FieldByName(QStringLiteral("ID"))->DataType(), TFieldType::ftInteger);
    EXPECT_EQ(query.FieldByName(QStringLiteral("Name"))->DataType(), TFieldType::ftString);
    // Ape's null comes first, yet the column is a float, so the null did not fix the type; Orc's
    // value is 10 * 0.5 = 5.0.
    EXPECT_EQ(query.FieldByName(QStringLiteral("Half"))->DataType(), TFieldType::ftFloat);
    EXPECT_EQ(column(query, QStringLiteral("Name")), (QStringList { "Ape", "Goblin", "Orc" }));
    query.First();
    EXPECT_TRUE(query.FieldByName(QStringLiteral("Half"))->IsNull());
    query.Last();
    EXPECT_DOUBLE_EQ(query.FieldByName(QStringLiteral("Half"))->AsFloat(), 5.0);

    // The first search on the rows scans them, later ones go through an index; both find the same.
    for (const int id : { 2, 1, 3, 2 }) {
        SCOPED_TRACE(id);
        EXPECT_TRUE(query.Locate(QStringLiteral("ID"), id));
        EXPECT_EQ(query.FieldByName(QStringLiteral("ID"))->AsInteger(), id);
    }
    // An ID that is absent fails after the index exists, just as it would in a scan.
    EXPECT_FALSE(query.Locate(QStringLiteral("ID"), 9));

    // Opened again, the rows are read as they are now.
    query.Close();
    // Bat gets no level or group; the closed query must not keep its old rows.
    addBeing(*beings, 4, QStringLiteral("Bat"));
    query.Open();
    EXPECT_EQ(column(query, QStringLiteral("Name")), (QStringList { "Ape", "Bat", "Goblin", "Orc" }));
    // The search after reopening must find the new row, so an index built on the earlier rows is
    // not reused.
    EXPECT_TRUE(query.Locate(QStringLiteral("ID"), 4));
    EXPECT_EQ(query.FieldByName(QStringLiteral("Name"))->AsString(), "Bat");
}

TEST_F(QueryTest, ExecSqlReportsRowsAndTablesSeeTheChange)
{
    query.SetSQL(QStringLiteral("UPDATE being SET Level = Level + 1 WHERE group_id = :g"));
    query.ParamByName(QStringLiteral("g")).SetAsInteger(10);
    query.ExecSQL();
    // The two group-10 rows change, so Goblin goes from 1 to 2 and Orc from 2 to 3, while Ape
    // stays at 3.
    EXPECT_EQ(query.RowsAffected(), 2);
    beings->First();
    EXPECT_EQ(column(*beings, QStringLiteral("Level")), (QStringList { "2", "3", "3" }));

    query.SetSQL(QStringLiteral("DELETE FROM being WHERE Name = :n"));
    // The text is bound as a value and not spliced into the SQL, so it matches no name and the
    // table survives.
    query.ParamByName(QStringLiteral("n")).SetAsString(QStringLiteral("x'); DROP TABLE being; --"));
    query.ExecSQL();
    EXPECT_EQ(query.RowsAffected(), 0);
    EXPECT_TRUE(database.TableExists(QStringLiteral("being")));

    query.SetSQL(QStringLiteral("SELECT * FROM being WHERE ID = :missing"));
    // The parameter has neither a value nor a data source to supply one.
    EXPECT_THROW(query.Open(), EDatabaseError); // no value for the parameter
}

// A table made again with other columns is read with its new columns by the same statement text.
TEST_F(QueryTest, TheSameTextReadsATableMadeAgainWithOtherColumns)
{
    // Statements run directly on the database, outside any query.
    database.Execute(QStringLiteral("CREATE TABLE answer (Name TEXT(20))"));
    database.Execute(QStringLiteral("INSERT INTO answer VALUES ('Maren')"));
    query.SetSQL(QStringLiteral("select * from answer"));
    query.Open();
    EXPECT_EQ(query.FieldByName(QStringLiteral("Name"))->AsString(), "Maren");
    query.Close();
    database.DeleteTable(QStringLiteral("answer"));
    database.Execute(QStringLiteral("CREATE TABLE answer (Title TEXT(20), Pages INTEGER)"));
    database.Execute(QStringLiteral("INSERT INTO answer VALUES ('The seal', 3)"));
    // The same query object and text reopen after the table is replaced, so the fields must be
    // rebuilt from the new table: two columns instead of one.
    query.Open();
    EXPECT_EQ(query.FieldCount(), 2);
    EXPECT_EQ(query.FieldByName(QStringLiteral("Title"))->AsString(), "The seal");
}

TEST_F(QueryTest, TheSameStatementRunsAgainAfterItsParametersWereCleared)
{
    for (const int level : { 5, 6 }) {
        // Clearing drops the parameter itself, so SetSQL must declare it again before ParamByName
        // can set it.
        query.Params().Clear(); // drops the last run's values, as a shared query does before each statement
        query.SetSQL(QStringLiteral("UPDATE being SET Level = :level WHERE ID = 1"));
        query.ParamByName(QStringLiteral("level")).SetAsInteger(level);
        query.ExecSQL();
    }
    beings->Refresh();
    beings->First();
    // Only the second run's value, 6, remains.
    EXPECT_EQ(beings->FieldByName(QStringLiteral("Level"))->AsInteger(), 6);
}

TEST_F(QueryTest, AStatementThatFailedRunsAgainWithOtherValues)
{
    query.SetSQL(QStringLiteral("INSERT INTO being (ID, Name) VALUES (:id, :name)"));
    const struct
    {
        int id;
        bool fails;
    } runs[] = { { 1, true }, { 7, false }, { 7, true }, { 8, false } };
    for (const auto &run : runs) {
        SCOPED_TRACE(run.id);
        query.ParamByName(QStringLiteral("id")).SetAsInteger(run.id);
        query.ParamByName(QStringLiteral("name")).SetAsString(QStringLiteral("N%1").arg(run.id));
        if (run.fails)
            EXPECT_THROW(query.ExecSQL(), EDatabaseError); // key violation
        else
            EXPECT_NO_THROW(query.ExecSQL());
    }
    beings->Refresh();
    // The table lists rows in ID order, so the new rows come after the fixture's three.
    EXPECT_EQ(column(*beings, QStringLiteral("Name")), (QStringList { "Goblin", "Orc", "Ape", "N7", "N8" }));
}

TEST_F(QueryTest, RequestLiveSingleTableResultIsEditable)
{
    // This selects Orc and Ape; Edit changes Orc, and Last then Delete removes Ape (ID 3), and
    // both changes reach the being table.
    query.SetSQL(QStringLiteral("SELECT ID, Name FROM being WHERE Level > 1 ORDER BY ID"));
    query.SetRequestLive(true);
    query.Open();
    ASSERT_TRUE(query.CanModify());
    query.Edit();
    query.FieldByName(QStringLiteral("Name"))->SetAsString(QStringLiteral("Orc Chief"));
    query.Post();
    query.Last();
    query.Delete();
    EXPECT_TRUE(beings->Locate(QStringLiteral("Name"), QStringLiteral("Orc Chief")));
    EXPECT_FALSE(beings->Locate(QStringLiteral("ID"), 3));

    TQuery join;
    join.SetDatabase(&database);
    join.SetSQL(QStringLiteral("SELECT b.Name, s.Ranks FROM being b, char_skills s WHERE s.Creat_id = b.ID"));
    join.SetRequestLive(true);
    join.Open();
    // A two-table join stays read-only even when a live result is requested.
    EXPECT_FALSE(join.CanModify());
}

// A second query of the same statement and values copies the rows the first shows; anything else runs
// its own statement. A row added after the first opened tells which happened.
TEST_F(QueryTest, ASecondQueryOfTheSameResultCopiesTheFirstsRows)
{
    struct Case
    {
        const char *what;
        int secondLevel;
        bool firstEditing;
        QStringList expected;
    };
    // With the same values and no edit in progress, second copies first's rows and misses Troll;
    // level 2 runs its own statement and sees Troll (level 4) but not Goblin (level 1); an edit in
    // progress on first also forces a fresh run.
    const Case cases[] = {
        { "same statement and values", 1, false, { "Ape", "Goblin", "Orc" } },
        { "other values", 2, false, { "Ape", "Orc", "Troll" } },
        { "the first in edit", 1, true, { "Ape", "Goblin", "Orc", "Troll" } },
    };
    const QString sql = QStringLiteral("SELECT ID, Name FROM being WHERE Level >= :level ORDER BY Name");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TQuery first;
        first.SetDatabase(&database);
        first.SetSQL(sql);
        first.SetRequestLive(true);
        first.ParamByName(QStringLiteral("level")).SetAsInteger(1);
        first.Open();
        first.FieldByName(QStringLiteral("Name"))->AsString(); // the current row read into values
        if (c.firstEditing)
            first.Edit();
        // Troll is added after first opened, so seeing it proves second read the table itself.
        addBeing(*beings, 4, QStringLiteral("Troll"), 4);
        TQuery second;
        second.SetDatabase(&database);
        second.SetSQL(sql);
        second.SetRequestLive(true);
        second.ParamByName(QStringLiteral("level")).SetAsInteger(c.secondLevel);
        second.OpenWithRowsOf(first);
        EXPECT_EQ(column(second, QStringLiteral("Name")), c.expected);
        // The copied rows stay the table's rows: an edit writes through to the record.
        ASSERT_TRUE(second.Locate(QStringLiteral("ID"), 2));
        second.Edit();
        second.FieldByName(QStringLiteral("Name"))->SetAsString(QStringLiteral("Orc Chief"));
        second.Post();
        EXPECT_TRUE(beings->Locate(QStringLiteral("Name"), QStringLiteral("Orc Chief")));
        // The rest of the loop restores the fixture: it leaves edit mode, renames Orc back and
        // removes Troll, so the next case's ID 4 insert causes no key violation.
        if (first.State() == TDataSetState::dsEdit)
            first.Cancel();
        beings->Refresh();
        ASSERT_TRUE(beings->Locate(QStringLiteral("ID"), 2));
        beings->Edit();
        beings->FieldByName(QStringLiteral("Name"))->SetAsString(QStringLiteral("Orc"));
        beings->Post();
        ASSERT_TRUE(beings->Locate(QStringLiteral("ID"), 4));
        beings->Delete();
    }
}

TEST_F(QueryTest, QueryReachesATableInAnotherFileByItsPath)
{
    TDatabase exportDb;
    // A second database file in the test folder holds its own being table, with only ID and Name.
    exportDb.SetFileName(folder.filePath(QStringLiteral("being.db")));
    exportDb.Open();
    exportDb.CreateTable(describe(QStringLiteral("being"),
        { { "ID", TFieldType::ftInteger, 0, true }, { "Name", TFieldType::ftString, 20, false } },
        QStringLiteral("ID")));
    TTable exported;
    exported.SetDatabase(&exportDb);
    exported.SetTableName(QStringLiteral("being.DB"));
    exported.Open();
    append(exported, { "ID", "Name" }, { 7, "Exported" });
    exported.Close();
    exportDb.Close();

    // The quoted file path selects that file's table; ID 7 exists only there.
    query.SetSQL(QStringLiteral("SELECT Name FROM \"%1\" WHERE ID = 7")
                     .arg(folder.filePath(QStringLiteral("being.db"))));
    query.Open();
    EXPECT_EQ(query.FieldByName(QStringLiteral("Name"))->AsString(), QStringLiteral("Exported"));
    query.Close();
}

// SQLite prepares the first statement of a text; a query must not drop the rest without a word.
TEST_F(QueryTest, TextAfterTheStatementIsRefusedAndNothingRuns)
{
    const struct
    {
        QString sql;
        const char *named; // the text the error names
    } cases[] = {
        { QStringLiteral("SELECT * FROM being; DELETE FROM being"), "DELETE FROM \"being\"" },
        { QStringLiteral("UPDATE being SET Level = 9; DELETE FROM being"), "DELETE FROM \"being\"" },
        { QStringLiteral("UPDATE being SET Level = 9") + QChar(u'\0') + QStringLiteral("DELETE FROM being"),
            "\\0DELETE FROM \"being\"" },
    };
    for (const auto &c : cases) {
        query.SetSQL(c.sql);
        try {
            if (c.sql.startsWith(QLatin1String("SELECT")))
                query.Open();
            else
                query.ExecSQL();
            ADD_FAILURE() << "no error for " << c.sql.toStdString();
        } catch (const EDatabaseError &e) {
            EXPECT_TRUE(e.message().contains(QLatin1String(c.named))) << e.message().toStdString();
        }
    }
    beings->Refresh();
    // The levels are unchanged, so neither the first statement nor the refused rest ran.
    EXPECT_EQ(column(*beings, QStringLiteral("Level")), (QStringList { "1", "2", "3" }));

    // Blanks, comments and empty statements after it are no second statement.
    query.SetSQL(QStringLiteral("UPDATE being SET Level = 4 WHERE ID = 1; ; -- the goblin\n/* done */ "));
    query.ExecSQL();
    // Only the goblin row is updated, so exactly one row is affected.
    EXPECT_EQ(query.RowsAffected(), 1);
}

// A path to a table file that is not there is an error, and leaves no empty database file behind.
TEST_F(QueryTest, AMissingTableFileIsAnErrorAndIsNotCreated)
{
    const QString missing = folder.filePath(QStringLiteral("export/bieng.db"));
    // The folder is created, so only the file itself is missing.
    QDir().mkpath(folder.filePath(QStringLiteral("export")));
    for (const QString &sql :
        { QStringLiteral("SELECT * FROM \"%1\""), QStringLiteral("DELETE FROM \"%1\" WHERE ID = 1") }) {
        query.SetSQL(sql.arg(missing));
        try {
            if (sql.startsWith(QLatin1String("SELECT")))
                query.Open();
            else
                query.ExecSQL();
            ADD_FAILURE() << "no error for " << sql.toStdString();
        } catch (const EDatabaseError &e) {
            EXPECT_TRUE(e.message().contains(missing)) << e.message().toStdString();
        }
        // Checked after each statement, so neither a read nor a delete creates the file.
        EXPECT_FALSE(QFileInfo::exists(missing));
    }
}

// The source holds Goblin (ID 1, level 1) and Orc (ID 2, level 2); the destination is the table
// being.DB in a second database file under export.
class BatchMoveTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        beings = openBeings();
        addBeing(*beings, 1, QStringLiteral("Goblin"), 1);
        addBeing(*beings, 2, QStringLiteral("Orc"), 2);
        other.SetFileName(folder.filePath(QStringLiteral("export/being.db")));
        // The export folder must exist before the second database file can be opened there.
        QDir(folder.path()).mkpath(QStringLiteral("export"));
        other.Open();
        destination.SetDatabase(&other);
        destination.SetTableName(QStringLiteral("being.DB"));
        move.SetSource(beings.get());
        move.SetDestination(&destination);
    }
    std::unique_ptr<TTable> beings;
    TDatabase other;
    TTable destination;
    TBatchMove move;
};

TEST_F(BatchMoveTest, CopyThenAppendUpdate)
{
    move.SetMode(TBatchMode::batCopy);
    // batCopy creates the destination table from the source, with its fields and its primary index
    // on ID.
    move.Execute();
    EXPECT_EQ(move.MovedCount(), 2);
    const TableDescription copied = other.ReadTableDescription(QStringLiteral("being"));
    EXPECT_EQ(copied.Fields.size(), 4);
    ASSERT_NE(copied.primaryIndex(), nullptr);
    EXPECT_EQ(copied.primaryIndex()->Fields, QStringLiteral("ID"));

    destination.Open();
    destination.Last();
    destination.Edit();
    destination.FieldByName(QStringLiteral("Name"))->SetAsString(QStringLiteral("Orc (edited)"));
    destination.Post();
    // After this the destination holds rows 1 and 2 (Orc edited) and a new row 5.
    append(destination, { "ID", "Name" }, { 5, "Only here" });
    destination.Close();

    move.SetSource(&destination);
    move.SetDestination(beings.get());
    move.SetMode(TBatchMode::batAppendUpdate);
    move.Execute();
    // Rows 1 and 2 are updated by key and row 5 is appended, so three rows are moved.
    EXPECT_EQ(move.MovedCount(), 3);
    EXPECT_EQ(
        column(*beings, QStringLiteral("Name")), (QStringList { "Goblin", "Orc (edited)", "Only here" }));
    // Row 5 was given no level, so it reads as empty.
    EXPECT_EQ(column(*beings, QStringLiteral("Level")), (QStringList { "1", "2", "" }));
}

TEST_F(BatchMoveTest, FailedMoveLeavesTheDestinationUntouched)
{
    move.SetMode(TBatchMode::batCopy);
    move.Execute();
    destination.Open();
    append(destination, { "ID", "Name" }, { 9, "nine" });
    destination.Close();
    addBeing(*beings, 9, QStringLiteral("clash"));
    move.SetMode(TBatchMode::batAppend);
    EXPECT_THROW(move.Execute(), EDatabaseError); // key violation on the third row
    destination.Open();
    // The destination still holds its three rows (1, 2 and 9), so the failed move left no partial
    // change.
    EXPECT_EQ(destination.RecordCount(), 3);
}

} // namespace
