/*
 * Round-trips campaign data through exchange packages. PackageWriter writes the rows of a list of
 * selections from a source database into a zip archive. PackageReader opens and checks an archive
 * against a target database by unpacking it into an import folder, and PackageMerge writes an
 * opened package into the target. Each test's fixture holds a source with the shipped starter
 * campaign and an empty target of the same schema, both in a temporary directory. Results are
 * compared as sorted text dumps of tables, and some tests build archives by hand with sqlite3 and
 * libzip to check that bad entries are refused before anything is merged.
 */
#include "qordesk/campaign/ExportSelections.h"
#include "qordesk/campaign/NoteText.h"
#include "qordesk/campaign/PackageMerge.h"
#include "qordesk/campaign/PackageReader.h"
#include "qordesk/campaign/PackageTables.h"
#include "qordesk/campaign/PackageWriter.h"
#include "qordesk/core/data/NewDatabase.h"
#include "qordesk/core/data/RecordIdCounters.h"
#include "qordesk/core/data/SchemaFile.h"

#include "platform/db/SqlDialect.h"
#include "platform/db/SqliteStatement.h"
#include "platform/db/TDatabase.h"
#include "platform/db/TTable.h"

#include "TestFolders.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <sqlite3.h>
#include <zip.h>

namespace {

// The shipped schema lives under content/schema in the source tree.
QString schemaFolder()
{
    return QDir(TestFolders::sourceFolder()).filePath(QStringLiteral("content/schema"));
}

// A database with the shipped schema and starter campaign (its sample adventure among it).
void openStarter(TDatabase &database, const QString &file)
{
    // Only a refusal stops the test; any other outcome leaves a file that can be opened.
    const NewDatabase::Result made = NewDatabase::ensureShipped(file, schemaFolder());
    ASSERT_NE(made.outcome, NewDatabase::Outcome::Refused) << made.message.toStdString();
    database.SetFileName(file);
    database.Open();
}

// A database with the shipped schema and no rows.
void openEmpty(TDatabase &database, const QString &file)
{
    // Creates every table of schema.json, so the target has the source's tables but no rows.
    SchemaFile schema;
    ASSERT_TRUE(schema.load(QDir(schemaFolder()).filePath(QStringLiteral("schema.json"))));
    database.SetFileName(file);
    database.Open();
    for (const TableDescription &table : schema.tables())
        database.CreateTable(table);
}

// Every row of a table (or of the rows a selection takes) as text, sorted: equal dumps, equal records.
QStringList dump(TDatabase &database, const QString &table, const QString &field = {}, const QVariantList &values = {})
{
    // With a field but no values, returns no rows at once instead of building an empty IN list.
    // Otherwise one ? is added per value and bound in order; for example, two values give IN
    // (?,?).
    QString sql = QStringLiteral("SELECT * FROM %1").arg(SqlDialect::quoteIdentifier(table));
    if (!field.isEmpty()) {
        if (values.isEmpty())
            return {};
        sql += QStringLiteral(" WHERE %1 IN (%2)")
                   .arg(SqlDialect::quoteIdentifier(field), QStringList(values.size(), QStringLiteral("?")).join(u','));
    }
    SqliteStatement statement(database.handle(), sql);
    statement.bindAll(values);
    QStringList rows;
    while (statement.step()) {
        QStringList cells;
        for (int c = 0; c < statement.columnCount(); ++c)
            cells.append(statement.column(c, TFieldType::ftUnknown).toString());
        // Cells are joined into one string per row and the rows are sorted, so tables holding the
        // same rows compare equal in any order.
        rows.append(cells.join(u'\x1f'));
    }
    rows.sort();
    return rows;
}

qint64 count(TDatabase &database, const QString &table)
{
    SqliteStatement statement(
        database.handle(), QStringLiteral("SELECT count(*) FROM %1").arg(SqlDialect::quoteIdentifier(table)));
    // -1 when the count query yields no row.
    return statement.step() ? statement.columnInt64(0) : -1;
}

QVariant firstAdventure(TDatabase &database)
{
    // Picks the adventure with the most creatures, ignoring IDs of 0 or below; returns an invalid
    // QVariant when no creature has one.
    SqliteStatement statement(database.handle(),
        QStringLiteral("SELECT Id_adventure, count(*) FROM being WHERE Id_adventure > 0 GROUP BY Id_adventure "
                       "ORDER BY 2 DESC LIMIT 1"));
    return statement.step() ? QVariant(statement.columnInt64(0)) : QVariant();
}

// Runs SQL on a new database file.
void makeEntry(const QString &path, const char *sql)
{
    // Removes any old file so that sqlite3_open creates it afresh; sqlite3_exec runs every
    // statement in sql. A failed ASSERT returns only from this helper, so callers check
    // HasFatalFailure.
    QFile::remove(path);
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

// Writes an archive of (entry name, file contents) pairs, names taken as they stand.
void makeArchive(const QString &archive, const QList<QPair<QString, QByteArray>> &entries)
{
    QFile::remove(archive);
    int error = 0;
    zip_t *zip = zip_open(QFile::encodeName(archive).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(zip, nullptr);
    for (const auto &[name, bytes] : entries) {
        // With freep set to 1, libzip takes ownership of the copy and frees it itself, so the
        // buffer is not tied to the loop's QByteArray.
        void *copy = malloc(size_t(bytes.size()));
        memcpy(copy, bytes.constData(), size_t(bytes.size()));
        zip_source_t *source = zip_source_buffer(zip, copy, zip_uint64_t(bytes.size()), 1);
        // Names go in unchanged, so entries such as ../maps.db or /tmp/being.db can be built.
        ASSERT_GE(zip_file_add(zip, name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8), 0);
    }
    ASSERT_EQ(zip_close(zip), 0);
}

// A maps entry of one map whose picture holds these bytes.
void makeMapsEntry(const QString &path, const QByteArray &picture)
{
    makeEntry(path, "CREATE TABLE maps (Map_ID INTEGER, Adv_ID INTEGER, map TEXT, Bitmap BLOB, "
                    "PRIMARY KEY (Map_ID));");
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
    sqlite3_stmt *insert = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "INSERT INTO maps VALUES (1, 1, 'Cellar', ?1)", -1, &insert, nullptr), SQLITE_OK);
    // SQLITE_TRANSIENT makes SQLite copy the bytes before the statement runs.
    sqlite3_bind_blob(insert, 1, picture.constData(), int(picture.size()), SQLITE_TRANSIENT);
    EXPECT_EQ(sqlite3_step(insert), SQLITE_DONE);
    sqlite3_finalize(insert);
    sqlite3_close(db);
}

QByteArray pngOf(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // PNG bytes of an image, for pictures that must decode.
    image.save(&buffer, "PNG");
    return bytes;
}

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    // Empty when the file cannot be read; callers that need the bytes assert that they are not
    // empty.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class ExchangePackageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Source is the starter campaign and target the empty schema; the chosen adventure must
        // exist for any test to run.
        openStarter(source, dir.filePath(QStringLiteral("source.db")));
        openEmpty(target, dir.filePath(QStringLiteral("target.db")));
        adventure = firstAdventure(source);
        ASSERT_TRUE(adventure.isValid());
        exportFolder = dir.filePath(QStringLiteral("export"));
        importFolder = dir.filePath(QStringLiteral("import"));
        archive = dir.filePath(QStringLiteral("qor_export.zip"));
    }

    // Exports the adventure from the source and imports the package into the target.
    void moveAdventure()
    {
        // Write, open and merge in turn, each asserted; callers wrap this in
        // ASSERT_NO_FATAL_FAILURE because a failed assert returns only from here.
        ASSERT_TRUE(PackageWriter::write(source, ExportSelections::adventure(source, adventure), exportFolder, archive).ok);
        PackageReader package;
        ASSERT_TRUE(package.open(archive, importFolder, target).ok);
        ASSERT_TRUE(PackageMerge::merge(target, package).ok);
    }

    // Declared first, so it is destroyed last, after both databases have closed.
    QTemporaryDir dir;
    TDatabase source;
    TDatabase target;
    QVariant adventure;
    QString exportFolder, importFolder, archive;
};

