// Conversion files cut into records, records read by their kind, and written into the rule tables.

#include "qordesk/campaign/ConvRecord.h"
#include "qordesk/campaign/RuleImportKinds.h"
#include "qordesk/campaign/RuleRecordWriter.h"

#include "tests/qordesk/core/GameDatabaseFixture.h"

#include "platform/db/TField.h"
#include "platform/db/TQuery.h"
#include "platform/db/TTable.h"
#include "qordesk/core/data/TdmDb.h"
#include "qorparts/data/QorTable.h"

#include "TestFolders.h"

#include <QDir>

namespace {

// A separator line of 38 asterisks; the test below shows that 40 still count as a separator and 37
// do not.
const QString separator(38, u'*');

// Searches all import kinds linearly by caption; an unknown caption throws rather than returning,
// so a misspelled caption stops the test.
const RuleImportKind &kindNamed(const char *caption)
{
    for (const RuleImportKind &kind : RuleImportKind::all())
        if (kind.caption == QLatin1String(caption))
            return kind;
    throw std::logic_error("no such kind");
}

// Loads the kind's shipped file from content/ and parses each record with that kind. A failed load
// is reported as a non-fatal failure and returns whatever was read, so the caller's own count
// assertion fails as well.
QList<ConvRecord> shipped(const char *caption)
{
    const RuleImportKind &kind = kindNamed(caption);
    QList<QStringList> records;
    const SysResult loaded = ConvRecord::load(QDir(TestFolders::sourceFolder()).filePath(QStringLiteral("content/") + kind.file), records);
    EXPECT_TRUE(loaded.ok) << loaded.message.toStdString();
    QList<ConvRecord> parsed;
    for (const QStringList &record : records)
        parsed.append(ConvRecord::parse(record, kind));
    return parsed;
}

// Returns the first value of the first row with that field. A row with no values gives an empty
// string, while a missing row gives "<no row>", so tests can tell an empty field from an absent
// one.
QString value(const ConvRecord &record, const char *field)
{
    for (const ConvRow &row : record.rows)
        if (row.field == QLatin1String(field))
            return row.values.value(0);
    return QStringLiteral("<no row>");
}

} // namespace

TEST(ConvRecordCutting, RecordsRunBetweenSeparatorsAndTheLastKeepsItsLastLine)
{
    // The cases trace the cutting rules. The first line is a title and never opens a record, even
    // when it is a separator. A record runs through its closing separator, and the last one may
    // end at the end of the lines. Blank lines alone between separators give no record. For
    // example, title, *, A, a1, *, B, b1 gives {A, a1, *} and {B, b1}.
    const struct
    {
        const char *name;
        QStringList lines;
        QList<QStringList> records;
    } cases[] = {
        { "no separator", { "title", "Goblin", "Small Humanoid" }, {} },
        { "separator only on the first line", { separator, "Goblin" }, {} },
        { "last record without separator", { "title", separator, "A", "a1", separator, "B", "b1" },
            { { "A", "a1", separator }, { "B", "b1" } } },
        { "trailing separator", { "title", separator, "A", separator }, { { "A", separator } } },
        { "blank stretch", { "title", separator, "", separator, "B" }, { { "B" } } },
    };
    for (const auto &c : cases)
        EXPECT_EQ(ConvRecord::records(c.lines), c.records) << c.name;
    EXPECT_TRUE(ConvRecord::isSeparator(separator + QStringLiteral("**")));
    EXPECT_FALSE(ConvRecord::isSeparator(QString(37, u'*')));
    // \r\n, a lone \r and \n each end a line, and a final break adds no empty line; a
    // 5000-character line is cut to maxLineLength.
    EXPECT_EQ(ConvRecord::splitLines(QStringLiteral("a\r\nb\rc\n")), QStringList({ "a", "b", "c" }));
    EXPECT_EQ(ConvRecord::splitLines(QString(5000, u'x')).first().size(), ConvRecord::maxLineLength);
}

