/*
 * Tests FilterExpression by running parsed filters over three in-memory rows and naming the rows
 * each one keeps. matches takes a callback that returns a field's value by name, and valueIn
 * serves it from a row. Parameterised suites pair filter texts with the rows they keep, or
 * malformed texts with the position their error names; further tests cover empty filters,
 * field-name listing, copies, literals, the nesting bound and long chains.
 */
#include "platform/db/FilterExpression.h"
#include "platform/db/EDatabaseError.h"

#include <QDate>
#include <gtest/gtest.h>

namespace {

using Row = QList<QPair<QString, QVariant>>;

// Three rows shaped like the game's tables; the third has nulls and blank texts.
const QList<Row> rows = {
    { { "Name", "Bob" }, { "inSource", true }, { "adventure", 0 }, { "IsWeapon", true },
        { "TypeItem", "Shield" }, { "Level", 3 }, { "Class_ID", "Wizard" }, { "Num", 2 },
        { "Table", "Treasure" }, { "Purpose", "Random Encounter" }, { "Dice Total", 12 },
        { "Source", "Core" }, { "Created", QDate(2000, 12, 31) }, { "Code", "10" } },
    { { "Name", "bobcat" }, { "inSource", false }, { "adventure", 5 }, { "IsWeapon", false },
        { "TypeItem", "Sword" }, { "Level", 1 }, { "Class_ID", "Cleric" }, { "Num", 0 },
        { "Table", "Treasure" }, { "Purpose", "" }, { "Dice Total", 7 }, { "Source", "" },
        { "Created", QDate(1999, 1, 1) }, { "Code", "9" } },
    { { "Name", "Alice" }, { "inSource", 1 }, { "adventure", QVariant() }, { "IsWeapon", QVariant() },
        { "TypeItem", "shield" }, { "Level", 0 }, { "Class_ID", "(none)" }, { "Num", QVariant() },
        { "Table", "Monsters" }, { "Purpose", "Random Encounter" }, { "Dice Total", 10.5 },
        { "Source", "Homebrew" }, { "Created", QVariant() }, { "Code", "abc" } },
};

// Fields are found in any case, since filters write inSource, InSource or LEVEL; an unknown name
// records a failure and yields null, so the rest of the test still runs.
QVariant valueIn(const Row &row, const QString &field)
{
    for (const auto &[name, value] : row)
        if (name.compare(field, Qt::CaseInsensitive) == 0)
            return value;
    ADD_FAILURE() << "unknown field " << field.toStdString();
    return {};
}

// The names of the rows the filter keeps, joined by commas.
QString matching(const FilterExpression &filter)
{
    // Names stay in row order, so each expected string lists rows from first to third.
    QStringList names;
    for (const Row &row : rows)
        if (filter.matches([&](const QString &field) { return valueIn(row, field); }))
            names << valueIn(row, "Name").toString();
    return names.join(u',');
}

struct FilterCase
{
    const char *filter;
    const char *expected;
    // Passed as parse's second argument; with it a partial compare such as 'Bob*' also keeps the
    // second row.
    bool caseInsensitive = false;
    // Passed as parse's third argument; with it the trailing asterisk is no longer a partial
    // compare, so that filter keeps no row.
    bool noPartialCompare = false;
    friend void PrintTo(const FilterCase &c, std::ostream *os) { *os << c.filter; }
};

class FilterCases : public testing::TestWithParam<FilterCase>
{
};

TEST_P(FilterCases, KeepsTheExpectedRows)
{
    const FilterCase &c = GetParam();
    const FilterExpression filter = FilterExpression::parse(c.filter, c.caseInsensitive, c.noPartialCompare);
    EXPECT_EQ(matching(filter), QString(c.expected)) << c.filter;
}

// Worked examples: "Code > 9" keeps only the first row, whose "10" compares as a number above 9,
// while "abc" fails the compare; "Num < 1" keeps only the second row, because the third row's null
// meets no comparison; "Num < Level" compares two fields, 2 < 3 and 0 < 1; "inSource = 'T'" also
// keeps the third row, whose inSource is 1.
INSTANTIATE_TEST_SUITE_P(FilterExpression, FilterCases,
    testing::Values(
        // The filters the data modules and screens set.
        FilterCase { "inSource = true", "Bob,Alice" }, FilterCase { "TypeItem = 'Shield'", "Bob" },
        FilterCase { "IsWeapon", "Bob" }, FilterCase { "InSource", "Bob,Alice" },
        FilterCase { "(inSource = true) AND (adventure = 0)", "Bob" },
        FilterCase { "adventure = 5", "bobcat" },
        FilterCase { "(inSource = true) AND ((adventure < 0) OR (adventure is NULL))", "Alice" },
        FilterCase { "(inSource = True)", "Bob,Alice" },
        FilterCase { "(Level = 3) AND ((Class_ID = 'Wizard') OR (Class_ID = 'Cleric'))", "Bob" },
        FilterCase { "(Class_ID = '(none)')", "Alice" }, FilterCase { "(Num > 0 )", "Bob" },
        FilterCase { "(Num > 0 ) AND  (Level = 3)", "Bob" }, FilterCase { " (Level = 1)", "bobcat" },
        FilterCase { "(inSource = true) AND (isWeapon)", "Bob" },
        FilterCase { "Table = 'Treasure' and Purpose = 'Random Encounter'", "Bob" },
        FilterCase { "(Level = 0) AND (Level = 0)", "Alice" }, FilterCase { "Level=1", "bobcat" },
        // Partial compares, case and negation.
        FilterCase { "Name = 'Bob*'", "Bob" }, FilterCase { "Name = 'Bob*'", "Bob,bobcat", true },
        FilterCase { "Name = 'Bob*'", "", false, true }, FilterCase { "Name <> 'Bob*'", "bobcat,Alice" },
        FilterCase { "TypeItem = 'SHIELD'", "Bob,Alice", true },
        FilterCase { "NOT IsWeapon", "bobcat,Alice" },
        FilterCase { "not (Level > 0) or Name = \"bobcat\"", "bobcat,Alice" },
        FilterCase { "Level >= 1 AND Level <= 2", "bobcat" }, FilterCase { "Level <> 3", "bobcat,Alice" },
        FilterCase { "Level > -1.5", "Bob,bobcat,Alice" }, FilterCase { "Name < 'B'", "Alice" },
        // Field names with blanks, in any case.
        FilterCase { "[Dice Total] > 10", "Bob,Alice" }, FilterCase { "\"Dice Total\" = 7", "bobcat" },
        FilterCase { "LEVEL = 3", "Bob" },
        // Null: a null or blank field meets only IS NULL; a blank literal asks for null.
        FilterCase { "Purpose IS NULL", "bobcat" }, FilterCase { "adventure is not null", "Bob,bobcat" },
        FilterCase { "adventure <> 0", "bobcat" }, FilterCase { "Source = ''", "bobcat" },
        FilterCase { "Source <> ''", "Bob,Alice" }, FilterCase { "Num < 1", "bobcat" },
        // Conversions between kinds.
        FilterCase { "Code > 9", "Bob" }, FilterCase { "Code = 'abc'", "Alice" },
        FilterCase { "Level = 'x'", "" }, FilterCase { "Created > '2000-06-01'", "Bob" },
        FilterCase { "Created < '1/1/2000'", "bobcat" }, FilterCase { "Level = '3'", "Bob" },
        FilterCase { "inSource = 'T'", "Bob,Alice" }, FilterCase { "Name = Table", "" },
        FilterCase { "Num < Level", "Bob,bobcat" },
        // Blank text filters every row in.
        FilterCase { "   ", "Bob,bobcat,Alice" }));

// A default filter and one parsed from empty text are both empty, and an empty filter keeps a row
// even when every field is null.
TEST(FilterExpression, AnEmptyFilterMatchesEveryRow)
{
    const FilterExpression filter;
    EXPECT_TRUE(filter.isEmpty());
    EXPECT_TRUE(filter.matches([](const QString &) { return QVariant(); }));
    EXPECT_TRUE(FilterExpression::parse("", false, false).isEmpty());
}

// Each field is named once, in order of first appearance and with that spelling, so Adventure and
// not adventure; the brackets around Dice Total are not part of the name.
TEST(FilterExpression, NamesEachFieldOnceAsFirstWritten)
{
    const FilterExpression filter = FilterExpression::parse(
        "(inSource = true) AND ((Adventure < 0) OR (adventure IS NULL) OR [Dice Total] = 'x')", false, false);
    EXPECT_EQ(filter.fieldNames(), QStringList({ "inSource", "Adventure", "Dice Total" }));
}

// The copy must still match after the filter it was assigned from is destroyed.
TEST(FilterExpression, CopiesShareTheParsedTree)
{
    FilterExpression copy;
    {
        const FilterExpression original = FilterExpression::parse("Level = 3", false, false);
        copy = original;
    }
    EXPECT_FALSE(copy.isEmpty());
    EXPECT_EQ(matching(copy), "Bob");
}

TEST(FilterExpression, ALiteralIsNeverReadAsAFieldOrKeyword)
{
    // A value typed by the user stays a value, whatever it holds.
    const FilterExpression filter = FilterExpression::parse("Name = 'x'' OR ''1''=''1'", false, false);
    // The doubled quotes stay inside one literal, so only Name is a field, and it is compared with
    // the whole text, which no row holds.
    EXPECT_TRUE(filter.fieldNames() == QStringList { "Name" });
    EXPECT_EQ(matching(filter), "");
}

struct MalformedCase
{
    const char *filter;
    // 1-based; one past the last character marks an error found at the end, e.g. 8 for the seven
    // characters of "Name = ".
    int position;
    friend void PrintTo(const MalformedCase &c, std::ostream *os) { *os << c.filter; }
};

class MalformedFilters : public testing::TestWithParam<MalformedCase>
{
};

TEST_P(MalformedFilters, RaiseAnErrorNamingThePosition)
{
    const MalformedCase &c = GetParam();
    try {
        FilterExpression::parse(c.filter, false, false);
        ADD_FAILURE() << "no error for " << c.filter;
    } catch (const EDatabaseError &e) {
        EXPECT_TRUE(e.message().endsWith(QStringLiteral("at position %1").arg(c.position)))
            << c.filter << ": " << e.message().toStdString();
    }
}

// Positions point at the token that breaks the grammar: the second 3 of "Level = 3 3" at 11, the
// start of "3x" at 9, the ')' of "()" at 2, the unclosed '[' at 1, and NULL after '=' at 9.
INSTANTIATE_TEST_SUITE_P(FilterExpression, MalformedFilters,
    testing::Values(MalformedCase { "Name = ", 8 }, MalformedCase { "(inSource = true", 17 },
        MalformedCase { "Name = 'Bob", 8 }, MalformedCase { "Level = 3 3", 11 },
        MalformedCase { "Name # 1", 6 }, MalformedCase { "AND Level = 1", 1 },
        MalformedCase { "Level = 3x", 9 }, MalformedCase { "Level IS 5", 10 }, MalformedCase { "'Bob'", 6 },
        MalformedCase { "()", 2 }, MalformedCase { "[Dice Total = 3", 1 },
        MalformedCase { "Level = - x", 11 }, MalformedCase { "Level = NULL", 9 }));

// Filters are typed by users: nesting deep enough to exhaust the stack is refused like any other error.
TEST(FilterExpression, RefusesNestingBeyondItsBoundAtThePosition)
{
    // e.g. depth 2 with "NOT (" and ")" gives NOT (NOT (Level = 3)).
    const auto nested = [](int depth, const QString &open, const QString &close) {
        return open.repeated(depth) + QStringLiteral("Level = 3") + close.repeated(depth);
    };
    // 256 levels are still accepted, whether made of parentheses, of NOTs, or of 128 "NOT ("
    // pairs; so each NOT and each parenthesis counts as one level.
    EXPECT_EQ(matching(FilterExpression::parse(nested(256, "(", ")"), false, false)), QStringLiteral("Bob"));
    EXPECT_EQ(matching(FilterExpression::parse(nested(256, "NOT ", ""), false, false)), QStringLiteral("Bob"));
    EXPECT_EQ(matching(FilterExpression::parse(nested(128, "NOT (", ")"), false, false)), QStringLiteral("Bob"));

    const struct
    {
        QString filter;
        int position;
    } tooDeep[] = { { nested(17500, "(", ")"), 257 }, { nested(257, "(", ")"), 257 },
        { nested(100000, "NOT ", ""), 257 * 4 - 3 }, { nested(200, "NOT (", ")"), 129 * 5 - 4 } };
    for (const auto &c : tooDeep) {
        try {
            FilterExpression::parse(c.filter, false, false);
            ADD_FAILURE() << "no error for a nesting of " << c.filter.size() << " characters";
        } catch (const EDatabaseError &e) {
            EXPECT_TRUE(e.message().endsWith(QStringLiteral("at position %1").arg(c.position)))
                << e.message().right(80).toStdString();
        }
    }
}

// A long chain is not nesting: it is accepted, and evaluating or dropping it must not exhaust the stack.
TEST(FilterExpression, EvaluatesLongChainsWithoutDeepRecursion)
{
    // Joins 100000 copies of the condition with the keyword, giving 99999 keywords at one level.
    const auto chain = [](const char *condition, const char *keyword) {
        return QStringList(100000, QString::fromLatin1(condition)).join(QString::fromLatin1(keyword));
    };
    const auto levelThree = [](const QString &) { return QVariant(3); };
    // Every field reads 3, so the all-true AND chain and the all-false OR chain must both evaluate
    // all 100000 conditions before they give a result.
    EXPECT_TRUE(FilterExpression::parse(chain("Level = 3", " AND "), false, false).matches(levelThree));
    EXPECT_FALSE(FilterExpression::parse(chain("Level = 9", " OR "), false, false).matches(levelThree));
}

} // namespace