TEST_F(ExchangePackageTest, AdventureComesBackEqualRecordByRecordAndASecondImportChangesNothing)
{
    const QList<PackageSelection> selections = ExportSelections::adventure(source, adventure);
    const SysResult written = PackageWriter::write(source, selections, exportFolder, archive);
    ASSERT_TRUE(written.ok) << written.message.toStdString();

    // A table a window shows, open before the import.
    TTable shown;
    shown.SetDatabase(&target);
    shown.SetTableName(QStringLiteral("adventure"));
    shown.Open();
    ASSERT_EQ(shown.RecordCount(), 0);

    PackageReader package;
    const SysResult opened = package.open(archive, importFolder, target);
    ASSERT_TRUE(opened.ok) << opened.message.toStdString();
    const SysResult merged = PackageMerge::merge(target, package);
    ASSERT_TRUE(merged.ok) << merged.message.toStdString();
    EXPECT_EQ(shown.RecordCount(), 1);

    EXPECT_GT(count(target, QStringLiteral("being")), 0);
    EXPECT_EQ(count(target, QStringLiteral("adventure")), 1);
    // Each selected table in the target must equal exactly the source rows that the selection
    // took.
    for (const PackageSelection &selection : selections)
        EXPECT_EQ(dump(target, selection.table), dump(source, selection.table, selection.field, selection.values))
            << selection.table.toStdString();

    // Second import of the same archive: for tables without an owner field, every row must already
    // exist and be counted as replacing, and the merge must leave each table's dump unchanged.
    QHash<QString, QStringList> before;
    for (const QString &table : target.TableNames())
        before.insert(table, dump(target, table));
    PackageReader again;
    ASSERT_TRUE(again.open(archive, importFolder, target).ok);
    for (const PackageEntry &entry : again.entries()) {
        if (entry.ownerField.isEmpty()) {
            EXPECT_EQ(entry.replaces, entry.rows) << entry.table.toStdString();
        }
    }
    ASSERT_TRUE(PackageMerge::merge(target, again).ok);
    for (const QString &table : target.TableNames())
        EXPECT_EQ(dump(target, table), before.value(table)) << table.toStdString();
}

