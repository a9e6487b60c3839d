/*
 * Tests SplitText, which cuts text at a separator string, trims each piece and drops empty ones.
 * The rest of the text after each cut is trimmed before the next search. An empty separator leaves
 * the whole text as one piece.
 */
#include "qordesk/core/records/SplitText.h"

#include <gtest/gtest.h>

namespace {

TEST(SplitTextTest, PiecesAreTrimmedAndEmptyOnesSkipped)
{
    struct Case
    {
        const char *text;
        const char *separator;
        QStringList pieces;
    };
    const Case cases[] = {
        { "a; ; b", "; ", { "a", "b" } },
        { "", "; ", {} },
        { "   ", ",", {} },
        { " claw 1d4 , bite 1d6 ", ",", { "claw 1d4", "bite 1d6" } },
        { "2 claws  +5 melee", " ", { "2", "claws", "+5", "melee" } },
        { "one piece", ";", { "one piece" } },
        { ",,a,,", ",", { "a" } },
        // Each rest is searched trimmed: a separator reaching into its blanks is text.
        { "a ,  , b", " ,", { "a", ", b" } },
        { "a; ", "; ", { "a;" } },
        { "a@@b", "", { "a@@b" } },
    };
    for (const Case &c : cases)
        EXPECT_EQ(SplitText(QString::fromUtf8(c.text), QString::fromUtf8(c.separator)), c.pieces) << c.text;
}

TEST(SplitTextTest, HasNoLimitOnThePieces)
{
    QStringList many;
    for (int i = 0; i < 2000; ++i)
        many.append(QString::number(i));
    // 2000 pieces joined with ',' must come back whole and in order.
    EXPECT_EQ(SplitText(many.join(u','), QStringLiteral(",")), many);
}

} // namespace
