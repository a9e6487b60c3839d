/*
 * Checks a JavaScript rule library by running it on a fresh TDCScripter for each test, evaluating
 * expressions in it and comparing the JSON they return with figures worked out by hand.
 * RuleLibraryTest reads the library in SetUp and offers Compute and Json, which wrap an expression
 * in JSON.stringify and parse the text back into Qt JSON; its error callback collects every script
 * error so a test can demand none. ProgramSideTest adds a map of creature fields that the engine
 * reads and writes through its user-variable callbacks, and rule rows served from a script-side
 * table, so whole recalculation passes run as the host program calls them. The tests built on
 * LoadStarterRules read the starter data from the source tree and skip when being.json is absent,
 * and the last test checks that the shipped library is the ordered join of the rule files.
 */
#include "SampleCreatures.h"
#include "TestFolders.h"
#include "platform/script/TDCScripter.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QVariantMap>
#include <gtest/gtest.h>

namespace {

// Gives an empty string when the file cannot be opened, so an empty result covers both a missing
// file and an empty one; callers test isEmpty for either. The bytes are decoded as UTF-8.
QString ReadText(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

// SetUp and the join test both read the library from this one path in the program folder, so the
// text that runs is the same text that is compared against the joined rule files.
QString LibraryPath()
{
    return TestFolders::programFolder() + QStringLiteral("/qor.js");
}

// QJsonDocument writes only arrays and objects, so the value is put inside a one-element array
// first: 7 becomes "[7]", the string a becomes "[\"a\"]" and null becomes "[null]". An undefined
// value, such as a key an object lacks, gives "(none)" instead, so a figure absent from the result
// never matches an expected null and shows plainly in a failure message.
std::string Text(const QJsonValue &value)
{
    if (value.isUndefined())
        return "(none)";
    return QJsonDocument(QJsonArray { value }).toJson(QJsonDocument::Compact).toStdString();
}

// The rule library on an engine of its own, with the errors it reports collected.
class RuleLibraryTest : public ::testing::Test
{
protected:
    // The error handler is installed before the library runs, so errors raised while the library
    // loads are collected as well. A failed ASSERT here ends the test before its body runs.
    void SetUp() override
    {
        // Every error the engine reports is appended; tests that end with
        // EXPECT_TRUE(errors.empty()) depend on this to catch errors that did not make a call
        // fail.
        engine.SetOnError([this](TDCScripter &, const TScriptError &error) { errors.push_back(error); });
        const QString library = ReadText(LibraryPath());
        // An unreadable file and an empty one both land here, with the path in the message.
        ASSERT_FALSE(library.isEmpty()) << LibraryPath().toStdString();
        engine.SetScript(library);
        // The whole library runs once per fixture; each later Evaluate in a test relies on what
        // this run leaves in the engine, and no test loads anything else before it.
        ASSERT_TRUE(engine.Run()) << engine.LastError().message.toStdString();
    }

    // Both arguments are pasted into the script as they are, so they are JavaScript object
    // literals, not strict JSON: unquoted keys, single quotes and calls such as parseModifierLines
    // all work. The rules argument defaults to an empty object. If the script fails, or its text
    // is not a JSON object, the parse yields an empty QJsonObject, so later lookups see missing
    // keys instead of crashing.
    QJsonObject Compute(const QString &creature, const QString &rules = QStringLiteral("{}"))
    {
        const QVariant json
            = engine.Evaluate(QStringLiteral("JSON.stringify(D20.compute(%1, %2))").arg(creature, rules));
        // EXPECT, not ASSERT, because gtest's fatal assertions can only be used in functions that
        // return void; a failure is still recorded and the empty object returned.
        EXPECT_FALSE(engine.Failed()) << engine.LastError().message.toStdString();
        return QJsonDocument::fromJson(json.toString().toUtf8()).object();
    }

    // JSON.stringify can give a bare value such as 3, "x" or null, which QJsonDocument will not
    // parse alone, so the text is wrapped in brackets and element 0 is taken. Example: the
    // expression 1 + 2 stringifies to 3, parses as [3] and returns the number 3; an object comes
    // back as an object.
    QJsonValue Json(const QString &expression)
    {
        const QVariant json = engine.Evaluate(QStringLiteral("JSON.stringify(%1)").arg(expression));
        EXPECT_FALSE(engine.Failed()) << engine.LastError().message.toStdString();
        return QJsonDocument::fromJson("[" + json.toString().toUtf8() + "]").array().at(0);
    }

    // gtest builds a new fixture for every test, so each test gets its own engine and no script
    // globals carry over from one test to the next.
    TDCScripter engine;
    // Filled by the handler installed in SetUp; tests that expect one failure clear it first so
    // that only the errors of the step under test are counted.
    std::vector<TScriptError> errors;
};

// ---- Sample creatures, every figure worked out by hand (SampleCreatures.h) ----

class SampleCreatureTest : public RuleLibraryTest, public ::testing::WithParamInterface<SampleCreature>
{
};

// Only the keys the sample's expected object lists are compared, one EXPECT per key tagged with
// the sample and key name, so a failure names the figure. Both sides go through Text, so numbers,
// strings and arrays compare by their JSON text, and a listed key the result lacks shows as
// "(none)".
TEST_P(SampleCreatureTest, EveryDerivedFigureMatchesTheHandWorkedValue)
{
    const SampleCreature &sample = GetParam();
    // Every sample is computed with the same featRules text as its rules argument.
    const QJsonObject derived = Compute(QString::fromUtf8(sample.creature), QString::fromUtf8(featRules));
    // An empty result means the computation failed or gave no object; stopping here avoids one
    // failure per expected key.
    ASSERT_FALSE(derived.isEmpty());
    const QJsonObject expected = QJsonDocument::fromJson(sample.expected).object();
    // The expected figures are strict JSON; a sample whose text does not parse fails here by name
    // instead of silently checking nothing.
    ASSERT_FALSE(expected.isEmpty()) << "the expected figures of " << sample.name << " do not parse";
    for (auto it = expected.begin(); it != expected.end(); ++it)
        EXPECT_EQ(Text(At(derived, it.key())), Text(it.value()))
            << sample.name << ": " << it.key().toStdString();
}

// The generator names each instance after its sample, so gtest requires every sample name to be
// unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Creatures, SampleCreatureTest, ::testing::ValuesIn(sampleCreatures),
    [](const ::testing::TestParamInfo<SampleCreature> &row) { return std::string(row.param.name); });

// ---- Rules on their own ----

TEST_F(RuleLibraryTest, SameTypedBonusesDoNotStackButDodgeCircumstanceUntypedAndPenaltiesDo)
{
    // Each case is a list of [target, value, type] triples and the total the stacking rules must
    // give for them.
    struct Case
    {
        const char *modifiers;
        int total;
    };
    // Worked totals: deflection 1 and 2 keep only the larger, 2; two dodge 1s add to 2;
    // circumstance 2 and 1 add to 3; untyped 1 and -2 add to -1; morale and luck differ in type,
    // so 2 + 1 = 3. In the last case the two enhancement penalties add to -4 and the +2
    // enhancement bonus still counts: -2.
    const Case cases[] = {
        { R"([["AC", 1, "deflection"], ["AC", 2, "deflection"]])", 2 },
        { R"([["AC", 1, "dodge"], ["AC", 1, "dodge"]])", 2 },
        { R"([["AC", 2, "circumstance"], ["AC", 1, "circumstance"]])", 3 },
        { R"([["AC", 1, "untyped"], ["AC", -2, "untyped"]])", -1 },
        { R"([["AC", 2, "morale"], ["AC", 1, "luck"]])", 3 },
        // Penalties add up whatever their type.
        { R"([["AC", -1, "enhancement"], ["AC", -3, "enhancement"], ["AC", 2, "enhancement"]])", -2 },
    };
    for (const Case &c : cases) {
        // The triples are mapped through D20.modifier inside the script, the list goes to
        // D20.stack and its total is read; toInt(-99) turns a missing or non-numeric total into
        // -99, which no case expects, so it fails visibly.
        const QJsonValue total
            = Json(QStringLiteral("D20.stack(%1.map(function (m) { return D20.modifier(m[0], "
                                  "m[1], m[2]); })).total")
                       .arg(QString::fromUtf8(c.modifiers)));
        EXPECT_EQ(total.toInt(-99), c.total) << c.modifiers;
    }
}

// Masterwork armour (and so every magic armour and shield of the catalogue) has its check penalty lessened by 1: the
// catalogue keeps the plain armour's penalty with the masterwork mark, and the rules take the 1 off (+1 chainmail
// gives -4, +1 leather armour still 0).
TEST_F(RuleLibraryTest, EveryMagicArmourOfTheCatalogueHasItsCheckPenaltyLessenedByOne)
{
    // The catalogue is read from the content folder, not through the engine; the engine is used
    // only to work out each item's penalty.
    QFile file(TestFolders::contentFile(QStringLiteral("rules/items.json")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The first table of items.json holds a list of field names and rows of values by position.
    const QJsonObject table = QJsonDocument::fromJson(file.readAll()).object()["tables"].toArray().at(0).toObject();
    QHash<QString, int> column;
    // The size is read before the insert takes place, so each name gets the number of names
    // already inserted, which is its position in the fields list.
    for (const QJsonValue &name : table["fields"].toArray())
        column.insert(name.toString(), int(column.size()));
    QHash<int, QJsonArray> rows;
    // Rows are keyed by their ID so a masterwork row can find its plain item; a repeated ID would
    // keep only the last row.
    for (const QJsonValue &row : table["rows"].toArray())
        rows.insert(row.toArray().at(column["ID"]).toInt(), row.toArray());
    // Builds the four-field item the library's itemInput takes from one catalogue row and reads
    // its checkPenalty. The fallback 99 can never equal the expected value, which is at most 0, so
    // a missing penalty always fails.
    const auto penalty = [&](const QJsonArray &row) {
        const QString item = QString::fromUtf8(QJsonDocument(QJsonObject { { "Name", row.at(column["Name"]) },
            { "TypeItem", row.at(column["TypeItem"]) }, { "SubType", row.at(column["SubType"]) },
            { "Vars", row.at(column["Vars"]) } }).toJson(QJsonDocument::Compact));
        return Json(QStringLiteral("itemInput(%1).checkPenalty").arg(item)).toInt(99);
    };
    int magic = 0;
    for (const QJsonArray &row : std::as_const(rows)) {
        const QString vars = row.at(column["Vars"]).toString();
        const QString type = row.at(column["TypeItem"]).toString();
        // Only armour and shield rows whose Vars carry the masterwork mark are checked; every
        // other row is skipped.
        if ((type != "Armor" && type != "Shield") || !vars.contains("V_Masterwork=1"))
            continue;
        // The plain item's ID is the text after V_BaseItem= up to the first CR or LF, so Vars
        // written with CRLF or LF line ends both work. Example: Vars holding V_BaseItem=12 on its
        // own line gives 12.
        const int plainId = vars.section("V_BaseItem=", 1).section('\r', 0, 0).section('\n', 0, 0).toInt();
        // A masterwork row whose plain item is not in the catalogue stops the test, since there is
        // no penalty to compare with.
        ASSERT_TRUE(rows.contains(plainId)) << row.at(column["Name"]).toString().toStdString();
        SCOPED_TRACE(row.at(column["Name"]).toString().toStdString());
        const int plain = penalty(rows[plainId]);
        // The plain penalty plus 1, capped at 0: plain -5 gives -4, plain 0 gives min(0, 1) = 0,
        // so no armour gets a positive check modifier.
        EXPECT_EQ(penalty(row), std::min(0, plain + 1));
        ++magic;
    }
    // Guards against the filter matching nothing, in which case the loop would check no row and
    // the test would pass.
    EXPECT_GE(magic, 21) << "the +1 to +3 armours and shields";
    EXPECT_TRUE(errors.empty());
}

// Writes a damage record to text and reads it back, using values of unusual kinds to pin down how
// each is written and what comes back.
TEST_F(RuleLibraryTest, TheDamageTextIsWrittenAsTheProgramWritesItAndReadBack)
{
    // Values of any kind go in as "+" puts them into a text, "@@" inside one made "@".
    const QString written = engine.Evaluate(QStringLiteral(
        "var hit = new damage_create(12, 'Fireball'); hit.enchantment = null;"
        "hit.addPart(7, 'Hp', 'Fire', '3d6', 'Wand @@ x'); hit.parts[0].num = 5.5; hit.parts[0].notes = null;"
        "hit.addPart(-2, 'Subdual'); hit.parts[1].type = true; hit.toStr()")).toString();
    // Each item is "@@key=value" ended by CRLF: creature, desc, enchantment and count first, then
    // seven keys for each part in a fixed order, prefixed by the part's index. A null enchantment
    // is written as "null" while a null notes value is written empty, true as "true" and 5.5 as it
    // stands. Part 1 has no dice, source or notes, so those are empty and its num equals its
    // numOrig of -2.
    EXPECT_EQ(written,
        "@@creature=12\r\n@@desc=Fireball\r\n@@enchantment=null\r\n@@count=2\r\n@@0_numExpr=3d6\r\n"
        "@@0_from=Wand @ x\r\n@@0_type=Fire\r\n@@0_affects=Hp\r\n@@0_numOrig=7\r\n@@0_num=5.5\r\n@@0_notes=\r\n"
        "@@1_numExpr=\r\n@@1_from=\r\n@@1_type=true\r\n@@1_affects=Subdual\r\n@@1_numOrig=-2\r\n@@1_num=-2\r\n"
        "@@1_notes=\r\n");
    // What the round trip does not keep: the enchantment written as "null" reads back as 0, num
    // 5.5 reads back as the whole number 5, and the boolean type comes back as the string "true".
    // The description and the single "@" inside the source survive.
    EXPECT_EQ(engine.Evaluate(QStringLiteral("var back = new damage_create(12, ''); back.fromStr(hit.toStr());"
                                             "JSON.stringify([back.desc, back.enchantment, back.parts])"))
                  .toString(),
        "[\"Fireball\",0,[{\"numExpr\":\"3d6\",\"from\":\"Wand @ x\",\"type\":\"Fire\",\"affects\":\"Hp\","
        "\"numOrig\":7,\"num\":5,\"notes\":\"\"},{\"numExpr\":\"\",\"from\":\"\",\"type\":\"true\","
        "\"affects\":\"Subdual\",\"numOrig\":-2,\"num\":-2,\"notes\":\"\"}]]");
    EXPECT_TRUE(errors.empty());
}

TEST_F(RuleLibraryTest, ProgressionsFollowTheThreeAttackColumnsAndTwoSaveRates)
{
    // Level 7 in the three attack columns gives 7, 5 and 3, as the full level, three quarters of
    // it (5.25) and half of it (3.5) rounded down would.
    EXPECT_EQ(Text(Json("[1, 2, 3].map(function (col) { return D20.baseAttack(col, 7); })")), "[[7,5,3]]");
    // A good save at level 1 is 2 and at level 20 is 12; a poor save is 0 and 6. Each pair is
    // [good, poor].
    EXPECT_EQ(
        Text(Json("[1, 20].map(function (l) { return [D20.baseSave(true, l), D20.baseSave(false, l)]; })")),
        "[[[2,0],[12,6]]]");
    // The expected lists add an attack 5 lower for each step of 5 above 5, up to four attacks: 5
    // gives one, 6 gives [6, 1], 16 gives four, and 20 stops at [20, 15, 10, 5] with no fifth
    // attack. A base of 0 still gives one attack.
    EXPECT_EQ(Text(Json("[0, 5, 6, 11, 16, 20].map(D20.iterativeAttacks)")),
        "[[[0],[5],[6,1],[11,6,1],[16,11,6,1],[20,15,10,5]]]");
    // Modifiers of 1, 3, 10, 11 and 25 are -5, -4, 0, 0 and 7, as (score - 10) / 2 rounded down
    // gives.
    EXPECT_EQ(Text(Json("[1, 3, 10, 11, 25].map(D20.abilityModifier)")), "[[-5,-4,0,0,7]]");
}

TEST_F(RuleLibraryTest, CarryingCapacityBySizeAndTheSpeedABurdenLeaves)
{
    // Str 10 Medium: heavy 100 lb., light and medium the thirds rounded down, 33 and 66.
    EXPECT_EQ(Text(Json("D20.carryingCapacity(10, 'M')")), R"([{"heavy":100,"light":33,"medium":66}])");
    EXPECT_EQ(Text(Json("D20.carryingCapacity(30, 'M').heavy")), "[1600]");
    // Small: 3/4 of the Medium loads as the table rounds them (33 and 66 lb.), the halves kept.
    EXPECT_EQ(Text(Json("D20.carryingCapacity(10, 'S')")), R"([{"heavy":75,"light":24.75,"medium":49.5}])");
    // Strength 0 carries nothing at all.
    EXPECT_EQ(Text(Json("D20.carryingCapacity(0, 'M').heavy")), "[0]");
    // Speeds 20, 30, 40, 50 and 60 become 15, 20, 30, 35 and 40 under a medium or heavy load.
    EXPECT_EQ(Text(Json("[20, 30, 40, 50, 60].map(D20.reducedSpeed)")), "[[15,20,30,35,40]]");
}

// The heavy load of the Strength score times the factor of the size; a quadruped's factors are larger
// (Small 1, Medium 1 1/2, Large 3 ... Colossal 24). Light and medium loads are the rounded Medium thirds
// times the same factor.
TEST_F(RuleLibraryTest, CarryingCapacityOfEachSizeOnTwoLegsAndOnFour)
{
    // Each size letter with its load factor on two legs and on four.
    struct Case
    {
        const char *size;
        double biped;
        double quadruped;
    };
    // The factors are compared with EXPECT_DOUBLE_EQ against products such as 153 × 0.125 =
    // 19.125, so the library must keep fractions of a pound for the small sizes instead of
    // rounding them.
    const Case cases[] = {
        { "F", 0.125, 0.25 },
        { "D", 0.25, 0.5 },
        { "T", 0.5, 0.75 },
        { "S", 0.75, 1 },
        { "M", 1, 1.5 },
        { "L", 2, 3 },
        { "H", 4, 6 },
        { "G", 8, 12 },
        { "C", 16, 24 },
    };
    // Strength 21: 153, 306 and 460 lb. for a Medium biped.
    for (const Case &c : cases) {
        for (const bool fourLegs : { false, true }) {
            const double factor = fourLegs ? c.quadruped : c.biped;
            // The third argument tells the library whether the creature stands on four legs.
            const QJsonValue capacity = Json(QStringLiteral("D20.carryingCapacity(21, '%1', %2)")
                                                 .arg(QLatin1String(c.size), fourLegs ? "true" : "false"));
            SCOPED_TRACE(std::string(c.size) + (fourLegs ? " quadruped" : " biped"));
            EXPECT_DOUBLE_EQ(capacity[QLatin1String("light")].toDouble(), 153 * factor);
            EXPECT_DOUBLE_EQ(capacity[QLatin1String("medium")].toDouble(), 306 * factor);
            EXPECT_DOUBLE_EQ(capacity[QLatin1String("heavy")].toDouble(), 460 * factor);
        }
    }
}

// The load a creature carries by its size and legs, and the speed it leaves: gear on Strength 15 (light up to
// 66 lb., medium 133 lb., heavy 200 lb. for a Medium biped), speed 40 ft.
TEST_F(RuleLibraryTest, TheLoadAndTheSpeedFollowTheSizeAndTheLegs)
{
    // Each case gives the creature's size, legs and the weight of one gear item, with the load and
    // speed it must end at.
    struct Case
    {
        const char *size;
        bool quadruped;
        int pounds;
        const char *load;
        int speed;
    };
    // Worked from the factors of the thirds noted beside them: the Small biped's 100 lb. is above
    // 99.75, so heavy, speed 30; the Medium biped's 250 lb. is above the 200 lb. heavy load, so
    // overloaded, speed 5; the Large biped's 100 lb. is under 132, so light and speed 40 is kept.
    const Case cases[] = {
        { "Small", false, 100, "heavy", 30 }, // 49.5 / 99.75 / 150
        { "Medium", false, 100, "medium", 30 },
        { "Medium", false, 250, "overloaded", 5 },
        { "Large", false, 100, "light", 40 }, // 132 / 266 / 400
        { "Large", false, 300, "heavy", 30 },
        { "Huge", false, 600, "heavy", 30 },  // 264 / 532 / 800
        { "Small", true, 100, "medium", 30 }, // 66 / 133 / 200
        { "Medium", true, 90, "light", 40 },  // 99 / 199.5 / 300
        { "Medium", true, 250, "heavy", 30 },
        { "Large", true, 190, "light", 40 }, // 198 / 399 / 600
        { "Large", true, 300, "medium", 30 },
        { "Tiny", true, 100, "heavy", 30 }, // 49.5 / 99.75 / 150
        { "Tiny", true, 160, "overloaded", 5 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(
            std::string(c.size) + (c.quadruped ? " quadruped " : " biped ") + std::to_string(c.pounds));
        // The size goes in as a word here, while other tests use the one-letter codes; both must
        // be understood.
        const QJsonObject derived = Compute(
            QStringLiteral(
                "{ abilities: { Str: 15 }, size: '%1', speed: 40, race: { name: 'Beast', quadruped: %2 }, "
                "items: [{ name: 'Sacks', type: 'gear', weight: %3 }] }")
                .arg(QLatin1String(c.size), c.quadruped ? QStringLiteral("true") : QStringLiteral("false"))
                .arg(c.pounds));
        EXPECT_EQ(derived[QLatin1String("load")].toString().toStdString(), c.load);
        // Speed 40 stays 40 under a light load, becomes 30 under a medium or heavy one and 5 when
        // overloaded.
        EXPECT_EQ(derived[QLatin1String("speed")].toInt(), c.speed);
    }
}

TEST_F(RuleLibraryTest, JumpChecksTakeTheSpeedTheCreatureMovesAt)
{
    // Str 10 and 4 ranks: +4 for each full 10 ft. above 30, -6 for each full 10 ft. below.
    struct Case
    {
        // The speed is given as text because it goes straight into the creature literal.
        const char *creature;
        int total;
    };
    const QString jumper
        = QStringLiteral("{ abilities: { Str: 10 }, speed: %1, skills: [{ name: 'Jump', ranks: 4 }]%2 }");
    const QString chainmail
        = QStringLiteral(", items: [{ name: 'Chainmail', type: 'armour', equipped: true, armourBonus: "
                         "5, maxDex: 2, checkPenalty: -5, armourType: 'medium' }]");
    // Only full 10 ft. steps count: 35 ft. gives +4 like 30 ft., 40 ft. gives 4 + 4 = 8, 60 ft.
    // gives 16. Below 30, 25 ft. is not yet a full step (4), 20 and 15 ft. are one step (4 - 6 =
    // -2) and 10 ft. is two steps (-8).
    const Case cases[] = {
        { "30", 4 },
        { "35", 4 },
        { "40", 8 },
        { "50", 12 },
        { "60", 16 },
        { "25", 4 },
        { "20", -2 },
        { "15", -2 },
        { "10", -8 },
    };
    for (const Case &c : cases)
        EXPECT_EQ(
            At(Compute(jumper.arg(QLatin1String(c.creature), QString())), "skills.Jump.total").toInt(-99),
            c.total)
            << "speed " << c.creature;
    // Medium armour slows 30 ft. to 20 ft.: its check penalty and the slower speed both count.
    EXPECT_EQ(
        At(Compute(jumper.arg(QStringLiteral("30"), chainmail)), "skills.Jump.total").toInt(-99), 4 - 5 - 6);
}

// Craft, Perform and Profession are taken for a subject each ("Craft (alchemy)"): each subject has its own
// ranks and total, counts as the class skill Craft, and takes the bonuses named for that subject only.
TEST_F(RuleLibraryTest, SkillsTakenForASubjectAreSeparateSkills)
{
    // The racial bonus is aimed at Skill:Craftalchemy, the subject run into the skill name without
    // space or brackets; the class lists plain Craft, and Skill Focus names one subject only.
    const QJsonObject derived = Compute(R"js({ abilities: { Intel: 14, Wis: 12 },
        race: { name: "Gnome", modifiers: [{ target: "Skill:Craftalchemy", value: 2, type: "racial" }] },
        classes: [{ name: "Expert", level: 1, classSkills: ["Craft"] }],
        feats: [{ name: "Skill Focus", subType: "Craft (weaponsmithing)" }],
        skills: [{ name: "Craft (alchemy)", ranks: 4 }, { name: "Craft (weaponsmithing)", ranks: 1 },
                 { name: "Profession (miner)", ranks: 0 }, { name: "Profession (sailor)", ranks: 2 }] })js");
    struct Case
    {
        const char *path;
        const char *value;
    };
    // Max ranks at 1st level are 4 for a class skill and 2 otherwise, so Craft (weaponsmithing)
    // counts as the class skill Craft while Profession (sailor) does not.
    const Case cases[] = {
        { "skills.Craft (alchemy).total", "8" },        // 4 + Int 2 + racial 2
        { "skills.Craft (weaponsmithing).total", "6" }, // 1 + Int 2 + Skill Focus 3
        { "skills.Craft (alchemy).classSkill", "true" },
        { "skills.Craft (weaponsmithing).max", "4" },
        { "skills.Profession (miner).usable", "false" }, // trained only
        { "skills.Profession (sailor).total", "3" },     // 2 + Wis 1
        { "skills.Profession (sailor).classSkill", "false" },
        { "skills.Profession (sailor).max", "2" },
    };
    // Each value is compared as Text against the literal in brackets, so a string value would need
    // its quotes; every case here is a number or a boolean.
    for (const Case &c : cases)
        EXPECT_EQ(Text(At(derived, QLatin1String(c.path))),
            QStringLiteral("[%1]").arg(QLatin1String(c.value)).toStdString())
            << c.path;
}

TEST_F(RuleLibraryTest, ConditionsCountDownAndExpire)
{
    // One round passes: Shaken goes from 1 to 0 and moves to the expired list, Dazed goes from 3
    // to 2, and Fatigued, which has no count, stays active as it was.
    const QJsonValue passed
        = Json("D20.advanceConditions([{ name: 'Shaken', roundsLeft: 1 }, { name: 'Dazed', "
               "roundsLeft: 3 }, { name: 'Fatigued' }], 1)");
    EXPECT_EQ(Text(At(passed, "active")), R"([[{"name":"Dazed","roundsLeft":2},{"name":"Fatigued"}]])");
    EXPECT_EQ(Text(At(passed, "expired")), R"([[{"name":"Shaken","roundsLeft":0}]])");
    // Its modifiers go with it: a shaken creature's save is 2 lower until the condition expires.
    const QString creature = QStringLiteral("{ abilities: { Wis: 10 }, conditions: %1 }");
    // Wis 10 gives Will 0, so the shaken creature's Will save is -2.
    EXPECT_EQ(
        Compute(creature.arg("[{ name: 'Shaken', roundsLeft: 1 }]"))["saves"].toObject()["Will"].toInt(), -2);
    // The active list that advanceConditions returns is pasted in as the conditions, so one round
    // later Shaken is gone and Will is back to 0.
    EXPECT_EQ(
        Compute(creature.arg("D20.advanceConditions([{ name: 'Shaken', roundsLeft: 1 }], 1).active"))["saves"]
            .toObject()["Will"]
            .toInt(),
        0);
}

// Shaken and sickened give -2 on ability checks as well as skill checks, and initiative is a Dexterity check:
// Dex 14 (+2) and Wis 12 (+1) with 2 ranks of Spot make initiative 0 and Spot +1. The same holds for the
// conditions' own modifier lines as the starter rules write them.
TEST_F(RuleLibraryTest, ShakenAndSickenedCountOnInitiativeAsOnOtherChecks)
{
    // The conditions go inside the brackets, so an empty argument gives a creature with no
    // conditions.
    const QString creature = QStringLiteral(
        "{ abilities: { Dex: 14, Wis: 12 }, skills: [{ name: 'Spot', ranks: 2 }], conditions: [%1] }");
    // Without conditions: initiative is the Dex modifier, 2, and Spot is 2 ranks + Wis 1 = 3.
    const QJsonObject calm = Compute(creature.arg(""));
    EXPECT_EQ(calm["initiative"].toInt(), 2);
    EXPECT_EQ(calm["skills"].toObject()["Spot"].toObject()["total"].toInt(), 3);
    // The condition by its name alone, and the same condition with the modifier lines
    // parseModifierLines makes from its starter-rules text; all four must give the same -2 on
    // initiative and on Spot.
    const char *conditions[] = { "{ name: 'Shaken' }", "{ name: 'Sickened' }",
        "{ name: 'Shaken', modifiers: parseModifierLines('D:1:3:3:32:Checks:5:-2:true:Add:true:Shaken:true:::untyped::"
        "Checks = Checks + (-2);') }",
        "{ name: 'Sickened', modifiers: parseModifierLines('D:1:3:3:33:Checks:5:-2:true:Add:true:Sickened:true:::"
        "untyped::Checks = Checks + (-2);') }" };
    for (const char *condition : conditions) {
        SCOPED_TRACE(condition);
        const QJsonObject shaken = Compute(creature.arg(QLatin1String(condition)));
        EXPECT_EQ(shaken["initiative"].toInt(), 0);
        EXPECT_EQ(shaken["skills"].toObject()["Spot"].toObject()["total"].toInt(), 1);
    }
}

TEST_F(RuleLibraryTest, LostDexterityKeepsItsPenaltyAndLosesDodge)
{
    // Dex 16 (+3) and a dodge +2 on AC.
    const QString nimble = QStringLiteral(
        "{ abilities: { Dex: 16 }, modifiers: [{ target: 'AC', value: 2, type: 'dodge' }], conditions: %1 }");
    const QJsonObject ready = Compute(nimble.arg("[]"));
    // 10 + 3 Dex + 2 dodge = 15; flat-footed drops both the Dex bonus and the dodge bonus, leaving
    // 10.
    EXPECT_EQ(ready["ac"].toInt(), 15);
    EXPECT_EQ(ready["flatFooted"].toInt(), 10);
    EXPECT_EQ(
        Compute(nimble.arg("[{ name: 'Stunned' }]"))["ac"].toInt(), 8); // 10 - 2, neither Dexterity nor dodge
    // Dex 6 (-2) flat-footed: the penalty stays, so AC and flat-footed are both 10 - 2 = 8.
    const QJsonObject clumsy = Compute("{ abilities: { Dex: 6 }, conditions: [{ name: 'Flat-footed' }] }");
    EXPECT_EQ(clumsy["ac"].toInt(), 8);
    EXPECT_EQ(clumsy["flatFooted"].toInt(), 8);
}

// A helpless creature (unconscious, so dying or stable, and dead) counts its Dexterity as 0: a Small goblin in
// leather (+2) and a light shield (+1), Dex 13, has AC 10 + 2 + 1 + 1 (size) + 1 = 15, touch 12, flat-footed
// 14; helpless, Dex 0 (-5): AC 10 + 2 + 1 + 1 - 5 = 9, touch 10 + 1 - 5 = 6, flat-footed 9.
TEST_F(RuleLibraryTest, HelplessCreaturesCountTheirDexterityAsZero)
{
    const QString goblin = QStringLiteral(
        "{ size: 'S', abilities: { Dex: 13 }, items: [{ name: 'Leather', type: 'armour', armourBonus: 2, equipped: true },"
        " { name: 'Light shield', type: 'shield', shieldBonus: 1, equipped: true }], conditions: %1 }");
    // Each case gives the conditions and the AC, touch and flat-footed figures they must lead to.
    const struct
    {
        const char *conditions;
        int ac, touch, flatFooted;
    } cases[] = { { "[]", 15, 12, 14 }, { "[{ name: 'Helpless' }]", 9, 6, 9 }, { "[{ name: 'Unconscious' }]", 9, 6, 9 },
        { "[{ name: 'Dying' }]", 9, 6, 9 }, { "[{ name: 'Stable' }]", 9, 6, 9 }, { "[{ name: 'Dead' }]", 9, 6, 9 },
        { "[{ name: 'Disabled' }]", 15, 12, 14 } };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.conditions);
        const QJsonObject derived = Compute(goblin.arg(QLatin1String(c.conditions)));
        EXPECT_EQ(derived["ac"].toInt(), c.ac);
        EXPECT_EQ(derived["touch"].toInt(), c.touch);
        EXPECT_EQ(derived["flatFooted"].toInt(), c.flatFooted);
    }
}

// Gear made for a Small character: weapons and armour weigh half, other gear the same unless the item names its
// own share (a backpack a quarter). Medium: 2 + 15 + 2 + 1 + 2 x 0.5 = 21 lb.; Small: 1 + 7.5 + 0.5 + 1 + 0.25.
// Made for a Large creature, weapons and armour weigh twice as much and other gear the same (the Small share of
// the backpack and the sacks does not count): 4 + 30 + 2 + 1 + 1 = 38.
TEST_F(RuleLibraryTest, GearMadeForASmallOrLargeCreatureWeighsAsItsKindOrItsOwnShareSays)
{
    // Five items of each kind: a weapon and an armour of fixed weight, and gear with and without a
    // smallWeight share.
    const QString gear = QStringLiteral(
        "{ size: '%1', abilities: { Str: 10 }, items: [{ name: 'Short sword', type: 'weapon', weight: 2 },"
        " { name: 'Leather', type: 'armor', weight: 15 }, { name: 'Backpack', type: 'gear', weight: 2, smallWeight: 0.25 },"
        " { name: 'Crowbar', type: 'gear', weight: 1 }, { name: 'Sack', type: 'gear', weight: 0.5, qty: 2, smallWeight: 0.25 }] }");
    EXPECT_DOUBLE_EQ(Compute(gear.arg("M"))["carried"].toDouble(), 21);
    // smallWeight acts as a share of the weight: the backpack 2 × 0.25 = 0.5 and the two sacks 2 ×
    // 0.5 × 0.25 = 0.25, so 1 + 7.5 + 0.5 + 1 + 0.25 = 10.25. The type written as armor is halved
    // like armour.
    EXPECT_DOUBLE_EQ(Compute(gear.arg("S"))["carried"].toDouble(), 10.25);
    EXPECT_DOUBLE_EQ(Compute(gear.arg("L"))["carried"].toDouble(), 38);
}

// A masterwork instrument the bard has with it gives +2 on every Perform skill: 4 ranks + Cha 14 (+2) = 6, 8 with it.
TEST_F(RuleLibraryTest, AMasterworkInstrumentGivesTwoOnPerform)
{
    // Diplomacy shares the Charisma and the ranks but is no Perform skill, so it shows whether the
    // +2 stays on Perform.
    const QString bard = QStringLiteral("{ abilities: { Cha: 14 }, skills: [{ name: 'Perform (string instruments)', ranks: 4 },"
                                        " { name: 'Diplomacy', ranks: 4 }], items: %1 }");
    const struct
    {
        const char *items;
        int perform;
    } cases[] = { { "[]", 6 }, { "[{ name: 'Lute', type: 'gear', instrument: true }]", 6 },
        { "[{ name: 'Masterwork lute', type: 'gear', instrument: true, masterwork: true }]", 8 } };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.items);
        const QJsonObject skills = Compute(bard.arg(QLatin1String(c.items)))["skills"].toObject();
        EXPECT_EQ(skills["Perform (string instruments)"].toObject()["total"].toInt(), c.perform);
        // Diplomacy stays 4 + 2 = 6 in every case.
        EXPECT_EQ(skills["Diplomacy"].toObject()["total"].toInt(), 6);
    }
}

