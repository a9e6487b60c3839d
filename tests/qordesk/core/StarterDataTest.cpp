/*
 * Checks the shipped starter data file against the shipped schema and against the rule formulas
 * its tables follow, then tests the starter parser's refusals and its per-field value conversion
 * on small inline JSON texts. shipped() loads both files once, and each data test reads them
 * through it. rowsOf turns a starter table into maps keyed by lower-case field name, so lookups
 * below use lower-case keys. The error tests call parse, check and storedValue directly, with no
 * files.
 */
#include "qordesk/core/data/StarterData.h"
#include "qordesk/core/data/SchemaFile.h"

#include "TestFolders.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

struct Shipped
{
    SchemaFile schema;
    StarterData starter;
};

// A function-local static, so both files are read once per test program. A failed load is recorded
// against whichever test calls first, and later tests see the same, possibly empty, data.
const Shipped &shipped()
{
    static const Shipped files = [] {
        Shipped result;
        EXPECT_TRUE(result.schema.load(TestFolders::contentFile("schema/schema.json")));
        EXPECT_TRUE(result.starter.load(TestFolders::contentFile("schema/starter.json")))
            << result.starter.errorString().toStdString();
        return result;
    }();
    return files;
}

// The rows of a starter table as field -> value maps.
QList<QVariantMap> rowsOf(const char *table)
{
    // A missing table fails the calling test but still yields an empty list, so the callers' size
    // checks fail instead of dereferencing null.
    const StarterTable *rows = shipped().starter.findTable(table);
    EXPECT_TRUE(rows) << table;
    QList<QVariantMap> result;
    for (const QVariantList &row : rows ? rows->Rows : QList<QVariantList>()) {
        QVariantMap map;
        for (int i = 0; i < row.size(); ++i)
            map.insert(rows->Fields[i].toLower(), row[i]);
        result.append(map);
    }
    return result;
}

} // namespace

TEST(ShippedStarterData, FitsTheSchema)
{
    // check returns one text per problem, so an empty list means every table, field and value fits
    // the schema.
    EXPECT_EQ(shipped().starter.check(shipped().schema), QStringList());
}

TEST(ShippedStarterData, ConfigurationRecordStartsAtTheIdBase)
{
    const QList<QVariantMap> config = rowsOf("config");
    ASSERT_EQ(config.size(), 1);
    const QVariantMap &record = config[0];
    // Each schema counter starts at 100000, the same base that IDItemType is checked against
    // separately.
    for (const SchemaCounter &counter : shipped().schema.counters())
        EXPECT_EQ(record.value(counter.Counter.toLower()).toInt(), 100000) << counter.Counter.toStdString();
    EXPECT_EQ(record.value("iditemtype").toInt(), 100000);
    EXPECT_EQ(record.value("defaultsource").toString(), "Core");
    // The item lists follow the chosen item type from the start.
    EXPECT_EQ(record.value("itemfilter").toString(), "Weapon");
    EXPECT_FALSE(record.value("netwrk_active").toBool());
    EXPECT_FALSE(record.value("netwrk_server").toBool());
    EXPECT_FALSE(record.value("proxyinuse").toBool());
    EXPECT_FALSE(record.value("optingame").toBool());

    // The counter repair reads IDmaps: every key the schema fills from a counter is listed under it.
    const QStringList lines = record.value("idmaps").toString().split("\r\n", Qt::SkipEmptyParts);
    for (const SchemaCounter &counter : shipped().schema.counters()) {
        // A counter that fills a table's ID is listed by the bare table name, and one that fills
        // any other field as "Table(Field)". The ID comparison ignores case.
        const QString reference = counter.Field.compare("ID", Qt::CaseInsensitive) == 0
            ? counter.Table
            : QStringLiteral("%1(%2)").arg(counter.Table, counter.Field);
        // A counter's line is found by its first space-separated word, which must be the counter
        // name.
        const auto line = std::find_if(lines.begin(), lines.end(),
            [&](const QString &text) { return text.section(u' ', 0, 0) == counter.Counter; });
        ASSERT_NE(line, lines.end()) << counter.Counter.toStdString();
        // References are read from the third word on, so the second word of a line is never
        // compared.
        EXPECT_TRUE(line->section(u' ', 2).split(u' ').contains(reference)) << reference.toStdString();
    }
}

