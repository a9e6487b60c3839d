// Reading statistic blocks as text: header lines, statistics, attribute lines, block separators and
// the lines that stop the reading.

#include "qordesk/creatures/StatBlockParser.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Joins each class as "id:level" with "/" between them, so Ftr 4 and Wiz 2 give "Ftr:4/Wiz:2". An
// empty list gives an empty string, which lets the case table below write "no classes" as "".
std::string Classes(const QList<StatBlockClass> &classes)
{
    QStringList parts;
    for (const StatBlockClass &cls : classes)
        parts << QStringLiteral("%1:%2").arg(cls.classId).arg(cls.level);
    return parts.join(u'/').toStdString();
}

// Each header is "name, descriptors: rest". The expected values show these rules: gender falls
// back to "M" when no gender word is given, and "MALE" is matched without regard to case. A
// parenthesised sub-race gains a capital first letter ("lightfoot" becomes "Lightfoot"). The name
// is trimmed. "Com0" leaves no class entry.
TEST(StatBlockParserTest, HeaderDescriptorsGiveGenderRaceSubRaceAndClasses)
{
    struct Case
    {
        const char *header;
        const char *name;
        const char *gender;
        const char *race;
        const char *subRace;
        const char *classes;
    };
    const Case cases[] = {
        { "Durgan, Male Dwarf Ftr4/Wiz2: CR 6", "Durgan", "M", "Dwarf", "", "Ftr:4/Wiz:2" },
        { "Ysolde, Female Half Orc: CR 1", "Ysolde", "F", "Half Orc", "", "" },
        { "Peasant, Human Com0: CR 1", "Peasant", "M", "Human", "", "" },
        { "Tamsin, Female Halfling (lightfoot) rogue1: CR 1", "Tamsin", "F", "Halfling", "Lightfoot",
            "Rogue:1" },
        { " Grey Wolf , Wolf: CR 1", "Grey Wolf", "M", "Wolf", "", "" },
        { "Old one, Dire bear: CR 7", "Old one", "M", "Dire bear", "", "" },
        { "Zed, MALE Elf Wizard12: CR 12", "Zed", "M", "Elf", "", "Wizard:12" },
        // The class list keeps what follows the ";" (the class text is taken as it stands).
        { "Kit, Male Half Elf;Brd3: CR 3", "Kit", "M", "Half Elf", "", ";Brd:3" },
        { "Nobody: CR 1", "Nobody", "M", "", "", "" },
    };
    // SCOPED_TRACE adds the header text to every failure in this pass, so a failing row can be
    // found in the table.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.header);
        const StatBlockText parsed = StatBlockParser::Parse(QLatin1String(c.header));
        // ASSERT_EQ returns from the whole test function. A header that does not give exactly one
        // block therefore stops the remaining rows from being checked.
        ASSERT_EQ(parsed.blocks.size(), 1);
        const StatBlock &block = parsed.blocks.first();
        EXPECT_EQ(block.name, QLatin1String(c.name));
        EXPECT_EQ(block.gender, QLatin1String(c.gender));
        EXPECT_EQ(block.raceName, QLatin1String(c.race));
        EXPECT_EQ(block.subRace, QLatin1String(c.subRace));
        EXPECT_EQ(Classes(block.classes), c.classes);
    }
}