// Ability damage lowers the score; a negative level costs 1 on attacks, saves and skills and 5 hit points. A
// 1st-level fighter, Str 15 (+2), Con 12 (+1): 2 Str damage leaves Str 13 (+1), attack +1 + 1 = +2; one
// negative level leaves +1, Fort 2 + 1 - 1 = +2, hp 10 + 1 - 5 = 6; 4 Con damage leaves Con 8 (-1): Fort +1, hp 9.
TEST_F(RuleLibraryTest, AbilityDamageAndNegativeLevelsCountInTheFigures)
{
    // harmModifiers takes six colon-separated ability damage figures (Str first, Con third in
    // these cases) and the negative levels; the script returns Str score, first attack, Fort and
    // hp. Without harm: 15, 1 + 2 = 3, 2 + 1 = 3 and 10 + 1 = 11.
    const QString fighter = QStringLiteral("JSON.stringify((function () { var d = D20.compute({ abilities: { Str: 15, Con: 12 }, "
        "hpOption: 'rolled', hpRolls: [10], classes: [{ name: 'Fighter', level: 1, attackColumn: 1, hitDie: 10, goodSaves: 'Fort' }], "
        "modifiers: harmModifiers('%1', '%2') }); return [d.abilities.Str.score, d.attacks[0].attacks[0], d.saves.Fort, d.hp]; })())");
    const struct
    {
        const char *damage, *levels, *figures;
    } cases[] = { { "", "", "[15,3,3,11]" }, { "2:0:0:0:0:0", "", "[13,2,3,11]" }, { "2:0:0:0:0:0", "1", "[13,1,2,6]" },
        { "0:0:4:0:0:0", "", "[15,3,1,9]" } };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.damage) + " / " + c.levels);
        // The result is compared as the text JSON.stringify gives, so the figures must be whole
        // numbers written without spaces.
        EXPECT_EQ(engine.Evaluate(fighter.arg(QLatin1String(c.damage), QLatin1String(c.levels))).toString(), QLatin1String(c.figures));
    }
}

