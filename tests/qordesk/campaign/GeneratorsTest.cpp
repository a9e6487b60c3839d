/*
 * Exercises the weighted random table generator by feeding Generators a fake row source and rigged
 * draw and dice functions, so each test fixes which line is chosen and can spot rolled counts in
 * the output text. The tests cover weights and joined lines, lines that never count, and caching
 * of parsed and missing tables until they are dropped. They also check that a below-zero chance is
 * reported in the debug log, the two text forms of GenResult, and reading rows from a real
 * gen_tables database table through GenTablesTable.
 */
#include "qordesk/campaign/Generators.h"
#include "qordesk/campaign/GenResult.h"
#include "qordesk/campaign/GenTableRows.h"
#include "qordesk/campaign/GenTablesTable.h"

#include "platform/db/TDatabase.h"
#include "platform/db/TField.h"
#include "platform/db/TTable.h"
#include "platform/db/TableDescription.h"
#include "qordesk/core/services/DebugLog.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <deque>

namespace {

// Stores table data under "type|name" keys and counts every lookup, so a test can prove a table
// was read only once.
class FakeRows : public GenTableRows
{
public:
    std::optional<QString> Data(const QString &type, const QString &name) override
    {
        ++reads;
        const auto found = rows.constFind(type + u'|' + name);
        return found == rows.constEnd() ? std::nullopt : std::optional<QString>(*found);
    }

    QMap<QString, QString> rows;
    // Incremented on every lookup, whether or not a row is found.
    int reads = 0;
};

// Draws are given from 1; dice texts are answered with 40 plus their leading number, so a rolled count shows.
struct Rig
{
    Rig()
        : generators(
            rows,
            [this](int n) {
                // An empty queue acts as draw 1, which maps to index 0, so a roll given no draws
                // still gets the first slot.
                const int draw = draws.empty() ? 1 : draws.front();
                if (!draws.empty())
                    draws.pop_front();
                lastRange = n;
                // Maps a 1-based draw onto 0..n-1: draw 6 with n 8 gives 5, and draws above n wrap
                // around.
                return (draw - 1) % n;
            },
            [this](const QString &dice) {
                diceTexts << dice;
                // "1d4" has leading number 1, so its count comes out as 41.
                return 40 + int(Generator::LeadingNumber(dice));
            })
    {
    }

    QString roll(const QString &type, const QString &table, std::initializer_list<int> rolls)
    {
        // Replaces any leftover draws so each roll uses only the ones given here.
        draws = rolls;
        GenResult result(type);
        // Generate must report success even when it appends nothing.
        EXPECT_TRUE(generators.Generate(type, table, result));
        return result.AsText(true);
    }

    FakeRows rows;
    Generators generators;
    std::deque<int> draws;
    int lastRange = -1;
    QStringList diceTexts;
};

} // namespace

TEST(GeneratorsTest, RollsByWeightWithJoinedLines)
{
    Rig rig;
    // Goblin weighs 5, Wolf joins Goblin, and Orc weighs 3, for a total of 8. Draws 1 to 5 land on
    // Goblin and bring Wolf along, while draws 6 to 8 land on Orc.
    rig.rows.rows.insert(
        QStringLiteral("Race|Camp"), QStringLiteral("5:1:10:Goblin\r\n+:1d6:11:Wolf\r\n3:1d4:12:Orc\r\n"));
    struct Case
    {
        int draw;
        const char *text;
    };
    // The chosen line's count is rolled; the joined line's 1d6 is read as 1.
    for (const Case c :
        { Case { 1, "10:41:Goblin\r\n11:1:Wolf\r\n" }, Case { 5, "10:41:Goblin\r\n11:1:Wolf\r\n" },
            Case { 6, "12:41:Orc\r\n" }, Case { 8, "12:41:Orc\r\n" } }) {
        EXPECT_EQ(
            rig.roll(QStringLiteral("Race"), QStringLiteral("Camp"), { c.draw }), QString::fromUtf8(c.text))
            << c.draw;
        // The range handed to the draw function is the table total, 8.
        EXPECT_EQ(rig.lastRange, 8);
    }
    // Only the chosen line's dice reach the dice function, so Orc's 1d4 is the last text seen.
    EXPECT_EQ(rig.diceTexts.last(), QStringLiteral("1d4"));
    // All four rolls needed one read, so the table was parsed on the first roll and kept.
    EXPECT_EQ(rig.rows.reads, 1); // parsed once for the run
}

