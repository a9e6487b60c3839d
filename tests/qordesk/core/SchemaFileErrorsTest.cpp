/*
 * Drives SchemaFile::parse with schemas that each break one rule. Every one must be refused with
 * the opening that names schema.json, must carry a given message fragment, and must leave no
 * tables. schemaWith wraps table and link text in a sound header, so each case differs from a
 * valid file only where it means to. The last two tests cover load on a missing path and what
 * parse keeps from a sound entry: stored spellings, index options and the names made for unnamed
 * indexes.
 */
#include "qordesk/core/data/SchemaFile.h"

#include <gtest/gtest.h>

// A malformed schema is refused as a whole, with a message naming the table and field at fault.
namespace {

// Tables come without the enclosing brackets, several separated by commas, and links default to an
// empty list. The header always reads veldrakon-schema version 1, so only the first three cases
// build their JSON by hand.
QByteArray schemaWith(const char *tables, const char *links = "[]")
{
    return QByteArray(R"({"format": "veldrakon-schema", "version": 1, "tables": [)") + tables
        + R"(], "links": )" + links + "}";
}

struct BadSchema
{
    const char *what;
    QByteArray json;
    const char *message; // a part of the expected message
};

// A valid race table with a primary key, for the link cases whose fault lies outside the tables.
const char *const goodTable
    = R"({"name": "race", "fields": [["ID", "integer"], ["Name", "text", 50]], "primary": "ID"})";

} // namespace

TEST(SchemaFileErrors, NameTheFault)
{
    // Messages number fields and links from 1, so "field 1" and "link 1" are the first entries.
    // Names clash regardless of case: "Race" after "race" and "id" after "ID" count as duplicates,
    // and the message names the later spelling. A text size must be a whole number up to 255, and
    // "unique" must be a JSON boolean, not 1.
    const BadSchema cases[] = {
        { "not JSON", "{\"format\": ", "not valid JSON" },
        { "another file", R"({"format": "other", "version": 1, "tables": []})", "not a schema file" },
        { "newer version", R"({"format": "veldrakon-schema", "version": 2, "tables": []})",
            "unsupported version 2" },
        { "no tables", schemaWith(""), "\"tables\" must be a non-empty list" },
        { "quote in a table name", schemaWith(R"({"name": "be\"ing", "fields": [["ID", "integer"]]})"),
            "table name \"be\"ing\" is not a plain name" },
        { "table twice",
            schemaWith(
                R"({"name": "race", "fields": [["ID", "integer"]]}, {"name": "Race", "fields": [["ID", "integer"]]})"),
            "table \"Race\" is defined twice" },
        { "unknown type",
            schemaWith(R"({"name": "race", "fields": [["ID", "integer"], ["Name", "txt", 50]]})"),
            "table \"race\", field \"Name\": unknown type \"txt\"" },
        { "text without size", schemaWith(R"({"name": "race", "fields": [["Name", "text"]]})"),
            "table \"race\", field \"Name\": a text field needs a size" },
        { "text too long", schemaWith(R"({"name": "race", "fields": [["Name", "text", 300]]})"),
            "table \"race\", field \"Name\": a text field holds at most 255 characters" },
        { "fractional size", schemaWith(R"({"name": "race", "fields": [["Name", "text", 2.5]]})"),
            "table \"race\", field \"Name\": the size must be a whole number" },
        { "field twice", schemaWith(R"({"name": "race", "fields": [["ID", "integer"], ["id", "integer"]]})"),
            "table \"race\", field \"id\" is defined twice" },
        { "semicolon in a field name", schemaWith(R"({"name": "race", "fields": [["ID;x", "integer"]]})"),
            "table \"race\", field 1: \"ID;x\" is not a plain field name" },
        { "field not a list", schemaWith(R"({"name": "race", "fields": ["ID"]})"),
            "table \"race\", field 1: expected" },
        { "unknown group", schemaWith(R"({"name": "race", "fields": ["@item"]})"),
            "table \"race\": field group \"item\" is not defined" },
        { "primary on a missing field",
            schemaWith(R"({"name": "race", "fields": [["ID", "integer"]], "primary": "Key"})"),
            "table \"race\", primary key: no field \"Key\"" },
        { "index on a missing field",
            schemaWith(
                R"({"name": "race", "fields": [["ID", "integer"]], "indexes": [{"name": "o_name", "fields": "Name"}]})"),
            "table \"race\", index fields: no field \"Name\"" },
        { "index flag not a truth value",
            schemaWith(
                R"({"name": "race", "fields": [["ID", "integer"]], "indexes": [{"name": "o_id", "fields": "ID", "unique": 1}]})"),
            "table \"race\", index \"o_id\": \"unique\" must be true or false" },
        { "counter on a missing field",
            schemaWith(
                R"({"name": "race", "fields": [["ID", "integer"]], "counters": [["RaceID", "idRace"]]})"),
            "table \"race\", counter: no field \"RaceID\"" },
        { "reference to a missing master",
            schemaWith(
                R"({"name": "race_ab", "fields": [["Race_id", "integer"]], "references": [{"name": "r_race", "fields": "Race_id", "master": "races", "masterFields": "ID"}]})"),
            "table \"race_ab\", reference \"r_race\": no master table \"races\"" },
        { "link to a missing table",
            schemaWith(goodTable,
                R"([{"master": "race", "masterFields": "ID", "detail": "race_ab", "detailFields": "Race_id"}])"),
            "link 1: no table \"race_ab\"" },
        { "link fields of different length",
            schemaWith(goodTable,
                R"([{"master": "race", "masterFields": "ID;Name", "detail": "race", "detailFields": "ID"}])"),
            "the field lists differ in length" },
    };
    for (const BadSchema &bad : cases) {
        SCOPED_TRACE(bad.what);
        SchemaFile schema;
        EXPECT_FALSE(schema.parse(bad.json));
        EXPECT_TRUE(schema.errorString().startsWith("The database schema \"schema.json\" is malformed: "))
            << schema.errorString().toStdString();
        EXPECT_TRUE(schema.errorString().contains(QString::fromUtf8(bad.message)))
            << schema.errorString().toStdString();
        // Refused as a whole: even where an earlier table in the same input was sound, as in the
        // table-twice case, no table is kept.
        EXPECT_TRUE(schema.tables().isEmpty());
    }
}