// The parts of a weapon's attack bonus and damage, as its attack row's modifier lines list them: a 1st-level
// fighter, Str 16 (+3), with a +1 longsword attacks at +1 + 3 + 1 = +5 for 1d8+4; with Weapon Focus +6.
TEST_F(RuleLibraryTest, AWeaponsAttackAndDamageAreListedPartByPart)
{
    // The attack routine refers to the first item by index, and the script returns the first
    // attack, the damage text and each part as effect@reason@value joined by a bar.
    const QString fighter
        = QStringLiteral("(function () { var d = D20.compute({ abilities: { Str: 16 }, "
                         "hpOption: 'rolled', hpRolls: [10], classes: [{ name: 'Fighter', level: 1, "
                         "attackColumn: 1, hitDie: 10, goodSaves: 'Fort' }], "
                         "feats: [%1], items: [{ name: 'Longsword', type: 'weapon', equipped: true, "
                         "enhancement: 1, damage: '1d8' }], "
                         "attackRoutines: [[{ item: 0 }]] }); var a = d.attackRoutines[0][0]; "
                         "return a.attacks[0] + ' ' + a.damage + ' ' + a.parts.map(function (p) { return "
                         "p.effect + '@' + p.reason + '@' + p.value; }).join('|'); })()");
    const struct
    {
        const char *feats, *shown;
    } cases[] = {
        { "", "5 1d8+4 Attack@Base attack@1|Attack@Strength@3|Attack@Enhancement@1|"
              "Damage@Strength@3|Damage@Enhancement@1" },
        { "{ name: 'Weapon Focus (Longsword)' }",
            "6 1d8+4 Attack@Base attack@1|Attack@Strength@3|Attack@Enhancement@1|Attack@Weapon Focus@1|"
            "Damage@Strength@3|Damage@Enhancement@1" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.feats);
        EXPECT_EQ(engine.Evaluate(fighter.arg(QLatin1String(c.feats))).toString(), QLatin1String(c.shown));
    }
}

