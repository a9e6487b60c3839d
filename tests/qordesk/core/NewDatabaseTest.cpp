/*
 * Checks how NewDatabase builds a game database from the shipped schema and starter data, and how
 * it treats a file already at the database path. Each test starts from a fresh temporary program
 * folder whose "db" subfolder does not exist, with schema.json and starter.json loaded from the
 * shipped content folder. The tests call ensure, ensureShipped or create, then read the result
 * back through TDatabase and TTable. The outcomes are Created, Existing and Refused; a Refused
 * result carries a message naming the path or the problem. After a refusal, any file already there
 * must keep its exact bytes, and no other file may be left beside it. The last tests build an
 * older database with narrower class-name keys and check that ensure widens it and repairs the cut
 * names.
 */
#include "qordesk/core/data/NewDatabase.h"

#include "platform/db/TDatabase.h"
#include "platform/db/TField.h"
#include "platform/db/TTable.h"
#include "qordesk/core/data/SchemaFile.h"
#include "qordesk/core/data/StarterData.h"
#include "qordesk/core/data/StarterRules.h"

#include "TestFolders.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The fixture and the tests read schema.json and starter.json from this folder; ensureShipped
// takes the folder itself, while ensure and create take the SchemaFile and StarterData already
// loaded from it.
QString shippedSchemaFolder()
{
    return TestFolders::contentFile("schema");
}