TEST(GeneratorsTest, LinesThatAreNeverChosen)
{
    Rig rig;
    // A first joined line, a chance of 0 and a line without ":" are never produced and add nothing.
    rig.rows.rows.insert(QStringLiteral("Items|Odd"),
        QStringLiteral("+:1:1:Lost\n0:1:2:Never\njust a description\n2:1:3:Sword\n-x:1:4:Nothing\n"));
    // Sword is the only line that adds weight, giving a total of 2, so both draws give Sword.
    for (int draw : { 1, 2 })
        EXPECT_EQ(rig.roll(QStringLiteral("Items"), QStringLiteral("Odd"), { draw }),
            QStringLiteral("3:41:Sword\r\n"));
    EXPECT_EQ(rig.lastRange, 2);

    // Tables whose total is 0 or less, empty data and missing rows append nothing and still report true.
    rig.rows.rows.insert(QStringLiteral("Items|Zero"), QStringLiteral("3:1:1:a\n-3:1:2:b\n"));
    rig.rows.rows.insert(QStringLiteral("Items|Empty"), QString());
    for (const char *table : { "Zero", "Empty", "Missing" })
        EXPECT_EQ(rig.roll(QStringLiteral("Items"), QString::fromUtf8(table), { 1 }), QString()) << table;

    // Huge chances stay within range.
    rig.rows.rows.insert(QStringLiteral("Items|Huge"),
        QStringLiteral("99999999999:1:1:a\n99999999999:1:2:b\n99999999999:1:3:c\n"));
    // Three huge chances still give a positive range, and draw 1 picks the first line.
    EXPECT_EQ(rig.roll(QStringLiteral("Items"), QStringLiteral("Huge"), { 1 }), QStringLiteral("1:41:a\r\n"));
    EXPECT_GT(rig.lastRange, 0);
}

// A chance below zero keeps the odds it gives, but reading the table says so, in the debug log when rolled.
TEST(GeneratorsTest, AChanceBelowZeroIsNamedWhenTheTableIsRead)
{
    Generator table(QStringLiteral("Camp"));
    // The total is 3 - 2 + 4 = 5, since the joined Cub line adds no weight.
    table.Parse(QStringLiteral("3:1:Goblin:\r\n-2:1:Wolf:\r\n+:1:Cub:\r\n4:1:Orc:"));
    EXPECT_EQ(table.Total(), 5);
    EXPECT_EQ(table.Problems(),
        QStringList {
            QStringLiteral("line 2: the chance \"-2\" of \"Wolf\" is below zero, so the line is never "
                           "chosen and the lines after it lose that many rolls.") });
    // Parsing again replaces the earlier problems, and a chance of 0 is not reported.
    table.Parse(QStringLiteral("3:1:Goblin:\n0:1:Wolf:"));
    EXPECT_TRUE(table.Problems().isEmpty());

    QTemporaryDir folder;
    const QString previous = QDir::currentPath();
    // Debug.log is read from the temporary folder, so that folder is made the working directory
    // before the log is opened.
    ASSERT_TRUE(QDir::setCurrent(folder.path()));
    OpenDebugLog();
    Rig rig;
    rig.rows.rows.insert(QStringLiteral("Race|Camp"), QStringLiteral("3:1:Goblin:\n-2:1:Wolf:\n4:1:Orc:\n"));
    rig.roll(QStringLiteral("Race"), QStringLiteral("Camp"), { 1 });
    QFile log(folder.filePath(QStringLiteral("Debug.log")));
    const bool opened = log.open(QIODevice::ReadOnly);
    const QString logged = QString::fromUtf8(log.readAll());
    // The working directory is restored before the ASSERT, because a failing ASSERT returns early
    // and would leave later tests running in the temporary folder.
    QDir::setCurrent(previous);
    ASSERT_TRUE(opened);
    EXPECT_TRUE(
        logged.contains(QStringLiteral("Generator table \"Camp\" of \"Race\", line 2: the chance \"-2\"")))
        << logged.toStdString();
}