// The encyclopaedia entries the adventure's notes link to go with it, with their parents, and the links
// lead to them in the importing database; the rest of the encyclopaedia stays behind.
TEST_F(ExchangePackageTest, TheEncyclopaediaEntriesTheNotesLinkToGoWithTheAdventure)
{
    // ID and Note of the Knowledge rows of an adventure; note.at(1) is the Note text.
    const auto notesOf = [](TDatabase &database, const QVariant &adventureId) {
        return PackageWriter::rowValues(database, { QStringLiteral("Knowledge"), QStringLiteral("Adventure"), { adventureId } },
            { QStringLiteral("ID"), QStringLiteral("Note") });
    };
    QList<int> linked;
    for (const QVariantList &note : notesOf(source, adventure))
        linked += NoteText::EncyclopaediaLinks(note.at(1).toString());
    ASSERT_FALSE(linked.isEmpty()) << "the starter adventure's notes link to the encyclopaedia";
    {
        // Entry 9001 belongs to no adventure and no note links to it, so it must stay in the
        // source only.
        SqliteStatement unlinked(source.handle(),
            QStringLiteral("INSERT INTO Knowledge (ID, Entry, Adventure, Parent, \"Order\") VALUES (9001, 'Unlinked', -1, 0, 99)"));
        unlinked.step();
    }

    ASSERT_NO_FATAL_FAILURE(moveAdventure());

    const QStringList fields { QStringLiteral("ID"), QStringLiteral("Entry"), QStringLiteral("Parent"), QStringLiteral("Adventure") };
    for (const int id : linked) {
        const QVariantList key { id };
        const QList<QVariantList> there = PackageWriter::rowValues(target, { QStringLiteral("Knowledge"), QStringLiteral("ID"), key }, fields);
        ASSERT_EQ(there.size(), 1) << "entry " << id;
        EXPECT_EQ(there, PackageWriter::rowValues(source, { QStringLiteral("Knowledge"), QStringLiteral("ID"), key }, fields));
        // Its parents up to the top came too, so the entry stands in the tree.
        for (QVariant parent = there.first().at(2); parent.toLongLong() > 0;) {
            const QList<QVariantList> up = PackageWriter::rowValues(
                target, { QStringLiteral("Knowledge"), QStringLiteral("ID"), { parent } }, fields);
            ASSERT_EQ(up.size(), 1) << "parent " << parent.toLongLong() << " of " << id;
            parent = up.first().at(2);
        }
    }
    QList<int> stillLinked;
    for (const QVariantList &note : notesOf(target, adventure))
        stillLinked += NoteText::EncyclopaediaLinks(note.at(1).toString());
    // The imported notes carry the same link IDs; entries keep their IDs, so the links still lead
    // to them.
    EXPECT_EQ(stillLinked, linked);

    EXPECT_TRUE(PackageWriter::rowValues(target, { QStringLiteral("Knowledge"), QStringLiteral("ID"), { 9001 } }, fields).isEmpty())
        << "only the linked entries and their parents";
}

// An entry the export takes brings the entries it holds and those that link to it, each with its own parents
// and holdings; an entry neither held nor linking stays behind.
TEST_F(ExchangePackageTest, TheEntriesAnExportedEntryHoldsAndThoseLinkingToItGoWithIt)
{
    QList<int> linked;
    for (const QVariantList &note : PackageWriter::rowValues(source,
             { QStringLiteral("Knowledge"), QStringLiteral("Adventure"), { adventure } }, { QStringLiteral("Note") }))
        linked += NoteText::EncyclopaediaLinks(note.at(0).toString());
    ASSERT_FALSE(linked.isEmpty());
    // The first linked entry is the one under test; linkBack is a note link to it.
    const int exported = linked.first();
    const QString linkBack = NoteText::LinkText(QStringLiteral("the village"), exported, -1);
    struct Entry
    {
        int id;
        const char *name;
        int parent;
        QString note;
        bool travels;
    };
    // Trace: 9101 is held by the exported entry and links back to it; 9102 is held by 9101; 9104
    // links back and 9103 is its parent; 9105 has no tie and must not travel.
    const Entry entries[] = {
        { 9101, "Miller Tobin", exported, QStringLiteral("Lives in ") + linkBack, true }, // held, links back
        { 9102, "Tobin's mill", 9101, QString(), true },                                   // held by a held entry
        { 9103, "Travellers' tales", 0, QString(), true },                                 // parent of a linking entry
        { 9104, "A village tale", 9103, QStringLiteral("Told of ") + linkBack, true }, // links to it
        { 9105, "Far kingdoms", 0, QStringLiteral("Nothing about it"), false },
    };
    for (const Entry &entry : entries) {
        SqliteStatement insert(source.handle(),
            QStringLiteral("INSERT INTO Knowledge (ID, Entry, Adventure, Parent, \"Order\", Note) VALUES (?1, ?2, -1, ?3, 0, ?4)"));
        insert.bindAll({ entry.id, QString::fromUtf8(entry.name), entry.parent, entry.note });
        insert.step();
    }

    ASSERT_NO_FATAL_FAILURE(moveAdventure());

    const QString knowledge = QStringLiteral("Knowledge");
    const QString id = QStringLiteral("ID");
    // An entry that travels has the same row in both databases; one that stays behind has none in
    // the target.
    for (const Entry &entry : entries)
        EXPECT_EQ(dump(target, knowledge, id, { entry.id }),
            entry.travels ? dump(source, knowledge, id, { entry.id }) : QStringList()) << entry.name;
}