TEST(SchemaFileErrors, MissingFileIsNamed)
{
    SchemaFile schema;
    EXPECT_FALSE(schema.load("/nonexistent/schema.json"));
    EXPECT_TRUE(schema.errorString().contains("/nonexistent/schema.json"));
}

// What the reader makes of a sound entry: the stored spelling, the options and the generated names.
TEST(SchemaFileErrors, SoundEntryIsReadAsWritten)
{
    SchemaFile schema;
    ASSERT_TRUE(schema.parse(schemaWith(
        R"({"name": "race_ab", "fields": [["Race_id", "integer"], ["Ab_ID", "integer", 0, "required"]],
            "indexes": [{"fields": "race_ID;ab_id"}, {"name": "o_ab", "fields": "Ab_ID", "unique": true, "descending": true}],
            "references": [{"name": "r_race", "fields": "Race_id", "master": "RACE", "masterFields": "id"}]},)"
        R"({"name": "race", "fields": [["ID", "integer"], ["Name", "text", 50]], "primary": "ID"})")))
        << schema.errorString().toStdString();
    // The lookup finds race_ab as "Race_Ab.DB", so names match without regard to case and a ".DB"
    // ending is accepted.
    const TableDescription *table = schema.findTable("Race_Ab.DB");
    ASSERT_TRUE(table);
    // The fourth entry, "required", marks the field required; the size given before it is 0 for
    // the integer.
    EXPECT_TRUE(table->Fields[1].Required);
    EXPECT_FALSE(table->primaryIndex());
    ASSERT_EQ(table->Indexes.size(), 2);
    // The unnamed index takes its fields in their stored spelling, "race_ID;ab_id" becoming
    // "Race_id;Ab_ID". Its name is ix_ followed by those fields joined with underscores.
    EXPECT_EQ(table->Indexes[0].Name, "ix_Race_id_Ab_ID");
    EXPECT_EQ(table->Indexes[0].Fields, "Race_id;Ab_ID");
    EXPECT_EQ(table->Indexes[1].Options, TIndexOption::ixUnique | TIndexOption::ixDescending);
    ASSERT_EQ(table->References.size(), 1);
    // The reference is written with RACE and id, yet holds race and ID as the master table stores
    // them. race is defined after race_ab, so references are resolved only once all tables are
    // read.
    EXPECT_EQ(table->References[0].MasterTable, "race");
    EXPECT_EQ(table->References[0].MasterFields, "ID");
    const TIndexDef *primary = schema.findTable("race")->primaryIndex();
    ASSERT_TRUE(primary);
    // "primary": "ID" makes an index with no name, flagged primary and unique.
    EXPECT_TRUE(primary->Name.isEmpty());
    EXPECT_EQ(primary->Options, TIndexOption::ixPrimary | TIndexOption::ixUnique);
}