// A class feature that grows with the level is listed at the figure it has reached; one without a figure stands
// on its own at every level that gives it.
TEST_F(RuleLibraryTest, TheCurrentFeatureOfAGrowingSeriesStandsForTheLowerOnes)
{
    // Features that differ only in their figure keep the one of the highest level: Sneak attack
    // +1d6, Rage 1/day and Fast movement +10 ft. drop out. Bonus feat twice has no figure and both
    // stay, and Favored enemy (1st) and (2nd) both stay, so an ordinal in brackets is not a
    // growing figure. The names that remain keep their input order.
    EXPECT_EQ(Text(Json("currentClassFeatures([{ name: 'Sneak attack +1d6', level: 1 }, { name: 'Trapfinding', level: 1 },"
                        " { name: 'Sneak attack +2d6', level: 3 }, { name: 'Trap sense +1', level: 3 }, { name: 'Rage 1/day', level: 1 },"
                        " { name: 'Rage 2/day', level: 4 }, { name: 'Bonus feat', level: 1 }, { name: 'Bonus feat', level: 2 },"
                        " { name: 'Favored enemy (1st)', level: 1 }, { name: 'Favored enemy (2nd)', level: 5 },"
                        " { name: 'Fast movement +10 ft. (monk)', level: 3 }, { name: 'Fast movement +20 ft. (monk)', level: 6 }])"
                        ".map(function (f) { return f.name; })")),
        R"x([["Trapfinding","Sneak attack +2d6","Trap sense +1","Rage 2/day","Bonus feat","Bonus feat","Favored enemy (1st)",)x"
        R"x("Favored enemy (2nd)","Fast movement +20 ft. (monk)"]])x");
}

// A spell's damage from its text at the caster level, and the points an option adds to a weapon's damage text.
TEST_F(RuleLibraryTest, SpellDamageAndDamageBonusesAreWorkedOutFromTheirTexts)
{
    // Each spell text, the caster level and the damage expected as [dice, type], or null for a
    // text with no damage to work out.
    const struct
    {
        const char *text;
        int level;
        const char *damage;
    } spells[] = { { "Ranged touch: 1d3 acid.", 1, R"([{"dice":"1d3","type":"Acid"}])" },
        { "Ray deals 1d3 cold damage.", 1, R"([{"dice":"1d3","type":"Cold"}])" },
        { "Touch attack, 2d8 + 1/level damage (max +10).", 3, R"([{"dice":"2d8+3","type":""}])" },
        { "Touch attack, 2d8 + 1/level damage (max +10).", 12, R"([{"dice":"2d8+10","type":""}])" },
        { "Touch attack deals 1d8 + 1/two levels fire damage.", 5, R"([{"dice":"1d8+2","type":"Fire"}])" },
        { "Ray deals 1d8/two levels damage, more against undead.", 7, R"([{"dice":"3d8","type":""}])" },
        { "Touch attack, 1 point of damage.", 1, R"([{"dice":"1","type":""}])" },
        { "Ray deals 1d6 -1 per two levels Str penalty.", 3, "[null]" }, { "Ray makes the subject exhausted.", 3, "[null]" } };
    // Each text goes inside single quotes in the script, so none of the texts may hold a single
    // quote.
    for (const auto &s : spells)
        EXPECT_EQ(Text(Json(QStringLiteral("spellDamage('%1', %2)").arg(QLatin1String(s.text)).arg(s.level))), s.damage)
            << s.text;
    // The bonus is added to the modifier already in the text: 1d8+3 with 2 is 1d8+5, 1d4-1 with 2
    // is 1d4+1, 1d4+1 with -3 is 1d4-2; a bonus of 0 leaves the text, and a bare 0 stays 0 with a
    // bonus of 3.
    EXPECT_EQ(Text(Json("[['1d8+3', 2], ['2d6', 4], ['1d4-1', 2], ['1d4+1', -3], ['2d4+4', 0], ['0', 3]].map(function (c) {"
                        " return damageWithBonus(c[0], c[1]); })")),
        R"([["1d8+5","2d6+4","1d4+1","1d4-2","2d4+4","0"]])");
}

TEST_F(RuleLibraryTest, HitPointsRolledOrAverageAndAtLeastOneADie)
{
    const QString wizard = QStringLiteral(
        "{ abilities: { Con: %1 }, hpOption: '%2', hpRolls: [4, 1, 3], classes: [{ name: 'Wizard', level: 3, "
        "hitDie: 4 }] }");
    EXPECT_EQ(Compute(wizard.arg("10", "average"))["hp"].toInt(), 9); // 4 + 2.5 + 2.5
    EXPECT_EQ(Compute(wizard.arg("10", "rolled"))["hp"].toInt(), 8);  // 4 (first die full) + 1 + 3
    EXPECT_EQ(Compute(wizard.arg("3", "rolled"))["hp"].toInt(), 3);   // -4 a die, but 1 a die at least
    // Each die on its own: 2d8 rolling 1 and 8 with Con 3 give 1 + 4, not the total's 9 - 8.
    const QString ogre = QStringLiteral("{ abilities: { Con: %1 }, hpOption: '%2', hpRolls: [1, 8], "
                                        "race: { hitDice: 2, hitDie: 8 } }");
    // Con 3 (-4): the die of 1 gives 1 at least, the 8 gives 4, so 5.
    EXPECT_EQ(Compute(ogre.arg("3", "rolled"))["hp"].toInt(), 5);
    // Con 10: 1 + 8 = 9, nothing to raise.
    EXPECT_EQ(Compute(ogre.arg("10", "rolled"))["hp"].toInt(), 9);
    EXPECT_EQ(Compute(ogre.arg("3", "average"))["hp"].toInt(), 2); // 4.5 - 4 a die: 1 each
    // Con 12 (+1): 4.5 + 1 twice is 11, so hit dice of the race take no full first die on average,
    // unlike the wizard's class levels.
    EXPECT_EQ(Compute(ogre.arg("12", "average"))["hp"].toInt(), 11);
}

TEST_F(RuleLibraryTest, FeatPrerequisitesNameWhatIsMissing)
{
    // Fighter 2 in the first attack column, so base attack +2, enough for Weapon Focus; Ride has 0
    // ranks.
    const QJsonObject derived = Compute(
        R"({ abilities: { Str: 12, Dex: 12 }, classes: [{ name: "Fighter", level: 2, attackColumn: 1 }],
             feats: [{ name: "Greater Weapon Focus", subType: "Longsword" }, { name: "Weapon Focus", subType: "Axe" },
                     { name: "Mounted Combat" }],
             skills: [{ name: "Ride", ranks: 0 }] })",
        R"({ feats: { "Greater Weapon Focus": { prereq: "Weapon Focus, fighter level 8th" },
                      "Weapon Focus": { prereq: "base attack bonus +1" }, "Mounted Combat": { prereq: "Ride 1 rank" } } })");
    const QJsonArray feats = derived["feats"].toArray();
    ASSERT_EQ(feats.size(), 3);
    // Weapon Focus for another weapon does not count.
    EXPECT_EQ(Text(feats[0].toObject()["missing"]), R"([["Weapon Focus","fighter level 8th"]])");
    EXPECT_TRUE(feats[1].toObject()["qualified"].toBool());
    EXPECT_EQ(Text(feats[2].toObject()["missing"]), R"([["Ride 1 rank"]])");
}

// A feat whose own name holds parentheses (Armor Proficiency (Light)) is a feat of its own, not a sub-type
// of another: one neither stands in for nor blocks the next.
TEST_F(RuleLibraryTest, FeatsNamedWithParenthesesAreFeatsOfTheirOwn)
{
    // A chain of four feats, each naming the one before it in full, brackets included, as its
    // prerequisite.
    const QString rules = QStringLiteral("{ feats: { 'Armor Proficiency (Light)': { prereq: '' },"
                                         " 'Armor Proficiency (Medium)': { prereq: 'Armor Proficiency (Light)' },"
                                         " 'Armor Proficiency (Heavy)': { prereq: 'Armor Proficiency (Light), "
                                         "Armor Proficiency (Medium)' },"
                                         " 'Armored Charge': { prereq: 'Armor Proficiency (Heavy)' } } }");
    struct Case
    {
        // Empty when the class gives no feat.
        const char *given;  // the feat the class gives, if any
        const char *chosen; // the one feat the character chose
        const char *missing;
    };
    // The second case shows that a chosen feat is checked even without any class feat; the third
    // that Medium given by the class does not stand in for Light; the fourth that Light does not
    // stand in for Heavy; the last that Heavy given by the class is enough.
    const Case cases[] = {
        { "Armor Proficiency (Light)", "Armor Proficiency (Medium)", "[[]]" },
        { "", "Armor Proficiency (Medium)", "[[\"Armor Proficiency (Light)\"]]" },
        { "Armor Proficiency (Medium)", "Armor Proficiency (Heavy)", "[[\"Armor Proficiency (Light)\"]]" },
        { "Armor Proficiency (Light)", "Armored Charge", "[[\"Armor Proficiency (Heavy)\"]]" },
        { "Armor Proficiency (Heavy)", "Armored Charge", "[[]]" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.given) + " / " + c.chosen);
        // A case with no given feat gives the class an empty feat list.
        const QString given = *c.given ? QStringLiteral("[{ name: '%1' }]").arg(QLatin1String(c.given))
                                       : QStringLiteral("[]");
        const QJsonObject derived = Compute(
            QStringLiteral("{ classes: [{ name: 'Soldier', level: 1, feats: %1 }], feats: [{ name: '%2' }] }")
                .arg(given, QLatin1String(c.chosen)),
            rules);
        const QJsonArray feats = derived["feats"].toArray();
        // Only the one chosen feat is listed: the feat the class gives does not appear among the
        // feats, though it counts for prerequisites.
        ASSERT_EQ(feats.size(), 1);
        EXPECT_EQ(Text(feats[0].toObject()["missing"]), c.missing);
    }
}

// Levels of the NPC classes count one less, a single one 1/2, whether the class carries the NPC flag or is
// known by its name only; a player character's class counts in full.
TEST_F(RuleLibraryTest, ChallengeRatingOfNpcClassLevels)
{
    // Each class literal and the challenge rating it must give on its own.
    const struct
    {
        const char *classes;
        double cr;
    } cases[] = {
        { "{ name: 'Commoner', level: 1 }", 0.5 },
        { "{ name: 'Commoner', level: 2 }", 1 },
        { "{ name: 'expert', level: 3 }", 2 },
        { "{ name: 'Adept', level: 1 }", 0.5 },
        { "{ name: 'Aristocrat', level: 5 }", 4 },
        { "{ name: 'Warrior', level: 1, npc: true }", 0.5 },
        { "{ name: 'Soldier', level: 2, npc: true }", 1 },
        { "{ name: 'Fighter', level: 1 }", 1 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.classes);
        EXPECT_DOUBLE_EQ(Compute(QStringLiteral("{ classes: [%1] }").arg(QLatin1String(c.classes)))["cr"].toDouble(), c.cr);
    }
}

TEST_F(RuleLibraryTest, ExperienceOfAGroup)
{
    // Each pair is [party level, challenge rating]: at equal figures 1, 3 and 5 give 300, 900 and
    // 1500; a level 5 party gets 3000 for CR 7, 2250 for CR 6 and 1000 for CR 4; level 10 gets
    // nothing for CR 2; level 4 gets 150 for CR 1/2.
    EXPECT_EQ(
        Text(Json("[[1, 1], [3, 3], [5, 5], [5, 7], [5, 6], [5, 4], [10, 2], [4, 0.5]].map(function (p) { "
                  "return D20.experienceAward(p[0], p[1]); })")),
        "[[300,900,1500,3000,2250,1000,0,150]]");
    // Two CR 5 foes give 1500 each, 3000 in all, shared by four level 5 characters: 750 each.
    EXPECT_EQ(Text(Json("D20.groupExperience([5, 5, 5, 5], [5, 5])")), "[[750,750,750,750]]");
    // One CR 5 foe is EL 5, two are 7, four are 9; no foes give 0 and two CR 1/2 foes give 1.
    EXPECT_EQ(
        Text(Json("[[5], [5, 5], [5, 5, 5, 5], [], [0.5, 0.5]].map(D20.encounterLevel)")), "[[5,7,9,0,1]]");
    // The experience needed for levels 1, 2, 5 and 20.
    EXPECT_EQ(Text(Json("[1, 2, 5, 20].map(D20.experienceForLevel)")), "[[0,1000,10000,190000]]");
}

// ---- The entries the program calls ----

