/*
 * Checks SqlDialect::translate against an in-memory SQLite database: each statement of the local
 * dialect must come out as exactly the expected text, and that text must prepare in SQLite against
 * a schema that holds the tables it names. The Database helper opens the memory database and loads
 * the schema. Its column method attaches the files a translation lists, runs the query with bound
 * text parameters and detaches the files again. Further tests cover parameter collection,
 * attachment aliases, the table-name and identifier helpers, refusal of unterminated texts and of
 * deep nesting, and, in TranslatedMeaning, whether LIKE, blank comparisons and attached export
 * files keep their meaning on real rows.
 */
#include "platform/db/SqlDialect.h"
#include "platform/db/EDatabaseError.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

// The tables and fields the statements below name.
const char *const schema = R"(
CREATE TABLE being (ID INTEGER PRIMARY KEY, Name TEXT, Init_Order INTEGER, ID_map INTEGER, ID_adventure INTEGER,
  group_id INTEGER, race_id INTEGER, InEncounter INTEGER, PlayerEncounter INTEGER, ClassDesc TEXT, CR REAL,
  Activ INTEGER, FlatFooted INTEGER, PlayerID INTEGER, "Dice Total" INTEGER);
CREATE TABLE config (currentMap INTEGER, CurrentAdventure INTEGER);
CREATE TABLE groups (ID INTEGER, Name TEXT, AdvID INTEGER);
CREATE TABLE knowledge (ID INTEGER, Adventure INTEGER, Entry TEXT, "Order" INTEGER, Created REAL);
CREATE TABLE beingconditions (BeingID INTEGER);
CREATE TABLE modifiers (ID INTEGER, CatID INTEGER, OwnerID INTEGER, Attribute TEXT, Rank INTEGER);
CREATE TABLE modifier_inst (MiscID INTEGER, OwnerID INTEGER, ModID INTEGER);
CREATE TABLE char_feats (Char_ID INTEGER, Feat_ID INTEGER, RepeatNo INTEGER);
CREATE TABLE iteminst (ID INTEGER, OwnerCreatID INTEGER);
CREATE TABLE players (ID INTEGER);
CREATE TABLE map_loc (ID INTEGER, MapID INTEGER);
CREATE TABLE maps (Map_ID INTEGER, Adv_ID INTEGER);
CREATE TABLE race (ID INTEGER, Name TEXT, InSource INTEGER, Source TEXT, UserID TEXT);
CREATE TABLE spells (ID INTEGER, Name TEXT, InSource INTEGER, Source TEXT, UserID TEXT);
)";

// Owns one SQLite connection to a fresh in-memory database, so each instance starts with only the
// schema and shares nothing with another.
class Database
{
public:
    Database()
    {
        sqlite3_open(":memory:", &m_db);
        // sqlite3_exec runs every statement in the string in turn, so the whole schema loads in
        // one call.
        exec(schema);
    }
    ~Database() { sqlite3_close(m_db); }