// Lines with no separator: the load fails with a message about no records and leaves the output
// list empty.
TEST(ConvRecordCutting, AFileWithoutSeparatorEndsWithNoRecords)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("monsters.conv"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("Goblin\nSmall Humanoid\nHit Dice: 1d8\n");
    file.close();
    QList<QStringList> records;
    const SysResult loaded = ConvRecord::load(path, records);
    EXPECT_FALSE(loaded.ok);
    EXPECT_TRUE(loaded.message.contains(QLatin1String("no records")));
    EXPECT_TRUE(records.isEmpty());
}

// Reads the three shipped monsters; each labelled line becomes a field row, and the unlabelled
// text becomes the description.
TEST(ConvRecordParsing, ShippedMonstersReadFieldByFieldWithTheirDescription)
{
    const QList<ConvRecord> monsters = shipped("Monsters");
    ASSERT_EQ(monsters.size(), 3);
    const ConvRecord &goblin = monsters[0];
    EXPECT_EQ(value(goblin, "Name"), QStringLiteral("Goblin"));
    EXPECT_EQ(value(goblin, "TypeRace"), QStringLiteral("Small Humanoid (Goblinoid)"));
    EXPECT_EQ(value(goblin, "HD"), QStringLiteral("1d8+1 (5 hp)"));
    EXPECT_EQ(value(goblin, "ChallRating"), QStringLiteral("1/3"));
    EXPECT_TRUE(goblin.description.startsWith(QLatin1String("Small raiders")));
    EXPECT_TRUE(goblin.description.endsWith(QLatin1String("close in."))) << goblin.description.toStdString();
    // The last record of the file has no separator after it and keeps its last line.
    EXPECT_TRUE(monsters[2].description.endsWith(QLatin1String("travellers."))) << monsters[2].description.toStdString();
}

// On the first item Range is present but empty, while CritRange holds 19-20, so the Range inside
// the CritRange label was not taken as a label; in the same way AC stays empty while ACbonus is 2.
TEST(ConvRecordParsing, ALabelCountsOnlyAtTheStartOfALine)
{
    const QList<ConvRecord> items = shipped("Items");
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(value(items[0], "CritRange"), QStringLiteral("19-20"));
    EXPECT_EQ(value(items[0], "Range"), QString());
    EXPECT_EQ(value(items[1], "Range"), QStringLiteral("60 ft."));
    EXPECT_EQ(value(items[1], "TypeItem"), QStringLiteral("Weapon"));
    EXPECT_EQ(value(items[1], "SubType"), QStringLiteral("Martial Ranged"));
    EXPECT_EQ(value(items[2], "AC"), QString());
    EXPECT_EQ(value(items[2], "ACbonus"), QStringLiteral("2"));
}

TEST(ConvRecordParsing, AMultiLineValueTakesItsFollowingLines)
{
    // The second feat's Benefit spans three lines, and the PreReq and Special labels after it
    // still open rows of their own.
    const QList<ConvRecord> feats = shipped("Feats");
    ASSERT_EQ(feats.size(), 3);
    EXPECT_EQ(value(feats[1], "Benefit").split(u'\n').size(), 3);
    EXPECT_EQ(value(feats[1], "PreReq"), QStringLiteral("Str 13+"));
    EXPECT_TRUE(value(feats[1], "Special").startsWith(QLatin1String("A fighter")));
    EXPECT_EQ(value(feats[0], "Benefit"), QStringLiteral("+2 bonus on all Listen checks\nand on all Spot checks."));
}

// A "Description:" line ends the value above it and opens the description, without its label.
TEST(ConvRecordParsing, ADescriptionLineEndsTheValueAboveIt)
{
    // Trace: Benefit takes its own line and the next unlabelled one, joined by a newline. The
    // Description line ends it, and its text plus the following line, without the label and
    // without the separator, form the description.
    const ConvRecord feat
        = ConvRecord::parse({ "Iron Will", "General", "Benefit: +2 bonus on all", "Will saving throws.",
                                "Description: You are more resistant", "to mental effects.", separator },
            kindNamed("Feats"));
    EXPECT_EQ(value(feat, "Benefit"), QStringLiteral("+2 bonus on all\nWill saving throws."));
    EXPECT_EQ(feat.description, QStringLiteral("You are more resistant\nto mental effects."));
}