const char *const programEntries[] = { "g_updateRaceFeatures();", "g_createClassDef();",
    "g_updateAbilities();", "g_spellUpdate();", "g_updateConditions();", "g_updateFeats();",
    "g_updateItems();", "g_updateSkills( false );", "g_updateSkills( true );", "g_updt_CreatureAttacks();",
    "g_updateStatblock();", "var c = global.Creatures.getRecord( 7 );\ng_modsCreate( c );\n",
    "g_clearVars( global.Creatures.getRecord(\"7\"), \"V_\", NULL );", "g_bngChng();", "g_RaceUpdate();",
    "g_ClassUpdate();", "g_UpdateCreatureList();", "g_setSubClasses();", "g_updateCreatureSkillRanks();",
    "g_ObjectUpdateFunction( \"Creature\", true )", "g_setAbilityRolls( 7, 0 );", "g_updateAbilityRolls();",
    "g_setHealingPoints( 5 );", "g_healCreature( NULL, NULL, true );", "g_setHealingPoints( 0 );",
    "g_getCreatureOptions()", "g_updateGroupEL()", "g_updateItemEnchantment(\"Items\")", "g_reAddCreature();",
    "global.Creatures.getCurrent();global.Creatures.updateCurrentToDb();",
    "var c = global.Creatures.getRecord(7);\nc.updateModifiers();\n",
    "var c = global.Creatures.getRecord(7)\n; c.setVar( \"V_Option\", false );\n; "
    "c.modItems.calcMods();",
    "global.Creatures.getRecord(ID).V_RaceIDs", "global.Creatures.records[7]",
    "global.Creatures.updateFieldsFromDb(\"being\", 7)", "global.Creatures.getCurrent().updateToDb(true)",
    "global.Initiative.firstRound(); global.Initiative.nextCreature(); global.Initiative.creatureDone(); "
    "global.Initiative.nextRound();",
    "g_UpdateInitiative( -1, true )", "g_UpdateInitiative( ID, false );",
    "g_testCreateAction( true, 7, 1, 2, \"\" )",
    "var d = new damage_create(global.Creatures.getRecord(7), \"Enter Damage\", true); d.amount = 3; "
    "d.edit();",
    "global.Actions.records\t= new Array();", "global.placeMap.place( 3 )",
    "global.Spells.records[2] = NULL;", "global.Abilities.records[1] = NULL;",
    "global[\"Options\"].StatblockUpdate", "global[\"Options\"].StatblockUpdate = false",
    "getVar( \"Creature\", \"V_feats\" )", "testSetVar( \"Creature\", \"V_note\", 1 )",
    "g_getUserVariable( \"Hp\" );", "evalExp( \"1 + NULL\" )" };

// The program's side: the current creature's fields as variables, and rule rows handed to the library.
class ProgramSideTest : public RuleLibraryTest
{
protected:
    // Adds the host's side to the base SetUp: the three user-variable callbacks make the fields
    // map the creature record the library sees.
    void SetUp() override
    {
        RuleLibraryTest::SetUp();
        // A name counts as a host variable only when fields holds it; for any other name the id is
        // left as the engine passed it. The id given is not used by the getter or setter below,
        // which look up by name.
        engine.SetOnGetUserVarID([this](TDCScripter &, const QString &name, int &id) {
            if (fields.contains(name))
                id = 99;
        });
        // A name fields lacks reads as an invalid QVariant.
        engine.SetOnGetUserVar(
            [this](TDCScripter &, const QString &name, int, QVariant &value) { value = fields.value(name); });
        // Every write is stored in fields and its name added to written, so a test can tell
        // whether a failed step wrote anything at all.
        engine.SetOnSetUserVar([this](TDCScripter &, const QString &name, int, const QVariant &value) {
            fields[name] = value;
            written.append(name);
        });
    }

    // A creature record with nothing filled in and no rule rows.
    void UseEmptyCreature()
    {
        // Starting from the full creature gives the same set of field names, so the library finds
        // every host variable it writes, only holding nulls.
        UseFullCreature();
        for (auto it = fields.begin(); it != fields.end(); ++it)
            it.value() = QVariant::fromValue(nullptr);
        // A different ID from the full creature's 7, so rows for record 7 do not belong to this
        // one.
        fields["ID"] = 8;
        // With no row function, every rule-row lookup must cope with finding nothing.
        engine.Evaluate("global.RuleRows = null;");
    }

    void UseFullCreature()
    {
        // The inputs of the record: base scores, 6 points of damage taken, and ID 7, which the
        // rule rows below use as owner.
        fields = { { "ID", 7 }, { "Name", "Brenna" }, { "size", "M" }, { "race_id", 1 }, { "Str_base", 16 },
            { "Dex_base", 14 }, { "Con_base", 14 }, { "Intel_base", 10 }, { "Wis_base", 12 },
            { "Cha_base", 8 }, { "Hp_base", 0 }, { "Hp_damage", 6 }, { "Speed_base", 0 }, { "Modifiers", "" },
            { "Vars", "" }, { "Xp", 0 }, { "IsPureCharacter", true }, { "group_id", 2 } };
        // Each figure the library computes starts at 0 so that its name exists in fields and is
        // taken as a host variable before the first write.
        for (const char *field :
            { "Str", "Str_mod", "Dex", "Dex_mod", "Con", "Con_mod", "Intel", "Intel_mod", "Wis", "Wis_mod",
                "Cha", "Cha_mod", "Hp", "AC", "FlatFooted", "Fort", "Fort_base", "Ref", "Ref_base", "Will",
                "Will_base", "BAB_Num", "Melee", "Melee_Base", "Melee_Normal", "Melee_OffHand", "Melee_1",
                "Melee_2", "Melee_3", "Melee_4", "Init_mod", "Speed", "Level", "hd", "Class_HD", "Race_HD",
                "ClassDesc", "CR", "ItemsWt", "Skill_pts_earned", "Feats_earned", "Feats_spent",
                "Ability_pts_earned", "StatBlock", "CondSummary", "Str_roll", "Dex_roll", "Con_roll", "Intel_roll", "Wis_roll", "Cha_roll" })
            fields.insert(field, 0);
        // line builds one modifier line in the colon-separated format the library parses, ended by
        // CRLF; only category, owner, attribute, value, type and reason vary, the other places
        // hold fixed values. The tables give one human Fighter 6 with Climb 8 ranks, two feats, a
        // +1 longsword, chainmail, a cloak of resistance +1 and an active Shaken condition.
        engine.Evaluate(QStringLiteral(R"(
            function line(category, owner, attribute, value, type, reason) {
                return ["D", 1, 1, category, owner, attribute, 5, value, "true", "Add", "true", reason, "false", "", "",
                        type, "", ""].join(":") + "\r\n";
            }
            var ruleTables = {
                race: [{ ID: 1, Name: "Human", TypeDef: "Humanoid", Size_base: "Medium", Speed_base: 30, hd: "",
                         ac_base: 0, Str_adj: "0", SavesGood: "",
                         Modifiers: line(6, 1, "V_SkillPts", 1, "untyped", "Human") +
                                    line(6, 1, "V_SkillPts1", 4, "untyped", "Human") +
                                    line(6, 1, "V_FeatsBonus", 1, "untyped", "Human") }],
                race_type: [{ Name: "Humanoid", HD: "d8", AttackColumn: 2, SavesGood: "Ref" }],
                classes: [{ name: "Fighter", HD: "d10", AttackColumn: 1, SavesGood: "Fort", SkillPts: "2", spellAtt: "",
                            Vars: "V_Class=:Climb:\r\nV_Cross=:Appraise:\r\n" }],
                char_classes: [{ being_id: 7, Class_ID: "Fighter", Level: 6 }],
                skills: [{ ID: 11, Name: "Climb", att: "Str", ArmourCheck: true, Untrained: true, Vars: "" }],
                char_skills: [{ Creat_id: 7, skill_id: 11, Ranks: 8 }],
                feats: [{ ID: 21, name: "Weapon Focus", PreReq: "Proficiency with weapon, base attack bonus +1" },
                        { ID: 22, name: "Improved Initiative", PreReq: "", Modifiers: line(8, 22, "Init_mod", 4, "untyped",
                                                                                              "Improved Initiative") }],
                char_feats: [{ char_id: 7, feat_id: 21, SubType: "Longsword" }, { char_id: 7, feat_id: 22 }],
                itemInst: [{ ID: 31, OwnerCreatID: 7, Name: "Longsword +1", TypeItem: "Weapon", IsWeapon: true,
                             isActive: "E", Qty: 1, weight: 4,
                             Vars: "V_DamagePhysical=1d8\r\nV_CritRange=19\r\nV_CritMult=x2\r\nV_WeapType=Melee\r\n" +
                                   "V_Hands=One-Handed\r\nV_WeaponGroup=Longsword\r\nV_Enchantment=+1\r\n" },
                           { ID: 32, OwnerCreatID: 7, Name: "Chainmail", TypeItem: "Armor", SubType: "Medium",
                             isActive: "E", Qty: 1, weight: 40,
                             Vars: "V_ArmorBonus=5\r\nV_MaxDex=2\r\nV_ArmorCheck=-5\r\n",
                             Modifiers: line(7, 32, "AC", 5, "armor", "Chainmail") },
                           { ID: 33, OwnerCreatID: 7, Name: "Cloak of resistance +1", TypeItem: "Wondrous",
                             isActive: "E", Qty: 1, weight: 1, Modifiers: line(7, 33, "Saves", 1, "resistance", "Cloak") }],
                conditions: [{ ID: 5, Name: "Shaken", Expr2: "V_Duration=N/A\r\n",
                               Modifiers: line(3, 5, "V_Attack", -2, "untyped", "Shaken") +
                                          line(3, 5, "Saves", -2, "untyped", "Shaken") +
                                          line(3, 5, "Checks", -2, "untyped", "Shaken") }],
                beingConditions: [{ BeingID: 7, Name: "Shaken", Active: true, RoundsLeft: 2 }]
            };
            global.RuleRows = function (table, field, value) {
                return (ruleTables[table] || []).filter(function (row) {
                    return !field || String(row[field]) === String(value);
                });
            };)"));
        // A fatal assertion inside this helper only returns from the helper; the calling test goes
        // on running.
        ASSERT_FALSE(engine.Failed()) << engine.LastError().message.toStdString();
    }

    // The creature record as the host holds it, read and written by the engine through the
    // callbacks from SetUp.
    QVariantMap fields;
    // Names in the order the engine wrote them; tests clear it before a step to see what that step
    // alone writes.
    QStringList written;
};

TEST_F(ProgramSideTest, EveryEntryAnswersOnAnEmptyCreature)
{
    // Every field is null and no rule rows exist, so each entry must run without its usual data.
    UseEmptyCreature();
    for (const char *entry : programEntries) {
        engine.Evaluate(QString::fromUtf8(entry));
        EXPECT_FALSE(engine.Failed()) << entry << ": " << engine.LastError().message.toStdString();
    }
    EXPECT_TRUE(errors.empty());
    // Even with no inputs, the pass writes an armour class of 10.
    EXPECT_EQ(fields.value("AC").toInt(), 10);
}

TEST_F(ProgramSideTest, EveryEntryAnswersOnAFullCreature)
{
    UseFullCreature();
    for (const char *entry : programEntries) {
        engine.Evaluate(QString::fromUtf8(entry));
        EXPECT_FALSE(engine.Failed()) << entry << ": " << engine.LastError().message.toStdString();
    }
    EXPECT_TRUE(errors.empty());
}

TEST_F(ProgramSideTest, AFullPassWritesTheFiguresIntoTheCreaturesFields)
{
    UseFullCreature();
    // The steps of a full recalculation pass, in order; ASSERT stops at the first failing step so
    // later figures do not mislead.
    for (const char *step : { "g_clearVars( global.Creatures.getRecord(\"7\"), \"V_\", NULL );",
             "global.Creatures.getCurrent();global.Creatures.updateCurrentToDb();", "g_updateRaceFeatures();",
             "g_createClassDef();", "g_updateAbilities();", "g_spellUpdate();", "g_updateConditions();",
             "g_updateFeats();", "g_updateItems();",
             "var c = global.Creatures.getRecord(7);\nc.updateModifiers();\n", "g_updateSkills( true );",
             "g_updt_CreatureAttacks();", "g_updateStatblock();", "global.Creatures.updateCurrentToDb();" }) {
        engine.Evaluate(QString::fromUtf8(step));
        ASSERT_FALSE(engine.Failed()) << step << ": " << engine.LastError().message.toStdString();
    }
    // Fighter 6, Str 16 Dex 14 Con 14, chainmail, a +1 longsword with Weapon Focus, a cloak of
    // resistance +1, shaken (the condition's own modifier lines).
    // Current hit points: 49 less the 6 points of damage taken. Initiative: +2 Dex, +4 Improved Initiative, -2
    // shaken.
    const QVariantMap expected { { "Str", 16 }, { "Str_mod", 3 }, { "Dex_mod", 2 }, { "Hp", 43 },
        { "AC", 17 }, { "Fort", 6 }, { "Ref", 3 }, { "Will", 2 }, { "Fort_base", 5 },
        { "Melee_Base", 6 }, { "Melee_1", 9 }, { "Melee_2", 4 }, { "Melee", 9 }, { "BAB_Num", 2 },
        { "Init_mod", 4 }, { "Speed", 20 }, { "Level", 6 }, { "ClassDesc", "Fighter 6" }, { "CR", 6 },
        { "ItemsWt", 45 }, { "Feats_spent", 2 }, { "CondSummary", "Shaken" }, { "Skill_pts_earned", 31 },
        { "Feats_earned", 4 }, { "Ability_pts_earned", 1 } };
    for (auto it = expected.begin(); it != expected.end(); ++it)
        EXPECT_EQ(fields.value(it.key()).toString(), it.value().toString()) << it.key().toStdString();
    EXPECT_TRUE(fields.value("StatBlock").toString().contains("AC 17, touch 12, flat-footed 15"));
    // Group 2 holds only this creature, so its encounter level is its own CR.
    EXPECT_EQ(engine.Evaluate("g_updateGroupEL()").toInt(), 6); // the one creature of group 2, CR 6
    // The host's feat, condition and skill queries read these variables.
    EXPECT_EQ(
        engine.Evaluate("getVar('Creature', 'V_feats')").toString(), ":Weapon Focus:Improved Initiative:");
    EXPECT_EQ(engine.Evaluate("getVar('Creature', 'V_conditions')").toString(), ":Shaken:");
    EXPECT_EQ(engine.Evaluate("getVar('Creature', 'V_skills')").toString(), ":11=4:"); // 8 + 3 - 5 - 2
    // And what requirement expressions read.
    EXPECT_EQ(engine.Evaluate("getVar('Creature', 'V_ClassLevel_Fighter')").toInt(), 6);
    // The ranks alone, 8, without the Strength and penalties that the total of 4 holds.
    EXPECT_EQ(engine.Evaluate("getVar('Creature', 'V_Ranks_Climb')").toInt(), 8);
    EXPECT_TRUE(errors.empty());

    // A changed rule record counts once the program says so.
    engine.Evaluate("g_updateSkills( true ); ruleTables.skills[0].ArmourCheck = false; "
                    "g_ObjectUpdateFunction( \"Skills\", true ); "
                    "g_updateSkills( true );");
    EXPECT_EQ(engine.Evaluate("getVar('Creature', 'V_skills')").toString(), ":11=9:"); // 8 + 3 - 2

    // The next pass sees what changed in between: the condition ended and the cloak is put away.
    engine.Evaluate("ruleTables.beingConditions = []; ruleTables.itemInst[2].isActive = 'C';");
    // A shorter pass: only the conditions and items steps run between loading and storing the
    // record.
    for (const char *step : { "global.Creatures.getCurrent();global.Creatures.updateCurrentToDb();",
             "g_updateConditions();", "g_updateItems();", "global.Creatures.updateCurrentToDb();" })
        engine.Evaluate(QString::fromUtf8(step));
    EXPECT_EQ(fields.value("Fort").toInt(), 7); // 5 + 2, no cloak, not shaken
    EXPECT_EQ(fields.value("CondSummary").toString(), "");
}

// A step leaves out the writers that ran on the same figures earlier in the pass; a figure changed since
// by anything but them is worked out again by the next step that owns it.
TEST_F(ProgramSideTest, AStepWritesAgainWhatWasChangedOutsideItsWritersSinceTheyRan)
{
    UseFullCreature();
    struct Case
    {
        // Changes the figure by a path other than the writers of the step under test.
        const char *change; // run between the pass's state step and the step under test
        const char *step;
        const char *figure; // read from the current record
    };
    const Case cases[] = {
        { "global.Creatures.getCurrent().set('StatBlock', 'typed')", "g_updateStatblock();",
            "global.Creatures.getCurrent().StatBlock" },
        { "global.Creatures.getCurrent().set('Melee', -9)", "g_updt_CreatureAttacks();",
            "global.Creatures.getCurrent().Melee" },
        { "global.Creatures.getCurrent().putVar('V_Stat_Skills', 'typed')", "g_updateSkills( true );",
            "getVar('Creature', 'V_Stat_Skills')" },
        { "global.Creatures.getCurrent().setVar('V_feats', ':typed:')", "g_updateFeats();",
            "getVar('Creature', 'V_feats')" },
    };
    // Each case runs the early steps of a pass again, reads the worked figure, changes it from
    // outside, then runs the step that owns it and expects the worked value back.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.change);
        for (const char *step : { "global.Creatures.getCurrent();global.Creatures.updateCurrentToDb();",
                 "g_updateRaceFeatures();", "g_createClassDef();", "g_updateConditions();", "g_updateFeats();" })
            engine.Evaluate(QString::fromUtf8(step));
        const QString figure = QString::fromUtf8(c.figure);
        const QString worked = engine.Evaluate(figure).toString();
        engine.Evaluate(QString::fromUtf8(c.change));
        // Guards against a change that leaves the same text, which would let the final check pass
        // without the step doing anything.
        ASSERT_NE(engine.Evaluate(figure).toString(), worked) << "the change is made";
        engine.Evaluate(QString::fromUtf8(c.step));
        EXPECT_EQ(engine.Evaluate(figure).toString(), worked);
        ASSERT_FALSE(engine.Failed()) << engine.LastError().message.toStdString();
    }
    EXPECT_TRUE(errors.empty());
}