    // ASSERT_EQ in this void function ends only exec itself on an error; the caller carries on,
    // and the failure stays recorded with SQLite's message and the statement.
    void exec(const QString &sql)
    {
        char *error = nullptr;
        // No callback is given, so any rows are discarded; error is set only when a statement
        // fails.
        sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &error);
        ASSERT_EQ(error, nullptr) << error << " in " << sql.toStdString();
    }

    // Prepares the statement; returns SQLite's message when it is not valid.
    QString prepareError(const QString &sql)
    {
        sqlite3_stmt *statement = nullptr;
        const QByteArray utf8 = sql.toUtf8();
        const char *tail = nullptr;
        // Passing the byte length and asking for the tail lets the check see what follows the
        // first statement, since SQLite prepares only that one.
        const int rc = sqlite3_prepare_v2(m_db, utf8.constData(), int(utf8.size()), &statement, &tail);
        QString error = rc == SQLITE_OK ? QString() : QString::fromUtf8(sqlite3_errmsg(m_db));
        // Non-blank text left after the first statement counts as an error of its own, so a
        // translation that still holds two statements fails here.
        if (rc == SQLITE_OK && tail && QByteArray(tail).trimmed().size() > 0)
            error = QStringLiteral("more than one statement");
        // sqlite3_finalize accepts a null statement, so this line also holds when preparing
        // failed.
        sqlite3_finalize(statement);
        return error;
    }

    // Runs a translated query with its attachments and gives the first column of every row.
    QStringList column(
        const TranslatedSql &translated, const QList<QPair<QString, QVariant>> &parameters = {})
    {
        // The attachments are made before preparing, because the translated text names tables as
        // alias.table and SQLite resolves those names when it prepares.
        for (const SqlAttachment &attachment : translated.attachments)
            exec(QStringLiteral("ATTACH DATABASE '%1' AS %2")
                     .arg(attachment.filePath, SqlDialect::quoteIdentifier(attachment.alias)));
        QStringList values;
        sqlite3_stmt *statement = nullptr;
        EXPECT_EQ(
            sqlite3_prepare_v2(m_db, translated.sql.toUtf8().constData(), -1, &statement, nullptr), SQLITE_OK)
            << sqlite3_errmsg(m_db);
        for (const auto &[name, value] : parameters) {
            // Each parameter is found by its ':name' spelling in the translated text;
            // SQLITE_TRANSIENT makes SQLite copy the bytes, since text goes out of scope before
            // the step runs.
            const int index = sqlite3_bind_parameter_index(statement, (u':' + name).toUtf8().constData());
            const QByteArray text = value.toString().toUtf8();
            sqlite3_bind_text(statement, index, text.constData(), int(text.size()), SQLITE_TRANSIENT);
        }
        while (sqlite3_step(statement) == SQLITE_ROW)
            values << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0)));
        sqlite3_finalize(statement);
        // Detaching lets the same Database run another translation that uses the same alias again,
        // such as attached1.
        for (const SqlAttachment &attachment : translated.attachments)
            exec(QStringLiteral("DETACH DATABASE %1").arg(SqlDialect::quoteIdentifier(attachment.alias)));
        return values;
    }

private:
    sqlite3 *m_db = nullptr;
};

// One translation case: the local statement and the exact SQLite text it must become.
struct StatementCase
{
    const char *local;
    // The cases show these rules: a table name, bare, quoted or with a .DB suffix in any case,
    // comes out lower-case in double quotes; a quoted file path becomes "attachedN" and the table;
    // a trailing ';' and trailing blanks go; true and false become 1 and 0; an equality with a
    // blank text literal also takes NULL, unless the blank is joined by ||; a LIKE without ESCAPE
    // on a literal or a concatenation becomes GLOB through replace calls; SUBSTRING and TRIM forms
    // become substr, ltrim, rtrim and trim; text inside single quotes stays as written.
    const char *expected;
    // Lets gtest print a case as its local statement.
    friend void PrintTo(const StatementCase &c, std::ostream *os) { *os << c.local; }
};