TEST(ConvRecordParsing, ColumnsSideBySideAreSeparateRecords)
{
    const RuleImportKind &kind = kindNamed("Spells");
    // Tabs split each line into columns and the empty cells between double tabs are skipped, so
    // two spell names give columns == 2, and rows[1] is the Evocation line.
    const ConvRecord record = ConvRecord::parse(
        { "\tLight\t\tDarkness", "\tEvocation\tEvocation", "Level:\tClr 0\t\tClr 2", separator }, kind);
    ASSERT_EQ(record.columns, 2);
    EXPECT_EQ(record.rows[0].values, QStringList({ "Light", "Darkness" }));
    EXPECT_EQ(record.rows[2].values, QStringList({ "Clr 0", "Clr 2" }));
}

// New records take their IDs from the counters, as in the program.
class RuleRecordWriterTest : public GameDatabaseFixture
{
protected:
    // Swaps the ID hook for one that draws from the game database's counters, returning 0 when no
    // database is open; the old hook is kept and put back before the fixture tears down.
    void SetUp() override
    {
        GameDatabaseFixture::SetUp();
        saved = QorTable::generateID;
        QorTable::generateID = [](const QString &counter) { return dmDb ? dmDb->NextID(counter) : 0; };
    }
    void TearDown() override
    {
        QorTable::generateID = saved;
        GameDatabaseFixture::TearDown();
    }
    // The hook in place before SetUp; TearDown restores it so later tests see it unchanged.
    QorTable::GenerateIDHook saved;
};

TEST_F(RuleRecordWriterTest, WritesNewRecordsAndUpdatesWithoutWipingTheDescription)
{
    openModules();
    TDataSet &races = *dmDb->tabRace;
    // Each monster is written as a new race record; the Ogre's numbers show that values are
    // converted into the table's integer columns.
    for (const ConvRecord &monster : shipped("Monsters")) {
        const SysResult written = RuleRecordWriter::write(races, monster);
        ASSERT_TRUE(written.ok) << written.message.toStdString();
    }
    ASSERT_TRUE(races.Locate(QStringLiteral("Name"), QStringLiteral("Ogre")));
    EXPECT_EQ(races.FieldByName(QStringLiteral("HD"))->AsString(), QStringLiteral("4d8"));
    EXPECT_EQ(races.FieldByName(QStringLiteral("Level"))->AsInteger(), 4);
    EXPECT_EQ(races.FieldByName(QStringLiteral("str_base"))->AsInteger(), 21);
    EXPECT_EQ(races.FieldByName(QStringLiteral("intel_base"))->AsInteger(), 6);
    const int id = races.FieldByName(QStringLiteral("ID"))->AsInteger();
    EXPECT_GT(id, 0);

    // The same name again, without description and hit dice: an update that keeps both.
    const ConvRecord bare = ConvRecord::parse({ "Ogre", "Large Giant", "Speed: 30 ft.", separator }, kindNamed("Monsters"));
    ASSERT_TRUE(RuleRecordWriter::write(races, bare).ok);
    ASSERT_TRUE(races.Locate(QStringLiteral("Name"), QStringLiteral("Ogre")));
    // The same ID shows the name matched the existing record; HD and Desc keep their old values
    // because the new record carries none.
    EXPECT_EQ(races.FieldByName(QStringLiteral("ID"))->AsInteger(), id);
    EXPECT_EQ(races.FieldByName(QStringLiteral("Speed"))->AsString(), QStringLiteral("30 ft."));
    EXPECT_EQ(races.FieldByName(QStringLiteral("HD"))->AsString(), QStringLiteral("4d8"));
    EXPECT_TRUE(races.FieldByName(QStringLiteral("Desc"))->AsString().contains(QLatin1String("travellers")));

    TDataSet &conditions = *dmDb->tabConditions;
    ASSERT_TRUE(RuleRecordWriter::write(conditions, shipped("Conditions").first()).ok);
    // An empty Desc: label must not overwrite the description written from the shipped file.
    const ConvRecord empty = ConvRecord::parse({ "Blinded", "Desc:", separator }, kindNamed("Conditions"));
    ASSERT_TRUE(RuleRecordWriter::write(conditions, empty).ok);
    ASSERT_TRUE(conditions.Locate(QStringLiteral("Name"), QStringLiteral("Blinded")));
    EXPECT_TRUE(conditions.FieldByName(QStringLiteral("Desc"))->AsString().contains(QLatin1String("cannot see")));
}