// A temporary program folder; the database goes to its "db" folder, which does not exist yet.
class NewDatabaseTest : public ::testing::Test
{
protected:
    // A fatal ASSERT in SetUp skips the test body, so a missing temporary folder or an unreadable
    // shipped file is reported here rather than as a puzzling database failure.
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        ASSERT_TRUE(schema.load(QDir(shippedSchemaFolder()).filePath("schema.json")));
        ASSERT_TRUE(starter.load(QDir(shippedSchemaFolder()).filePath("starter.json")));
    }

    // The "db" folder is never made by the fixture, so create and ensure must make it themselves
    // before writing the file.
    QString fileName() const { return folder.filePath("db/game.db"); }

    QByteArray contents() const
    {
        QFile file(fileName());
        // A missing or unreadable file gives an empty array, so an empty expected content cannot
        // by itself tell an empty file from an absent one; the tests add filesInDb for that.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    void writeFile(const QByteArray &bytes)
    {
        // mkpath comes first because QFile cannot open a file in a folder that does not exist;
        // opening WriteOnly truncates earlier content, so the loop in
        // FileThatIsNoDatabaseIsLeftAsItIs can reuse the same path.
        QDir().mkpath(folder.filePath("db"));
        QFile file(fileName());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // The values of one field over a table's rows, in key order.
    QVariantList column(TDatabase &database, const QString &table, const QString &field)
    {
        // A new TTable on each call, so every read starts at the first row and does not move the
        // cursor of any other table open on the same database.
        TTable rows;
        rows.SetDatabase(&database);
        rows.SetTableName(table);
        rows.Open();
        QVariantList values;
        for (rows.First(); !rows.Eof(); rows.Next())
            values.append(rows.FieldByName(field)->Value());
        return values;
    }

    // Only the database file itself is left in the folder (no file of the unfinished creation).
    QStringList filesInDb() const
    {
        // Hidden is in the filter so that a dot-named leftover such as ".game.db.creating" would
        // be listed; without it such a file would escape every check.
        return QDir(folder.filePath("db")).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    // QTemporaryDir removes the folder and all it holds when the fixture is destroyed, so no test
    // sees another test's database.
    QTemporaryDir folder;
    SchemaFile schema;
    StarterData starter;
};

} // namespace

TEST_F(NewDatabaseTest, CreatesEveryTableWithTheStarterRows)
{
    // ensureShipped parses the schema from the folder itself, so this goes through the same
    // loading path as the program rather than the fixture's parsed copy.
    const NewDatabase::Result result = NewDatabase::ensureShipped(fileName(), shippedSchemaFolder());
    ASSERT_EQ(result.outcome, NewDatabase::Outcome::Created) << result.message.toStdString();
    // Exactly one name proves that the creation left no working file beside the database.
    EXPECT_EQ(filesInDb(), QStringList { "game.db" });

    TDatabase database;
    database.SetFileName(fileName());
    database.Open();
    // An empty list from missingFromSchema means every table and field the schema names is
    // present; the next check adds that there are no extra tables either.
    EXPECT_EQ(NewDatabase::missingFromSchema(database, schema), QStringList());
    EXPECT_EQ(database.TableNames().size(), schema.tables().size());

    // Each table reads back as the schema describes it: fields with type and size, and indexes.
    for (const TableDescription &expected : schema.tables()) {
        SCOPED_TRACE(expected.Name.toStdString());
        // Fields and indexes are compared by position, so the stored order must follow the
        // schema's order, not only hold the same names.
        const TableDescription stored = database.ReadTableDescription(expected.Name);
        EXPECT_EQ(stored.Name, expected.Name);
        ASSERT_EQ(stored.Fields.size(), expected.Fields.size());
        for (int i = 0; i < expected.Fields.size(); ++i) {
            EXPECT_EQ(stored.Fields[i].Name, expected.Fields[i].Name);
            EXPECT_EQ(stored.Fields[i].DataType, expected.Fields[i].DataType)
                << expected.Fields[i].Name.toStdString();
            EXPECT_EQ(stored.Fields[i].Size, expected.Fields[i].Size)
                << expected.Fields[i].Name.toStdString();
        }
        ASSERT_EQ(stored.Indexes.size(), expected.Indexes.size());
        for (int i = 0; i < expected.Indexes.size(); ++i) {
            EXPECT_EQ(stored.Indexes[i].Name, expected.Indexes[i].Name);
            EXPECT_EQ(stored.Indexes[i].Fields, expected.Indexes[i].Fields);
            EXPECT_EQ(stored.Indexes[i].Options, expected.Indexes[i].Options)
                << expected.Indexes[i].Name.toStdString();
        }
    }

    // The starter data gives config exactly one row, with 100000 as idBeing, "Core" as the default
    // source and networking off, and sources exactly one row.
    EXPECT_EQ(column(database, "config", "idBeing"), QVariantList { 100000 });
    EXPECT_EQ(column(database, "config", "DefaultSource"), QVariantList { "Core" });
    EXPECT_EQ(column(database, "config", "Netwrk_Active"), QVariantList { false });
    EXPECT_EQ(column(database, "sources", "Source"), QVariantList { "Core" });
    // The starter rows and the starter rules beside the schema, every row of them.
    StarterData shipped = starter;
    ASSERT_EQ(StarterRules::addTo(shipped, StarterRules::folderBeside(shippedSchemaFolder())), QString());
    // Only the row count per table is compared, read through each table's first listed field; the
    // stored values themselves are not checked here.
    for (const StarterTable &rows : shipped.tables())
        EXPECT_EQ(column(database, rows.Name, rows.Fields.first()).size(), rows.Rows.size())
            << rows.Name.toStdString();
}

TEST_F(NewDatabaseTest, ExistingDatabaseKeepsItsRows)
{
    // On a path with no file, ensure creates the database, giving the starting state for the rest
    // of the test.
    ASSERT_EQ(NewDatabase::ensure(fileName(), schema, starter).outcome, NewDatabase::Outcome::Created);
    {
        TDatabase database;
        database.SetFileName(fileName());
        TTable sources;
        sources.SetDatabase(&database);
        // The ".DB" ending names the same table as the bare "sources", as the read-back further
        // down shows.
        sources.SetTableName("sources.DB");
        sources.Open();
        sources.Append();
        sources.FieldByName("Source")->SetValue("Homebrew");
        sources.Post();
    }

    // On a valid database ensure answers Existing and adds no starter rows again: the read-back
    // still holds one "Core" and the added row.
    const NewDatabase::Result again = NewDatabase::ensure(fileName(), schema, starter);
    EXPECT_EQ(again.outcome, NewDatabase::Outcome::Existing) << again.message.toStdString();
    // create refuses any path that already holds a file, even a valid database, so it only ever
    // builds on an empty path.
    EXPECT_EQ(NewDatabase::create(fileName(), schema, starter).outcome, NewDatabase::Outcome::Refused);

    TDatabase database;
    database.SetFileName(fileName());
    database.Open();
    // "Homebrew" comes after "Core" in the key order of the Source field.
    EXPECT_EQ(column(database, "sources", "Source"), QVariantList({ "Core", "Homebrew" }));
}

TEST_F(NewDatabaseTest, FileThatIsNoDatabaseIsLeftAsItIs)
{
    // Two cases: a text file in name=value form and an empty file. An empty file counts as a file
    // at the path, not as no database, and is refused too.
    for (const QByteArray &bytes : { QByteArray("name=value\r\n"), QByteArray() }) {
        writeFile(bytes);
        const NewDatabase::Result result = NewDatabase::ensure(fileName(), schema, starter);
        EXPECT_EQ(result.outcome, NewDatabase::Outcome::Refused);
        EXPECT_TRUE(result.message.contains("is not a game database")) << result.message.toStdString();
        EXPECT_TRUE(result.message.contains(fileName()));
        // The bytes on disk must equal what was written, so ensure decides by reading only and
        // never starts a creation over the file.
        EXPECT_EQ(contents(), bytes);
        EXPECT_EQ(filesInDb(), QStringList { "game.db" });
    }
}

TEST_F(NewDatabaseTest, DatabaseLackingTablesOrFieldsIsNamedAndNotChanged)
{
    {
        // The hand-made database has one table, "being", with only an ID field and one row, so it
        // lacks both fields and tables the schema asks for.
        TDatabase database;
        database.SetFileName(fileName());
        QDir().mkpath(folder.filePath("db"));
        database.Open();
        database.CreateTable(TableDescription { "being", { { "ID", TFieldType::ftInteger } }, {}, {} });
        TTable being;
        being.SetDatabase(&database);
        being.SetTableName("being");
        being.Open();
        being.Append();
        being.FieldByName("ID")->SetValue(7);
        being.Post();
    }

    // A database holding some of the schema but not all is refused, with each missing table and
    // each missing field of a present table named in the message.
    const NewDatabase::Result result = NewDatabase::ensure(fileName(), schema, starter);
    ASSERT_EQ(result.outcome, NewDatabase::Outcome::Refused);
    EXPECT_TRUE(result.message.contains("does not fit this program")) << result.message.toStdString();
    EXPECT_TRUE(result.message.contains("The table \"being\" has no field \"Name\"."));
    EXPECT_TRUE(result.message.contains("The table \"race\" is missing."));

    TDatabase database;
    database.SetFileName(fileName());
    database.Open();
    // Nothing was added: still one table, and its row with ID 7 is intact.
    EXPECT_EQ(database.TableNames(), QStringList { "being" });
    EXPECT_EQ(column(database, "being", "ID"), QVariantList { 7 });
}

// A creation that fails part way leaves neither a database nor its unfinished file behind.
TEST_F(NewDatabaseTest, FailedCreationLeavesNothing)
{
    // Two "Core" rows in "sources" give the same key twice, which the creation cannot store, so it
    // fails after it has begun.
    StarterData duplicateKey;
    ASSERT_TRUE(duplicateKey.parse(
        R"({"format": "veldrakon-starter", "version": 1, "tables": [
            {"name": "sources", "fields": ["Source"], "rows": [["Core"], ["Core"]]}]})"));
    const NewDatabase::Result result = NewDatabase::create(fileName(), schema, duplicateKey);
    EXPECT_EQ(result.outcome, NewDatabase::Outcome::Refused);
    EXPECT_TRUE(result.message.contains("could not be created")) << result.message.toStdString();
    // Neither the database nor the working file of the failed creation may exist; filesInDb also
    // counts hidden files.
    EXPECT_FALSE(QFile::exists(fileName()));
    EXPECT_EQ(filesInDb(), QStringList());

    // A starter field the schema does not have is refused with the table and field named, again
    // leaving no file.
    StarterData unknownField;
    ASSERT_TRUE(unknownField.parse(
        R"({"format": "veldrakon-starter", "version": 1, "tables": [
            {"name": "sources", "fields": ["Colour"], "rows": [["red"]]}]})"));
    const NewDatabase::Result misfit = NewDatabase::create(fileName(), schema, unknownField);
    EXPECT_EQ(misfit.outcome, NewDatabase::Outcome::Refused);
    EXPECT_TRUE(misfit.message.contains("table \"sources\" has no field \"Colour\""))
        << misfit.message.toStdString();
    EXPECT_FALSE(QFile::exists(fileName()));
}