TEST_F(ProgramSideTest, AFailingStepIsReportedOnceWithItsLineAndLeavesTheStoredFiguresAlone)
{
    UseFullCreature();
    // A successful feats pass first, so there are stored figures to compare against.
    engine.Evaluate("g_updateFeats(); global.Creatures.updateCurrentToDb();");
    ASSERT_FALSE(engine.Failed());
    const QVariantMap before = fields;
    const QVariant featsBefore = engine.Evaluate("getVar('Creature', 'V_feats')");
    // Feat row 21's name getter now throws; the throw sits on the second line of this text.
    engine.Evaluate(
        "ruleTables.feats[0] = { ID: 21, get name() {\n throw new Error('broken feat row'); } };");
    // Only what the failing pass reports and writes is counted from here on.
    errors.clear();
    written.clear();
    engine.Evaluate("g_updateFeats(); global.Creatures.updateCurrentToDb();");
    EXPECT_TRUE(engine.Failed());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(errors[0].message.contains("broken feat row")) << errors[0].message.toStdString();
    // The line is the throw's line within the text that defined the getter, 2, not a line of the
    // text that ran the step.
    EXPECT_EQ(errors[0].line, 2);
    // Nothing is written to the host: neither the feats step nor the following updateCurrentToDb
    // passes any figure on once the step has failed.
    EXPECT_TRUE(written.isEmpty());
    EXPECT_EQ(fields, before);
    EXPECT_EQ(engine.Evaluate("getVar('Creature', 'V_feats')"), featsBefore);
    // The stored record keeps the 2 feats spent from the earlier pass.
    EXPECT_EQ(engine.Evaluate("global.Creatures.records[7].Feats_spent").toInt(), 2);
}

// The program's texts run as eval runs them, the first time and when kept compiled after it: their values,
// the program's names they read and write, the globals they make or do not, their errors and lines.
TEST_F(ProgramSideTest, EvalExpRunsATextAsEvalDoesEveryTime)
{
    UseFullCreature();
    struct Case
    {
        // Each text is run through evalExp, with the value it must give, or an error line when it
        // must fail.
        const char *text;
        // When set, evalExp is called with true as a second argument and the value is not checked.
        bool noValue;
        QVariant value; // invalid: the text fails
        int errorLine = 0;
    };
    // A block gives its last value, 2; a var made inside a text does not stay in the engine, an
    // assignment to the host name Hp_damage writes the field, and an assignment to an undeclared
    // name makes a global.
    const Case cases[] = {
        { "1 + 2;", false, 3 },
        { "Name", false, "Brenna" },
        { "{ 1; 2 }", false, 2 },
        { "var evalLocal = 5; evalLocal * 2", false, 10 },
        { "var evalLocal = 5;", true, QVariant() },
        { "Hp_damage = 3", true, QVariant() },
        { "evalGlobal = 4", true, QVariant() },
        { "1 +", false, QVariant(), 1 },
        { "1;\nnoSuchFunction()", true, QVariant(), 2 },
    };
    // The same texts run twice, so the second run goes through the texts as kept compiled after
    // their first run and must behave the same.
    for (int run = 0; run < 2; ++run)
        for (const Case &c : cases) {
            SCOPED_TRACE(c.text);
            errors.clear();
            const QVariant value = engine.CallFunction(
                "evalExp", c.noValue ? QVariantList { c.text, true } : QVariantList { c.text });
            // A failing text must fail the call and report exactly one error, with its line
            // counted within the text: 1 for the syntax error, 2 for the call on the second line.
            if (c.errorLine) {
                EXPECT_TRUE(engine.Failed());
                ASSERT_EQ(errors.size(), 1u);
                EXPECT_EQ(errors[0].line, c.errorLine);
                continue;
            }
            EXPECT_FALSE(engine.Failed()) << engine.LastError().message.toStdString();
            if (!c.noValue) {
                EXPECT_EQ(value.toString(), c.value.toString());
            }
        }
    // Checked after both runs: neither var declaration left a global, while evalGlobal and the
    // field write stay.
    EXPECT_EQ(engine.Evaluate("typeof evalLocal").toString(), "undefined");
    EXPECT_EQ(engine.Evaluate("evalGlobal").toInt(), 4);
    EXPECT_EQ(fields.value("Hp_damage").toInt(), 3);
}

TEST_F(ProgramSideTest, AStepThatFailsAfterSettingSomeFiguresPutsThemAllBack)
{
    UseFullCreature();
    // A successful pass first, so the stored figures and skill variables hold known values.
    engine.Evaluate("g_updateAbilities(); g_updateSkills( true ); global.Creatures.updateCurrentToDb();");
    ASSERT_FALSE(engine.Failed());
    const QVariantMap before = fields;
    // Joins three skill variables of the current record into one text, so a single comparison
    // shows whether any of them changed.
    const auto variables = [this] {
        return engine
            .Evaluate(
                "var r = global.Creatures.getCurrent(); "
                "[r.getVar('V_skills'), r.getVar('V_Ranks_Climb'), r.getVar('V_Stat_Skills')].join('|')")
            .toString();
    };
    const QString variablesBefore = variables();
    // New scores and ranks; the skill rows' table refuses the total after the step has set the scores and
    // the skill variables.
    fields["Str_base"] = 18;
    // The rank change is announced to the library, and getDbTable is replaced by a one-record
    // table that finds its row but throws when asked to edit it, so the skills step fails after
    // the abilities step has set the scores.
    engine.Evaluate("ruleTables.char_skills[0].Ranks = 4; g_ObjectUpdateFunction( \"Skills\", false ); "
                    "var getDbTable = function () { return { Active: true, RecordCount: 1, "
                    "FieldValue: function () { return null; }, Locate: function () { return true; }, "
                    "Edit: function () { throw new Error('table locked'); }, Cancel: function () { } }; };");
    errors.clear();
    written.clear();
    // runStep runs the named steps as one; the failure must undo what abilities and skills had
    // already set.
    engine.Evaluate("global.Creatures.getCurrent().runStep([\"abilities\", \"skills\"]);");
    EXPECT_TRUE(engine.Failed());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(errors[0].message.contains("table locked")) << errors[0].message.toStdString();
    // The skill variables and the score of Strength are back to their values from before the step.
    EXPECT_EQ(variables(), variablesBefore);
    EXPECT_EQ(engine.Evaluate("global.Creatures.getCurrent().Str"), before.value("Str"));
    // getDbTable gives null again so the store step can run; nothing from the failed step may
    // reach the host fields.
    engine.Evaluate("getDbTable = function () { return null; }; global.Creatures.updateCurrentToDb();");
    EXPECT_TRUE(written.isEmpty()) << written.join(u',').toStdString();
    EXPECT_EQ(fields.value("Str"), before.value("Str"));

    // Once the table takes it, the same step gives the new figures.
    engine.Evaluate("global.Creatures.getCurrent().runStep([\"abilities\", \"skills\"]); "
                    "global.Creatures.updateCurrentToDb();");
    EXPECT_EQ(fields.value("Str").toInt(), 18);
    EXPECT_EQ(engine.Evaluate("global.Creatures.getCurrent().getVar('V_Ranks_Climb')").toInt(), 4);
}

TEST_F(ProgramSideTest, StoredHitDiceCountUnlessTheOptionAsksForAverages)
{
    UseFullCreature();
    // Hp_base holds the rolled total of the fighter's hit dice.
    fields["Hp_base"] = 40; // rolled: 40 on six d10
    engine.Evaluate("g_updateItems(); global.Creatures.updateCurrentToDb();");
    EXPECT_EQ(fields.value("Hp").toInt(), 46); // 40 + 6 x 2, less 6 damage
    // With the option set, the stored rolls are ignored and the hit points are worked out from
    // averages.
    engine.Evaluate("global[\"Options\"].AverageHitPoints = true");
    engine.Evaluate("g_updateItems(); global.Creatures.updateCurrentToDb();");
    EXPECT_EQ(fields.value("Hp").toInt(), 43); // 10 + 5 x 5.5 rounded down + 6 x 2, less 6 damage
    EXPECT_TRUE(errors.empty());
}