TEST_F(ExchangePackageTest, KeylessDetailsReplaceTheirCreaturesRowsAsAWhole)
{
    // The adventure's first creature, exported on its own with its details.
    const QVariantList one { PackageWriter::columnValues(
        source, { QStringLiteral("being"), QStringLiteral("Id_adventure"), { adventure } }, QStringLiteral("ID")).first() };
    ASSERT_TRUE(PackageWriter::write(source, ExportSelections::creatures(source, one), exportFolder, archive).ok);
    // A feat the package does not know goes; feats of another creature stay.
    {
        // Adds a feat row for that creature that the package lacks, and a row for creature -5.
        // After the merge, the creature's feats equal the source's, so the stray row is gone,
        // while -5 keeps its one row.
        SqliteStatement stray(target.handle(), QStringLiteral("INSERT INTO char_feats (char_id, feat_id) VALUES (?1, 999999)"));
        stray.bindAll({ one.first() });
        stray.step();
        SqliteStatement other(target.handle(), QStringLiteral("INSERT INTO char_feats (char_id, feat_id) VALUES (-5, 1)"));
        other.step();
    }
    PackageReader package;
    ASSERT_TRUE(package.open(archive, importFolder, target).ok);
    ASSERT_TRUE(PackageMerge::merge(target, package).ok);
    EXPECT_EQ(dump(target, QStringLiteral("char_feats"), QStringLiteral("char_id"), one),
        dump(source, QStringLiteral("char_feats"), QStringLiteral("char_id"), one));
    EXPECT_EQ(dump(target, QStringLiteral("char_feats"), QStringLiteral("char_id"), { -5 }).size(), 1);
}

// An older package's table without a field the database has since gained: the records it replaces keep
// what they hold in that field, and the records it adds have it empty.
TEST_F(ExchangePackageTest, AReplacedRecordKeepsTheFieldsThePackageDoesNotCarry)
{
    {
        // The target already has Dwarf 7 with Languages, and the entry holds only ID and Name.
        // Result: 7 is renamed Hill Dwarf and keeps its Languages, and 8 Gnome is added with
        // Languages empty, printed as [].
        SqliteStatement dwarf(target.handle(),
            QStringLiteral("INSERT INTO race (ID, Name, Languages) VALUES (7, 'Dwarf', 'Common, Dwarven')"));
        dwarf.step();
    }
    const QString entry = dir.filePath(QStringLiteral("race.db"));
    makeEntry(entry, "CREATE TABLE race (ID INTEGER, Name TEXT, PRIMARY KEY (ID));"
                     "INSERT INTO race VALUES (7, 'Hill Dwarf'), (8, 'Gnome');");
    // makeEntry's asserts return only from it, so the test stops here if one failed.
    if (HasFatalFailure())
        return;
    makeArchive(archive, { { QStringLiteral("race.db"), fileBytes(entry) } });
    PackageReader package;
    const SysResult opened = package.open(archive, importFolder, target);
    ASSERT_TRUE(opened.ok) << opened.message.toStdString();
    const SysResult merged = PackageMerge::merge(target, package);
    ASSERT_TRUE(merged.ok) << merged.message.toStdString();

    SqliteStatement read(target.handle(), QStringLiteral("SELECT ID, Name, Languages FROM race ORDER BY ID"));
    QStringList rows;
    while (read.step())
        rows.append(QStringLiteral("%1 %2 [%3]")
                        .arg(read.columnInt64(0))
                        .arg(read.column(1, TFieldType::ftString).toString(), read.column(2, TFieldType::ftString).toString()));
    EXPECT_EQ(rows, (QStringList { "7 Hill Dwarf [Common, Dwarven]", "8 Gnome []" }));
}

TEST_F(ExchangePackageTest, BadPackagesAreRefusedWholeAndNothingIsMerged)
{
    ASSERT_TRUE(PackageWriter::write(source, ExportSelections::adventure(source, adventure), exportFolder, archive).ok);
    const QByteArray goodBeing = fileBytes(QDir(exportFolder).filePath(QStringLiteral("being.db")));
    const QByteArray goodMaps = fileBytes(QDir(exportFolder).filePath(QStringLiteral("maps.db")));
    ASSERT_FALSE(goodBeing.isEmpty());
    ASSERT_FALSE(goodMaps.isEmpty());
    const QString scratch = dir.filePath(QStringLiteral("scratch.db"));
    // Builds a one-table database from SQL and returns its bytes for use as an archive entry.
    auto entry = [&](const char *sql) {
        makeEntry(scratch, sql);
        return fileBytes(scratch);
    };
    const QByteArray withTrigger = entry("CREATE TABLE being (ID INTEGER PRIMARY KEY, Name TEXT);"
                                         "CREATE TRIGGER t AFTER INSERT ON being BEGIN DELETE FROM being; END;");
    const QByteArray withView = entry("CREATE TABLE being (ID INTEGER PRIMARY KEY, Name TEXT);"
                                      "CREATE VIEW v AS SELECT * FROM being;");
    const QByteArray withIndex = entry("CREATE TABLE being (ID INTEGER PRIMARY KEY, Name TEXT);"
                                       "CREATE INDEX i ON being (Name);");
    const QByteArray twoTables = entry("CREATE TABLE being (ID INTEGER PRIMARY KEY); CREATE TABLE x (a);");
    const QByteArray config = entry("CREATE TABLE config (ID INTEGER PRIMARY KEY, CurrentCreature INTEGER);");
    const QByteArray scripts = entry("CREATE TABLE scripts (Name TEXT PRIMARY KEY, Script TEXT);");
    const QByteArray noKey = entry("CREATE TABLE being (Name TEXT);");
    // An 8 MiB entry of zero bytes, used as maps.db.
    const QByteArray bomb(8 * 1024 * 1024, '\0');

    const struct Case
    {
        const char *name;
        QList<QPair<QString, QByteArray>> entries;
        const char *reason;
    } cases[] = {
        { "off the allow-list", { { "being.db", goodBeing }, { "config.db", config } }, "may hold" },
        { "program scripts", { { "being.db", goodBeing }, { "scripts.db", scripts } }, "may hold" },
        { "not a table file", { { "being.db", goodBeing }, { "notes.txt", "hello" } }, "may hold" },
        { "trigger", { { "maps.db", goodMaps }, { "being.db", withTrigger } }, "trigger" },
        { "view", { { "being.db", withView } }, "view" },
        { "extra index", { { "being.db", withIndex } }, "index" },
        { "two tables", { { "being.db", twoTables } }, "one table" },
        { "no key field", { { "being.db", noKey } }, "missing" },
        { "damaged", { { "being.db", QByteArray("SQLite format 3\0garbage", 24) + QByteArray(4096, 'x') } }, "" },
        { "zip bomb", { { "being.db", goodBeing }, { "maps.db", bomb } }, "" },
        { "path outside", { { "being.db", goodBeing }, { "../maps.db", goodBeing } }, "" },
        { "absolute path", { { "/tmp/being.db", goodBeing } }, "" },
        { "in a folder", { { "sub/being.db", goodBeing } }, "" },
    };
    const QString bad = dir.filePath(QStringLiteral("bad.zip"));
    // Each case expects open to fail with a message holding its reason, where an empty reason
    // matches any message. It also expects no entries, an empty import folder, a failing merge and
    // no beings in the target.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        makeArchive(bad, c.entries);
        PackageReader package;
        const SysResult opened = package.open(bad, importFolder, target);
        EXPECT_FALSE(opened.ok);
        EXPECT_TRUE(opened.message.contains(QLatin1String(c.reason), Qt::CaseInsensitive)) << opened.message.toStdString();
        EXPECT_TRUE(package.entries().isEmpty());
        EXPECT_TRUE(QDir(importFolder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
        EXPECT_FALSE(PackageMerge::merge(target, package).ok);
        EXPECT_EQ(count(target, QStringLiteral("being")), 0);
    }
    // The ../maps.db case would land in dir, the import folder's parent, so the file must not be
    // there.
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("maps.db"))));
}

