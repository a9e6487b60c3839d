// The damage text the rule library's damage object and the Apply Damage window exchange.

#include "qordesk/core/records/DamageText.h"

#include <gtest/gtest.h>

namespace {

TEST(DamageTextTest, HeaderItemsAreTakenByPositionAndRowsByNumberAndKey)
{
    const DamageText fireball = DamageText::Read(
        "@@creature=12\r\n@@desc=Fireball\r\n@@enchantment=0\r\n@@count=1\r\n@@0_numExpr=3d6\r\n@@0_affects=Hp\r\n"
        "@@0_type=Fire\r\n@@0_numOrig=11\r\n@@0_num=11\r\n");
    EXPECT_EQ(fireball.creatureId, 12);
    EXPECT_EQ(fireball.desc, "Fireball");
    ASSERT_EQ(fireball.parts.size(), 1);
    const DamagePart &part = fireball.parts.first();
    EXPECT_EQ(part.numOrig, 11);
    EXPECT_EQ(part.affects, "Hp");
    EXPECT_EQ(part.numExpr, "3d6");
    EXPECT_EQ(part.num, 11);
    EXPECT_EQ(part.type, "Fire");

    // By position, whatever the keys: the description first reads as the creature.
    const DamageText swapped = DamageText::Read("@@desc=7 arrows@@creature=12@@enchantment=x@@count=0");
    EXPECT_EQ(swapped.creatureId, 7);
    EXPECT_EQ(swapped.desc, "12");
    EXPECT_EQ(swapped.enchantment, 0) << "no digits read as 0";
    EXPECT_TRUE(swapped.parts.isEmpty());

    // Unknown keys and keys of another case are skipped; a row past the count is kept; a huge row number
    // or a negative one is skipped.
    const DamageText odd = DamageText::Read(
        "@@creature=1@@desc=@@enchantment=2@@count=1@@0_colour=red@@0_NumOrig=9@@2_numOrig=4@@-1_num=3"
        "@@99999999_num=5@@0_notes=a=b");
    EXPECT_EQ(odd.enchantment, 2);
    ASSERT_EQ(odd.parts.size(), 3);
    EXPECT_EQ(odd.parts[0].numOrig, 0);
    EXPECT_EQ(odd.parts[0].notes, "a=b");
    EXPECT_EQ(odd.parts[2].numOrig, 4);
    EXPECT_EQ(DamageText::Read(QString()).parts.size(), 0);
}

TEST(DamageTextTest, WritingGivesFourHeaderLinesThenSevenLinesARowAndReadsBack)
{
    DamageText damage;
    damage.desc = "Longsword";
    damage.enchantment = 1;
    DamagePart part;
    part.numExpr = "1d8+3";
    part.from = "Tharn @@ evil";
    part.type = "Slashing";
    part.numOrig = 7;
    part.num = 5;
    part.notes = "critical x2";
    damage.parts = { part };
    const QString text = damage.Write(2101);
    EXPECT_EQ(text,
        "@@creature=2101\r\n@@desc=Longsword\r\n@@enchantment=1\r\n@@count=1\r\n@@0_numExpr=1d8+3\r\n"
        "@@0_from=Tharn @ evil\r\n@@0_type=Slashing\r\n@@0_affects=Hp\r\n@@0_numOrig=7\r\n@@0_num=5\r\n"
        "@@0_notes=critical x2\r\n");
    DamageText back = DamageText::Read(text);
    EXPECT_EQ(back.creatureId, 2101);
    part.from = "Tharn @ evil";
    EXPECT_EQ(back.parts, QList<DamagePart> { part });
}

TEST(DamageTextTest, OnlyNumbersAndDiceAreDamage)
{
    const struct
    {
        const char *text;
        bool damage;
    } cases[] = { { "7", true }, { " 2d6+3 ", true }, { "1D8-1", true }, { "d4", true }, { "-3", true },
        { "1d20-1d4+2", true }, { "", false }, { "twelve", false }, { "2d6+", false }, { "3; evil()", false },
        { "Math.max(1,2)", false } };
    for (const auto &c : cases)
        EXPECT_EQ(DamageText::IsNumberOrDice(QLatin1String(c.text)), c.damage) << c.text;
}

// A hit deals at least a point whatever its dice roll; a number and healing are taken as they are.
TEST(DamageTextTest, RolledDiceDealAtLeastOnePoint)
{
    const struct
    {
        const char *text;
        int rolled, points;
    } cases[] = { { "1d4-1", 0, 1 }, { "1d2-5", -3, 1 }, { "2D6", 7, 7 }, { "0", 0, 0 }, { "-1d8", -5, -5 },
        { " - 2d4", -3, -3 } };
    for (const auto &c : cases)
        EXPECT_EQ(DamageText::RolledPoints(QLatin1String(c.text), c.rolled), c.points) << c.text;
}

} // namespace