// The statements the program runs, with the values its callers put in.
const StatementCase statements[] = {
    { "Update Being set InEncounter = 0, PlayerEncounter = 0  where (InEncounter > 0) AND (PlayerEncounter = "
      "10)",
        "Update \"being\" set InEncounter = 0, PlayerEncounter = 0  where (InEncounter > 0) AND "
        "(PlayerEncounter = 10)" },
    { "Select Being.ID, Being.Init_Order from Being, config\r\n Where being.ID_map = config.currentMap\r\n "
      "Order by "
      "Being.Init_Order",
        "Select Being.ID, Being.Init_Order from \"being\", \"config\"\r\n Where being.ID_map = "
        "config.currentMap\r\n "
        "Order by Being.Init_Order" },
    { "delete from beingConditions\t\twhere BeingID\t= 7;\r\n",
        "delete from \"beingconditions\"\t\twhere BeingID\t= 7" },
    { "delete from modifier_Inst\t\t\twhere (OwnerID\t= 7) AND (MiscId = 1);\r\n",
        "delete from \"modifier_inst\"\t\t\twhere (OwnerID\t= 7) AND (MiscId = 1)" },
    { "delete from knowledge\t\twhere Adventure\t= 3;\r\n",
        "delete from \"knowledge\"\t\twhere Adventure\t= 3" },
    { "Select Being.ID, Being.Name, Being.Init_Order from Being, groups g1 Where (Being.group_id = g1.id) "
      "\tAND "
      "(group_id = 4) Order by Being.Name ",
        "Select Being.ID, Being.Name, Being.Init_Order from \"being\", \"groups\" g1 Where (Being.group_id = "
        "g1.id) "
        "\tAND (group_id = 4) Order by Being.Name" },
    { "Select Being.ID, Being.Name, Being.Init_Order from Being  Where (Being.race_id  = 9) Order by "
      "Being.Init_Order ",
        "Select Being.ID, Being.Name, Being.Init_Order from \"being\"  Where (Being.race_id  = 9) Order by "
        "Being.Init_Order" },
    { "select * from being where id_map = 12 order by being.init_order ",
        "select * from \"being\" where id_map = 12 order by being.init_order" },
    { "select * from char_feats where (char_id = 3) AND (feat_id = 8) order by RepeatNo;",
        "select * from \"char_feats\" where (char_id = 3) AND (feat_id = 8) order by RepeatNo" },
    { "select * from Modifier_Inst, Modifiers where (Modifier_Inst.MiscID = 2) and (Modifier_Inst.OwnerId = "
      "5)  and "
      "(Modifier_Inst.ModID) = (Modifiers.ID ) order by Attribute, Rank",
        "select * from \"modifier_inst\", \"modifiers\" where (Modifier_Inst.MiscID = 2) and "
        "(Modifier_Inst.OwnerId = "
        "5)  and (Modifier_Inst.ModID) = (Modifiers.ID ) order by Attribute, Rank" },
    { "select Name, ClassDesc, CR, InEncounter, Activ, FlatFooted, ID from Being\r\n  where (InEncounter > "
      "0) and "
      "(PlayerEncounter <>10)\r\n  order by Name",
        "select Name, ClassDesc, CR, InEncounter, Activ, FlatFooted, ID from \"being\"\r\n  where "
        "(InEncounter > 0) "
        "and (PlayerEncounter <>10)\r\n  order by Name" },
    { "select Name, id from Groups where AdvID = 2 Order by Name",
        "select Name, id from \"groups\" where AdvID = 2 Order by Name" },
    { "Update Being set InEncounter = 1, PlayerEncounter = 10  where Being.group_id = 4",
        "Update \"being\" set InEncounter = 1, PlayerEncounter = 10  where Being.group_id = 4" },
    { "Update Race set InSource = false", "Update \"race\" set InSource = 0" },
    { "Update Spells set InSource = true where ( (Source = \"Core\") OR (Source = \"Homebrew\") OR( Source = "
      "\"\"))",
        "Update \"spells\" set InSource = 1 where ( (Source = 'Core') OR (Source = 'Homebrew') OR( (Source = "
        "'' OR "
        "Source IS NULL)))" },
    { "select max(ID) from being", "select max(ID) from \"being\"" },
    { "select * from \"race\" where ( Source = \"Core\" ) OR ( Source = \"Homebrew\" );",
        "select * from \"race\" where ( Source = 'Core' ) OR ( Source = 'Homebrew' )" },
    { "select * from \"spells.DB\" where UserID = 'Bob';", "select * from \"spells\" where UserID = 'Bob'" },
    { "select * from Knowledge.db where Adventure = 3", "select * from \"knowledge\" where Adventure = 3" },
    { "select ItemInst.* from ItemInst, \"/home/gm/export/being.db\" as bng where ItemInst.OwnerCreatID =  "
      "bng.ID",
        "select ItemInst.* from \"iteminst\", \"attached1\".\"being\" as bng where ItemInst.OwnerCreatID =  "
        "bng.ID" },
    { "select Players.* from Players, \"/home/gm/export/being.db\" as bng where (Players.ID =  bng.PlayerID) "
      "AND "
      "(Players.ID > 0)",
        "select Players.* from \"players\", \"attached1\".\"being\" as bng where (Players.ID =  "
        "bng.PlayerID) AND "
        "(Players.ID > 0)" },
    { "select Map_Loc.* from Map_Loc, \"/home/gm/export/maps.db\" as maps where Map_Loc.MapID =  maps.Map_ID",
        "select Map_Loc.* from \"map_loc\", \"attached1\".\"maps\" as maps where Map_Loc.MapID =  "
        "maps.Map_ID" },
    // Constructs of the original dialect that SQLite spells differently.
    { "select \"Dice Total\", Name from \"being.DB\" where \"Dice Total\" > 10",
        "select \"Dice Total\", Name from \"being\" where \"Dice Total\" > 10" },
    { "select being.Name, \"being.DB\".ID from \"Being.db\"",
        "select being.Name, \"being\".ID from \"being\"" },
    { "select Name from being where Name like 'Bob%'",
        "select Name from \"being\" where Name GLOB replace(replace(replace(replace(replace('Bob%', '[', "
        "'[[]'), '*', "
        "'[*]'), '?', '[?]'), '%', '*'), '_', '?')" },
    { "select Name from being where Name not like \"%ob\"",
        "select Name from \"being\" where Name not GLOB replace(replace(replace(replace(replace('%ob', '[', "
        "'[[]'), "
        "'*', '[*]'), '?', '[?]'), '%', '*'), '_', '?')" },
    { "select Name from being where Name like 'a!%' escape '!'",
        "select Name from \"being\" where Name like 'a!%' escape '!'" },
    { "select SUBSTRING(Name FROM 1 FOR 3), SUBSTRING(Name FROM 2) from being",
        "select substr(Name, 1, 3), substr(Name, 2) from \"being\"" },
    { "select TRIM(LEADING ' ' FROM Name), TRIM(TRAILING FROM Name), TRIM(BOTH 'x' FROM UPPER(Name)), "
      "TRIM(Name) "
      "from being",
        "select ltrim(Name, ' '), rtrim(Name), trim(UPPER(Name), 'x'), TRIM(Name) from \"being\"" },
    { "select TRIM(BOTH ' ' FROM SUBSTRING(Name FROM 1 FOR 3)) from being",
        "select trim(substr(Name, 1, 3), ' ') from \"being\"" },
    { "select Entry from knowledge where Created > DATE '2000-12-31' and Created < CAST('1/1/2001' AS DATE)",
        "select Entry from \"knowledge\" where Created > 36891 and Created < 36892" },
    { "select Entry from knowledge where Created >= TIMESTAMP '2000-12-31 18:00:00'",
        "select Entry from \"knowledge\" where Created >= 36891.75" },
    { "select Name || ' (' || ClassDesc || ')', CAST(CR AS CHAR(10)), LOWER(Name) from being where "
      "UPPER(Name) = 'BOB'",
        "select Name || ' (' || ClassDesc || ')', CAST(CR AS CHAR(10)), LOWER(Name) from \"being\" where "
        "UPPER(Name) = "
        "'BOB'" },
    { "select * from being where Name = 'from being.DB where TRUE'' :x \"y\"'",
        "select * from \"being\" where Name = 'from being.DB where TRUE'' :x \"y\"'" },
    { "select Entry, \"Order\" from knowledge k where k.\"Order\" > 0 order by \"Order\"",
        "select Entry, \"Order\" from \"knowledge\" k where k.\"Order\" > 0 order by \"Order\"" },
    { "INSERT INTO \"groups.DB\" (ID, Name, AdvID) VALUES (:ID, 'New', :Adv)",
        "INSERT INTO \"groups\" (ID, Name, AdvID) VALUES (:ID, 'New', :Adv)" },
    { "Update being set Name = '' where Name = ''",
        "Update \"being\" set Name = '' where (Name = '' OR Name IS NULL)" },
    { "select ID from being where Name || 'x' = '' or ClassDesc = '' || Name",
        "select ID from \"being\" where Name || 'x' = '' or ClassDesc = '' || Name" },
    { "select ID from being where Name like 'B' || '%' and ClassDesc like Name + 1",
        "select ID from \"being\" where Name GLOB replace(replace(replace(replace(replace('B' || '%', '[', "
        "'[[]'), "
        "'*', '[*]'), '?', '[?]'), '%', '*'), '_', '?') and ClassDesc like Name + 1" },
    { "select g.Name from being b join groups g on b.group_id = g.ID where b.ID in (select BeingID from "
      "beingConditions)",
        "select g.Name from \"being\" b join \"groups\" g on b.group_id = g.ID where b.ID in (select BeingID "
        "from "
        "\"beingconditions\")" },
};