TEST_F(ExchangePackageTest, AMapPictureIsCheckedAsTheMapsWindowChecksIt)
{
    QImage small(40, 30, QImage::Format_RGB32);
    small.fill(Qt::darkGreen);
    // 20000 pixels wide: over the side limit, told from the header.
    QImage wide(20000, 2, QImage::Format_Mono);
    wide.fill(0);
    const struct Case
    {
        const char *name;
        QByteArray picture;
        const char *refusal; // empty: taken
    } cases[] = {
        { "a picture", pngOf(small), "" },
        { "no picture", "these bytes are no picture", "The picture of the map \"Cellar\" is not a picture" },
        { "too large", pngOf(wide), "The picture is 20000 by 2 pixels" },
    };
    const QString maps = dir.filePath(QStringLiteral("maps.db"));
    const QString package = dir.filePath(QStringLiteral("maps.zip"));
    // An empty refusal expects the open to succeed; in every case, opening alone adds no map to
    // the target.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        makeMapsEntry(maps, c.picture);
        makeArchive(package, { { "maps.db", fileBytes(maps) } });
        PackageReader reader;
        const SysResult opened = reader.open(package, importFolder, target);
        EXPECT_EQ(opened.ok, QByteArray(c.refusal).isEmpty()) << opened.message.toStdString();
        EXPECT_TRUE(opened.message.contains(QLatin1String(c.refusal))) << opened.message.toStdString();
        if (!opened.ok) {
            EXPECT_FALSE(PackageMerge::merge(target, reader).ok);
        }
        EXPECT_EQ(count(target, QStringLiteral("maps")), 0);
    }
}

TEST_F(ExchangePackageTest, ATableThatFailsToMergeUndoesTheWholeImport)
{
    ASSERT_TRUE(PackageWriter::write(source, ExportSelections::adventure(source, adventure), exportFolder, archive).ok);
    const QByteArray goodBeing = fileBytes(QDir(exportFolder).filePath(QStringLiteral("being.db")));
    // The maps entry is sound but a value in it is no number where the program keeps one; it merges
    // after the creatures.
    const QString maps = dir.filePath(QStringLiteral("maps.db"));
    // Adv_ID holds text. The entry opens, but the merge fails on it after the beings have been
    // written, and both tables must end empty, so the failure undoes the earlier table too.
    makeEntry(maps, "CREATE TABLE maps (Map_ID INTEGER, Adv_ID INTEGER, map TEXT, PRIMARY KEY (Map_ID));"
                    "INSERT INTO maps VALUES (1, 'not a number', 'Cellar');");
    const QString bad = dir.filePath(QStringLiteral("bad.zip"));
    makeArchive(bad, { { "being.db", goodBeing }, { "maps.db", fileBytes(maps) } });
    PackageReader package;
    ASSERT_TRUE(package.open(bad, importFolder, target).ok);
    const SysResult merged = PackageMerge::merge(target, package);
    EXPECT_FALSE(merged.ok);
    EXPECT_TRUE(merged.message.contains(QLatin1String("maps"))) << merged.message.toStdString();
    EXPECT_EQ(count(target, QStringLiteral("being")), 0);
    EXPECT_EQ(count(target, QStringLiteral("maps")), 0);
}

