// Monsters read from the shipped conversion file into the starter campaign: the creatures of their races
// recalculate to the statistics blocks the file prints, and a race new to the campaign takes the block's
// figures that the recalculation reads.

#include "qordesk/campaign/ConvRecord.h"
#include "qordesk/campaign/MonsterRaceGear.h"
#include "qordesk/campaign/RuleImportKinds.h"
#include "qordesk/campaign/RuleRecordWriter.h"

#include "tests/content/StarterProgram.h"
#include "tests/support/TestFolders.h"

#include "platform/db/SqliteStatement.h"
#include "platform/db/TDatabase.h"
#include "platform/db/TField.h"
#include "qordesk/core/data/TdmDb.h"

#include <QDir>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

// The monsters kind is the first entry of RuleImportKind::all(). Its file field names the
// conversion file under the source tree's content folder.
const RuleImportKind &monsters()
{
    return RuleImportKind::all().first();
}

QList<ConvRecord> shippedMonsters()
{
    QList<QStringList> records;
    // A failed load is only reported, not fatal, so the test goes on with whatever records were
    // read. The count checked in the test then shows the gap.
    const SysResult loaded = ConvRecord::load(
        QDir(TestFolders::sourceFolder()).filePath(QStringLiteral("content/") + monsters().file), records);
    EXPECT_TRUE(loaded.ok) << loaded.message.toStdString();
    QList<ConvRecord> parsed;
    for (const QStringList &record : records)
        parsed.append(ConvRecord::parse(record, monsters()));
    return parsed;
}

// Gives the first value of the first row with that field name. It is empty when no such row exists
// or the row has no values.
QString text(const ConvRecord &record, const char *field)
{
    for (const ConvRow &row : record.rows)
        if (row.field == QLatin1String(field))
            return row.values.value(0);
    return {};
}

// Locate moves the races table onto the race, so the field read is that race's. A missing race
// gives the text "<no race>", which can never equal an expected value, so the failure output shows
// it.
QString raceField(TDataSet &races, const QString &race, const char *field)
{
    return races.Locate(QStringLiteral("Name"), race) ? races.FieldByName(QLatin1String(field))->AsString()
                                                      : QStringLiteral("<no race>");
}

} // namespace

// Writes the three shipped monster records into the races table. It then recalculates a starter
// creature of each race and compares its stored hit dice, hit points and armour class with the
// record's texts.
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
    // Captures the dice before any bonus and the hit points in parentheses. "1d8+1 (5 hp)" gives
    // "1d8" and "5", because \S* skips the "+1".
    static const QRegularExpression hitDice(QStringLiteral("^(\\d+d\\d+)\\S* \\((\\d+) hp\\)"));
    for (const auto &[id, name] : creatures) {
        const auto record = std::find_if(records.begin(), records.end(),
            [&](const ConvRecord &r) { return text(r, "Name") == QLatin1String(name); });
        ASSERT_NE(record, records.end()) << name;
        const QRegularExpressionMatch block = hitDice.match(text(*record, "HD"));
        ASSERT_TRUE(block.hasMatch()) << name;
        ASSERT_TRUE(program.recalculate(id)) << name;
        QStringList dice;
        // Race and class hit dice are joined with "+", with empty ones left out. A creature with
        // only class hit dice therefore compares its class dice alone.
        for (const char *field : { "Race_HD", "Class_HD" })
            if (!program.stored(QLatin1String(field)).toString().isEmpty())
                dice.append(program.stored(QLatin1String(field)).toString());
        EXPECT_EQ(dice.join(u'+'), block.captured(1)) << name;
        EXPECT_EQ(program.stored(QStringLiteral("Hp")).toInt(), block.captured(2).toInt()) << name;
        // The armour class is the first word of the AC text: "15 (+1 size, ...)" gives 15.
        EXPECT_EQ(program.stored(QStringLiteral("AC")).toInt(), text(*record, "AC").section(u' ', 0, 0).toInt())
            << name;
    }
    // The goblin and the orc take their hit die from a warrior level, not from their race.
    EXPECT_EQ(raceField(races, QStringLiteral("Goblin"), "hd"), QString());
    // With no racial hit dice, the race's level is stored as "0".
    EXPECT_EQ(raceField(races, QStringLiteral("Goblin"), "Level"), QStringLiteral("0"));
    EXPECT_EQ(raceField(races, QStringLiteral("Ogre"), "hd"), QStringLiteral("4d8"));
    // No script raised an error during any of the three recalculations.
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
        // The eight values are compared in this order: the seven fields read in the loop, then CR.
        QStringList expected; // hd, Level, Size_base, TypeDef, TypeRace, ac_base, Speed_base, CR
    };
    // A line of 38 asterisks closes each block's lines below.
    const QString separator(38, u'*');
    // Cave Goblin: "1d8+1" gives hd "1d8" and level 1, and the type line splits into Small,
    // Humanoid and Goblinoid. Without a natural bonus, ac_base is 0, and "1/3" is stored as a
    // real. Hill Ogre: "+5 natural" gives ac_base 5, 4d8 gives level 4, and there is no subtype.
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
    // Each block is parsed as a monsters record and written as a new race, then its fields are
    // read back by name.
    for (const Case &c : cases) {
        ASSERT_TRUE(RuleRecordWriter::write(races, ConvRecord::parse(c.lines, monsters())).ok) << c.name;
        const QString race = QLatin1String(c.name);
        QStringList found;
        for (const char *field : { "hd", "Level", "Size_base", "TypeDef", "TypeRace", "ac_base", "Speed_base" })
            found.append(raceField(races, race, field));
        const QString cr = raceField(races, race, "CR");
        // CR is compared at three significant digits, so a third reads "0.333" and 3 reads "3". An
        // empty CR stays empty rather than becoming "0".
        found.append(cr.isEmpty() ? cr : QString::number(cr.toDouble(), 'g', 3));
        EXPECT_EQ(found, c.expected) << c.name;
    }
}