class Statements : public testing::TestWithParam<StatementCase>
{
};

TEST_P(Statements, TranslateToValidSqlite)
{
    const StatementCase &c = GetParam();
    // Dates become day numbers: DATE '2000-12-31' gives 36891, '1/1/2001' is one day later at
    // 36892, and 18:00 adds 0.75 of a day.
    const TranslatedSql translated = SqlDialect::translate(c.local);
    EXPECT_EQ(translated.sql.toStdString(), std::string(c.expected));

    // A fresh Database for each case, so attachments from one case never meet another.
    Database db;
    for (const SqlAttachment &attachment : translated.attachments) {
        // Each attached file holds one table named after the file, shaped like the program's table.
        const QString table = SqlDialect::bareTableName(attachment.filePath);
        // An in-memory database stands under the alias, so no file on disk is needed;
        // quoteIdentifier keeps the alias a single identifier.
        db.exec(QStringLiteral("ATTACH DATABASE ':memory:' AS %1")
                    .arg(SqlDialect::quoteIdentifier(attachment.alias)));
        // WHERE 0 copies main's columns with no rows, enough for SQLite to resolve the columns the
        // statement names, such as bng.ID in attached1.being.
        db.exec(QStringLiteral("CREATE TABLE %1.%2 AS SELECT * FROM main.%2 WHERE 0")
                    .arg(SqlDialect::quoteIdentifier(attachment.alias), SqlDialect::quoteIdentifier(table)));
    }
    // Prepares the expected text; it equals the translation when the check above passes, and a
    // separate failure here shows what SQLite refuses.
    EXPECT_EQ(db.prepareError(c.expected), QString()) << c.expected;
}