TEST(ShippedStarterData, DefaultSourceIsInUse)
{
    const QList<QVariantMap> sources = rowsOf("sources");
    ASSERT_EQ(sources.size(), 1);
    EXPECT_EQ(sources[0].value("source").toString(), "Core");
    EXPECT_TRUE(sources[0].value("inuse").toBool());
}

// Table definitions name real tables and fields, and their editing screens name a data set and a field.
TEST(ShippedStarterData, TableDefinitionsNameTablesOfTheSchema)
{
    const QList<QVariantMap> definitions = rowsOf("tabDef");
    EXPECT_EQ(definitions.size(), 109); // both data modules, the general query aside
    for (const QVariantMap &row : definitions) {
        const QString prog = row.value("progname").toString();
        SCOPED_TRACE(prog.toStdString());
        const QString tabName = row.value("tabname").toString();
        // Table names in the definitions must already be lower case before the schema lookup.
        EXPECT_EQ(tabName, tabName.toLower());
        const TableDescription *table = shipped().schema.findTable(tabName);
        ASSERT_TRUE(table);
        const QString viewFunc = row.value("viewfunc").toString();
        if (!viewFunc.isEmpty()) {
            // Three colons split a view function into four parts: the first must name a field of
            // the table, and the fourth must start with "Tform".
            EXPECT_EQ(viewFunc.count(u':'), 3);
            EXPECT_TRUE(table->findField(viewFunc.section(u':', 0, 0))) << viewFunc.toStdString();
            EXPECT_TRUE(viewFunc.section(u':', 3).startsWith("Tform")) << viewFunc.toStdString();
        }
    }
}

// Category 1 is the creature; the creature's condition and feat rows sit beside conditions and feats.
TEST(ShippedStarterData, ModifierCategoriesNameTheirOwners)
{
    QHash<QString, int> categories;
    // Category names must be upper case, each must name a schema table, and srcfield must be a
    // field of that table.
    for (const QVariantMap &row : rowsOf("modifier_type")) {
        const QString name = row.value("name").toString();
        categories.insert(name, row.value("catid").toInt());
        EXPECT_EQ(name, name.toUpper());
        const TableDescription *owner = shipped().schema.findTable(name);
        ASSERT_TRUE(owner) << name.toStdString();
        EXPECT_TRUE(owner->findField(row.value("srcfield").toString())) << name.toStdString();
    }
    EXPECT_EQ(categories.value("BEING"), 1);
    EXPECT_EQ(categories.value("BEINGCONDITIONS"), 4);
    EXPECT_EQ(categories.value("CONDITIONS"), 3);
    EXPECT_EQ(categories.value("CHAR_FEATS"), 5);
    EXPECT_EQ(categories.value("FEATS"), 8);
    for (const char *name : { "ITEMINST", "ITEMS", "RACE", "ABILITIES", "CLASS_FEATURES", "RACE_AB" })
        EXPECT_TRUE(categories.contains(name)) << name;
}

