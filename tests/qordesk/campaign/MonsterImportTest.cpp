// Monsters read from the shipped conversion file into the starter campaign: the creatures of their races
// recalculate to the statistics blocks the file prints, and a race new to the campaign takes the block's
// figures that the recalculation reads.

#include "qordesk/campaign/ConvRecord.h"
#include "qordesk/campaign/RuleImportKinds.h"
#include "qordesk/campaign/RuleRecordWriter.h"

#include "tests/content/StarterProgram.h"
#include "tests/support/TestFolders.h"

#include <QDir>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

const RuleImportKind &monsters()
{
    return RuleImportKind::all().first();
}

QList<ConvRecord> shippedMonsters()
{
    QList<QStringList> records;
    const SysResult loaded = ConvRecord::load(
        QDir(TestFolders::sourceFolder()).filePath(QStringLiteral("content/") + monsters().file), records);
    EXPECT_TRUE(loaded.ok) << loaded.message.toStdString();
    QList<ConvRecord> parsed;
    for (const QStringList &record : records)
        parsed.append(ConvRecord::parse(record, monsters()));
    return parsed;
}

QString text(const ConvRecord &record, const char *field)
{
    for (const ConvRow &row : record.rows)
        if (row.field == QLatin1String(field))
            return row.values.value(0);
    return {};
}

QString raceField(TDataSet &races, const QString &race, const char *field)
{
    return races.Locate(QStringLiteral("Name"), race) ? races.FieldByName(QLatin1String(field))->AsString()
                                                      : QStringLiteral("<no race>");
}

} // namespace

TEST(MonsterImport, ShippedMonstersRecalculateToTheirStatBlocks)
{
    StarterProgram program(TestFolders::sourceFolder(), TestFolders::programFolder());
    ASSERT_TRUE(program.error.isEmpty()) << program.error.toStdString();
    TDataSet &races = *program.data().tabRace;
    const QList<ConvRecord> records = shippedMonsters();
    ASSERT_EQ(records.size(), 3);
    for (const ConvRecord &record : records) {
        const SysResult written = RuleRecordWriter::write(races, record);
        ASSERT_TRUE(written.ok) << written.message.toStdString();
    }

    // A starter creature of each race, carrying the gear and class levels its block counts.
    const std::pair<int, const char *> creatures[] = { { 1002, "Goblin" }, { 1003, "Orc" }, { 1009, "Ogre" } };
    static const QRegularExpression hitDice(QStringLiteral("^(\\d+d\\d+)\\S* \\((\\d+) hp\\)"));
    for (const auto &[id, name] : creatures) {
        const auto record = std::find_if(records.begin(), records.end(),
            [&](const ConvRecord &r) { return text(r, "Name") == QLatin1String(name); });
        ASSERT_NE(record, records.end()) << name;
        const QRegularExpressionMatch block = hitDice.match(text(*record, "HD"));
        ASSERT_TRUE(block.hasMatch()) << name;
        ASSERT_TRUE(program.recalculate(id)) << name;
        QStringList dice;
        for (const char *field : { "Race_HD", "Class_HD" })
            if (!program.stored(QLatin1String(field)).toString().isEmpty())
                dice.append(program.stored(QLatin1String(field)).toString());
        EXPECT_EQ(dice.join(u'+'), block.captured(1)) << name;
        EXPECT_EQ(program.stored(QStringLiteral("Hp")).toInt(), block.captured(2).toInt()) << name;
        EXPECT_EQ(program.stored(QStringLiteral("AC")).toInt(), text(*record, "AC").section(u' ', 0, 0).toInt())
            << name;
    }
    // The goblin and the orc take their hit die from a warrior level, not from their race.
    EXPECT_EQ(raceField(races, QStringLiteral("Goblin"), "hd"), QString());
    EXPECT_EQ(raceField(races, QStringLiteral("Goblin"), "Level"), QStringLiteral("0"));
    EXPECT_EQ(raceField(races, QStringLiteral("Ogre"), "hd"), QStringLiteral("4d8"));
    EXPECT_TRUE(program.scriptErrors.empty());
}

TEST(MonsterImport, ARaceNewToTheCampaignTakesTheFiguresOfItsBlock)
{
    StarterProgram program(TestFolders::sourceFolder(), TestFolders::programFolder());
    ASSERT_TRUE(program.error.isEmpty()) << program.error.toStdString();
    TDataSet &races = *program.data().tabRace;
    struct Case
    {
        const char *name;
        QStringList lines;
        QStringList expected; // hd, Level, Size_base, TypeDef, TypeRace, ac_base, Speed_base, CR
    };
    const QString separator(38, u'*');
    const Case cases[] = {
        { "Cave Goblin",
            { "Cave Goblin", "Small Humanoid (Goblinoid)", "Hit Dice: 1d8+1 (5 hp)", "Speed: 30 ft.",
                "AC: 15 (+1 size, +1 Dex, +2 leather armor, +1 light shield)", "Challenge Rating: 1/3", separator },
            { "1d8", "1", "Small", "Humanoid", "Goblinoid", "0", "30", "0.333" } },
        { "Hill Ogre",
            { "Hill Ogre", "Large Giant", "Hit Dice: 4d8+11 (29 hp)", "Speed: 40 ft.",
                "AC: 16 (-1 size, -1 Dex, +5 natural, +3 hide armor)", "Challenge Rating: 3", separator },
            { "4d8", "4", "Large", "Giant", "", "5", "40", "3" } },
        // Texts that are no statistics block figures change nothing they do not name.
        { "Odd Beast", { "Odd Beast", "a beast of the hills", "Hit Dice: many", "Challenge Rating: high", separator },
            { "", "", "", "", "a beast of the hills", "", "", "" } },
    };
    for (const Case &c : cases) {
        ASSERT_TRUE(RuleRecordWriter::write(races, ConvRecord::parse(c.lines, monsters())).ok) << c.name;
        const QString race = QLatin1String(c.name);
        QStringList found;
        for (const char *field : { "hd", "Level", "Size_base", "TypeDef", "TypeRace", "ac_base", "Speed_base" })
            found.append(raceField(races, race, field));
        const QString cr = raceField(races, race, "CR");
        found.append(cr.isEmpty() ? cr : QString::number(cr.toDouble(), 'g', 3));
        EXPECT_EQ(found, c.expected) << c.name;
    }
}
