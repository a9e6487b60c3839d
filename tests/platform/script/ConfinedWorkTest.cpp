// Work that must leave no code behind (a player's command) runs confined, and what it changed is put back
// after it.

#include "ScriptFixture.h"

#include <sys/resource.h>

namespace {

class ConfinedWorkTest : public ScriptFixture
{
protected:
    QString RunConfined(const QString &text)
    {
        engine.KeepCode();
        const QString value = engine.EvaluateConfined(text).toString();
        engine.RestoreCode();
        return value;
    }
};

// The engine walks all its object layouts, one native frame per key of the longest, whenever a prototype is
// given a key or a value through a definition: work that made an object with half a million keys, whatever
// it did next, must not bring the program down, nor make the put-back, or the confinement around the next
// work, do so.
TEST_F(ConfinedWorkTest, WorkLeavingAnObjectWithVeryManyKeysDoesNotBringTheProgramDown)
{
    rlimit stack {};
    if (getrlimit(RLIMIT_STACK, &stack) != 0 || (stack.rlim_max != RLIM_INFINITY && stack.rlim_max < 64ull * 1024 * 1024))
        GTEST_SKIP() << "the system keeps the stack below the room the engine needs";
    const struct
    {
        const char *name;
        QStringList works;
    } cases[] = {
        { "keys added to data the rules hold, in two runs",
            { QStringLiteral("var v = global.records.a.vars; for (var i = 0; i < 400000; i++) v['X_' + i] = i; 1"),
                QStringLiteral("var v = global.records.a.vars; for (var i = 400000; i < 800000; i++) v['X_' + i] = i; 1") } },
        { "a new object, beside a new prototype",
            { QStringLiteral("var p = {}; var q = Object.create(p); var o = {};"
                             " for (var i = 0; i < 700000; i++) o['X_' + i] = i; 1") } },
        { "a new object, then a prototype given a key by the work itself",
            { QStringLiteral("var o = {}; for (var i = 0; i < 700000; i++) o['X_' + i] = i;"
                             " Object.prototype.playerKey = 1; 1") } },
        { "a new object, after a built-in's method was replaced",
            { QStringLiteral("Array.prototype.join = function () { return 'left'; }; var o = {};"
                             " for (var i = 0; i < 700000; i++) o['X_' + i] = i; 1") } },
    };
    for (const auto &c : cases) {
        Load(QStringLiteral("var global = { records: { a: { vars: { hp: 3 } } } };"));
        for (const QString &work : c.works)
            EXPECT_EQ(RunConfined(work), QStringLiteral("1")) << c.name;
        EXPECT_EQ(Eval(QStringLiteral("[1, 2].join('-')")).toString(), QStringLiteral("1-2")) << c.name;
        EXPECT_EQ(Eval(QStringLiteral("global.records.a.vars.hp")).toInt(), 3) << c.name;
        EXPECT_EQ(RunConfined(QStringLiteral("1 + 1")), QStringLiteral("2")) << c.name;
    }
}

} // namespace