// A creature without its ID could never be found again: each import of the package would add it anew.
TEST_F(ExchangePackageTest, ARecordWithoutItsKeyRefusesTheImport)
{
    ASSERT_TRUE(PackageWriter::write(source, ExportSelections::adventure(source, adventure), exportFolder, archive).ok);
    const QByteArray goodMaps = fileBytes(QDir(exportFolder).filePath(QStringLiteral("maps.db")));
    const QString being = dir.filePath(QStringLiteral("being.db"));
    QFile::copy(QDir(exportFolder).filePath(QStringLiteral("being.db")), being);
    {
        sqlite3 *handle = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(being).constData(), &handle), SQLITE_OK);
        // Clears the ID of the first row only; the rest of the entry stays as exported.
        ASSERT_EQ(sqlite3_exec(handle, "UPDATE being SET ID = NULL WHERE rowid = (SELECT min(rowid) FROM being)",
                      nullptr, nullptr, nullptr),
            SQLITE_OK);
        sqlite3_close(handle);
    }
    const QString bad = dir.filePath(QStringLiteral("bad.zip"));
    makeArchive(bad, { { "maps.db", goodMaps }, { "being.db", fileBytes(being) } });
    PackageReader package;
    ASSERT_TRUE(package.open(bad, importFolder, target).ok);
    const SysResult merged = PackageMerge::merge(target, package);
    EXPECT_FALSE(merged.ok);
    // The message names the key field, and no table is written, maps included.
    EXPECT_TRUE(merged.message.contains(QLatin1String("key field \"ID\""))) << merged.message.toStdString();
    EXPECT_EQ(count(target, QStringLiteral("being")), 0);
    EXPECT_EQ(count(target, QStringLiteral("maps")), 0);
}

// A one-line field of a package takes no control, direction or invisible format characters, in the
// preview as in what is stored: a name with a line break would forge a line of its own in lists built line
// by line from names. A memo keeps its lines.
TEST_F(ExchangePackageTest, ControlCharactersInANameBecomeSpacesAndAMemoKeepsItsLines)
{
    ASSERT_TRUE(PackageWriter::write(source, ExportSelections::adventure(source, adventure), exportFolder, archive).ok);
    const QString being = dir.filePath(QStringLiteral("being.db"));
    QFile::copy(QDir(exportFolder).filePath(QStringLiteral("being.db")), being);
    {
        sqlite3 *handle = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(being).constData(), &handle), SQLITE_OK);
        // Name puts two characters between Evil and King and four after King; the expected text
        // has one space in place of each, giving two spaces and four spaces. Notes keeps its CRLF.
        ASSERT_EQ(sqlite3_exec(handle,
                      "UPDATE being SET Name = 'Evil' || char(27) || char(8238) || 'King' || char(8203, 65279) || char(13, 10) || '9999:Forged', "
                      "Notes = 'one' || char(13, 10) || 'two' WHERE rowid = (SELECT min(rowid) FROM being)",
                      nullptr, nullptr, nullptr),
            SQLITE_OK);
        sqlite3_close(handle);
    }
    const QString hostile = dir.filePath(QStringLiteral("hostile.zip"));
    makeArchive(hostile, { { "being.db", fileBytes(being) } });
    PackageReader package;
    ASSERT_TRUE(package.open(hostile, importFolder, target).ok);
    // The preview shows the name as it will be stored.
    const PackageEntry *beings = package.entry(QStringLiteral("being"));
    ASSERT_NE(beings, nullptr);
    // The Name preview already shows the replaced text, equal to what the merge stores.
    const QList<QStringList> shown = PackageReader::preview(*beings, { QStringLiteral("Name") });
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_EQ(shown.first(), QStringList { QStringLiteral("Evil  King    9999:Forged") });
    ASSERT_TRUE(PackageMerge::merge(target, package).ok);
    SqliteStatement imported(target.handle(),
        QStringLiteral("SELECT Notes FROM being WHERE Name = 'Evil  King    9999:Forged'"));
    ASSERT_TRUE(imported.step());
    EXPECT_EQ(imported.column(0, TFieldType::ftMemo).toString(), QStringLiteral("one\r\ntwo"));
}

TEST_F(ExchangePackageTest, AFailedExportKeepsTheOldPackage)
{
    ASSERT_TRUE(PackageWriter::write(source, ExportSelections::adventure(source, adventure), exportFolder, archive).ok);
    const QByteArray old = fileBytes(archive);
    // A file where the export folder should be: nothing can be written.
    const QString blocked = dir.filePath(QStringLiteral("blocked"));
    QFile file(blocked);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const SysResult failed = PackageWriter::write(source, ExportSelections::adventure(source, adventure), blocked, archive);
    EXPECT_FALSE(failed.ok);
    EXPECT_FALSE(failed.message.isEmpty());
    // The old archive is left unchanged, byte for byte.
    EXPECT_EQ(fileBytes(archive), old);
}