// Statistics follow the header as ";"-separated "key value" pairs. Only the leading number of a
// value is kept: "HP 38 (4 HD)" gives 38, "Spd 20ft" gives 20 and "AC 17, touch 11" gives 17.
TEST(StatBlockParserTest, StatisticsAreReadByTheirKeys)
{
    const StatBlockText parsed = StatBlockParser::Parse(QStringLiteral(
        "Durgan, Male Dwarf Fighter4: CR 4; Size M; HP 38 (4 HD); Init +1; Spd 20ft; AC 17, touch 11; "
        "AL LG; SV Fort +7; Str 15, Dex 12, Con 16, Int 10, Wis 11, Cha 8."));
    ASSERT_EQ(parsed.blocks.size(), 1);
    const StatBlock &block = parsed.blocks.first();
    EXPECT_EQ(block.challengeRating, 4.0);
    EXPECT_EQ(block.size, "M");
    EXPECT_EQ(block.hitPoints, 38);
    EXPECT_EQ(block.speed, 20);
    EXPECT_EQ(block.armourClass, 17);
    EXPECT_EQ(block.alignment, "LG");
    // The six abilities are stored in the order Str, Dex, Con, Int, Wis, Cha.
    EXPECT_EQ(block.abilities, (std::array<int, 6> { 15, 12, 16, 10, 11, 8 }));

    // A nonability and a missing one both give 0; without "Str" nothing is read.
    EXPECT_EQ(StatBlockParser::Parse("Bones, Skeleton: Str 13, Dex 15, Con -, Wis 10").blocks[0].abilities,
        (std::array<int, 6> { 13, 15, 0, 0, 10, 0 }));
    // With no statistics, the abilities stay all zero. The hit points and challenge rating are
    // empty rather than zero, so EXPECT_FALSE tests that they are absent.
    const StatBlock bare = StatBlockParser::Parse("Bones, Skeleton: Size M").blocks[0];
    EXPECT_EQ(bare.abilities, (std::array<int, 6> {}));
    EXPECT_FALSE(bare.hitPoints);
    EXPECT_FALSE(bare.challengeRating);
}

// A rating is either a whole number or "n/d", with spaces allowed around each part, so " 1 / 4 "
// gives 0.25. EXPECT_DOUBLE_EQ allows a few ulps of difference, which 1.0/3 needs.
TEST(StatBlockParserTest, ChallengeRatingsAreWholeNumbersOrFractions)
{
    const std::pair<const char *, double> readable[]
        = { { "4", 4 }, { "1/2", 0.5 }, { "1/3", 1.0 / 3 }, { " 1 / 4 ", 0.25 }, { "0", 0 }, { "20", 20 } };
    for (const auto &[text, value] : readable) {
        SCOPED_TRACE(text);
        const std::optional<double> rating = StatBlockParser::ChallengeRating(QLatin1String(text));
        ASSERT_TRUE(rating);
        EXPECT_DOUBLE_EQ(*rating, value);
    }
    // These are rejected: empty or word text, a zero or missing numerator or denominator, a sign,
    // a decimal point, a second slash and trailing text. Each gives an empty optional, not 0.
    for (const char *text : { "", "one", "1/0", "1/", "/2", "-1", "2.5", "1/2/3", "4 (see text)" })
        EXPECT_FALSE(StatBlockParser::ChallengeRating(QLatin1String(text))) << text;
}

// A skill item is "Name (kind) bonus (ranks)". The kind gains a capital first letter. Ranks may be
// written "(4 Ranks)", "(2 Rank)" or bare "(4)", and may be fractional (6.5). With no trailing
// parenthesis the ranks are 0.
TEST(StatBlockParserTest, SkillItemsGiveNameSubTypeAndRanks)
{
    struct Case
    {
        const char *item;
        const char *name;
        const char *subType;
        double ranks;
    };
    const Case cases[] = {
        { "Craft (alchemy) +5 (4 Ranks)", "Craft", "Alchemy", 4 },
        { "Climb +5 (4)", "Climb", "", 4 },
        { "Hide -1", "Hide", "", 0 },
        { "Move Silently +3 (1 Ranks)", "Move Silently", "", 1 },
        { "Knowledge (arcana) +9 (6.5 Ranks)", "Knowledge", "Arcana", 6.5 },
        { "Listen +6 (2 Rank)", "Listen", "", 2 },
        { "Spot", "Spot", "", 0 },
        // Without the ranks in parentheses the kind is kept; the bonus is not taken for ranks.
        { "Knowledge (arcana) +5", "Knowledge", "Arcana", 0 },
        { "Profession (sailor) -1", "Profession", "Sailor", 0 },
        { "Climb (4)", "Climb", "", 4 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.item);
        // Skill reads a single item. Splitting the skills line into items is done before this
        // call.
        const StatBlockSkill skill = StatBlockParser::Skill(QLatin1String(c.item));
        EXPECT_EQ(skill.name, QLatin1String(c.name));
        EXPECT_EQ(skill.subType, QLatin1String(c.subType));
        EXPECT_DOUBLE_EQ(skill.ranks, c.ranks);
    }
}