TEST_F(ProgramSideTest, HealingAndDamageChangeTheCurrentCreaturesDamage)
{
    UseFullCreature();
    // The healing points are set to 4, used once and set back to 0; the damage of 6 drops to 2.
    engine.Evaluate(
        "g_setHealingPoints( 4 );\r\ng_healCreature( NULL, NULL, true );\r\ng_setHealingPoints( 0 );");
    EXPECT_EQ(fields.value("Hp_damage").toInt(), 2);
    // With the healing points back at 0, the heal takes away all the remaining damage.
    engine.Evaluate("g_healCreature( NULL, NULL, true );");
    EXPECT_EQ(fields.value("Hp_damage").toInt(), 0);
    // Current hit points set by hand, so the change that the damage makes can be read off
    // directly.
    fields["Hp"] = 10;
    engine.Evaluate(
        "var d = new damage_create(global.Creatures.getRecord(7), 'Enter Damage'); d.amount = 9; d.edit();");
    // A damage record of 9 made through the damage window's entry adds to Hp_damage and lowers Hp
    // from 10 to 1.
    EXPECT_EQ(fields.value("Hp_damage").toInt(), 9);
    EXPECT_EQ(fields.value("Hp").toInt(), 1) << "the current hit points follow the damage";
    // 4 points of healing raise Hp from 1 to 5.
    engine.Evaluate("g_setHealingPoints( 4 ); g_healCreature( NULL, NULL, true );");
    EXPECT_EQ(fields.value("Hp").toInt(), 5);
    EXPECT_TRUE(errors.empty());
}

// Ability damage and a negative level applied through the damage grid stay with the creature in its Vars memo
// and lower its figures: Str 16 less 4 is 12 (+1); a level costs 5 hit points (the fighter has 40 + 6 x 2 = 52 at
// most, less 6 taken: 46, then 41). Healing the rows takes the damage and the level away.
TEST_F(ProgramSideTest, AbilityDamageAndNegativeLevelsAreAppliedAndKept)
{
    UseFullCreature();
    fields["Hp_base"] = 40;
    engine.Evaluate("g_updateItems(); global.Creatures.updateCurrentToDb();");
    ASSERT_EQ(fields.value("Hp").toInt(), 46);
    // One damage record with two parts: 4 Str damage and 1 negative level; adjust and process
    // apply them to the creature's record.
    engine.Evaluate("var d = new damage_create(global.Creatures.getRecord(7), 'Shadow'); d.addPart(4, 'Str'); "
                    "d.addPart(1, 'Levels'); d.adjust(); d.process();");
    // errors.front() is only read when errors is not empty, which is the case this message covers.
    EXPECT_TRUE(errors.empty()) << errors.front().message.toStdString();
    EXPECT_EQ(fields.value("Str").toInt(), 12);
    EXPECT_EQ(fields.value("Str_mod").toInt(), 1);
    EXPECT_EQ(fields.value("Hp").toInt(), 41);
    const QString vars = engine.Evaluate("global.Creatures.records[7].Vars").toString();
    // The damage is kept in the record's Vars, with one figure for each of the six abilities and
    // Str first, so later passes still count it.
    EXPECT_TRUE(vars.contains("V_Keep_AbilityDamage=4:0:0:0:0:0")) << vars.toStdString();
    EXPECT_TRUE(vars.contains("V_Keep_NegativeLevels=1")) << vars.toStdString();
    // The log says what the hit did: no hit of "0 points" when it took no hit points.
    EXPECT_EQ(engine.Evaluate("d.summary(41, '', [])").toString(),
        "Shadow: " + fields.value("Name").toString() + " takes 4 Str damage and gains 1 negative level, now 41 hp");
    // Negative amounts on the same parts take the damage and the level away again.
    engine.Evaluate("var d = new damage_create(global.Creatures.getRecord(7), 'Restoration'); d.addPart(-4, 'Str'); "
                    "d.addPart(-1, 'Levels'); d.adjust(); d.process();");
    EXPECT_EQ(fields.value("Str").toInt(), 16);
    EXPECT_EQ(fields.value("Hp").toInt(), 46);
    EXPECT_EQ(engine.Evaluate("d.summary(46, '', [])").toString(),
        "Restoration: " + fields.value("Name").toString() + " recovers 4 Str and loses 1 negative level, now 46 hp");
    // With no damage and no levels left, no V_Keep_ entry remains in Vars.
    EXPECT_FALSE(engine.Evaluate("global.Creatures.records[7].Vars").toString().contains("V_Keep_"));
    // 3 points from 46 leave 43; the summary joins the hit point loss and the Dex damage.
    EXPECT_EQ(engine.Evaluate("var h = new damage_create(global.Creatures.getRecord(7), 'Bite'); h.addPart(3, 'Hp'); "
                              "h.addPart(2, 'Dex'); h.adjust(); h.process(); h.summary(43, '', [])")
                  .toString(),
        "Bite: " + fields.value("Name").toString() + " takes 3 points and takes 2 Dex damage, now 43 hp");
    // One point is said as one.
    const struct
    {
        int points;
        int hp;
        const char *said;
    } single[] = { { 1, 42, "Scratch: %1 takes 1 point, now 42 hp" }, { -1, 43, "Scratch: %1 healed 1 point, now 43 hp" } };
    for (const auto &hit : single)
        EXPECT_EQ(engine.Evaluate(QStringLiteral("var s = new damage_create(global.Creatures.getRecord(7), 'Scratch'); "
                                                 "s.addPart(%1, 'Hp'); s.adjust(); s.process(); s.summary(%2, '', [])")
                                      .arg(hit.points)
                                      .arg(hit.hp))
                      .toString(),
            QString::fromLatin1(hit.said).arg(fields.value("Name").toString()));
    EXPECT_TRUE(errors.empty());
}

TEST_F(ProgramSideTest, DamageTextThresholdsAndDefences)
{
    // The text the window reads and writes, round trip; an "@@" inside a value cannot start an item.
    EXPECT_EQ(engine.Evaluate("var d = new damage_create(12, 'Fire@@ball'); d.addPart(11, 'Hp', 'Fire', '3d6'); "
                              "d.toStr()").toString(),
        "@@creature=12\r\n@@desc=Fire@ball\r\n@@enchantment=0\r\n@@count=1\r\n@@0_numExpr=3d6\r\n@@0_from=\r\n"
        "@@0_type=Fire\r\n@@0_affects=Hp\r\n@@0_numOrig=11\r\n@@0_num=11\r\n@@0_notes=\r\n");
    // A text without line breaks is still split at each @@. Leading digits are read from 1x and
    // 7z, the unknown colour key is passed over, and a key of part 1 makes a second part, so two
    // parts result.
    EXPECT_EQ(engine.Evaluate("d.fromStr('@@creature=99@@desc=Bite@@enchantment=1x@@count=1@@0_numOrig=7z"
                              "@@0_colour=red@@1_affects=Subdual'); [d.creatureId, d.desc, d.enchantment, "
                              "d.parts.length, d.parts[0].numOrig, d.parts[1].affects].join('|')").toString(),
        "12|Bite|1|2|7|Subdual")
        << "the damage stays with its own creature";

    // The d20 thresholds: 0 disabled, -1 to -9 dying, -10 dead; nonlethal damage staggers and knocks out.
    const struct
    {
        int hp, subdual;
        const char *condition;
    } thresholds[] = { { 5, 0, "" }, { 1, 0, "" }, { 0, 0, "Disabled" }, { -1, 0, "Dying" }, { -9, 0, "Dying" },
        { -10, 0, "Dead" }, { -25, 0, "Dead" }, { 5, 5, "Staggered" }, { 5, 6, "Unconscious" }, { 5, 4, "" } };
    for (const auto &t : thresholds)
        EXPECT_EQ(engine.Evaluate(QStringLiteral("healthCondition(%1, %2)").arg(t.hp).arg(t.subdual)).toString(),
            QLatin1String(t.condition))
            << t.hp << " " << t.subdual;

    // Damage reduction and energy resistance as the race's special qualities name them.
    const struct
    {
        const char *qualities, *type, *from;
        int enchantment, points, final;
    } defences[] = { { "Damage reduction 5/bludgeoning", "Slashing", "", 0, 8, 3 },
        { "Damage reduction 5/bludgeoning", "Bludgeon", "", 0, 8, 8 },
        { "Damage reduction 10/magic", "Pierce", "", 0, 8, 0 }, { "Damage reduction 10/magic", "Pierce", "", 1, 8, 8 },
        { "Damage reduction 5/silver", "Slashing", "Silver dagger", 0, 8, 8 },
        { "Damage reduction 5/-", "Slashing", "", 3, 8, 3 }, { "Damage reduction 5/-", "Fire", "", 0, 8, 8 },
        { "Resistance to cold and fire 10", "Fire", "", 0, 12, 2 }, { "Immunity to cold, Undead", "Cold", "", 0, 12, 0 },
        { "Scent", "Slashing", "", 0, 8, 8 }, { "Damage reduction 5/-", "Slashing", "", 0, -4, -4 },
        // A weapon of several types gets past what any of them gets past.
        { "Damage reduction 5/slashing", "Pierce or Slashing", "", 0, 8, 8 },
        { "Damage reduction 5/bludgeoning", "Pierce or Slashing", "", 0, 8, 3 },
        { "Damage reduction 5/piercing", "Bludgeon and Pierce and Slashing", "", 0, 8, 8 },
        { "Damage reduction 5/-", "Bludgeon and Pierce", "", 0, 8, 3 } };
    for (const auto &c : defences) {
        // One part and the defences parsed from the qualities text go in; the call gives the
        // points left after the defences.
        const QString script = QStringLiteral("damageAfterDefences({ numOrig: %1, type: '%2', from: '%3', notes: '' }, "
                                              "damageDefencesOf('%4'), %5)")
                                   .arg(c.points)
                                   .arg(QLatin1String(c.type), QLatin1String(c.from), QLatin1String(c.qualities))
                                   .arg(c.enchantment);
        EXPECT_EQ(engine.Evaluate(script).toInt(), c.final) << c.qualities << " " << c.type;
    }
    // Damage reduction counts once against a hit, whose weapon and sneak attack dice are two rows: 4 + 4 - 5.
    EXPECT_EQ(engine.Evaluate("var d = new damage_create(12, 'Hit'); d.defences = damageDefencesOf('Damage reduction 5/magic'); "
                              "d.addPart(4, 'Hp', 'Slashing'); d.addPart(4, 'Hp', 'Slashing', '1d6', 'Sneak attack'); "
                              "d.addPart(6, 'Hp', 'Fire'); d.adjust(); d.parts.map(function (p) { return p.num; }).join(',')")
                  .toString(),
        "0,3,6");

    // A hit deals at least 1 point: 1d4-1 rolling 1 deals 1, as does each roll of a critical; a fixed 0 stays 0.
    engine.Evaluate("var rollsBefore = typeof Dice === 'function' ? Dice : null; Dice = function (text) {"
                    " return /d/.test(text) ? 1 + Number((/[+-]\\d+$/.exec(text) || [0])[0]) : Number(text); };");
    const struct
    {
        const char *damage;
        int multiplier, points;
    } least[] = { { "1d4-1", 1, 1 }, { "1d4-1", 2, 2 }, { "1d6-3", 1, 1 }, { "1d8+2", 1, 3 }, { "0", 1, 0 } };
    for (const auto &l : least)
        EXPECT_EQ(engine.Evaluate(QStringLiteral("g_damageForHit({ target: 12, weapon: 'Dagger', damage: '%1', multiplier: %2 }, "
                                                 "'Kobold').parts[0].numOrig")
                                      .arg(QLatin1String(l.damage))
                                      .arg(l.multiplier))
                      .toInt(),
            l.points)
            << l.damage << " x" << l.multiplier;
    engine.Evaluate("Dice = rollsBefore;");

    // A hit's damage carries its weapon's type, in the damage window's words, so the defences see it.
    const struct
    {
        // Each weapon type in its letters and the words of the damage window it must become.
        const char *letters, *type;
    } weaponTypes[] = { { "S", "Slashing" }, { "P or S", "Pierce or Slashing" },
        { "B and P and S", "Bludgeon and Pierce and Slashing" }, { "-", "" }, { "", "" }, { "Fire", "Fire" } };
    // Both the part's type and the type line in its text are checked; "-" and an empty text give
    // no type, and Fire passes through unchanged.
    for (const auto &w : weaponTypes) {
        const QString script = QStringLiteral("var hit = g_damageForHit({ target: 12, weapon: 'Claw', damage: '2', "
                                              "damageType: weaponDamageType('%1') }, 'Ogre'); "
                                              "[hit.parts[0].type, hit.toStr().indexOf('@@0_type=%2\\r\\n') >= 0].join('|')")
                                   .arg(QLatin1String(w.letters), QLatin1String(w.type));
        EXPECT_EQ(engine.Evaluate(script).toString(), QLatin1String(w.type) + QStringLiteral("|true")) << w.letters;
    }
    EXPECT_TRUE(errors.empty());
}