TEST_F(ExchangePackageTest, ExportBySourceAndUserTakeOnlyTheirRows)
{
    // Uses any feat source in the starter data; the export by that source must carry exactly its
    // feats and no config table.
    SqliteStatement sources(source.handle(), QStringLiteral("SELECT Source FROM feats WHERE Source <> '' LIMIT 1"));
    ASSERT_TRUE(sources.step());
    const QString name = sources.column(0, TFieldType::ftString).toString();
    ASSERT_TRUE(PackageWriter::write(source, ExportSelections::bySource(source, { name }), exportFolder, archive).ok);
    PackageReader package;
    ASSERT_TRUE(package.open(archive, importFolder, target).ok);
    ASSERT_TRUE(PackageMerge::merge(target, package).ok);
    EXPECT_EQ(dump(target, QStringLiteral("feats")), dump(source, QStringLiteral("feats"), QStringLiteral("Source"), { name }));
    EXPECT_EQ(package.entry(QStringLiteral("config")), nullptr);

    // A user with no rows still gets selections, and only their shape is checked. Tables with a
    // key and a UserID field are selected by UserID; every other table must be a creature detail
    // table selected by its creature field, and none may be forbidden.
    const QList<PackageSelection> byUser = ExportSelections::byUser(source, QStringLiteral("nobody's id"));
    for (const PackageSelection &selection : byUser) {
        // A creature's details are taken by their owner, the creatures of the user, where the table has no
        // key or no user field.
        const TableDescription description = source.description(selection.table);
        const bool byUserField = description.primaryIndex() && description.findField(QStringLiteral("UserID"));
        if (byUserField)
            EXPECT_EQ(selection.field, QStringLiteral("UserID")) << selection.table.toStdString();
        else
            EXPECT_TRUE(std::any_of(PackageTables::creatureTables().cbegin(), PackageTables::creatureTables().cend(),
                [&](const PackageTables::CreatureTable &detail) {
                    return selection.table.compare(QLatin1String(detail.table), Qt::CaseInsensitive) == 0
                        && selection.field.compare(QLatin1String(detail.creatureField), Qt::CaseInsensitive) == 0;
                }))
                << selection.table.toStdString();
        EXPECT_FALSE(PackageTables::isForbidden(selection.table));
    }
}

// Tables without a key to merge by are not exported by source or user; those holding rows of the selection
// are named, so the export does not pass for complete.
TEST_F(ExchangePackageTest, ExportBySourceAndUserNameTheKeylessTablesTheyLeaveOut)
{
    {
        // One gen_tables row from source Home and one class_spells row of user gm1, in tables the
        // cases expect to be named as left out.
        SqliteStatement generator(source.handle(),
            QStringLiteral("INSERT INTO gen_tables (\"Table\", Name, Source, Data) VALUES ('Race', 'Orcs', 'Home', '1:1:1:Orc')"));
        generator.step();
        SqliteStatement spell(source.handle(),
            QStringLiteral("INSERT INTO class_spells (Class_ID, Level, Name, Spell_id, UserID) VALUES (1, 1, 'Light', 1, 'gm1')"));
        spell.step();
    }
    const struct
    {
        const char *what;
        std::function<QList<PackageSelection>(QStringList *)> select;
        QStringList leftOut;
    } cases[] = {
        { "the source", [&](QStringList *out) { return ExportSelections::bySource(source, { "Home" }, out); },
            { "gen_tables" } },
        { "every source", [&](QStringList *out) { return ExportSelections::bySource(source, {}, out); },
            { "gen_tables" } },
        { "another source", [&](QStringList *out) { return ExportSelections::bySource(source, { "Elsewhere" }, out); },
            {} },
        { "the user", [&](QStringList *out) { return ExportSelections::byUser(source, "gm1", out); },
            { "class_spells" } },
        { "another user", [&](QStringList *out) { return ExportSelections::byUser(source, "gm2", out); }, {} },
    };
    // leftOut names only the keyless tables holding rows of the selection: Home and every source
    // name gen_tables, gm1 names class_spells, and Elsewhere and gm2 name none. No left-out table
    // may appear among the selections.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QStringList leftOut;
        const QList<PackageSelection> selections = c.select(&leftOut);
        EXPECT_EQ(leftOut, c.leftOut);
        for (const PackageSelection &selection : selections)
            EXPECT_FALSE(leftOut.contains(selection.table));
    }
}

// By user, a creature's keyless detail rows go with it whole, as the creature kinds export them, and the
// import replaces the creature's rows by them; another user's creature keeps its rows out of the package.
TEST_F(ExchangePackageTest, ExportByUserTakesItsCreaturesKeylessDetailRows)
{
    // Creature 100800 belongs to gm1 and 100801 to gm2. One of 100800's skills is marked gm2, yet
    // it goes with its creature, because detail rows are taken by owner.
    const char *const statements[] = {
        "INSERT INTO being (ID, Name, UserID) VALUES (100800, 'Mine', 'gm1'), (100801, 'Theirs', 'gm2')",
        "INSERT INTO char_skills (Creat_id, skill_id, Ranks, Userid) VALUES (100800, 1, 4, 'gm1'), "
        "(100800, 2, 1, 'gm2'), (100801, 1, 2, 'gm2')",
        "INSERT INTO creat_attacks_weap (BeingID, AttackID, WeaponID, UserID) VALUES (100800, 1, 1, 'gm1'), "
        "(100801, 1, 1, 'gm2')",
    };
    for (const char *sql : statements) {
        SqliteStatement statement(source.handle(), QLatin1String(sql));
        statement.step();
    }
    {
        // An older skill of 100800 already in the target is dropped by the import, which replaces
        // the creature's rows as a whole.
        SqliteStatement older(target.handle(),
            QStringLiteral(
                "INSERT INTO char_skills (Creat_id, skill_id, Ranks, Userid) VALUES (100800, 3, 9, 'gm1')"));
        older.step();
    }
    QStringList leftOut;
    ASSERT_TRUE(
        PackageWriter::write(source, ExportSelections::byUser(source, "gm1", &leftOut), exportFolder, archive)
            .ok);
    EXPECT_FALSE(leftOut.contains("char_skills"));
    EXPECT_FALSE(leftOut.contains("creat_attacks_weap"));
    PackageReader package;
    ASSERT_TRUE(package.open(archive, importFolder, target).ok);
    const SysResult merged = PackageMerge::merge(target, package);
    ASSERT_TRUE(merged.ok) << merged.message.toStdString();
    const std::pair<const char *, const char *> details[]
        = { { "char_skills", "Creat_id" }, { "creat_attacks_weap", "BeingID" } };
    for (const auto &[table, owner] : details) {
        SCOPED_TRACE(table);
        // The target must equal all source rows of 100800, both skills included, and hold none of
        // 100801's.
        EXPECT_EQ(dump(target, QLatin1String(table)),
            dump(source, QLatin1String(table), QLatin1String(owner), { 100800 }));
    }
}