// Surrounding square brackets are dropped. Only the first letter of the sub-type is raised, so
// "move silently" becomes "Move silently".
TEST(StatBlockParserTest, FeatItemsGiveNameAndSubType)
{
    const std::tuple<const char *, const char *, const char *> cases[] = {
        { "[Weapon Focus (longsword)]", "Weapon Focus", "Longsword" },
        { "Weapon Focus (bite)", "Weapon Focus", "Bite" },
        { "Power Attack", "Power Attack", "" },
        { "[Toughness]", "Toughness", "" },
        { "Skill Focus (move silently)", "Skill Focus", "Move silently" },
    };
    for (const auto &[item, name, subType] : cases) {
        SCOPED_TRACE(item);
        const StatBlockFeat feat = StatBlockParser::Feat(QLatin1String(item));
        EXPECT_EQ(feat.name, QLatin1String(name));
        EXPECT_EQ(feat.subType, QLatin1String(subType));
    }
}

// Attribute lines use CRLF endings here, and each line fills the block opened by the header above
// it.
TEST(StatBlockParserTest, AttributeLinesFillTheOpenBlock)
{
    const StatBlockText parsed = StatBlockParser::Parse(QStringLiteral(
        "Mira, Female Elf Wizard3: CR 3\r\n"
        "Languages Spoken: Common, Elven, Draconic.\r\n"
        "Skills and Feats: Concentration +6 (6 Ranks), Knowledge (arcana) +9 (6 Ranks); Scribe Scroll, "
        "[Spell Focus (enchantment, illusion)]\r\n"
        "Wizard Spells Known: 0- Detect Magic, Light. 1st- Magic Missile, Sleep. 2nd-Web.\r\n"
        "Cleric Spells Known: 1st- Bless\r\n"
        "Primary Motivation: Knowledge\r\n"
        "Recent Past: Left the academy\r\n"
        "Possessions: Spellbook, 2 potions of cure light wounds (in a pouch), 25 gp\r\n"));
    ASSERT_EQ(parsed.blocks.size(), 1);
    const StatBlock &block = parsed.blocks.first();
    // The trailing full stop of the languages line is dropped.
    EXPECT_EQ(block.languages, QStringLiteral("Common, Elven, Draconic"));
    ASSERT_EQ(block.skills.size(), 2);
    EXPECT_EQ(block.skills[1].name, "Knowledge");
    // Skills and feats share one line, split at the ";". The comma inside "(enchantment,
    // illusion)" sits within parentheses, so it does not split the feat.
    ASSERT_EQ(block.feats.size(), 2);
    EXPECT_EQ(block.feats[1].name, "Spell Focus");
    EXPECT_EQ(block.feats[1].subType, "Enchantment, illusion");
    ASSERT_EQ(block.spellClasses.size(), 1) << "a class without a spell code is left out";
    const StatBlockSpellClass &wizard = block.spellClasses.first();
    // "Wizard" maps to the code "Wiz". Spell levels are read from "0-", "1st-" and "2nd-", with or
    // without a space before the first spell.
    EXPECT_EQ(wizard.classCode, "Wiz");
    ASSERT_EQ(wizard.groups.size(), 3);
    EXPECT_EQ(wizard.groups[0].level, 0);
    EXPECT_EQ(wizard.groups[0].spells, (QStringList { "Detect Magic", "Light" }));
    EXPECT_EQ(wizard.groups[1].level, 1);
    EXPECT_EQ(wizard.groups[1].spells, (QStringList { "Magic Missile", "Sleep" }));
    EXPECT_EQ(wizard.groups[2].spells, QStringList { "Web" });
    // Each line that is not recognised is added to the notes with a CRLF before it and after it.
    EXPECT_EQ(block.notes, "\r\nPrimary Motivation: Knowledge\r\n\r\nRecent Past: Left the academy\r\n");
    // Possessions split at commas outside parentheses, so "(in a pouch)" stays with its item.
    EXPECT_EQ(block.possessions,
        (QStringList { "Spellbook", "2 potions of cure light wounds (in a pouch)", "25 gp" }));
}