TEST_F(NewDatabaseTest, MalformedSchemaCreatesNothing)
{
    // A schema folder holding only schema.json, whose one field uses a type name the schema format
    // does not know.
    QTemporaryDir schemaFolder;
    QFile bad(schemaFolder.filePath("schema.json"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write(
        R"({"format": "veldrakon-schema", "version": 1, "tables": [{"name": "race", "fields": [["ID", "int"]]}]})");
    bad.close();
    // The schema is refused while being parsed, so no database file is started.
    const NewDatabase::Result result = NewDatabase::ensureShipped(fileName(), schemaFolder.path());
    EXPECT_EQ(result.outcome, NewDatabase::Outcome::Refused);
    EXPECT_TRUE(result.message.contains("table \"race\", field \"ID\": unknown type \"int\""))
        << result.message.toStdString();
    EXPECT_FALSE(QFile::exists(fileName()));
}

// A creation cut short (the program killed while it ran) leaves its unfinished file, never the database;
// the next start builds the database afresh.
TEST_F(NewDatabaseTest, UnfinishedCreationIsReplaced)
{
    QDir().mkpath(folder.filePath("db"));
    // The working file of a creation is named after the database with a leading dot and a
    // ".creating" ending; here it holds text that is no database.
    QFile unfinished(folder.filePath("db/.game.db.creating"));
    ASSERT_TRUE(unfinished.open(QIODevice::WriteOnly));
    unfinished.write("half a database");
    unfinished.close();

    // The leftover is not refused: the database is created afresh and only game.db remains, so the
    // leftover does not survive.
    const NewDatabase::Result result = NewDatabase::ensure(fileName(), schema, starter);
    EXPECT_EQ(result.outcome, NewDatabase::Outcome::Created) << result.message.toStdString();
    EXPECT_EQ(filesInDb(), QStringList { "game.db" });
    // A second ensure finds the finished database and answers Existing.
    EXPECT_EQ(NewDatabase::ensure(fileName(), schema, starter).outcome, NewDatabase::Outcome::Existing);
}

namespace {

// Where a class name is a key: each keeps the whole name, whatever its length.
struct ClassNameField
{
    // Each entry pairs a table with its class-name field; the spelling is passed to FieldByName as
    // written, so "class_feats" uses "Class_id".
    const char *table;
    const char *field;
    const char *keyField; // a key the table needs filled, or null
};
const ClassNameField classNameFields[] = {
    { "class_features", "Class_ID", "ID" },
    { "class_feats", "Class_id", nullptr },
    { "class_skills", "Class_ID", nullptr },
    { "class_spells", "Class_ID", nullptr },
    { "spell_classes", "Class_ID", nullptr },
    { "spell_class_memo", "Class_ID", nullptr },
    { "creat_spell_class", "Class_ID", nullptr },
    { "spells_known", "Class_ID", nullptr },
    { "spell_use", "Class_ID", "Use_ID" },
};

// Sets each given field on a new row and posts it; QVariantMap iterates its keys in sorted order,
// so fields are set alphabetically, and fields not in the map keep what the table gives a new row.
void appendRow(TDatabase &database, const QString &table, const QVariantMap &values)
{
    TTable rows;
    rows.SetDatabase(&database);
    rows.SetTableName(table);
    rows.Open();
    rows.Append();
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        rows.FieldByName(it.key())->SetValue(it.value());
    rows.Post();
}

// The shipped schema as an older build had it: the given fields narrower.
SchemaFile narrowedSchema(const QList<std::pair<QString, int>> &widths)
{
    // The shipped schema text is edited rather than a second schema kept, so the older schema
    // differs from the current one only in the named widths.
    QFile file(QDir(shippedSchemaFolder()).filePath("schema.json"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    QString text = QString::fromUtf8(file.readAll());
    for (const auto &[table, width] : widths) {
        // The search starts at the table's "name" entry and finds the next ["Class_ID", "text",
        // 50], ignoring case; for example {"class_skills", 10} turns that table's triple into
        // ["Class_ID", "text", 10].
        const qsizetype at = text.indexOf(QStringLiteral("\"name\": \"%1\"").arg(table));
        EXPECT_GE(at, 0) << table.toStdString();
        const QString wide = QStringLiteral("\"Class_ID\", \"text\", 50]");
        const qsizetype field = text.indexOf(wide, at, Qt::CaseInsensitive);
        text.replace(field, wide.size(), QStringLiteral("\"Class_ID\", \"text\", %1]").arg(width));
    }
    SchemaFile older;
    // EXPECT rather than ASSERT because gtest's fatal assertions can only be used in functions
    // returning void; a parse failure is still reported.
    EXPECT_TRUE(older.parse(text.toUtf8())) << older.errorString().toStdString();
    return older;
}

} // namespace

TEST_F(NewDatabaseTest, ClassNamesAreKeptWholeWhereTheyAreKeys)
{
    // 34 characters, longer than the old widths of 10 and 15, so any cut would show in the
    // read-back.
    const QString name = QStringLiteral("Dwarven Defender of the Deep Halls");
    ASSERT_EQ(NewDatabase::create(fileName(), schema, starter).outcome, NewDatabase::Outcome::Created);
    TDatabase database;
    database.SetFileName(fileName());
    database.Open();
    for (const ClassNameField &key : classNameFields) {
        SCOPED_TRACE(key.table);
        QVariantMap values { { key.field, name } };
        // Tables that need another key filled get 1 in it, so the row can be posted with the class
        // name as its only other value.
        if (key.keyField)
            values.insert(key.keyField, 1);
        appendRow(database, key.table, values);
        // Each table is empty after create, so the column holds only the name just posted.
        EXPECT_EQ(column(database, key.table, key.field), QVariantList { name });
    }
}

// A database of an older build, whose class keys held 10 or 15 characters, opens with the schema's widths
// and every row; the names it had cut are whole again where only one class begins with them.
TEST_F(NewDatabaseTest, OlderDatabaseIsWidenedAndItsCutClassNamesMadeWhole)
{
    // class_skills keys are cut to 10 characters and class_features keys to 15; the other tables
    // keep the shipped width.
    const SchemaFile older = narrowedSchema({ { "class_skills", 10 }, { "class_features", 15 } });
    ASSERT_EQ(NewDatabase::create(fileName(), older, starter).outcome, NewDatabase::Outcome::Created);
    {
        TDatabase database;
        database.SetFileName(fileName());
        database.Open();
        // "Shadowdancer" and "Shadowdancers" share their first 10 letters "Shadowdanc", so that
        // cut key matches two classes.
        for (const char *name : { "Arcane Archer", "Dwarven Defender", "Shadowdancer", "Shadowdancers" })
            appendRow(database, "classes", { { "name", name } });
        // Posted through the narrower fields, the names are cut as the older build cut them.
        for (const char *name : { "Arcane Archer", "Fighter", "Shadowdancer" })
            appendRow(database, "class_skills", { { "Class_ID", name }, { "skill_id", 3 } });
        appendRow(
            database, "class_features", { { "ID", 1 }, { "Class_ID", "Dwarven Defender" }, { "Level", 2 } });
        ASSERT_EQ(column(database, "class_skills", "Class_ID"),
            QVariantList({ "Arcane Arc", "Fighter", "Shadowdanc" }));
    }

    // ensure widens the older database to the schema's widths and answers Existing rather than
    // refusing it as unfit.
    const NewDatabase::Result opened = NewDatabase::ensure(fileName(), schema, starter);
    ASSERT_EQ(opened.outcome, NewDatabase::Outcome::Existing) << opened.message.toStdString();

    TDatabase database;
    database.SetFileName(fileName());
    database.Open();
    for (const char *table : { "class_skills", "class_features" }) {
        SCOPED_TRACE(table);
        const TableDescription stored = database.ReadTableDescription(table);
        const TableDescription *expected = schema.findTable(table);
        // After widening, the key width and each index's field list must match the current schema.
        EXPECT_EQ(stored.findField("Class_ID")->Size, 50);
        ASSERT_EQ(stored.Indexes.size(), expected->Indexes.size());
        for (int i = 0; i < expected->Indexes.size(); ++i)
            EXPECT_EQ(stored.Indexes[i].Fields, expected->Indexes[i].Fields);
    }
    // Two classes begin with "Shadowdanc": that row cannot be told and stays as it was.
    EXPECT_EQ(column(database, "class_skills", "Class_ID"),
        QVariantList({ "Arcane Archer", "Fighter", "Shadowdanc" }));
    // The widening neither loses nor duplicates rows: three rows, each with skill_id 3.
    EXPECT_EQ(column(database, "class_skills", "skill_id"), QVariantList({ 3, 3, 3 }));
    // "Dwarven Defender" is 16 characters and was stored as "Dwarven Defende"; only one class
    // begins with that, so the whole name comes back.
    EXPECT_EQ(column(database, "class_features", "Class_ID"), QVariantList { "Dwarven Defender" });
    EXPECT_EQ(column(database, "class_features", "Level"), QVariantList { 2 });
    // The widened database opens as Existing again.
    EXPECT_EQ(NewDatabase::ensure(fileName(), schema, starter).outcome, NewDatabase::Outcome::Existing);
}