// By user, the creatures' detail tables without a user field (attacks, classes, abilities, spells in use,
// spell classes) go with them by owner too, so the weapon rows keep their attack; importing the package
// twice leaves one copy of each row.
TEST_F(ExchangePackageTest, ExportByUserTakesItsCreaturesDetailsWithoutAUserField)
{
    // Each detail table gets one row for the gm1 creature and one for gm2's; these tables have no
    // UserID column.
    const struct
    {
        const char *table;
        const char *owner;
        const char *rows; // (Mine), (Theirs)
    } details[] = {
        { "creat_attacks", "IDbeing",
            "(ID, IDbeing, Desc) VALUES (100900, 100800, 'Sword'), (100901, 100801, 'Axe')" },
        { "char_classes", "being_id",
            "(being_id, Class_ID, Level) VALUES (100800, 'Fighter', 2), (100801, 'Rogue', 1)" },
        { "char_Abilities", "BeingID", "(BeingID, Ab_ID, ClassID) VALUES (100800, 7, 'Fighter'), (100801, 8, 'Rogue')" },
        { "spell_use", "Creat_id",
            "(Creat_id, Class_ID, Spell_id, Use_ID) VALUES (100800, 'Wizard', 1, 100910), (100801, 'Cleric', 2, 100911)" },
        { "creat_spell_class", "Creat_id",
            "(Creat_id, Class_ID, Class_Level) VALUES (100800, 'Wizard', 1), (100801, 'Cleric', 3)" },
    };
    {
        SqliteStatement creatures(source.handle(),
            QStringLiteral("INSERT INTO being (ID, Name, UserID) VALUES (100800, 'Mine', 'gm1'), (100801, 'Theirs', 'gm2')"));
        creatures.step();
    }
    for (const auto &detail : details) {
        SqliteStatement rows(source.handle(),
            QStringLiteral("INSERT INTO %1 %2").arg(QLatin1String(detail.table), QLatin1String(detail.rows)));
        rows.step();
    }
    ASSERT_TRUE(PackageWriter::write(source, ExportSelections::byUser(source, "gm1"), exportFolder, archive).ok);
    // Imported twice; each table must still hold exactly the one gm1 row.
    for (int import = 1; import <= 2; ++import) {
        PackageReader package;
        ASSERT_TRUE(package.open(archive, importFolder, target).ok);
        const SysResult merged = PackageMerge::merge(target, package);
        ASSERT_TRUE(merged.ok) << merged.message.toStdString();
    }
    for (const auto &detail : details) {
        SCOPED_TRACE(detail.table);
        const auto mine = dump(source, QLatin1String(detail.table), QLatin1String(detail.owner), { 100800 });
        EXPECT_EQ(mine.size(), 1);
        EXPECT_EQ(dump(target, QLatin1String(detail.table)), mine);
    }
}

// IDs a package brings into the user's window move the record-ID counters past them in the import, so the
// next record made by hand does not take one of them; an ID of another user's window leaves them alone.
TEST_F(ExchangePackageTest, ImportedIdsMoveTheRecordIdCountersPastThem)
{
    TDatabase campaign;
    // A second starter database whose config table holds the record-ID counters.
    openStarter(campaign, dir.filePath(QStringLiteral("campaign.db")));
    {
        // 100700 and 170900 are both new IDs; the test shows that only 100700 moves the counter.
        SqliteStatement made(source.handle(),
            QStringLiteral("INSERT INTO being (ID, Name) VALUES (100700, 'Inside'), (170900, 'Outside')"));
        made.step();
    }
    ASSERT_TRUE(
        PackageWriter::write(source, ExportSelections::creatures(source, { 100700, 170900 }), exportFolder, archive).ok);

    TTable config;
    config.SetDatabase(&campaign);
    config.SetTableName(QStringLiteral("config"));
    config.Open();
    // The counters are read from and written to the campaign's config table, with IDs counted from
    // base 100000.
    RecordIdCounters counters(&config);
    counters.SetIdBase(100000);
    // Counted (and cached) before the import, as in a running program.
    EXPECT_LT(counters.next(QStringLiteral("idBeing")), 100700);

    PackageReader package;
    ASSERT_TRUE(package.open(archive, importFolder, campaign).ok);
    // Passing the counters lets the merge move them: next is then 100701, past the imported 100700
    // but not past 170900.
    const SysResult merged = PackageMerge::merge(campaign, package, &counters);
    ASSERT_TRUE(merged.ok) << merged.message.toStdString();
    EXPECT_EQ(counters.next(QStringLiteral("idBeing")), 100701);
    // Counters of tables the package does not hold stay as they were.
    SqliteStatement race(campaign.handle(), QStringLiteral("SELECT idRace FROM config"));
    ASSERT_TRUE(race.step());
    // idRace in config is untouched by an import that holds only creatures, so it stays below
    // 100700.
    EXPECT_LT(race.columnInt64(0), 100700);
}

} // namespace