// Lines of dashes close a block. Leading blank lines and a repeated separator produce no empty
// block.
TEST(StatBlockParserTest, SeparatorsAndTheEndCloseBlocksAndABlockWithAnUnreadableLineIsLeftOut)
{
    const StatBlockText three
        = StatBlockParser::Parse(QStringLiteral("\n\nA, Orc: CR 1\n------\n------\n"
                                                "B, Orc: CR 1/2\nLanguages Spoken: Orc\n"
                                                "-------------\nC, Orc\n"));
    ASSERT_EQ(three.blocks.size(), 3);
    EXPECT_EQ(three.blocks[0].name, "A");
    EXPECT_EQ(three.blocks[1].line, 6);
    EXPECT_EQ(three.blocks[1].languages, QStringLiteral("Orc"));
    // "C, Orc" has no ": CR" part, and it is still read as a header.
    EXPECT_EQ(three.blocks[2].name, "C") << "the last block needs no separator";
    EXPECT_TRUE(three.skipped.isEmpty());

    // The rest of the unreadable block, up to its separator, goes with it; the next block is read.
    const StatBlockText skipped = StatBlockParser::Parse(QStringLiteral(
        "A, Orc: CR 1\n------\nB, Orc: CR one\nLanguages Spoken: Orc\n------\nC, Orc: CR 2\n"));
    ASSERT_EQ(skipped.blocks.size(), 2);
    EXPECT_EQ(skipped.blocks[0].name, "A");
    EXPECT_EQ(skipped.blocks[1].name, "C");
    EXPECT_EQ(skipped.blocks[1].line, 6);
    // Empty languages on C show that B's "Languages Spoken" line was not carried into the next
    // block.
    EXPECT_FALSE(skipped.blocks[1].languages);
    ASSERT_EQ(skipped.skipped.size(), 1);
    EXPECT_EQ(skipped.skipped[0].line, 3);
    EXPECT_EQ(skipped.skipped[0].name, "B");
    // The skip reason quotes the value that could not be read.
    EXPECT_TRUE(skipped.skipped[0].reason.contains("\"one\"")) << skipped.skipped[0].reason.toStdString();

    // An empty input gives no blocks.
    EXPECT_TRUE(StatBlockParser::Parse(QString()).blocks.isEmpty());
}

TEST(StatBlockParserTest, SplittingCountsParentheses)
{
    // The third argument makes SplitAt skip separators inside parentheses. The head is trimmed;
    // the rest keeps its leading space but loses the trailing one.
    const StatBlockParser::Split split = StatBlockParser::SplitAt(" Skills (a: b): rest ", u':', true);
    EXPECT_EQ(split.head, "Skills (a: b)");
    EXPECT_EQ(split.rest, " rest");
    EXPECT_TRUE(split.found);
    // With parentheses ignored, the split falls at the first ':', which is inside "(a: b)".
    EXPECT_EQ(StatBlockParser::SplitAt(" Skills (a: b): rest ", u':', false).head, "Skills (a");
    const StatBlockParser::Split none = StatBlockParser::SplitAt(" no separator ", u';', true);
    // When no separator is found, the head is the whole text, trimmed, and found is false.
    EXPECT_EQ(none.head, "no separator");
    EXPECT_FALSE(none.found);
    // SplitItems trims each item, drops empty ones and counts nested parentheses. For example, "b
    // (c (d, e), f)" stays whole because its depth returns to zero only at the last ")".
    const struct
    {
        const char *text;
        QStringList items;
    } cases[] = {
        { "a (x, y), , b,c", { "a (x, y)", "b", "c" } },
        { " a ,b (c (d, e), f), g ", { "a", "b (c (d, e), f)", "g" } },
        // Unbalanced parentheses hold the rest of the text together.
        { "a), b, c", { "a), b, c" } },
        { "a, (b, c", { "a", "(b, c" } },
        { " , ,", {} },
    };
    // A list of only blanks and separators gives an empty list, not a list of empty strings.
    for (const auto &c : cases)
        EXPECT_EQ(StatBlockParser::SplitItems(c.text, u','), c.items) << c.text;
}

} // namespace