// Each entry of statements becomes one test case.
INSTANTIATE_TEST_SUITE_P(SqlDialect, Statements, testing::ValuesIn(statements));

TEST(SqlDialect, CollectsEachParameterOnceInOrder)
{
    // :Adventure, :name and :adventure give two names, since names that differ only in case are
    // one parameter, kept in the spelling seen first.
    const TranslatedSql translated = SqlDialect::translate(
        "select * from Being where (ID_adventure = :Adventure) and (Name = :name) and (ID_map = :adventure)");
    EXPECT_EQ(translated.parameterNames, QStringList({ "Adventure", "name" }));
    // A later spelling in another case names the same SQLite parameter.
    EXPECT_TRUE(translated.sql.endsWith("(ID_map = :Adventure)")) << translated.sql.toStdString();
}

TEST(SqlDialect, GivesEachQuotedFileOneAttachment)
{
    // Three quoted paths, of which the first and third are the same file.
    const TranslatedSql translated = SqlDialect::translate(
        "select * from \"/gm/export/being.db\" a, \"/gm/export/adventure.db\" b, \"/gm/export/being.db\" c");
    // Aliases are numbered from 1 in order of first appearance, and a repeated path reuses its
    // alias, so c also reads attached1.
    ASSERT_EQ(translated.attachments.size(), 2);
    EXPECT_EQ(translated.attachments[0].alias, "attached1");
    EXPECT_EQ(translated.attachments[0].filePath, "/gm/export/being.db");
    EXPECT_EQ(translated.attachments[1].alias, "attached2");
    EXPECT_EQ(translated.attachments[1].filePath, "/gm/export/adventure.db");
    // Each quoted path is replaced by its alias and the bareTableName of the file.
    EXPECT_EQ(translated.sql,
        "select * from \"attached1\".\"being\" a, \"attached2\".\"adventure\" b, \"attached1\".\"being\" c");
}

