/*
 * Tests TFieldUpdate, which reads a table's field list from a SQLite database into items, applies
 * a list of items back to a table by adding or changing fields, and saves and loads those items in
 * INI, text-stream and socket forms. For every test the fixture writes a fresh "being.db" holding
 * a three-field table with three rows. It also routes the updater's error and progress callbacks
 * into lists that the tests compare afterwards. Rows are read back through sqlite3 directly rather
 * than through TDatabase, so the checks see exactly what the file holds. ApplyToFile matches items
 * to fields by name regardless of case.
 */
#include "qorparts/TFieldUpdate.h"
#include "platform/db/SqlDialect.h"
#include "platform/db/TDatabase.h"

#include <QBuffer>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

// The table both the fixture and the detail-table test create: an integer primary key, a
// 20-character name with a case-insensitive index, and a small integer left NULL where no value is
// given. AddsAndChangesFields compares its index count against a fresh copy from this function.
TableDescription beingTable()
{
    TableDescription table;
    table.Name = "being";
    table.Fields = { { "ID", TFieldType::ftInteger, 0, true }, { "Name", TFieldType::ftString, 20, false },
        { "HP", TFieldType::ftSmallint, 0, false } };
    table.Indexes = { { "", "ID", TIndexOption::ixPrimary | TIndexOption::ixUnique },
        { "o_name", "Name", TIndexOption::ixCaseInsensitive } };
    return table;
}

// Turns fields into space-separated "Name:type:size" words, with the type as its enum number, so
// two descriptions compare as one string. Precision is not part of it, so precision is checked
// separately through findField.
QString describe(const QList<TFieldDef> &fields)
{
    QStringList parts;
    for (const TFieldDef &field : fields)
        parts << QStringLiteral("%1:%2:%3").arg(field.Name).arg(int(field.DataType)).arg(field.Size);
    return parts.join(u' ');
}

// An export image: a database file holding the table named after it, with three rows.
class TFieldUpdateTest : public testing::Test
{
protected:
    // The image is written anew inside the temporary folder for each test, so no test sees
    // another's changes. The database is closed before the updater opens the same file.
    void SetUp() override
    {
        imagePath = folder.filePath("being.db");
        TDatabase database;
        database.SetFileName(imagePath);
        database.Open();
        database.CreateTable(beingTable());
        database.Execute("INSERT INTO being (ID, Name, HP) VALUES (1, 'Bob the Brave', 12), (2, 'Alice', 7), "
                         "(3, 'Bobcat', NULL)");
        database.Close();

        // Errors are kept in call order; each progress entry is "percent name", so the tests can
        // compare the whole sequence at once.
        updater.SetOnError([this](QObject *, TFieldUpdateError error) { errors << error; });
        updater.SetOnProgress([this](QObject *, int percent, const QString &name) {
            progress << QStringLiteral("%1 %2").arg(percent).arg(name);
        });
    }

    // Appends to the updater's own list, so the order of calls is the order of the items. A length
    // of 0 is used for types that take no size.
    void addItem(const QString &name, TFieldType type, quint16 length = 0)
    {
        TFieldItem &item = updater.Items().Add();
        item.Name = name;
        item.FieldType = type;
        item.Length = length;
    }

    // Opens a connection of its own and closes it again, so it reads what is on disk after the
    // updater has finished with the file.
    TableDescription imageDescription()
    {
        TDatabase database;
        database.SetFileName(imagePath);
        database.Open();
        TableDescription description = database.ReadTableDescription("being");
        database.Close();
        return description;
    }