TEST(ShippedStarterData, RuleTablesFollowTheFormulas)
{
    // Example: score 7 gives floor((7 - 10) / 2.0) = floor(-1.5) = -2, while integer division
    // would give -1, hence the floating floor. Scores 10 and 11 both give 0.
    const QList<QVariantMap> modifiers = rowsOf("abililty_modifier");
    EXPECT_EQ(modifiers.size(), 51);
    for (const QVariantMap &row : modifiers) {
        const int score = row.value("score").toInt();
        EXPECT_EQ(row.value("modifier").toInt(), int(std::floor((score - 10) / 2.0))) << score;
    }

    // Base attack by column: 1 good, 2 average, 3 poor; extra attacks every 5 points above 5.
    const QList<QVariantMap> attacks = rowsOf("class_attack");
    // 60 rows are twenty levels times three attack columns.
    EXPECT_EQ(attacks.size(), 60);
    for (const QVariantMap &row : attacks) {
        const int level = row.value("level").toInt(), column = row.value("attack_column").toInt();
        // Column 2 uses integer division: level 7 gives 21 / 4 = 5, and level 20 gives 15.
        const int base = column == 1 ? level : column == 2 ? 3 * level / 4 : level / 2;
        SCOPED_TRACE(QStringLiteral("level %1 column %2").arg(level).arg(column).toStdString());
        EXPECT_EQ(row.value("attack_1").toInt(), base);
        for (int k = 2; k <= 4; ++k) {
            // Each later attack is the base less 5 per earlier attack, and becomes zero once it
            // falls under 1. Level 20 poor has base 10, so attack_2 = 5, attack_3 = 0 and attack_4
            // = 0.
            const int extra = base - 5 * (k - 1);
            EXPECT_EQ(row.value(QStringLiteral("attack_%1").arg(k)).toInt(), extra >= 1 ? extra : 0);
        }
    }
    // last() and index 57 assume the rows are ordered by level, then column, which puts level 20's
    // columns 1, 2 and 3 at indexes 57, 58 and 59.
    const QVariantMap twenty = attacks.last();
    EXPECT_EQ(twenty.value("attack_4").toInt(), 0);      // level 20 poor: +10/+5
    EXPECT_EQ(attacks[57].value("attack_4").toInt(), 5); // level 20 good: +20/+15/+10/+5

    // The checks index levels by position, so row k holds level k + 1.
    const QList<QVariantMap> levels = rowsOf("class_bonus");
    ASSERT_EQ(levels.size(), 20);
    EXPECT_EQ(levels[0].value("xp").toInt(), 0);
    EXPECT_EQ(levels[1].value("xp").toInt(), 1000);
    EXPECT_EQ(levels[19].value("xp").toInt(), 190000);
    EXPECT_EQ(levels[0].value("bonus_upper").toInt(), 2);
    EXPECT_EQ(levels[0].value("bonus_lower").toInt(), 0);
    EXPECT_EQ(levels[19].value("bonus_upper").toInt(), 12);
    EXPECT_EQ(levels[19].value("bonus_lower").toInt(), 6);
}

namespace {

QByteArray starterWith(const char *tables)
{
    // Wraps the given table objects in the header the parser demands (the format name and version
    // 1), so a case only has to list its tables.
    return QByteArray(R"({"format": "veldrakon-starter", "version": 1, "tables": [)") + tables + "]}";
}

} // namespace

TEST(StarterDataErrors, MalformedFileIsRefusedWithTheTableNamed)
{
    const struct
    {
        QByteArray json;
        const char *message;
    } cases[] = {
        { "[1,", "not valid JSON" },
        { R"({"format": "veldrakon-schema", "version": 1, "tables": []})", "not a starter data file" },
        { starterWith(R"({"name": "config", "fields": ["idBeing"], "rows": [[1, 2]]})"),
            "table \"config\", row 1: expected a list of 1 values" },
        { starterWith(R"({"name": "config", "fields": ["id\"Being"], "rows": []})"),
            "table \"config\": \"id\"Being\" is not a plain field name" },
        { starterWith(R"({"name": "config", "fields": ["idBeing", "IDBEING"], "rows": []})"),
            "table \"config\": field \"IDBEING\" is named twice" },
        { starterWith(R"({"name": "config", "fields": ["Notes"], "rows": [[{"a": 1}]]})"),
            "table \"config\", row 1, field \"Notes\": a value must be" },
        { starterWith(
              R"({"name": "config", "fields": ["a"], "rows": []}, {"name": "Config", "fields": ["a"], "rows": []})"),
            "table \"Config\" appears twice" },
    };
    // Each case gets a fresh object. A refused parse must leave no tables behind, even ones read
    // before the fault: in the "appears twice" case both tables are valid. Row numbers count from
    // 1. Field and table names clash regardless of case, as "idBeing"/"IDBEING" and
    // "config"/"Config" show.
    for (const auto &bad : cases) {
        StarterData starter;
        EXPECT_FALSE(starter.parse(bad.json));
        EXPECT_TRUE(starter.errorString().contains(QString::fromUtf8(bad.message)))
            << starter.errorString().toStdString();
        EXPECT_TRUE(starter.tables().isEmpty());
    }
}