// bareTableName takes the last part of a path after '/' or '\', trims blanks, drops a .db suffix
// in any case and lower-cases the rest; e.g. "export/ maps " gives "maps".
TEST(SqlDialect, NamesTablesAndQuotesIdentifiers)
{
    EXPECT_EQ(SqlDialect::bareTableName("being.DB"), "being");
    EXPECT_EQ(SqlDialect::bareTableName(" Being.db "), "being");
    EXPECT_EQ(SqlDialect::bareTableName("being"), "being");
    EXPECT_EQ(SqlDialect::bareTableName("/home/gm/export/creat_Attacks.db"), "creat_attacks");
    EXPECT_EQ(SqlDialect::bareTableName("C:\\qor\\export\\maps.DB"), "maps");
    EXPECT_EQ(SqlDialect::bareTableName("export/ maps "), "maps");
    EXPECT_EQ(SqlDialect::quoteIdentifier("Dice Total"), "\"Dice Total\"");
    // quoteIdentifier wraps the name in double quotes and doubles each quote inside it, so a"b
    // becomes "a""b".
    EXPECT_EQ(SqlDialect::quoteIdentifier("a\"b"), "\"a\"\"b\"");
}

TEST(SqlDialect, RefusesUnterminatedTextsNamingThePosition)
{
    // An open single-quoted text, an open double-quoted identifier, an open block comment, and a
    // DATE literal whose text is not a date.
    for (const char *sql : { "select * from being where Name = 'Bob", "select \"Dice Total from being",
             "select * from being /* note", "select * from being where Created > DATE 'soon'" }) {
        try {
            SqlDialect::translate(sql);
            ADD_FAILURE() << "no error for " << sql;
        } catch (const EDatabaseError &e) {
            // Only that the message names a position is checked, not which position.
            EXPECT_TRUE(e.message().contains("at position")) << e.message().toStdString();
        }
    }
}

// SQLite's parser refuses any deeper nesting; refusing it first keeps the translation from taking minutes.
TEST(SqlDialect, RefusesNestingDeeperThanSqliteAccepts)
{
    const QString head = QStringLiteral("select * from being where ");
    // Puts depth parentheses around ID = 1 after the fixed head.
    const auto nested = [&](int depth) {
        return head + QString(depth, u'(') + QStringLiteral("ID = 1") + QString(depth, u')');
    };
    // 100 levels pass through with only the table name translated.
    EXPECT_EQ(SqlDialect::translate(nested(100)).sql,
        QStringLiteral("select * from \"being\" where ") + QString(100, u'(') + "ID = 1" + QString(100, u')'));
    // Both depths fail at the same spot: the head is 26 characters, so the 101st '(' sits at
    // 1-based position 127; the error names the first level past the bound, however much text
    // follows.
    for (const int depth : { 101, 100000 }) {
        try {
            SqlDialect::translate(nested(depth));
            ADD_FAILURE() << "no error for a nesting of " << depth;
        } catch (const EDatabaseError &e) {
            EXPECT_TRUE(e.message().endsWith(QStringLiteral("deeper than 100 levels at position %1")
                                                 .arg(head.size() + 101)))
                << e.message().right(80).toStdString();
        }
    }
}

