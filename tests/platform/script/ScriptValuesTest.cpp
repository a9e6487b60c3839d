/*
 * Checks how values cross between Qt and the script engine. Each QVariant kind passed to a script
 * function must arrive with a given script type and JSON text. Returned values come back as
 * QVariant kinds: null and undefined stay apart, whole numbers come back as Int, dates travel as
 * day counts, and script objects and arrays come back as TScriptObject handles that read and
 * change the live script object. The fixture constructor loads the helper functions and the global
 * object kept that the tests use.
 */
#include "ScriptFixture.h"

#include "platform/script/TScriptObject.h"
#include "platform/script/TScriptValues.h"

namespace {

class ScriptValuesTest : public ScriptFixture
{
protected:
    ScriptValuesTest()
    {
        // kind separates null and arrays, which typeof alone reports as object.
        Load("function kind(v) { return v === null ? 'null' : Array.isArray(v) ? 'array' : typeof v; }\n"
             "function echo(v) { return v; }\n"
             "function show(v) { return JSON.stringify(v); }\n"
             "var kept = { hp: 12, heal: function (n) { this.hp += n; return this.hp; } };\n"
             "function keptObject() { return kept; }\n"
             "function isKept(v) { return v === kept; }\n");
    }
};

// One row gives the value passed in, the name kind must return, and the text show must return. The
// text is nullptr where JSON.stringify yields undefined.
struct ToScriptCase
{
    QVariant value;
    const char *kind;
    const char *shown;
};

TEST_F(ScriptValuesTest, ValuesReachTheScriptAsTheirScriptKind)
{
    // The date rows show that dates reach the script as days counted from 1899-12-30. Noon on
    // 1900-01-01 is two days and a half later, giving 2.5, and 1899-12-31 gives 1. The 2^40 row
    // shows a qlonglong beyond int range still arrives as an exact number.
    const std::vector<ToScriptCase> cases = {
        { QVariant(), "undefined", nullptr },
        { TScriptValues::Null(), "null", "null" },
        { true, "boolean", "true" },
        { -7, "number", "-7" },
        { 2.5, "number", "2.5" },
        { qlonglong(1) << 40, "number", "1099511627776" },
        { "Ogre", "string", "\"Ogre\"" },
        { QDateTime(QDate(1900, 1, 1), QTime(12, 0)), "number", "2.5" },
        { QDate(1899, 12, 31), "number", "1" },
        { QVariantList { 1, "a", TScriptValues::Null() }, "array", "[1,\"a\",null]" },
        { QStringList { "x", "y" }, "array", "[\"x\",\"y\"]" },
        { QVariantMap { { "hp", 3 }, { "name", "Orc" } }, "object", "{\"hp\":3,\"name\":\"Orc\"}" },
        { QVariantHash { { "hp", 4 } }, "object", "{\"hp\":4}" },
    };
    for (const ToScriptCase &c : cases) {
        SCOPED_TRACE(c.kind);
        EXPECT_EQ(engine.CallFunction("kind", { c.value }), QVariant(c.kind));
        // JSON.stringify(undefined) returns undefined, which comes back as an invalid QVariant.
        // The first row expects that through its nullptr text.
        EXPECT_EQ(engine.CallFunction("show", { c.value }), c.shown ? QVariant(c.shown) : QVariant());
    }
    // No row may have reported an error through the fixture's callback.
    EXPECT_TRUE(errors.empty());
}

TEST_F(ScriptValuesTest, NullAndUndefinedStayApartOnTheWayBack)
{
    const QVariant null = Eval("null");
    const QVariant undefined = Eval("undefined");
    EXPECT_TRUE(TScriptValues::IsNull(null));
    EXPECT_FALSE(TScriptValues::IsUndefined(null));
    EXPECT_TRUE(TScriptValues::IsUndefined(undefined));
    EXPECT_FALSE(TScriptValues::IsNull(undefined));
    // An explicit null sent through echo comes back as null, and an invalid QVariant comes back as
    // undefined, so a round trip keeps the two apart.
    EXPECT_TRUE(TScriptValues::IsNull(engine.CallFunction("echo", { TScriptValues::Null() })));
    EXPECT_TRUE(TScriptValues::IsUndefined(engine.CallFunction("echo", { QVariant() })));
}

TEST_F(ScriptValuesTest, ScriptNumbersComeBackAsIntegersWhenWhole)
{
    // 3 is whole and fits an int, so it comes back as Int. 2^40 is whole but too large for an int,
    // so it stays Double.
    EXPECT_EQ(Eval("3").typeId(), QMetaType::Int);
    EXPECT_EQ(Eval("3.5"), QVariant(3.5));
    EXPECT_EQ(Eval("Math.pow(2, 40)").typeId(), QMetaType::Double);
    EXPECT_EQ(Eval("'3'").typeId(), QMetaType::QString);
    EXPECT_EQ(Eval("true"), QVariant(true));
}

TEST_F(ScriptValuesTest, DatesAndBytesRoundTrip)
{
    // A local time on a daylight-saving day goes by its components and comes back with them.
    const QDateTime local(QDate(2024, 3, 31), QTime(18, 30));
    // echo returns the date as a day count. Converting that count back gives the same date and
    // clock time, marked UTC, so the local zone's daylight-saving shift does not move it.
    const QVariant days = engine.CallFunction("echo", { local });
    EXPECT_EQ(TScriptValues::DaysToDateTime(days.toDouble()), QDateTime(local.date(), local.time(), Qt::UTC));

    const auto wall = [](int y, int m, int d, int h, int min = 0, int s = 0) {
        return QDateTime(QDate(y, m, d), QTime(h, min, s), Qt::UTC);
    };
    // 2.25 days after 1899-12-30 is 1900-01-01 plus a quarter day, which is 06:00.
    EXPECT_EQ(TScriptValues::DaysToDateTime(2.25), wall(1900, 1, 1, 6));
    // Before day zero the fraction keeps the whole part's sign.
    EXPECT_EQ(TScriptValues::DateTimeToDays(wall(1899, 12, 29, 6)), -1.25);
    EXPECT_EQ(TScriptValues::DaysToDateTime(-1.25), wall(1899, 12, 29, 6));
    // A fraction this close to a whole day is expected at midnight of 1899-12-28, not at a moment
    // just before it.
    EXPECT_EQ(TScriptValues::DaysToDateTime(-1.9999999999), wall(1899, 12, 28, 0));
    const QDateTime campaign = wall(1372, 5, 17, 21, 15, 30);
    // A date centuries before day zero survives conversion to days and back, down to the second.
    EXPECT_EQ(TScriptValues::DaysToDateTime(TScriptValues::DateTimeToDays(campaign)), campaign);
    // Script months count from 0, so month 0 is January. The Date comes back as a local QDateTime.
    EXPECT_EQ(Eval("new Date(2020, 0, 2, 3, 4, 5)"), QVariant(QDateTime(QDate(2020, 1, 2), QTime(3, 4, 5))));

    const QByteArray bytes("\x00\x01\xfe", 3);
    // A byte array reaches the script as an object, and echo hands it back as the same bytes.
    EXPECT_EQ(engine.CallFunction("kind", { bytes }), QVariant("object"));
    EXPECT_EQ(engine.CallFunction("echo", { bytes }), QVariant(bytes));
}

TEST_F(ScriptValuesTest, AScriptObjectIsAHandleUsedByName)
{
    // keptObject returns the script's own global object, which arrives as a TScriptObject handle
    // rather than as a map.
    const QVariant value = engine.CallFunction("keptObject");
    ASSERT_EQ(value.metaType(), QMetaType::fromType<TScriptObject>());
    const auto kept = value.value<TScriptObject>();
    EXPECT_EQ(kept.Get("hp"), QVariant(12));
    // Set writes through the handle, so heal adds 5 to 20 and returns 25. The script's own kept.hp
    // then reads 25 as well.
    kept.Set("hp", 20);
    EXPECT_EQ(kept.Call("heal", { 5 }), QVariant(25));
    EXPECT_EQ(Eval("kept.hp"), QVariant(25));
    // Names lists the object's own properties in the order the script defined them.
    EXPECT_EQ(kept.Names(), QStringList({ "hp", "heal" }));
    // Passing the handle back into the script gives the very object it came from, so === holds.
    EXPECT_EQ(engine.CallFunction("isKept", { value }), QVariant(true));

    // Calling a method that does not exist returns an invalid value, marks the engine failed and
    // reports exactly one error.
    EXPECT_FALSE(kept.Call("noSuchMethod").isValid());
    EXPECT_TRUE(engine.Failed());
    EXPECT_EQ(errors.size(), 1u);
}

TEST_F(ScriptValuesTest, AScriptListIsReadByLengthAndIndex)
{
    // A script array also comes back as a TScriptObject handle, read by Length and At.
    const auto list = Eval("[10, 'b', [1, 2]]").value<TScriptObject>();
    ASSERT_TRUE(list.IsArray());
    EXPECT_EQ(list.Length(), 3);
    EXPECT_EQ(list.At(0), QVariant(10));
    EXPECT_EQ(list.At(1), QVariant("b"));
    EXPECT_EQ(list.At(2).value<TScriptObject>().Length(), 2);
    // An index past the end gives an invalid value without failing the engine, unlike a missing
    // method.
    EXPECT_FALSE(list.At(3).isValid());
    EXPECT_FALSE(engine.Failed());
}

TEST_F(ScriptValuesTest, AHandleOutlivingItsEngineDoesNothing)
{
    TScriptObject orphan;
    {
        TDCScripter other;
        // The handle is copied out of a scope in which its engine is destroyed.
        orphan = other.Evaluate("({ a: 1 })").value<TScriptObject>();
        EXPECT_EQ(orphan.Get("a"), QVariant(1));
    }
    // Once the engine is gone the handle reports itself invalid, and reads through it return
    // invalid values.
    EXPECT_FALSE(orphan.IsValid());
    EXPECT_FALSE(orphan.Get("a").isValid());
    // A handle from another engine is nothing to this one.
    EXPECT_EQ(engine.CallFunction("kind", { QVariant::fromValue(orphan) }), QVariant("undefined"));
}

} // namespace