// The tables of the starter rules data in content/rules, when it is there, and the figures files
// carry under "expected" by file name.
bool LoadStarterRules(QJsonObject &tables, QHash<QString, QJsonObject> &expected)
{
    const QDir rules(TestFolders::sourceFolder() + QStringLiteral("/content/rules"));
    if (!rules.exists(QStringLiteral("being.json")))
        return false;
    for (const QString &file : rules.entryList({ QStringLiteral("*.json") }, QDir::Files, QDir::Name)) {
        const QJsonObject document
            = QJsonDocument::fromJson(ReadText(rules.filePath(file)).toUtf8()).object();
        expected.insert(file, document.value("expected").toObject());
        for (const QJsonValue table : document.value("tables").toArray()) {
            const QJsonArray fieldNames = table["fields"].toArray();
            QJsonArray rows = tables.value(table["name"].toString()).toArray();
            for (const QJsonValue row : table["rows"].toArray()) {
                QJsonObject record;
                // Values are taken by position, so each row's values must follow the order of its
                // table's fields.
                for (qsizetype i = 0; i < fieldNames.size(); ++i)
                    record.insert(fieldNames[i].toString(), row.toArray().at(i));
                rows.append(record);
            }
            tables.insert(table["name"].toString(), rows);
        }
    }
    return true;
}

// The classes of the starter rules data: base attack, base saves and spells per day at the levels
// the data lists, read through the library's class rows.
TEST_F(ProgramSideTest, TheStarterClassesFollowTheirProgressions)
{
    QJsonObject tables;
    QHash<QString, QJsonObject> expectedOf;
    // The starter data is optional; without it the test is skipped rather than failed.
    if (!LoadStarterRules(tables, expectedOf))
        GTEST_SKIP() << "no starter rules data in content/rules";
    const QJsonObject expected = expectedOf.value("classes.json");
    ASSERT_FALSE(expected.isEmpty());
    // The loaded tables become the ruleTables literal, and RuleRows serves them as the full
    // creature's tables are served elsewhere, comparing the field and value as strings.
    engine.Evaluate(QStringLiteral("var ruleTables = %1;\n"
                                   "global.RuleRows = function (table, field, value) {\n"
                                   "    return (ruleTables[table] || []).filter(function (row) {\n"
                                   "        return !field || String(row[field]) === String(value); });\n"
                                   "};")
                        .arg(QString::fromUtf8(QJsonDocument(tables).toJson(QJsonDocument::Compact))));
    ASSERT_FALSE(engine.Failed()) << engine.LastError().message.toStdString();
    // A key ability of 19 (+4) adds one spell of each level 1 to 4 where the class has that level.
    const int bonusSpells[10] = { 0, 1, 1, 1, 1, 0, 0, 0, 0, 0 };
    for (auto cls = expected.begin(); cls != expected.end(); ++cls) {
        const QJsonObject levels = cls.value().toObject();
        for (auto level = levels.begin(); level != levels.end(); ++level) {
            // Intelligence, Wisdom and Charisma are all 19, so whichever ability the class casts
            // from gives the bonus spells. k is declared with var, so it stays in the engine for
            // the domainSlots lookup below.
            const QJsonObject derived = QJsonDocument::fromJson(
                engine
                    .Evaluate(
                        QStringLiteral("var k = classInput({ Class_ID: '%1', Level: %2 });\n"
                                       "JSON.stringify(D20.compute({ abilities: { Str: 10, Dex: 10, Con: 10, "
                                       "Intel: 19, Wis: 19, Cha: 19 }, classes: [k] }))")
                            .arg(cls.key(), level.key()))
                    .toString()
                    .toUtf8())
                                            .object();
            const QJsonObject want = level.value().toObject();
            const std::string where = cls.key().toStdString() + " " + level.key().toStdString();
            EXPECT_EQ(derived["bab"].toInt(), want["BAB"].toInt()) << where;
            for (const char *save : { "Fort", "Ref", "Will" })
                EXPECT_EQ(derived["baseSaves"].toObject()[save].toInt(), want[save].toInt())
                    << where << " " << save;
            const QJsonArray base = want["SpellsPerDay"].toArray();
            const QJsonArray perDay = derived["spells"].toObject()[cls.key()].toObject()["perDay"].toArray();
            // A class with no listed spells has no per-day list; a casting class lists all ten
            // levels.
            ASSERT_EQ(perDay.size(), base.isEmpty() ? 0 : 10) << where;
            // A domain slot (clerics) adds one of each level from 1.
            const int domain = engine.Evaluate("k.domainSlots").toInt();
            // A negative listed figure means the class has no spells of that level at this class
            // level, and the result must hold null there; otherwise the listed figure plus the
            // bonus spell and, from level 1, the domain slots.
            for (int l = 0; l < perDay.size(); ++l)
                EXPECT_EQ(Text(perDay[l]),
                    base[l].toInt() < 0 ? Text(QJsonValue::Null)
                                        : Text(base[l].toInt() + bonusSpells[l] + (l > 0 ? domain : 0)))
                    << where << " spell level " << l;
        }
    }
}

// The bestiary of the starter rules data against the figures of its printed statistics blocks, through
// a full recalculation pass on each creature.
TEST_F(ProgramSideTest, TheStarterBestiaryComputesItsPrintedFigures)
{
    QJsonObject tables;
    QHash<QString, QJsonObject> expectedOf;
    if (!LoadStarterRules(tables, expectedOf))
        GTEST_SKIP() << "no starter rules data in content/rules";
    const QJsonObject expected = expectedOf.value("being.json");
    ASSERT_FALSE(expected.isEmpty());
    // printedFigures collects, from the stored record and its derived figures, each figure under
    // the key the printed blocks use: saves, AC, ability modifiers, skill totals and each attack
    // routine written as its name, signed attacks and damage.
    engine.Evaluate(QStringLiteral(
        "var ruleTables = %1;\n"
        "global.RuleRows = function (table, field, value) {\n"
        "    return (ruleTables[table] || []).filter(function (row) {\n"
        "        return !field || String(row[field]) === String(value); });\n"
        "};\n"
        "function signedList(list) {\n"
        "    return list.map(function (n) { return (n >= 0 ? '+' : '') + n; }).join('/');\n"
        "}\n"
        "function printedFigures(id) {\n"
        "    var r = global.Creatures.records[id], d = r.derived, f = {\n"
        "        Hp: r.Hp, AC: r.AC, Touch: d.touch, FlatFooted: d.flatFooted, Init: r.Init_mod,\n"
        "        BAB: r.Melee_Base, Grapple: d.grapple, Speed: r.Speed, Fort: r.Fort, Ref: r.Ref,\n"
        "        Will: r.Will, CR: r.CR };\n"
        "    D20.abilityNames.forEach(function (a) { f[a + '_mod'] = r[a + '_mod']; });\n"
        "    f.Skills = {};\n"
        "    for (var s in d.skills) f.Skills[s] = d.skills[s].total;\n"
        "    f.Attacks = d.attackRoutines.map(function (routine) {\n"
        "        return routine.map(function (a) {\n"
        "            return a.name + ' ' + signedList(a.attacks) + ' (' + a.damage + ')'; });\n"
        "    });\n"
        "    return JSON.stringify(f);\n"
        "}")
                        .arg(QString::fromUtf8(QJsonDocument(tables).toJson(QJsonDocument::Compact))));
    ASSERT_FALSE(engine.Failed()) << engine.LastError().message.toStdString();

    // Where the printed figures leave out a rule: the Strength penalty on a sling (the kobold) or a bow
    // (the halfling).
    const QSet<QString> printedDiffers { QStringLiteral("1001:Attacks"), QStringLiteral("2003:Attacks") };
    // Whatever fields held before the loop; each creature starts from those names set to null and
    // then takes the values of its own row, so nothing of the creature before it remains.
    const QVariantMap outputs = fields;
    int compared = 0;
    for (const QJsonValue being : tables.value("being").toArray()) {
        const QJsonObject row = being.toObject();
        const QString id = QString::number(row["ID"].toInt());
        // Only beings with printed figures are computed.
        if (!expected.contains(id))
            continue;
        fields = outputs;
        for (auto it = fields.begin(); it != fields.end(); ++it)
            it.value() = QVariant::fromValue(nullptr);
        for (auto it = row.begin(); it != row.end(); ++it)
            fields[it.key()] = it.value().isNull() ? QVariant::fromValue(nullptr) : it.value().toVariant();
        // The steps of a full pass, without spells and the stat block, ending with the figures
        // stored to the record that printedFigures reads.
        for (const char *step : { "global.Creatures.getCurrent();global.Creatures.updateCurrentToDb();",
                 "g_updateRaceFeatures();", "g_createClassDef();", "g_updateAbilities();",
                 "g_updateConditions();", "g_updateFeats();", "g_updateItems();", "g_updateSkills( true );",
                 "g_updt_CreatureAttacks();", "global.Creatures.updateCurrentToDb();" }) {
            engine.Evaluate(QString::fromUtf8(step));
            ASSERT_FALSE(engine.Failed()) << row["Name"].toString().toStdString() << ": " << step << ": "
                                          << engine.LastError().message.toStdString();
        }
        const QJsonObject figures
            = QJsonDocument::fromJson(engine.Evaluate("printedFigures(" + id + ")").toString().toUtf8())
                  .object();
        const QJsonObject printed = expected.value(id).toObject();
        // Only the figures a printed block lists are compared; any other derived figure is left
        // unchecked.
        for (auto it = printed.begin(); it != printed.end(); ++it) {
            if (!printedDiffers.contains(id + ':' + it.key())) {
                EXPECT_EQ(Text(figures.value(it.key())), Text(it.value()))
                    << row["Name"].toString().toStdString() << ": " << it.key().toStdString();
            }
        }
        ++compared;
    }
    // Fails when an expected ID has no row in the being table, since such an entry is never
    // compared.
    EXPECT_EQ(compared, expected.size());
}

// Every weapon of a starter race attack is one of that race's own items, so that the race's attack shows
// its weapon and a creature made of the race gets it.
TEST(StarterRules, EveryRaceAttackWeaponIsAnItemOfItsRace)
{
    QJsonObject tables;
    QHash<QString, QJsonObject> expected;
    if (!LoadStarterRules(tables, expected))
        GTEST_SKIP() << "no starter rules data in content/rules";
    // Maps each race attack's ID to the race that owns it.
    QHash<int, int> raceOfAttack;
    for (const QJsonValue attack : tables.value("race_attacks").toArray())
        raceOfAttack.insert(attack["ID"].toInt(), attack["IDbeing"].toInt());
    // Pairs of a race and one of its item rows, so a weapon is matched against the items of its
    // own race only.
    QSet<QPair<int, int>> raceItems; // (race, item row)
    for (const QJsonValue item : tables.value("itemrace").toArray())
        raceItems.insert({ item["OwnerCreatID"].toInt(), item["ID"].toInt() });
    const QJsonArray weapons = tables.value("race_attacks_weap").toArray();
    // An empty weapon table would let the loop pass without checking anything.
    ASSERT_FALSE(weapons.isEmpty());
    for (const QJsonValue weapon : weapons) {
        const int attack = weapon["AttackID"].toInt();
        // A weapon row whose attack is not listed stops the test, since no race can be looked up
        // for it.
        ASSERT_TRUE(raceOfAttack.contains(attack)) << "attack " << attack;
        EXPECT_TRUE(raceItems.contains({ raceOfAttack.value(attack), weapon["WeaponID"].toInt() }))
            << "attack " << attack << " weapon " << weapon["WeaponID"].toInt() << " "
            << weapon["Desc"].toString().toStdString();
    }
}

// The shipped library is the rule files joined in their listed order.
TEST(RuleLibraryFiles, TheShippedLibraryIsTheJoinOfTheRuleFiles)
{
    const QString rules = TestFolders::sourceFolder() + QStringLiteral("/content/rules/");
    // The header line must match the library's first line exactly.
    QString joined = QStringLiteral("// Veldrakon rule scripts, joined from content/rules/ by "
                                    "tools/join-rules.cmake: edit those files.\n");
    // ORDER lists one file per line; empty lines are skipped and each name is trimmed, so CRLF
    // line ends in ORDER still work.
    for (const QString &file : ReadText(rules + "ORDER").split(u'\n', Qt::SkipEmptyParts)) {
        const QString text = ReadText(rules + file.trimmed());
        ASSERT_FALSE(text.isEmpty()) << file.toStdString();
        // Each file follows its own "// ==== name ====" line with a blank line before it, in the
        // order ORDER gives.
        joined += QStringLiteral("\n// ==== %1 ====\n").arg(file.trimmed()) + text;
    }
    // The texts are compared with ==, so a failure prints only the message, not the two texts of
    // the whole library.
    EXPECT_TRUE(ReadText(LibraryPath()) == joined)
        << "the build joins the rule files into the program's folder";
}

} // namespace