// The translations keep the original's meaning on real rows.
class TranslatedMeaning : public testing::Test
{
protected:
    // Seven rows: mixed case, glob characters '*', '_' and '[' in names, one blank name and one
    // null name.
    void SetUp() override
    {
        db.exec(
            "INSERT INTO being (ID, Name) VALUES (1, 'Bob'), (2, 'bobcat'), (3, 'B*b'), (4, 'B_b'), (5, '')");
        db.exec("INSERT INTO being (ID, Name) VALUES (6, NULL), (7, 'Bo[b]')");
    }
    // Translates the local statement and returns the first column of each row as text.
    QStringList ids(const char *local, const QList<QPair<QString, QVariant>> &parameters = {})
    {
        const TranslatedSql translated = SqlDialect::translate(local);
        return db.column(translated, parameters);
    }
    Database db;
};

TEST_F(TranslatedMeaning, LikeIsCaseSensitiveAndTakesGlobCharactersLiterally)
{
    // Only ID 1 matches; 'bobcat' does not, because GLOB compares case-sensitively.
    EXPECT_EQ(ids("select ID from being where Name like 'Bob%' order by ID"), QStringList({ "1" }));
    // '_' becomes '?', which matches any one character, so IDs 1, 3 and 4 all match.
    EXPECT_EQ(ids("select ID from being where Name like 'B_b' order by ID"), QStringList({ "1", "3", "4" }));
    // '*' is turned into '[*]' before '%' becomes '*', so the asterisk matches only itself and
    // only ID 3 is kept.
    EXPECT_EQ(ids("select ID from being where Name like 'B*%' order by ID"), QStringList({ "3" }));
    // '[' becomes '[[]', so the brackets are literal and only ID 7 matches.
    EXPECT_EQ(ids("select ID from being where Name like '%[b]' order by ID"), QStringList({ "7" }));
    // The same replace calls wrap a parameter, so the value bound at run time gets the same
    // conversion and keeps only ID 2.
    EXPECT_EQ(
        ids("select ID from being where Name like :p order by ID", { { "p", "b%" } }), QStringList({ "2" }));
    EXPECT_EQ(ids("select ID from being where Name like 'b' || '%' order by ID"), QStringList({ "2" }));
}

TEST_F(TranslatedMeaning, ABlankTextComparisonFindsNullToo)
{
    // The empty double-quoted text becomes (Name = '' OR Name IS NULL), keeping the blank ID 5 and
    // the null ID 6.
    EXPECT_EQ(ids("select ID from being where Name = \"\" order by ID"), QStringList({ "5", "6" }));
    // The assignment itself is not rewritten, so row 1 gets a blank name and now also matches the
    // blank comparison.
    db.exec(SqlDialect::translate("Update being set Name = '' where ID = 1").sql);
    EXPECT_EQ(ids("select ID from being where Name = '' order by ID"), QStringList({ "1", "5", "6" }));
}

TEST_F(TranslatedMeaning, ReadsAnExportImageFromItsFile)
{
    QTemporaryDir folder;
    const QString image = folder.filePath("being.db");
    {
        // A separate connection writes the file: attaching a path creates the file, and the
        // destructor closes the connection at the end of the block, before the query reads it.
        Database exportFile;
        exportFile.exec(QStringLiteral("ATTACH DATABASE '%1' AS image").arg(image));
        // The table must be named as bareTableName gives for being.db, since the translation reads
        // attached1."being".
        exportFile.exec("CREATE TABLE image.being (ID INTEGER, PlayerID INTEGER)");
        exportFile.exec("INSERT INTO image.being VALUES (2, 0), (4, 0)");
    }
    const QString sql = QStringLiteral("select being.Name from being, \"%1\" as bng where being.ID = bng.ID "
                                       "order by being.ID")
                            .arg(image);
    // The file holds IDs 2 and 4, so the join keeps the names of those two rows.
    EXPECT_EQ(db.column(SqlDialect::translate(sql)), QStringList({ "bobcat", "B_b" }));
}

} // namespace
