// The headless rules behind the sheet: the weapon modifiers rows and the ranges of typed numbers.

#include "qordesk/creatures/SheetValueRange.h"
#include "qordesk/creatures/WeaponModifierLines.h"

#include <gtest/gtest.h>

namespace {

using Row = WeaponModifierLines::Row;

// One Split case: its test name, the input text, and the rows expected in order.
struct SplitCase
{
    const char *name;
    const char *text;
    QList<Row> rows;
};

class WeaponModifierLinesTest : public testing::TestWithParam<SplitCase>
{
};

TEST_P(WeaponModifierLinesTest, SplitsEachLineIntoEffectModAndReason)
{
    const QList<Row> rows = WeaponModifierLines::Split(QString::fromUtf8(GetParam().text));
    // Sizes are asserted first, so the loop never indexes past either list.
    ASSERT_EQ(rows.size(), GetParam().rows.size());
    for (qsizetype i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].effect, GetParam().rows[i].effect) << i;
        EXPECT_EQ(rows[i].mod, GetParam().rows[i].mod) << i;
        EXPECT_EQ(rows[i].reason, GetParam().rows[i].reason) << i;
    }
}

// Each line reads effect@reason@mod@, while a Row is written effect, mod, reason, so
// "Charge@tactic@+2@" gives { "Charge", "+2", "tactic" }. Parts are trimmed, and text after the
// third mark is dropped. A missing closing mark empties the mod, and a line with no mark gives one
// empty row. LF or CRLF separate lines, and a closing break adds no row. The lambda turns each
// name into the test's suffix.
INSTANTIATE_TEST_SUITE_P(Lines, WeaponModifierLinesTest,
    testing::Values(SplitCase { "OneLine", "Charge@tactic@+2@", { { "Charge", "+2", "tactic" } } },
        SplitCase { "Trimmed", "  Charge @ tactic @+2@", { { "Charge", "+2", "tactic" } } },
        SplitCase {
            "TextAfterTheThirdPartIsNotShown", "Bless@spell@+1@ignored", { { "Bless", "+1", "spell" } } },
        SplitCase {
            "MissingClosingMarkShowsThePartEmpty", "Charge@tactic@+2", { { "Charge", "", "tactic" } } },
        SplitCase { "NoMarkAtAll", "plain text", { { "", "", "" } } },
        SplitCase { "SeveralLinesAndAClosingBreak", "A@r1@+1@\r\nB@r2@-2@\n",
            { { "A", "+1", "r1" }, { "B", "-2", "r2" } } },
        SplitCase { "Empty", "", {} }),
    [](const testing::TestParamInfo<SplitCase> &param) { return std::string(param.param.name); });

// One typed-value case: field name, typed text, and whether a refusal is expected.
struct RangeCase
{
    const char *field;
    const char *typed;
    bool refused;
};

class SheetValueRangeTest : public testing::TestWithParam<RangeCase>
{
};

TEST_P(SheetValueRangeTest, RefusesWhatIsNoWholeNumberInTheFieldsRange)
{
    const std::optional<QString> refusal
        = SheetValueRange::Refusal(QLatin1String(GetParam().field), QLatin1String(GetParam().typed));
    EXPECT_EQ(refusal.has_value(), GetParam().refused) << GetParam().field << " " << GetParam().typed;
    // A refusal must name the field it refused, as passed in.
    if (refusal) {
        EXPECT_TRUE(refusal->contains(QLatin1String(GetParam().field))) << refusal->toStdString();
    }
}

// Str_base takes 0 to 99 and refuses 100, -1, letters and decimals, while empty text passes.
// "str_BASE" shows the name is matched without regard to case. Hp_damage refuses -3 and Hp_base
// takes 250. Under hd and Notes, texts that are no number are not refused.
INSTANTIATE_TEST_SUITE_P(Typed, SheetValueRangeTest,
    testing::Values(RangeCase { "Str_base", "18", false }, RangeCase { "str_BASE", "0", false },
        RangeCase { "Str_base", "99", false }, RangeCase { "Str_base", "100", true },
        RangeCase { "Str_base", "-1", true }, RangeCase { "Str_base", "abc", true },
        RangeCase { "Str_base", "12.5", true }, RangeCase { "Str_base", "", false },
        RangeCase { "Hp_damage", "-3", true }, RangeCase { "Hp_base", "250", false },
        RangeCase { "hd", "d10", false }, RangeCase { "Notes", "-3", false }));

} // namespace