// Values that do not fit the schema are reported per table, row and field.
TEST(StarterDataErrors, ValuesThatDoNotFitTheSchemaAreListed)
{
    StarterData starter;
    // parse accepts these rows without a schema. The unknown table, the unknown field and the
    // wrong values are only found by check.
    ASSERT_TRUE(starter.parse(starterWith(
        R"({"name": "sources", "fields": ["Source", "InUse", "Colour"], "rows": [["Core", 1, null], ["ABCDEFGHIJKLMNOPQRSTUVWXYZ", true, null]]},)"
        R"({"name": "class_bonus", "fields": ["level", "max_skill_ranks"], "rows": [[1.5, "four"], [2147483648, 4]]},)"
        R"({"name": "nowhere", "fields": ["x"], "rows": []})")));
    // Messages come table by table in file order, with a table's unknown fields before its rows,
    // and within a row in field order. 2147483648 is one past the largest 32-bit int. The
    // 26-letter text exceeds Source's 20 characters.
    EXPECT_EQ(starter.check(shipped().schema),
        QStringList({ "table \"sources\" has no field \"Colour\"",
            "table \"sources\", row 1, field \"InUse\": expected true or false",
            "table \"sources\", row 2, field \"Source\": the text is longer than 20 characters",
            "table \"class_bonus\", row 1, field \"level\": expected a whole number",
            "table \"class_bonus\", row 1, field \"max_skill_ranks\": expected a number",
            "table \"class_bonus\", row 2, field \"level\": 2147483648 is out of range",
            "table \"nowhere\" is not in the schema" }));
}

TEST(StarterDataErrors, StoredValueByFieldType)
{
    const struct
    {
        TFieldDef field;
        QVariant value;
        QVariant stored; // invalid when refused
    } cases[] = {
        { { "n", TFieldType::ftInteger }, 7.0, qlonglong(7) },
        { { "n", TFieldType::ftInteger }, qlonglong(-3), qlonglong(-3) },
        { { "n", TFieldType::ftSmallint }, 40000.0, {} },
        { { "n", TFieldType::ftWord }, -1.0, {} },
        { { "n", TFieldType::ftInteger }, "7", {} },
        { { "f", TFieldType::ftFloat }, qlonglong(2), 2.0 },
        { { "d", TFieldType::ftDateTime }, 36526.5, 36526.5 },
        { { "b", TFieldType::ftBoolean }, true, true },
        { { "b", TFieldType::ftBoolean }, 0.0, {} },
        { { "t", TFieldType::ftString, 3 }, "abc", "abc" },
        { { "t", TFieldType::ftString, 3 }, "abcd", {} },
        { { "m", TFieldType::ftMemo, 1 }, "a long memo", "a long memo" },
        { { "g", TFieldType::ftGraphic }, "picture!", {} },
        { { "g", TFieldType::ftGraphic }, "iVBORw==", QByteArray("\x89PNG") },
        { { "g", TFieldType::ftBlob }, 3.0, {} },
        { { "x", TFieldType::ftBytes }, "AA==", {} },
    };
    // Numbers convert only between number kinds: a whole double becomes qlonglong for an integer,
    // a qlonglong becomes a double for a float, and a number stays a double for a date-time. The
    // text "7" is not read as a number, and 0 is not read as false. Values out of range, such as
    // 40000 for ftSmallint and -1 for ftWord, are refused. The size limits an ftString (4
    // characters in 3) but not an ftMemo.
    for (const auto &c : cases) {
        QString problem;
        const QVariant stored = StarterData::storedValue(c.field, c.value, &problem);
        EXPECT_EQ(stored.isValid(), c.stored.isValid()) << c.value.toString().toStdString();
        if (c.stored.isValid()) {
            EXPECT_EQ(stored, c.stored) << c.value.toString().toStdString();
            // The types are compared as well as the values, since QVariant equality compares
            // numbers across types.
            EXPECT_EQ(stored.metaType(), c.stored.metaType()) << c.value.toString().toStdString();
        } else {
            // Each refusal must explain itself through problem.
            EXPECT_FALSE(problem.isEmpty());
        }
    }
    // A JSON null is an empty value of any field.
    EXPECT_TRUE(
        StarterData::storedValue({ "n", TFieldType::ftInteger }, QVariant::fromValue(nullptr), nullptr)
            .isNull());
    // Null yet valid: an empty value, kept apart from the invalid QVariant that marks a refusal.
    // The problem pointer may also be null.
    EXPECT_TRUE(
        StarterData::storedValue({ "n", TFieldType::ftInteger }, QVariant::fromValue(nullptr), nullptr)
            .isValid());
}