    // The rows of the image as "ID|Name|HP" lines, read straight from the file.
    QStringList imageRows()
    {
        sqlite3 *db = nullptr;
        // Opened read-only, so checking rows never changes the image. If the table is missing,
        // prepare leaves statement null and the loop returns no rows.
        sqlite3_open_v2(imagePath.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt *statement = nullptr;
        sqlite3_prepare_v2(db, "SELECT * FROM being ORDER BY ID", -1, &statement, nullptr);
        QStringList rows;
        while (statement && sqlite3_step(statement) == SQLITE_ROW) {
            QStringList values;
            for (int i = 0; i < sqlite3_column_count(statement); ++i)
                values << QString::fromUtf8(
                    reinterpret_cast<const char *>(sqlite3_column_text(statement, i)));
            rows << values.join(u'|');
        }
        sqlite3_finalize(statement);
        sqlite3_close(db);
        return rows;
    }

    QTemporaryDir folder;
    QString imagePath;
    TFieldUpdate updater;
    QList<TFieldUpdateError> errors;
    QStringList progress;
    const QStringList originalRows = { "1|Bob the Brave|12", "2|Alice|7", "3|Bobcat|" };
};

TEST_F(TFieldUpdateTest, ReadsTheFieldsInTableOrder)
{
    ASSERT_TRUE(updater.ReadFromFile(imagePath));
    ASSERT_EQ(updater.Items().Count(), 3);
    EXPECT_EQ(updater.Items().Items(0).Name, "ID");
    EXPECT_EQ(updater.Items().Items(0).FieldType, TFieldType::ftInteger);
    EXPECT_EQ(updater.Items().Items(1).Name, "Name");
    EXPECT_EQ(updater.Items().Items(1).FieldType, TFieldType::ftString);
    EXPECT_EQ(updater.Items().Items(1).Length, 20);
    EXPECT_EQ(updater.Items().Items(2).FieldType, TFieldType::ftSmallint);
    EXPECT_TRUE(errors.isEmpty());
}

// Reading and then applying the same items leaves the fields as they are but still reports every
// item. With three items the percentages run 0, 50 and 100, from the first item to the last.
TEST_F(TFieldUpdateTest, AnEqualDescriptionChangesNothingAndReportsEveryItem)
{
    ASSERT_TRUE(updater.ReadFromFile(imagePath));
    const TableDescription before = imageDescription();
    EXPECT_TRUE(updater.ApplyToFile(imagePath));
    EXPECT_EQ(progress, QStringList({ "0 ID", "50 Name", "100 HP" }));
    EXPECT_EQ(describe(imageDescription().Fields), describe(before.Fields));
    EXPECT_EQ(imageRows(), originalRows);
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(TFieldUpdateTest, AddsAndChangesFieldsKeepingRowsIndexesAndExtraFields)
{
    // HP changes type and "name" renames nothing but widens Name to 40. Level and Notes are new,
    // and ID, which no item names, is kept as it was.
    addItem("HP", TFieldType::ftInteger);
    addItem("name", TFieldType::ftString, 40); // names match whatever their case
    addItem("Level", TFieldType::ftSmallint);
    addItem("Notes", TFieldType::ftMemo, 10);

    EXPECT_TRUE(updater.ApplyToFile(imagePath)); // applied, and reported as such
    EXPECT_TRUE(errors.isEmpty());

    const TableDescription after = imageDescription();
    // New fields follow the existing ones in item order, and Name keeps the spelling the table had
    // rather than the item's lower case.
    EXPECT_EQ(describe(after.Fields),
        QStringLiteral("ID:%1:0 Name:%2:40 HP:%1:0 Level:%3:0 Notes:%4:10")
            .arg(int(TFieldType::ftInteger))
            .arg(int(TFieldType::ftString))
            .arg(int(TFieldType::ftSmallint))
            .arg(int(TFieldType::ftMemo)));
    // The rebuild must carry the indexes across, including the primary one.
    EXPECT_EQ(after.Indexes.size(), beingTable().Indexes.size());
    EXPECT_NE(after.primaryIndex(), nullptr);
    // Each row gains two NULL columns, shown as two extra trailing bars, and keeps its old values.
    EXPECT_EQ(imageRows(), QStringList({ "1|Bob the Brave|12||", "2|Alice|7||", "3|Bobcat|||" }));
}

TEST_F(TFieldUpdateTest, PrecisionIsReadComparedAndApplied)
{
    // Gives -1 for a missing field, so an absent Cost differs from a stored precision of 0.
    const auto precisionOf = [this](const QString &name) {
        const TableDescription description = imageDescription();
        const TFieldDef *field = description.findField(name);
        return field ? field->Precision : -1;
    };
    // Added with its precision, then changed in nothing but its precision, then left alone by an item
    // without one.
    const struct
    {
        const char *what;
        quint8 precision;
        int stored;
    } steps[] = { { "added", 2, 2 }, { "changed", 4, 4 }, { "no precision keeps it", 0, 4 } };
    // The same updater is reused and cleared each round, so the file goes through all three steps
    // in order: a precision of 0 in the last step leaves the stored 4 in place.
    for (const auto &step : steps) {
        SCOPED_TRACE(step.what);
        updater.Items().Clear();
        addItem("Cost", TFieldType::ftFloat);
        updater.Items().Items(0).Precision = step.precision;
        EXPECT_TRUE(updater.ApplyToFile(imagePath));
        EXPECT_EQ(precisionOf("Cost"), step.stored);
        // One empty column each time shows that Cost is added once and then changed in place, not
        // added again.
        EXPECT_EQ(imageRows(), QStringList({ "1|Bob the Brave|12|", "2|Alice|7|", "3|Bobcat||" }));
    }
    // Reading back finds Cost as the fourth field with its precision, while ID carries 0.
    ASSERT_TRUE(updater.ReadFromFile(imagePath));
    ASSERT_EQ(updater.Items().Count(), 4);
    EXPECT_EQ(updater.Items().Items(3).Precision, 4);
    EXPECT_EQ(updater.Items().Items(0).Precision, 0);
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(TFieldUpdateTest, AShorterTextCutsTheValuesToItsSize)
{
    // Cutting Name to 5 gives "Bob the Brave" → "Bob t" and "Bobcat" → "Bobca", and leaves
    // "Alice", already 5 characters, untouched.
    addItem("Name", TFieldType::ftString, 5);
    EXPECT_TRUE(updater.ApplyToFile(imagePath));
    EXPECT_EQ(progress, QStringList({ "100 Name" })); // a single item is the whole work
    EXPECT_EQ(imageRows(), QStringList({ "1|Bob t|12", "2|Alice|7", "3|Bobca|" }));
}

TEST_F(TFieldUpdateTest, AFailedRebuildLeavesTheTableAsItWas)
{
    // Cutting the key to one character makes two keys equal: the copy fails half-way.
    addItem("ID", TFieldType::ftString, 1);
    addItem("Level", TFieldType::ftSmallint);
    {
        TDatabase database;
        database.SetFileName(imagePath);
        database.Open();
        // Row 10 is added before "before" is taken: cut to one character, keys 1 and 10 both
        // become "1", which breaks the unique primary key.
        database.Execute("INSERT INTO being (ID, Name) VALUES (10, 'Tenth')");
        database.Close();
    }
    const TableDescription before = imageDescription();

    // The whole change is undone, including the Level field, which alone would have worked. A
    // single fuApply is reported.
    EXPECT_FALSE(updater.ApplyToFile(imagePath));
    EXPECT_EQ(errors, QList<TFieldUpdateError>({ TFieldUpdateError::fuApply }));
    EXPECT_EQ(describe(imageDescription().Fields), describe(before.Fields));
    EXPECT_EQ(imageRows(), originalRows + QStringList { "10|Tenth|" });
}

TEST_F(TFieldUpdateTest, SkipsItemsWithoutNameAndReportsNoProgressForThem)
{
    // The nameless item gets no progress entry, and HP, as the only named item, reports 100.
    addItem("", TFieldType::ftInteger);
    addItem("HP", TFieldType::ftSmallint);
    EXPECT_TRUE(updater.ApplyToFile(imagePath));
    EXPECT_EQ(progress, QStringList({ "100 HP" }));
}

TEST_F(TFieldUpdateTest, ReportsFilesItCannotUse)
{
    addItem("Level", TFieldType::ftSmallint);

    // A missing file gives fuFileNotFound for both applying and reading.
    EXPECT_FALSE(updater.ApplyToFile(folder.filePath("missing.db")));
    EXPECT_FALSE(updater.ReadFromFile(folder.filePath("missing.db")));

    const QString text = folder.filePath("being.txt");
    QFile::copy(imagePath, text);
    // A copy of the valid image under another extension is refused with fuApply.
    EXPECT_FALSE(updater.ApplyToFile(text));

    const QString notADatabase = folder.filePath("notes.db");
    {
        QFile file(notADatabase);
        file.open(QIODevice::WriteOnly);
        file.write("just some text, not a database");
    }
    // A file that is not a database is refused, and its bytes are left exactly as written.
    EXPECT_FALSE(updater.ApplyToFile(notADatabase));
    QFile file(notADatabase);
    file.open(QIODevice::ReadOnly);
    EXPECT_EQ(file.readAll(), "just some text, not a database");

    EXPECT_EQ(errors,
        QList<TFieldUpdateError>({ TFieldUpdateError::fuFileNotFound, TFieldUpdateError::fuFileNotFound,
            TFieldUpdateError::fuApply, TFieldUpdateError::fuApply }));
    // None of the failures above touch the real image.
    EXPECT_EQ(imageRows(), originalRows);
}

TEST_F(TFieldUpdateTest, DetailTablesKeepTheirReferenceAfterARebuild)
{
    const QString dbPath = folder.filePath("game.sqlite");
    TDatabase database;
    database.SetFileName(dbPath);
    database.Open();
    database.CreateTable(beingTable());
    TableDescription detail;
    detail.Name = "itemInst";
    detail.Fields
        = { { "ID", TFieldType::ftInteger, 0, true }, { "OwnerCreatID", TFieldType::ftInteger, 0, false } };
    detail.Indexes = { { "", "ID", TIndexOption::ixPrimary | TIndexOption::ixUnique } };
    detail.References = { { "r_owner", "OwnerCreatID", "being", "ID" } };
    database.CreateTable(detail);
    database.Execute("INSERT INTO being (ID, Name) VALUES (1, 'Bob')");
    database.Execute("INSERT INTO itemInst (ID, OwnerCreatID) VALUES (5, 1)");

    addItem("Level", TFieldType::ftSmallint);
    // ApplyToTable works on an already open database, and is given the name "being.DB" for the
    // table "being".
    EXPECT_TRUE(updater.ApplyToTable(database, "being.DB"));

    const TableDescription after = database.ReadTableDescription("itemInst");
    ASSERT_EQ(after.References.size(), 1);
    // Once "being" is rebuilt, the detail table still names it as master, whatever qualification
    // the stored name carries.
    EXPECT_EQ(SqlDialect::bareTableName(after.References[0].MasterTable), "being");
    // Row 5 of itemInst still points at ID 1, so the reference is still enforced after the
    // rebuild.
    EXPECT_ANY_THROW(database.Execute("DELETE FROM being WHERE ID = 1")); // still a master with details
    database.Close();
}

TEST_F(TFieldUpdateTest, KeepsTheDescriptionInItsTextForms)
{
    // The names hold a space and a quote, and the string item carries a precision, so the text
    // forms must preserve them exactly.
    addItem("ID", TFieldType::ftAutoInc);
    addItem("Dice Total", TFieldType::ftString, 20);
    updater.Items().Items(1).Precision = 3;
    addItem("It's", TFieldType::ftDateTime);
    updater.SetReadFrom("being.db");

    QSettings ini(folder.filePath("fields.ini"), QSettings::IniFormat);
    ASSERT_TRUE(updater.SaveToIni(ini));
    const QString file = folder.filePath("fields.txt");
    ASSERT_TRUE(updater.SaveToFile(file));
    QBuffer socket;
    socket.open(QIODevice::ReadWrite);
    ASSERT_TRUE(updater.SaveToWinSock(socket, 1000));
    // The buffer is rewound so that loading reads what was just written.
    socket.seek(0);

    // Compares items field by field in order. ReadFrom is checked only for the file form below.
    auto same = [](const TFieldUpdate &a, const TFieldUpdate &b) {
        if (a.Items().Count() != b.Items().Count())
            return false;
        for (int i = 0; i < a.Items().Count(); ++i) {
            const TFieldItem &x = a.Items().Items(i), &y = b.Items().Items(i);
            if (x.Name != y.Name || x.FieldType != y.FieldType || x.Length != y.Length
                || x.Precision != y.Precision)
                return false;
        }
        return true;
    };
    TFieldUpdate fromIni, fromFile, fromSocket;
    ASSERT_TRUE(fromIni.LoadFromIni(ini));
    ASSERT_TRUE(fromFile.LoadFromFile(file));
    ASSERT_TRUE(fromSocket.LoadFromWinSock(socket, 1000));
    EXPECT_TRUE(same(updater, fromIni));
    EXPECT_TRUE(same(updater, fromFile));
    EXPECT_TRUE(same(updater, fromSocket));
    EXPECT_EQ(fromFile.ReadFrom(), "being.db");
}

// Every type name of the text forms reads and writes, also those of types no table here has; an item of
// such a type is kept in the text forms, but applying it changes nothing.
TEST_F(TFieldUpdateTest, EveryTypeNameOfTheTextFormsReadsAndWrites)
{
    const struct
    {
        const char *name;
        TFieldType type;
    } cases[] = {
        { "ftUnknown", TFieldType::ftUnknown },
        { "ftString", TFieldType::ftString },
        { "ftSmallint", TFieldType::ftSmallint },
        { "ftInteger", TFieldType::ftInteger },
        { "ftWord", TFieldType::ftWord },
        { "ftBoolean", TFieldType::ftBoolean },
        { "ftFloat", TFieldType::ftFloat },
        { "ftCurrency", TFieldType::ftCurrency },
        { "ftBCD", TFieldType::ftBCD },
        { "ftDate", TFieldType::ftDate },
        { "ftTime", TFieldType::ftTime },
        { "ftDateTime", TFieldType::ftDateTime },
        { "ftBytes", TFieldType::ftBytes },
        { "ftVarBytes", TFieldType::ftVarBytes },
        { "ftAutoInc", TFieldType::ftAutoInc },
        { "ftBlob", TFieldType::ftBlob },
        { "ftMemo", TFieldType::ftMemo },
        { "ftGraphic", TFieldType::ftGraphic },
        { "ftFmtMemo", TFieldType::ftFmtMemo },
        { "ftParadoxOle", TFieldType::ftParadoxOle },
        { "ftTypedBinary", TFieldType::ftTypedBinary },
        { "ftCursor", TFieldType::ftCursor },
        { "ftFixedChar", TFieldType::ftFixedChar },
        { "ftWideString", TFieldType::ftWideString },
        { "ftLargeInt", TFieldType::ftLargeInt },
        { "ftADT", TFieldType::ftADT },
        { "ftArray", TFieldType::ftArray },
        { "ftReference", TFieldType::ftReference },
        { "ftVariant", TFieldType::ftVariant },
    };
    // Each name must convert both ways. An item is named after the type without its "ft" prefix,
    // e.g. "ftMemo" gives the item "Memo".
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TFieldUpdate::StringToFieldType(QString::fromLatin1(c.name)), c.type);
        EXPECT_EQ(TFieldUpdate::FieldTypeToString(c.type), QString::fromLatin1(c.name));
        addItem(QString::fromLatin1(c.name).mid(2), c.type);
    }

    QSettings ini(folder.filePath("all.ini"), QSettings::IniFormat);
    ASSERT_TRUE(updater.SaveToIni(ini));
    QBuffer text;
    text.open(QIODevice::ReadWrite);
    ASSERT_TRUE(updater.SaveToStream(text));
    text.seek(0);
    TFieldUpdate fromIni, fromText;
    ASSERT_TRUE(fromIni.LoadFromIni(ini));
    ASSERT_TRUE(fromText.LoadFromStream(text));
    // Both text forms must keep every type in its original order, ftUnknown included.
    ASSERT_EQ(fromIni.Items().Count(), int(std::size(cases)));
    ASSERT_EQ(fromText.Items().Count(), int(std::size(cases)));
    for (int i = 0; i < int(std::size(cases)); ++i) {
        EXPECT_EQ(fromIni.Items().Items(i).FieldType, cases[i].type) << cases[i].name;
        EXPECT_EQ(fromText.Items().Items(i).FieldType, cases[i].type) << cases[i].name;
    }

    // A table cannot have such a type: the whole description is refused and the table stays as it was.
    TFieldUpdate wide;
    // The errors go into the fixture's list, which is empty until now, so the single fuApply below
    // comes from this updater alone.
    wide.SetOnError([this](QObject *, TFieldUpdateError error) { errors << error; });
    wide.Items().Add() = TFieldItem { "Level", TFieldType::ftSmallint };
    wide.Items().Add() = TFieldItem { "Title", TFieldType::ftWideString, 30 };
    const QString before = describe(imageDescription().Fields);
    EXPECT_FALSE(wide.ApplyToFile(imagePath));
    EXPECT_EQ(errors, QList<TFieldUpdateError> { TFieldUpdateError::fuApply });
    EXPECT_EQ(describe(imageDescription().Fields), before);
}

TEST_F(TFieldUpdateTest, RefusesTextsThatAreNotItsOwn)
{
    // The names are case-sensitive: "FTINTEGER" is not recognised and gives ftUnknown.
    EXPECT_EQ(TFieldUpdate::StringToFieldType("ftInteger"), TFieldType::ftInteger);
    EXPECT_EQ(TFieldUpdate::StringToFieldType("FTINTEGER"), TFieldType::ftUnknown);
    EXPECT_EQ(TFieldUpdate::FieldTypeToString(TFieldType::ftMemo), "ftMemo");

    addItem("ID", TFieldType::ftInteger);
    QBuffer other;
    // A stream describing another object is refused.
    other.setData("object form: TSomethingElse\n  Items = <>\nend\n");
    other.open(QIODevice::ReadOnly);
    EXPECT_FALSE(updater.LoadFromStream(other));
    QBuffer cut;
    // Text cut off inside an item is refused as well. Each refusal reports fuLoad, and the items
    // held before loading stay.
    cut.setData("object TFieldUpdate\n  Items = <\n    item\n      Name = 'ID'\n");
    cut.open(QIODevice::ReadOnly);
    EXPECT_FALSE(updater.LoadFromWinSock(cut, 50));
    EXPECT_EQ(errors, QList<TFieldUpdateError>({ TFieldUpdateError::fuLoad, TFieldUpdateError::fuLoad }));
    EXPECT_EQ(updater.Items().Count(), 1); // the items held stay
}

} // namespace
