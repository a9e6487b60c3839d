/*
 * Checks how the engine resolves names a script does not define by asking the host. An id callback
 * says whether the host knows a name, and read and write callbacks then fetch and store its value
 * under that id. The fixture knows the names in vars plus any name starting with V_; it forwards
 * reads of V_ names back into the script's getVar. It logs every name it is asked about and every
 * write, so tests can tell which lookups reached the host.
 */
#include "ScriptFixture.h"

#include <stdexcept>

namespace {

// The id the fixture hands out for each name it knows. The read and write callbacks check that
// they receive it back.
constexpr int hostVarId = 99;

// A host that knows a few names, as the game data module knows its fields.
class VariableCallbacksTest : public ScriptFixture
{
protected:
    VariableCallbacksTest()
    {
        engine.SetOnGetUserVarID([this](TDCScripter &, const QString &name, int &id) {
            askedIds.append(name);
            // For any other name id keeps its incoming value, which the tests show turns a read
            // into a ReferenceError.
            if (vars.contains(name) || name.startsWith("V_"))
                id = hostVarId;
        });
        engine.SetOnGetUserVar([this](TDCScripter &, const QString &name, int id, QVariant &value) {
            EXPECT_EQ(id, hostVarId);
            // The exception thrown here reaches the script as an error it can catch, carrying this
            // message.
            if (name == "Broken")
                throw std::runtime_error("field cannot be read");
            // Script variables of the creature are kept by the scripts themselves.
            if (name.startsWith("V_")) {
                // Calls back into the same engine from inside a read callback, which
                // ACallbackMayCallScriptFunctions relies on.
                value = engine.CallFunction("getVar", { "Creature", name });
                return;
            }
            value = vars.value(name);
        });
        engine.SetOnSetUserVar([this](TDCScripter &, const QString &name, int id, const QVariant &value) {
            EXPECT_EQ(id, hostVarId);
            vars[name] = value;
            writes.append(name);
        });
    }

    // Broken is listed so the id lookup succeeds and the read callback is reached, where it
    // throws.
    QHash<QString, QVariant> vars { { "Hp", 42 }, { "Name", "Ogre" }, { "Broken", 0 } };
    QStringList askedIds;
    QStringList writes;
};

TEST_F(VariableCallbacksTest, ReadsGoThroughTheReadCallback)
{
    EXPECT_EQ(Eval("Hp + 1"), QVariant(43));
    EXPECT_EQ(Eval("Name + ' the Great'"), QVariant("Ogre the Great"));
    EXPECT_EQ(Eval("typeof Hp"), QVariant("number"));
    EXPECT_TRUE(errors.empty());
}

TEST_F(VariableCallbacksTest, AssignmentsGoThroughTheWriteCallback)
{
    Eval("Hp = 7");
    EXPECT_EQ(vars["Hp"], QVariant(7));
    // Each step reads and then writes: 7 + 3 stores 10, and ++ stores 11.
    Eval("Hp += 3; Hp++");
    EXPECT_EQ(vars["Hp"], QVariant(11));
    // A variable written inside a loaded function also goes through the write callback: 11 + 5 =
    // 16.
    Load("function heal() { Hp = Hp + 5; }");
    engine.CallFunction("heal");
    EXPECT_EQ(vars["Hp"], QVariant(16));
    EXPECT_FALSE(engine.Failed());
}

TEST_F(VariableCallbacksTest, ANameNobodyResolvesIsAReferenceErrorWhenRead)
{
    EXPECT_FALSE(Eval("\n  Nope + 1").isValid());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(errors[0].message.contains("Nope is not defined")) << errors[0].message.toStdString();
    EXPECT_EQ(errors[0].line, 2);
    // typeof on an unresolved name yields undefined without an error, so the count stays at one.
    EXPECT_EQ(Eval("typeof Nope"), QVariant("undefined"));
    EXPECT_EQ(errors.size(), 1u);
}

TEST_F(VariableCallbacksTest, SeveralNamesReadInOneCallGiveUndefinedForThoseNobodyResolves)
{
    askedIds.clear();
    // The batch reader on the global object returns one entry per name, with undefined where the
    // id callback does not resolve. The id callback is asked once per name, in the order given.
    EXPECT_EQ(Eval("var read = this['\\u0001readVariables'](['Hp', 'Nope', 'Name']);"
                   "[read.length, read[0], typeof read[1], read[2]].join()"),
        QVariant("3,42,undefined,Ogre"));
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(askedIds, QStringList({ "Hp", "Nope", "Name" }));
    // A host exception is the script's error as for one name; the member is no script global.
    EXPECT_EQ(Eval("try { this['\\u0001readVariables'](['Hp', 'Broken']); 'no' } catch (e) { e.message }"),
        QVariant("field cannot be read"));
    EXPECT_EQ(Eval("Object.keys(this).indexOf('\\u0001readVariables')"), QVariant(-1));
}

TEST_F(VariableCallbacksTest, ANameNobodyResolvesBecomesAScriptGlobalWhenAssigned)
{
    // Assigning an unresolved name makes a script global: the value reads back as 6 and the host
    // sees no write.
    EXPECT_EQ(Eval("Counter = 3; Counter * 2"), QVariant(6));
    EXPECT_TRUE(writes.isEmpty());
    EXPECT_FALSE(vars.contains("Counter"));
}

TEST_F(VariableCallbacksTest, ScriptGlobalsAndBuiltInsWinOverTheHost)
{
    // A script var and function with host names shadow the host. askedIds staying empty shows the
    // id callback was never consulted for them.
    Load("var Hp = 5; function Name() { return 'own'; }");
    askedIds.clear();
    EXPECT_EQ(Eval("Hp"), QVariant(5));
    EXPECT_EQ(Eval("Name()"), QVariant("own"));
    EXPECT_EQ(Eval("Hp = 6; Hp"), QVariant(6));
    // Built-ins resolve without the host: 2 + 3 + 0 = 5.
    EXPECT_EQ(Eval("Math.max(1, 2) + parseInt('3') + [].length"), QVariant(5));
    EXPECT_TRUE(askedIds.isEmpty()) << askedIds.join(",").toStdString();
    // The script's own Hp = 6 left the host's value at 42.
    EXPECT_EQ(vars["Hp"], QVariant(42));
}

TEST_F(VariableCallbacksTest, ACallbackMayCallScriptFunctions)
{
    // Reading V_Str asks the host, which calls getVar('Creature', 'V_Str'), so strength returns
    // 'Creature:18'.
    Load("var store = { V_Str: 18 };\n"
         "function getVar(table, name) { return table + ':' + store[name]; }\n"
         "function strength() { return V_Str; }");
    EXPECT_EQ(engine.CallFunction("strength"), QVariant("Creature:18"));
    EXPECT_FALSE(engine.Failed());
}

TEST_F(VariableCallbacksTest, AHostExceptionBecomesAScriptError)
{
    // An uncaught host exception makes Eval return an invalid value and report one error holding
    // the exception's message.
    EXPECT_FALSE(Eval("Broken").isValid());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(errors[0].message.contains("field cannot be read"));
    // The script can catch it like any error.
    EXPECT_EQ(Eval("try { Broken; 'no' } catch (e) { 'caught' }"), QVariant("caught"));
}

} // namespace
