/*
 * Checks how host functions reach scripts. A signature string such as Func_s_i sets, by its
 * letters, how script arguments are converted for the host and how the host's result comes back.
 * The letters are i, s and v, with meanings shown by the table test. Each test registers functions
 * on the fixture's engine and runs script through Eval, Load or CallFunction. Failures are read
 * from the fixture's errors list, whose entries carry a message and the calling line.
 */
#include "ScriptFixture.h"

#include "platform/script/TScriptValues.h"

#include <stdexcept>

namespace {

// "int:12", "QString:a", "null", "undefined": what a host function received, comparable in a table.
QString Describe(const QVariant &value)
{
    // Null and undefined get plain names and are checked before the type-and-value form, so the
    // expected tables can tell them from an empty string, which shows as "QString:".
    if (TScriptValues::IsNull(value))
        return "null";
    if (TScriptValues::IsUndefined(value))
        return "undefined";
    return QString("%1:%2").arg(value.typeName(), value.toString());
}

QStringList Describe(const QVariantList &values)
{
    QStringList result;
    for (const QVariant &value : values)
        result.append(Describe(value));
    return result;
}

class HostFunctionsTest : public ScriptFixture
{
protected:
    HostFunctionsTest()
    {
        // show gives the script-side result as JSON text for any defined value, so strings come
        // back quoted and a v result of QVariant() shows as undefined.
        Load("function show(v) { return v === undefined ? 'undefined' : JSON.stringify(v); }");
    }
};

// signature is the letter code; call is the script call of f; received is the Describe form of
// what the host got; hostResult is what the host returns; scriptResult is show's text for it after
// conversion.
struct SignatureCase
{
    const char *signature;
    const char *call;
    QStringList received;
    QVariant hostResult;
    const char *scriptResult;
};

TEST_F(HostFunctionsTest, EachSignatureConvertsArgumentsAndResultByItsLetters)
{
    // The first letter after Func_ is the result and the rest are the arguments in order. From the
    // rows: i truncates 3.9 to 3 and turns '7x' into 0; s turns 42 into "42" and null or a missing
    // argument into an empty string; v passes values as they are; an empty QVariant result reads 0
    // for i and undefined for v.
    const std::vector<SignatureCase> cases = {
        { "Func_i", "f()", {}, 7, "7" },
        { "Func_s", "f()", {}, "txt", "\"txt\"" },
        { "Func_i_i", "f('12')", { "int:12" }, 3, "3" },
        { "Func_s_i", "f(3.9)", { "int:3" }, "Yes", "\"Yes\"" },
        { "Func_i_s", "f(42)", { "QString:42" }, "9", "9" },
        { "Func_s_s", "f(null)", { "QString:" }, 5, "\"5\"" },
        { "Func_s_s_i", "f('item', -2)", { "QString:item", "int:-2" }, "d", "\"d\"" },
        { "Func_s_s_s", "f('a', 'b')", { "QString:a", "QString:b" }, "ab", "\"ab\"" },
        { "Func_s_s_s_s", "f('a', 'b', 'c')", { "QString:a", "QString:b", "QString:c" }, "abc", "\"abc\"" },
        { "Func_i_s_s", "f('x')", { "QString:x", "QString:" }, 1, "1" },
        { "Func_i_s_i", "f('n', '7x')", { "QString:n", "int:0" }, -1, "-1" },
        { "Func_i_s_i_i", "f('s', 1, 2)", { "QString:s", "int:1", "int:2" }, QVariant(), "0" },
        { "Func_i_s_s_i", "f('p', 'a:b', 1)", { "QString:p", "QString:a:b", "int:1" }, 2, "2" },
        { "Func_v_s", "f('k')", { "QString:k" }, QVariantList { 1, "two" }, "[1,\"two\"]" },
        { "Func_v_s_s", "f('a', 'b')", { "QString:a", "QString:b" }, TScriptValues::Null(), "null" },
        { "Func_i_s_v", "f('opt', 2.5)", { "QString:opt", "double:2.5" }, true, "1" },
        { "Func_i_v_s", "f(null, 'x')", { "null", "QString:x" }, 0, "0" },
        { "Func_v_v_i_i", "f(undefined, 2, 5)", { "undefined", "int:2", "int:5" }, QVariant(), "undefined" },
        { "Func_i_i_i", "f(4, 5)", { "int:4", "int:5" }, 9, "9" },
    };
    for (const SignatureCase &c : cases) {
        SCOPED_TRACE(c.signature);
        QVariantList received;
        // Each case registers f again under its own signature; the lambda stores the arguments in
        // received and returns the case's result, both held by reference for this iteration only.
        ASSERT_TRUE(engine.RegisterFunc("f", c.signature, [&](const QVariantList &args) {
            received = args;
            return c.hostResult;
        }));
        EXPECT_EQ(Eval(QString("show(%1)").arg(c.call)), QVariant(c.scriptResult));
        EXPECT_EQ(Describe(received), c.received);
    }
    // No conversion in the table counts as an error, not even '7x' for i, which becomes 0.
    EXPECT_TRUE(errors.empty());
}

TEST_F(HostFunctionsTest, AnUnknownSignatureRegistersNothing)
{
    bool called = false;
    const auto function = [&](const QVariantList &) {
        called = true;
        return QVariant(1);
    };
    // The type letter must be known, the Func_ prefix is case-sensitive, and i followed by three
    // strings is not an accepted form. A failed registration defines nothing, so calling the name
    // later is an ordinary script error that names it.
    EXPECT_FALSE(engine.RegisterFunc("Roll", "Func_x_s", function));
    EXPECT_FALSE(engine.RegisterFunc("Roll", "func_i_s", function));
    EXPECT_FALSE(engine.RegisterFunc("Roll", "Func_i_s_s_s", function));
    EXPECT_EQ(Eval("typeof Roll"), QVariant("undefined"));
    Eval("Roll('1d6')");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(errors[0].message.contains("Roll")) << errors[0].message.toStdString();
    EXPECT_FALSE(called);
}

TEST_F(HostFunctionsTest, AHostExceptionIsAScriptErrorOnTheCallingLine)
{
    engine.RegisterFunc("Dice", "Func_i_s",
        [](const QVariantList &) -> QVariant { throw std::runtime_error("bad dice text"); });
    Load("function roll() {\n  var a = 1;\n  return Dice('x');\n}");
    EXPECT_FALSE(engine.CallFunction("roll").isValid());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(errors[0].message.contains("bad dice text"));
    EXPECT_EQ(errors[0].line, 3);
}

// An integer result that does not fit 32 bits is an error on the calling line, never a wrapped number.
TEST_F(HostFunctionsTest, AnIntegerResultPastThirtyTwoBitsIsAScriptError)
{
    QVariant answer;
    engine.RegisterFunc("Gold", "Func_i", [&](const QVariantList &) { return answer; });
    Load("function total() {\n  return Gold();\n}");
    // 2147483647.4 is accepted here while 2147483647.5 in the list below is refused; a string
    // result is converted and checked against the same range.
    for (const QVariant &fits : { QVariant(2147483647), QVariant(-2147483648.0), QVariant(2147483647.4) }) {
        answer = fits;
        EXPECT_EQ(engine.CallFunction("total").toLongLong(), fits.toLongLong())
            << fits.toString().toStdString();
    }
    EXPECT_TRUE(errors.empty());
    for (const QVariant &tooBig : { QVariant(1e12), QVariant(qint64(2147483648)), QVariant(-2147483649.0),
             QVariant(2147483647.5), QVariant(QStringLiteral("1e12")) }) {
        errors.clear();
        answer = tooBig;
        EXPECT_FALSE(engine.CallFunction("total").isValid());
        ASSERT_EQ(errors.size(), 1u) << tooBig.toString().toStdString();
        EXPECT_TRUE(errors[0].message.contains("Gold returned")) << errors[0].message.toStdString();
        EXPECT_EQ(errors[0].line, 2);
    }
}

TEST_F(HostFunctionsTest, AHostFunctionMayRunScriptsOnTheSameEngine)
{
    engine.RegisterFunc("ExecScript", "Func_i_s", [this](const QVariantList &args) {
        // Running stays true inside the host call. The nested CallFunction does not clear it for
        // the outer run, which still returns outer,inner and ends with Running false and Failed
        // unset.
        EXPECT_TRUE(engine.Running());
        engine.CallFunction(args.at(0).toString());
        return QVariant(0);
    });
    Load("var log = [];\nfunction inner() { log.push('inner'); }\n"
         "function outer() { log.push('outer'); ExecScript('inner'); return log.join(','); }");
    EXPECT_EQ(engine.CallFunction("outer"), QVariant("outer,inner"));
    EXPECT_FALSE(engine.Running());
    EXPECT_FALSE(engine.Failed());
}

TEST_F(HostFunctionsTest, ConstantsAreGlobals)
{
    // RegisterConst makes a plain global value, usable in arithmetic at once.
    engine.RegisterConst("EM_UNDO", 199);
    EXPECT_EQ(Eval("EM_UNDO + 1"), QVariant(200));
}

} // namespace
