#include "qordesk/core/services/DiceRoller.h"

#include <QList>

#include <gtest/gtest.h>

namespace {

// A random source that hands out scripted values and records the range of every request.
struct ScriptedRandom
{
    QList<int> values;
    QList<int> requests;
    DiceRoller::RandomSource source()
    {
        return [this](int n) {
            requests.append(n);
            return values.isEmpty() ? 0 : values.takeFirst();
        };
    }
};

struct DiceCase
{
    const char *text;
    int perDieAdd;
    int perDieFloor;
    QList<int> randomValues; // what the source returns, 0-based
    int expected;
    QList<int> expectedSides; // one request per die rolled, in order
};

class DiceTextTest : public ::testing::TestWithParam<DiceCase>
{
};

TEST_P(DiceTextTest, RollsEveryTermWithItsSign)
{
    const DiceCase &c = GetParam();
    ScriptedRandom random { c.randomValues, {} };
    DiceRoller roller(random.source());
    EXPECT_EQ(roller.roll(QString::fromUtf8(c.text), c.perDieAdd, c.perDieFloor), c.expected) << c.text;
    EXPECT_EQ(random.requests, c.expectedSides) << c.text;
}

INSTANTIATE_TEST_SUITE_P(DiceTexts, DiceTextTest,
    ::testing::Values(
        // constants and their leading-number reading
        DiceCase { "7", 0, -1, {}, 7, {} }, DiceCase { "-7", 0, -1, {}, -7, {} },
        DiceCase { "12 apples", 0, -1, {}, 12, {} }, DiceCase { "", 0, -1, {}, 0, {} },
        DiceCase { "apples", 0, -1, {}, 0, {} }, DiceCase { "--5", 0, -1, {}, 0, {} },
        DiceCase { "5+3", 0, -1, {}, 8, {} },
        // one group, with and without a count, any case, spaces anywhere
        DiceCase { "1d20+3", 0, -1, { 9 }, 13, { 20 } }, DiceCase { "2d6-1", 0, -1, { 0, 5 }, 6, { 6, 6 } },
        DiceCase { "d6", 0, -1, { 3 }, 4, { 6 } }, DiceCase { " 2 D 8 ", 0, -1, { 1, 2 }, 5, { 8, 8 } },
        DiceCase { "\t1d4\n", 0, -1, { 3 }, 4, { 4 } },
        // several groups: every sign is kept
        DiceCase { "3d4+1d6", 0, -1, { 0, 1, 2, 5 }, 12, { 4, 4, 4, 6 } },
        DiceCase { "1d20-1d4", 0, -1, { 9, 2 }, 7, { 20, 4 } }, DiceCase { "5+1d6", 0, -1, { 2 }, 8, { 6 } },
        DiceCase { "-1d6+10", 0, -1, { 5 }, 4, { 6 } },
        DiceCase { "2d6+1d4+3", 0, -1, { 0, 0, 0 }, 6, { 6, 6, 4 } },
        // odd groups: a count of 0 rolls one die, sides below 2 give a one-sided die
        DiceCase { "0d6", 0, -1, { 4 }, 5, { 6 } }, DiceCase { "3d", 0, -1, {}, 3, { 1, 1, 1 } },
        DiceCase { "2d1", 0, -1, {}, 2, { 1, 1 } }, DiceCase { "1d6x+4", 0, -1, { 1 }, 2, { 6 } },
        // per-die add and floor, as hit dice use them
        DiceCase { "3d8", 2, 1, { 0, 3, 7 }, 19, { 8, 8, 8 } },
        DiceCase { "2d4", -3, 1, { 0, 3 }, 2, { 4, 4 } }, DiceCase { "2d4", -3, 0, { 0, 3 }, 1, { 4, 4 } },
        DiceCase { "2d4", -3, -1, { 0, 3 }, -1, { 4, 4 } }, DiceCase { "1d8+2", -3, 1, { 0 }, 3, { 8 } }));

TEST(DiceRollerTest, ParseGivesTheSignedTerms)
{
    using T = DiceRoller::Term;
    EXPECT_EQ(DiceRoller::parse(QStringLiteral("1d20 - 1D4 + 3")),
        (QList<T> { T { 1, 1, 20 }, T { -1, 1, 4 }, T { 1, 3, 0 } }));
    EXPECT_EQ(DiceRoller::parse(QStringLiteral("d%")), (QList<T> { T { 1, 1, 1 } }));
}

TEST(DiceRollerTest, HugeNumbersNeitherOverflowNorRollForever)
{
    ScriptedRandom random;
    DiceRoller roller(random.source());
    EXPECT_EQ(roller.roll(QStringLiteral("99999999999999")), INT_MAX);
    EXPECT_EQ(roller.roll(QStringLiteral("99999999999999+5")), INT_MAX);
    EXPECT_EQ(roller.roll(QStringLiteral("-99999999999999-99999999999999")), INT_MIN);
    EXPECT_EQ(roller.roll(QStringLiteral("99999999999d2")), DiceRoller::maxDiceInGroup);
    EXPECT_EQ(random.requests.size(), DiceRoller::maxDiceInGroup);
}

TEST(DiceRollerTest, ATextOverItsBoundsIsNamedAndRollsABoundedNumberOfDice)
{
    const struct
    {
        QString text;
        QString problem;
    } cases[] = {
        { QStringLiteral("2d6+1d20-3"), QString() },
        { QStringLiteral("100000d6"), QString() },
        { QStringLiteral("1d6+").repeated(DiceRoller::maxTerms - 1) + QStringLiteral("1"), QString() },
        { QStringLiteral("1d6+").repeated(20000) + QStringLiteral("1"),
            QStringLiteral("the dice text has more than 1000 groups") },
        { QStringLiteral("99999999999d2"),
            QStringLiteral("the dice text rolls 2147483647 dice; at most 100000 are rolled") },
        { QStringLiteral("50001d4+50000d4"),
            QStringLiteral("the dice text rolls 100001 dice; at most 100000 are rolled") },
        { QStringLiteral("1d1000001"),
            QStringLiteral("the dice text has a die of 1000001 sides; a die has at most 1000000") },
        // what follows the end of the dice text does not count
        { QStringLiteral("1d6 apples 1d9999999"), QString() },
        // a sum that could pass the largest whole number would be cut to it and look rolled
        { QStringLiteral("2147d1000000"), QString() },
        { QStringLiteral("100000d1000000"),
            QStringLiteral("the dice text can come to more than 2147483647, the most a roll gives") },
        { QStringLiteral("2147483647+1"),
            QStringLiteral("the dice text can come to more than 2147483647, the most a roll gives") },
        { QStringLiteral("-2000d1000000-2000d1000000"),
            QStringLiteral("the dice text can come to more than 2147483647, the most a roll gives") },
        // a thousand groups each as large as a whole number can be: counted without overflowing
        { QStringLiteral("99999999999+").repeated(DiceRoller::maxTerms - 1) + QStringLiteral("1"),
            QStringLiteral("the dice text can come to more than 2147483647, the most a roll gives") },
    };
    for (const auto &c : cases)
        EXPECT_EQ(DiceRoller::problem(c.text), c.problem) << c.text.left(40).toStdString();

    // Rolled all the same, a text over the bounds rolls no more dice than the bound.
    ScriptedRandom random;
    DiceRoller roller(random.source());
    roller.roll(QStringLiteral("100000d6+").repeated(20000) + QStringLiteral("1"));
    EXPECT_EQ(random.requests.size(), DiceRoller::maxDiceInText);
}

TEST(DiceRollerTest, AStopAskedDuringARollEndsIt)
{
    ScriptedRandom random;
    DiceRoller roller(random.source());
    roller.setStopCheck([&] { return random.requests.size() >= 3000; });
    EXPECT_EQ(roller.roll(QStringLiteral("100000d6")), 0);
    EXPECT_LT(random.requests.size(), 5000);
}

TEST(DiceRollerTest, RandomBelowStaysInRangeAndGivesZeroForNoRange)
{
    EXPECT_EQ(RandomBelow(0), 0);
    EXPECT_EQ(RandomBelow(-4), 0);
    EXPECT_EQ(RandomBelow(1), 0);
    QList<int> seen(6, 0);
    for (int i = 0; i < 600; ++i) {
        const int value = RandomBelow(6);
        ASSERT_GE(value, 0);
        ASSERT_LT(value, 6);
        ++seen[value];
    }
    EXPECT_FALSE(seen.contains(0)) << "every face of a die comes up in 600 rolls";
}

TEST(DiceRollerTest, RollDiceUsesTheWholeRangeOfEachDie)
{
    int lowest = INT_MAX, highest = INT_MIN;
    for (int i = 0; i < 400; ++i) {
        const int value = RollDice(QStringLiteral("2d6+1"), 0, -1);
        lowest = std::min(lowest, value);
        highest = std::max(highest, value);
    }
    EXPECT_EQ(lowest, 3);
    EXPECT_EQ(highest, 13);
}

} // namespace