TEST_F(RuleRecordWriterTest, FieldsTheTableLacksAreNamedAndABadValueLeavesTheRecordUnwritten)
{
    openModules();
    TDataSet &items = *dmDb->tabItems;
    // skipped collects the record's fields the table has no column for, and the write still
    // succeeds.
    QStringList skipped;
    ASSERT_TRUE(RuleRecordWriter::write(items, shipped("Items").first(), &skipped).ok);
    EXPECT_TRUE(skipped.contains(QStringLiteral("CritRange")));
    // A feat's description has no field to go to either.
    skipped.clear();
    const ConvRecord feat = ConvRecord::parse(
        { "Keen Eyes", "General", "Benefit: +2 on Spot checks.", "Description:", "Sharp sight.", separator },
        kindNamed("Feats"));
    ASSERT_EQ(feat.description.trimmed(), QStringLiteral("Sharp sight."));
    ASSERT_TRUE(RuleRecordWriter::write(*dmDb->tabFeats, feat, &skipped).ok);
    EXPECT_EQ(skipped, QStringList { QStringLiteral("Desc") });
    // "heavy" cannot be stored as a weight, so the write fails and no Odd Sword record is left
    // behind.
    const ConvRecord bad = ConvRecord::parse({ "Odd Sword", "Weight: heavy", separator }, kindNamed("Items"));
    EXPECT_FALSE(RuleRecordWriter::write(items, bad).ok);
    EXPECT_FALSE(items.Locate(QStringLiteral("Name"), QStringLiteral("Odd Sword")));
}

// The items table shows the items of one type at a time; an item of another type is still found by its
// name, so a second import of the same file adds nothing, and the table shows its type again afterwards.
TEST_F(RuleRecordWriterTest, AnItemOfAnotherTypeThanTheOneShownIsUpdatedNotAddedAgain)
{
    openModules();
    TTable &types = *dmDb->tabItemTypes;
    // Makes sure both item types exist, adding only the missing ones.
    for (const char *type : { "Weapon", "Armor" })
        if (!types.Locate(QStringLiteral("Name"), QLatin1String(type))) {
            types.Append();
            types.FieldByName(QStringLiteral("Name"))->SetAsString(QLatin1String(type));
            types.Post();
        }
    TTable &items = *dmDb->tabItems;
    // Counts with SQL on the table itself, so rows hidden by the type filter are counted too.
    const auto stored = [](const QString &name) {
        TQuery query;
        query.SetDatabase(dmDb->db);
        query.SetSQL(QStringLiteral("select count(*) from items where Name = :name"));
        query.ParamByName(QStringLiteral("name")).SetAsString(name);
        query.Open();
        return query.Fields().first()->AsInteger();
    };
    const QList<ConvRecord> shippedItems = shipped("Items");
    // The whole file is imported three times, with Armor, Weapon and Armor shown in turn. Each
    // name must stay at one row, and afterwards every visible row is still of the type shown.
    for (const char *shown : { "Armor", "Weapon", "Armor" }) {
        ASSERT_TRUE(types.Locate(QStringLiteral("Name"), QLatin1String(shown)));
        for (const ConvRecord &item : shippedItems)
            ASSERT_TRUE(RuleRecordWriter::write(items, item).ok);
        for (const ConvRecord &item : shippedItems)
            EXPECT_EQ(stored(value(item, "Name")), 1) << value(item, "Name").toStdString() << " with " << shown;
        // Items are shown as detail rows of the item types table.
        ASSERT_NE(items.MasterSource(), nullptr);
        for (items.First(); !items.Eof(); items.Next())
            EXPECT_EQ(items.FieldByName(QStringLiteral("TypeItem"))->AsString(), QLatin1String(shown));
    }
}