TEST(GeneratorsTest, AMissingRowStaysEmptyUntilDropped)
{
    Rig rig;
    // No row exists yet, so the table is cached as empty.
    EXPECT_EQ(rig.roll(QStringLiteral("Race"), QStringLiteral("Late"), { 1 }), QString());
    rig.rows.rows.insert(QStringLiteral("Race|Late"), QStringLiteral("1:1:7:Kobold\n"));
    // The row added afterwards is not seen while the empty table stays cached.
    EXPECT_EQ(rig.roll(QStringLiteral("Race"), QStringLiteral("Late"), { 1 }), QString());
    rig.generators.DropGenerator(QStringLiteral("Race"), QStringLiteral("Late"));
    // Dropping a type that was never generated is tolerated.
    rig.generators.DropGenerator(QStringLiteral("Nothing"), QStringLiteral("Late"));
    EXPECT_EQ(
        rig.roll(QStringLiteral("Race"), QStringLiteral("Late"), { 1 }), QStringLiteral("7:41:Kobold\r\n"));
}

TEST(GeneratorsTest, ResultTexts)
{
    GenResult result(QStringLiteral("Race"));
    EXPECT_EQ(result.AsText(true), QString());
    result.Add(QStringLiteral("12"), 3, QStringLiteral("Goblin"));
    result.Add(QStringLiteral("13"), 1, QStringLiteral("Orc"));
    result.Add(QStringLiteral("14"), 0, QStringLiteral("Ghost"));
    EXPECT_EQ(result.AsText(true), QStringLiteral("12:3:Goblin\r\n13:1:Orc\r\n14:0:Ghost\r\n"));
    // A count above 1 gets "(s)", while counts of 1 and 0 do not.
    EXPECT_EQ(result.AsText(false), QStringLiteral("3 Goblin(s)\r\n1 Orc\r\n0 Ghost\r\n"));
    result.Clear();
    EXPECT_TRUE(result.Items().isEmpty());
    // Clear empties the items but keeps the label.
    EXPECT_EQ(result.Label(), QStringLiteral("Race"));
}

TEST(GeneratorsTest, RowsOfTheGeneratorTable)
{
    QTemporaryDir folder;
    TDatabase database;
    database.SetFileName(folder.filePath(QStringLiteral("test.db")));
    database.Open();
    TableDescription description;
    description.Name = QStringLiteral("gen_tables");
    description.Fields = { TFieldDef { QStringLiteral("Name"), TFieldType::ftString, 50 },
        TFieldDef { QStringLiteral("Table"), TFieldType::ftString, 50 },
        TFieldDef { QStringLiteral("Data"), TFieldType::ftMemo, 10 } };
    description.Indexes.append(
        TIndexDef { QString(), QStringLiteral("Table;Name"), TIndexOption::ixPrimary });
    database.CreateTable(description);
    TTable table;
    table.SetDatabase(&database);
    table.SetTableName(QStringLiteral("gen_tables.DB"));
    table.Open();
    for (const auto &[type, name, data] : { std::tuple("Race", "Forest", "1:1:5:Elf\n"),
             std::tuple("Items", "Forest", "1:2:9:Bow\n"), std::tuple("Race", "forest", "1:1:6:Gnome\n") }) {
        table.Append();
        table.FieldByName(QStringLiteral("Table"))->SetAsString(QString::fromUtf8(type));
        table.FieldByName(QStringLiteral("Name"))->SetAsString(QString::fromUtf8(name));
        table.FieldByName(QStringLiteral("Data"))->SetAsString(QString::fromUtf8(data));
        table.Post();
    }
    GenTablesTable rows(&table);
    EXPECT_EQ(rows.Data(QStringLiteral("Race"), QStringLiteral("Forest")), QStringLiteral("1:1:5:Elf\n"));
    EXPECT_EQ(rows.Data(QStringLiteral("Items"), QStringLiteral("Forest")), QStringLiteral("1:2:9:Bow\n"));
    // Names are matched case-sensitively, so Forest and forest are separate rows.
    EXPECT_EQ(rows.Data(QStringLiteral("Race"), QStringLiteral("forest")), QStringLiteral("1:1:6:Gnome\n"));
    // The quotes in this name are matched literally, so no row is found.
    EXPECT_EQ(rows.Data(QStringLiteral("Race"), QStringLiteral("Forest' OR '1'='1")), std::nullopt);
    EXPECT_EQ(rows.Data(QStringLiteral("Spells"), QStringLiteral("Forest")), std::nullopt);
}