// Rows of a race as "field=value" texts, in the order they were written.
static QStringList raceRows(TDatabase &database, const char *sql, int raceId)
{
    // Runs the query on the database's handle, with the race id bound to its single placeholder.
    SqliteStatement statement(database.handle(), QLatin1String(sql));
    statement.bindAll({ raceId });
    QStringList rows;
    // Each result row becomes its cell values joined with "|", for example "Leather armor|E|1".
    // Asking for ftUnknown leaves each column's own type before it turns to text.
    while (statement.step()) {
        QStringList cells;
        for (int c = 0; c < statement.columnCount(); ++c)
            cells.append(statement.column(c, TFieldType::ftUnknown).toString());
        rows.append(cells.join(u'|'));
    }
    return rows;
}

// Writes a new goblin-like race from a block with armour, attacks, damage, reach and feats. It
// checks the item, feat and attack rows made for it, then shows that writing a block for an
// existing race leaves its items alone.
TEST(MonsterImport, ARaceNewToTheCampaignGetsTheGearFeatsAndAttacksItsBlockNames)
{
    StarterProgram program(TestFolders::sourceFolder(), TestFolders::programFolder());
    ASSERT_TRUE(program.error.isEmpty()) << program.error.toStdString();
    TDataSet &races = *program.data().tabRace;
    TDatabase &database = *program.data().db;
    const QString separator(38, u'*');
    // Gives the same goblin block under any name, with only the feats text changing.
    const auto block = [&](const QString &name, const QString &feats) {
        return ConvRecord::parse({ name, QStringLiteral("Small Humanoid (Goblinoid)"), QStringLiteral("Hit Dice: 1d8+1 (5 hp)"),
                                     QStringLiteral("AC: 15 (+1 size, +1 Dex, +2 leather armor, +1 light shield)"),
                                     QStringLiteral("Attacks: Morningstar +2 melee, or javelin +3 ranged"),
                                     QStringLiteral("Damage: Morningstar 1d6, javelin 1d4"),
                                     QStringLiteral("Face/Reach: 5 ft. by 5 ft./5 ft."), QStringLiteral("Feats: ") + feats, separator },
            monsters());
    };
    // New row ids come from the global database's counters.
    const auto nextId = [](const QString &counter) { return dmDb->NextID(counter); };
    QStringList notFound;
    // A feat the campaign does not hold, "Cave Sense", is reported through notFound, and the write
    // still succeeds.
    ASSERT_TRUE(RuleRecordWriter::write(races, block(QStringLiteral("Cave Goblin"), QStringLiteral("Alertness, Weapon Focus (morningstar), Cave Sense")),
        nullptr, nextId, &notFound)
                    .ok);
    EXPECT_EQ(notFound, QStringList { QStringLiteral("Cave Sense") });
    ASSERT_TRUE(races.Locate(QStringLiteral("Name"), QStringLiteral("Cave Goblin")));
    const int race = races.FieldByName(QStringLiteral("ID"))->AsInteger();
    // Armour from the AC text comes first, then the weapons named by the attacks, each one
    // equipped ("E") with a quantity of 1. "leather armor" and "light shield" match the campaign's
    // "Leather armor" and "Light wooden shield".
    EXPECT_EQ(raceRows(database, "SELECT Name, isActive, Qty FROM itemrace WHERE OwnerCreatID = ? ORDER BY ID", race),
        QStringList({ "Leather armor|E|1", "Light wooden shield|E|1", "Morningstar|E|1", "Javelin|E|1" }));
    // "Weapon Focus (morningstar)" becomes the feat Weapon Focus with subtype "Morningstar",
    // capitalised. A feat with nothing in brackets gets the subtype "None".
    EXPECT_EQ(raceRows(database,
                  "SELECT f.Name, r.SubType FROM race_feats r JOIN feats f ON f.ID = r.feat_id WHERE r.race_id = ? "
                  "ORDER BY f.Name",
                  race),
        QStringList({ "Alertness|None", "Weapon Focus|Morningstar" }));
    // Each option split by "or" becomes its own attack, "Full attack" and then "Alternative 1".
    // Damage is paired by weapon name, reach 5 comes from "5 ft./5 ft.", and the last column holds
    // the attack bonus.
    EXPECT_EQ(raceRows(database,
                  "SELECT a.Desc, i.Name, w.Damage, w.Melee, w.Reach, w.MeleeDesc FROM race_attacks a "
                  "JOIN race_attacks_weap w ON w.AttackID = a.ID JOIN itemrace i ON i.ID = w.WeaponID "
                  "WHERE a.IDbeing = ? ORDER BY a.ID",
                  race),
        QStringList({ "Full attack|Morningstar|1d6|Melee|5|+2", "Alternative 1|Javelin|1d4|Ranged|5|+3" }));
    // The armour reaches the item's figures: the leather armour's bonus.
    EXPECT_TRUE(raceRows(database, "SELECT Vars FROM itemrace WHERE OwnerCreatID = ? AND Name = 'Leather armor'", race)
                    .value(0)
                    .contains(QLatin1String("V_ArmorBonus=2")));

    // A race the campaign has keeps the rows it was given.
    const QString goblinItems = "SELECT Name FROM itemrace WHERE OwnerCreatID = ? ORDER BY ID";
    ASSERT_TRUE(races.Locate(QStringLiteral("Name"), QStringLiteral("Goblin")));
    const int goblin = races.FieldByName(QStringLiteral("ID"))->AsInteger();
    const QStringList before = raceRows(database, goblinItems.toLatin1().constData(), goblin);
    // Written again as "Goblin", the block names a race the campaign already has, and its item
    // rows come out unchanged.
    ASSERT_TRUE(RuleRecordWriter::write(races, block(QStringLiteral("Goblin"), QStringLiteral("Alertness")), nullptr, nextId).ok);
    EXPECT_EQ(raceRows(database, goblinItems.toLatin1().constData(), goblin), before);
}

