/*
 * Tests how a race's attack text and damage text become attack records. ParseWeapon splits one
 * weapon phrase into repeat count, name, qualifier word, bonus, type and a damage taken from the
 * damage piece with the same name. ParseRoutines splits the attack text into routines at ';' and
 * weapons at ','. It pairs each routine with the damage group in the same position. Convert,
 * started with a race located in the race table, writes race_attacks, race_attacks_weap and
 * itemrace rows and a trace file.
 */
#include "CreatureRecordsFixture.h"

#include "qordesk/core/records/RaceAttackConversion.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

using Weapon = RaceAttackConversion::Weapon;

TEST(RaceAttackParsing, WeaponTextsGiveRepeatNameSizeBonusTypeAndDamage)
{
    // One phrase, the damage pieces it may draw from, and the fields expected in the order repeat,
    // name, qualifier word, bonus, type, damage.
    struct Case
    {
        const char *text;
        QStringList damage;
        Weapon expected;
    };
    // Traced for the first case: the leading 2 is the repeat, the trailing melee is the type and
    // +5 is the bonus. The plural claws becomes claw, and its damage 1d4+2 comes from the piece
    // "claw 1d4+2". "***" marks a name or damage that was not found. The greataxe case shows that
    // the damage name matches in any case, while the type keeps its case.
    const Case cases[] = {
        { "2 claws +5 melee", { "claw 1d4+2", "bite 1d6" }, { 2, "claw", "", "+5", "melee", "1d4+2" } },
        // No type word: melee, the bonus second, the name first.
        { "longsword +5", {}, { 1, "longsword", "", "+5", "melee", "***" } },
        { "large greataxe +9 Melee", { "Greataxe 3d6+7" },
            { 1, "greataxe", "large", "+9", "Melee", "3d6+7" } },
        { "javelin +3 ranged", { "javelin 1d6" }, { 1, "javelin", "", "+3", "ranged", "1d6" } },
        { "touch +4 touch", {}, { 1, "touch", "", "+4", "touch", "***" } },
        { "2 +5 melee", {}, { 2, "***", "", "+5", "melee", "***" } },
        // A bonus is never a count; a count of one is a count, not part of the name.
        { "+2 slam", {}, { 1, "+2", "", "slam", "melee", "***" } },
        { "1 bite +5 melee", { "bite 1d6" }, { 1, "bite", "", "+5", "melee", "1d6" } },
        { "1 large bite +5 melee", { "bite 2d6" }, { 1, "bite", "large", "+5", "melee", "2d6" } },
        { "masterwork short sword +6 melee", { "short sword 1d6" },
            { 1, "short sword", "masterwork", "+6", "melee", "1d6" } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        // Each field is compared on its own, so a failure names the field as well as the phrase in
        // the trace.
        const Weapon weapon = RaceAttackConversion::ParseWeapon(QString::fromUtf8(c.text), c.damage);
        EXPECT_EQ(weapon.repeat, c.expected.repeat);
        EXPECT_EQ(weapon.name, c.expected.name);
        EXPECT_EQ(weapon.sizeWord, c.expected.sizeWord);
        EXPECT_EQ(weapon.bonus, c.expected.bonus);
        EXPECT_EQ(weapon.type, c.expected.type);
        EXPECT_EQ(weapon.damage, c.expected.damage);
    }
}

TEST(RaceAttackParsing, RoutinesPairWithTheirDamageGroupsAndLoseALeadingOr)
{
    // Blanks around the text are trimmed, and ';' separates routines. The second routine begins
    // with OR, which must not end up in the weapon name.
    const auto routines = RaceAttackConversion::ParseRoutines(
        QStringLiteral(" 2 claws +5 melee, bite +0 melee; OR longsword +7 melee "),
        QStringLiteral("claw 1d4+3, bite 1d6+1; longsword 1d8+4"));
    ASSERT_EQ(routines.size(), 2);
    ASSERT_EQ(routines[0].size(), 2);
    // The claw takes the first damage of the first group, 1d4+3. The bite, second in its routine,
    // takes the second damage, 1d6+1.
    EXPECT_EQ(routines[0][0].damage, "1d4+3");
    EXPECT_EQ(routines[0][1].name, "bite");
    EXPECT_EQ(routines[0][1].damage, "1d6+1");
    ASSERT_EQ(routines[1].size(), 1);
    EXPECT_EQ(routines[1][0].name, "longsword");
    EXPECT_EQ(routines[1][0].damage, "1d8+4");
    // Empty attack and damage texts give no routines at all, not one empty routine.
    EXPECT_TRUE(RaceAttackConversion::ParseRoutines(QString(), QString()).isEmpty());
}

class RaceAttackConversionTest : public CreatureRecordsFixture
{
protected:
    // Bundles the race table with the three tables that Convert writes, in the order the Tables
    // type takes them.
    RaceAttackConversion::Tables tables() const
    {
        return { gameData->tabRace, creatureData->tabRaceItemInst, creatureData->tabRace_Attacks,
            creatureData->tabRace_AttackWeap };
    }
    // Inserts a race through bound parameters, so names and texts are stored as given, and marks
    // it InSource = 1.
    void addRace(int id, const QString &name, const QString &attacks, const QString &damage)
    {
        TQuery insert;
        insert.SetDatabase(gameData->db);
        insert.SetSQL(
            QStringLiteral("insert into race (ID, Name, Attacks, Damage, InSource) values (:id, :name, "
                           ":attacks, :damage, 1)"));
        insert.ParamByName(QStringLiteral("id")).SetValue(id);
        insert.ParamByName(QStringLiteral("name")).SetValue(name);
        insert.ParamByName(QStringLiteral("attacks")).SetValue(attacks);
        insert.ParamByName(QStringLiteral("damage")).SetValue(damage);
        insert.ExecSQL();
    }
    // The trace Convert wrote into the test folder, or an empty string when the file cannot be
    // opened.
    QString trace() const
    {
        QFile file(folder.filePath(QStringLiteral("RaceAttacks.txt")));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
};

TEST_F(RaceAttackConversionTest, RacesFromTheCurrentOneGetAttackRowsWeaponRowsAndItems)
{
    // The bugbear has two routines, and the "or" of its second must be dropped. The ogre has one
    // routine with two weapons, so its second weapon can be checked as off-hand.
    addRace(9001, QStringLiteral("zzBugbear"), QStringLiteral("morningstar +5 melee; or 2 claws +3 melee"),
        QStringLiteral("morningstar 1d8+2; claw 1d4+1"));
    addRace(9002, QStringLiteral("zzOgre"), QStringLiteral("large greatclub +8 melee, javelin +1 ranged"),
        QStringLiteral("greatclub 2d8+7, javelin 1d8+5"));
    // An item the bugbear has already and an attack row to be overwritten.
    exec(QStringLiteral("insert into itemrace (ID, OwnerCreatID, Name) values (9100, 9001, 'Morningstar')"));
    exec(QStringLiteral("insert into race_attacks (ID, IDbeing, Desc) values (9200, 9001, 'old')"));
    // The rows added by SQL reach the table only after a refresh; Locate then makes the bugbear
    // the current race.
    gameData->tabRace->Refresh();
    ASSERT_TRUE(gameData->tabRace->Locate(QStringLiteral("ID"), 9001));

    // Convert returns 2 here, with the two races added.
    EXPECT_EQ(RaceAttackConversion::Convert(tables(), folder.filePath(QStringLiteral("RaceAttacks.txt"))), 2);

    // The bugbear ends with two attack rows: the old row 9200 is reused and its Desc rewritten to
    // 'Attack 1', and only one new row is added.
    EXPECT_EQ(count(QStringLiteral("race_attacks"), QStringLiteral("IDbeing = 9001")), 2);
    EXPECT_EQ(count(QStringLiteral("race_attacks"), QStringLiteral("ID = 9200 and Desc = 'Attack 1'")), 1);
    EXPECT_EQ(
        count(QStringLiteral("race_attacks"), QStringLiteral("IDbeing = 9002 and Desc = 'Attack 1'")), 1);
    // The known item is found by name in any case; the claw becomes a race item.
    EXPECT_EQ(count(QStringLiteral("itemrace"), QStringLiteral("OwnerCreatID = 9001")), 2);
    // The claw has no item, so a race item named claw is created with OriginItemID -1. That gives
    // the bugbear two items with the morningstar.
    EXPECT_EQ(count(QStringLiteral("itemrace"),
                  QStringLiteral("OwnerCreatID = 9001 and Name = 'claw' and OriginItemID = -1")),
        1);
    // The morningstar weapon row points at the existing item 9100, matched to 'Morningstar'
    // despite the case. It stores the bonus in MeleeDesc and the damage from its damage group.
    EXPECT_EQ(count(QStringLiteral("race_attacks_weap"),
                  QStringLiteral("AttackID = 9200 and WeaponID = 9100 and MeleeDesc = '+5' and NumRepeat = 1 "
                                 "and Damage = '1d8+2' and OffHand = 0")),
        1);
    // The repeat count of "2 claws" lands in NumRepeat.
    EXPECT_EQ(count(QStringLiteral("race_attacks_weap"),
                  QStringLiteral("Desc = 'claw' and NumRepeat = 2 and Damage = '1d4+1'")),
        1);
    // The ogre's second weapon is off-hand; its first carries its size word.
    EXPECT_EQ(count(QStringLiteral("race_attacks_weap"),
                  QStringLiteral("Desc = 'greatclub' and WeapType = 'large' and OffHand = 0")),
        1);
    EXPECT_EQ(
        count(QStringLiteral("race_attacks_weap"), QStringLiteral("Desc = 'javelin' and OffHand = 1")), 1);

    // The trace begins with a line of asterisks and the race name. Each routine is written as
    // "Attack: n", followed by one line per weapon in the form repeat x (name, qualifier, bonus,
    // type, damage).
    const QString written = trace();
    EXPECT_TRUE(
        written.startsWith(QStringLiteral("*******************************************\nzzBugbear\n")))
        << written.toStdString();
    EXPECT_TRUE(written.contains(QStringLiteral("Attack: 2\n  weap: 2 x (claw, , +3, melee, 1d4+1)\n")))
        << written.toStdString();
    EXPECT_TRUE(written.contains(QStringLiteral("  weap: 1 x (greatclub, large, +8, melee, 2d8+7)")));
}

} // namespace