TEST(MonsterImport, GearFeatsAndAttackOptionsAreReadFromTheBlocksTexts)
{
    // Only armour is taken from the AC text. Size, Dex and natural bonuses give nothing, so a text
    // without armour gives an empty list.
    EXPECT_EQ(MonsterRaceGear::ArmourTexts(QStringLiteral("16 (-1 size, -1 Dex, +5 natural, +3 hide armor)")),
        QStringList { QStringLiteral("hide armor") });
    EXPECT_TRUE(MonsterRaceGear::ArmourTexts(QStringLiteral("12 (+1 Dex, +1 natural)")).isEmpty());
    // The "-" placeholder gives no feat, and the bracketed weapon becomes a capitalised subtype.
    const QList<MonsterRaceGear::Feat> feats = MonsterRaceGear::Feats(QStringLiteral("Toughness, Weapon Focus (greatclub), -"));
    ASSERT_EQ(feats.size(), 2);
    EXPECT_EQ(feats[1].name, QStringLiteral("Weapon Focus"));
    EXPECT_EQ(feats[1].subType, QStringLiteral("Greatclub"));
    // ";" or "; or" separates routines. "2 claws" becomes the attack "claw" repeated twice, and
    // each attack's damage is matched by name from the damage text, such as "bite 1d6+1".
    const auto routines = MonsterRaceGear::Routines(
        QStringLiteral("2 claws +5 melee and bite +0 melee; or longsword +5 melee"), QStringLiteral("Claw 1d4+2, bite 1d6+1; longsword 1d8+3"));
    ASSERT_EQ(routines.size(), 2);
    ASSERT_EQ(routines[0].size(), 2);
    EXPECT_EQ(routines[0][0].name, QStringLiteral("claw"));
    EXPECT_EQ(routines[0][0].repeat, 2);
    EXPECT_EQ(routines[0][1].damage, QStringLiteral("1d6+1"));
    EXPECT_EQ(routines[1][0].damage, QStringLiteral("1d8+3"));
    // The reach is the figure after the "/". Without a text it is 5.
    EXPECT_EQ(MonsterRaceGear::Reach(QStringLiteral("10 ft. by 10 ft./10 ft.")), 10);
    EXPECT_EQ(MonsterRaceGear::Reach(QString()), 5);
}
