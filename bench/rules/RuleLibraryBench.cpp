// A full recalculation of one creature through the entries the program calls (fields through the
// variable callbacks, rule rows handed to the library, every step of a full pass as its own script
// text) against the same rule computation on plain script objects, in the same engine.
// Goal: the full recalculation takes at most 3 times the plain computation.

#include "PlainComputationScript.h"
#include "ProgramRecalculationBench.h"
#include "platform/script/TDCScripter.h"

#include <QCoreApplication>
#include <QFile>
#include <QVariantMap>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>

namespace {

// The id handed back for every known field. The get and set callbacks ignore the id and look
// values up by name, so one id serves every field.
constexpr int hostVarId = 99;

// A 10th-level fighter 4 / rogue 6 with 20 items, 12 feats, 30 skills and 3 conditions.
const QString creatureRows = QStringLiteral(R"JS(
var skillNames = ["Appraise", "Balance", "Bluff", "Climb", "Concentration", "Decipher Script", "Diplomacy",
    "Disable Device", "Disguise", "Escape Artist", "Forgery", "Gather Information", "Handle Animal", "Heal", "Hide",
    "Intimidate", "Jump", "Listen", "Move Silently", "Open Lock", "Ride", "Search", "Sense Motive",
    "Sleight of Hand", "Spellcraft", "Spot", "Survival", "Swim", "Tumble", "Use Rope"];
var featNames = ["Weapon Focus", "Weapon Specialization", "Two-Weapon Fighting", "Improved Initiative", "Dodge",
    "Mobility", "Power Attack", "Cleave", "Iron Will", "Toughness", "Alertness", "Weapon Finesse"];
var featPrereqs = { "Weapon Specialization": "Weapon Focus, fighter level 4th", "Two-Weapon Fighting": "Dex 15",
    "Dodge": "Dex 13", "Mobility": "Dex 13, Dodge", "Power Attack": "Str 13", "Cleave": "Str 13, Power Attack",
    "Weapon Finesse": "base attack bonus +1", "Weapon Focus": "Proficiency with weapon, base attack bonus +1" };
function line(category, owner, attribute, value, type, reason) {
    return ["D", 1, 1, category, owner, attribute, 5, value, "true", "Add", "true", reason, "false", "", "", type, "",
        ""].join(":") + "\r\n";
}
var ruleTables = {
    race: [{ ID: 1, Name: "Human", TypeDef: "Humanoid", Size_base: "Medium", Speed_base: 30, hd: "" }],
    race_type: [{ Name: "Humanoid", HD: "d8", AttackColumn: 2, SavesGood: "Ref" }],
    classes: [{ name: "Fighter", HD: "d10", AttackColumn: 1, SavesGood: "Fort", SkillPts: "2" },
              { name: "Rogue", HD: "d6", AttackColumn: 2, SavesGood: "Ref", SkillPts: "8" }],
    char_classes: [{ being_id: 7, Class_ID: "Fighter", Level: 4 }, { being_id: 7, Class_ID: "Rogue", Level: 6 }],
    class_skills: [], skills: [], char_skills: [], feats: [], char_feats: [], itemInst: [], beingConditions: [],
    conditions: [{ ID: 1, Name: "Shaken", Modifiers: line(3, 1, "V_Attack", -2, "untyped", "Shaken") +
                                                     line(3, 1, "Saves", -2, "untyped", "Shaken") +
                                                     line(3, 1, "Checks", -2, "untyped", "Shaken") },
                 { ID: 2, Name: "Fatigued", Modifiers: line(3, 2, "Str", -2, "untyped", "Fatigued") +
                                                       line(3, 2, "Dex", -2, "untyped", "Fatigued") },
                 { ID: 3, Name: "Dazzled", Modifiers: line(3, 3, "V_Attack", -1, "untyped", "Dazzled") }]
};
skillNames.forEach(function (name, i) {
    var def = D20.coreSkills[name] || { ability: "Intel" };
    ruleTables.skills.push({ ID: 100 + i, Name: name, att: def.ability === "Intel" ? "Int" : def.ability,
        ArmourCheck: !!def.armourCheck, Untrained: !def.trainedOnly, Vars: name === "Tumble" ? "V_Synergy=:Balance:Jump:\r\n" : "" });
    ruleTables.char_skills.push({ Creat_id: 7, skill_id: 100 + i, Ranks: i % 13 });
    ruleTables.class_skills.push({ Class_ID: i % 2 ? "Rogue" : "Fighter", skill_id: 100 + i });
});
featNames.forEach(function (name, i) {
    ruleTables.feats.push({ ID: 200 + i, name: name, PreReq: featPrereqs[name] || "",
        Modifiers: name === "Toughness" ? line(8, 200 + i, "Hp", 3, "untyped", name) : "" });
    ruleTables.char_feats.push({ char_id: 7, feat_id: 200 + i, SubType: /^Weapon (Focus|Specialization)/.test(name) ? "Longsword" : "" });
});
var weapon = "V_DamagePhysical=1d8\r\nV_CritRange=19\r\nV_CritMult=x2\r\nV_WeapType=Melee\r\nV_Hands=One-Handed\r\nV_WeaponGroup=Longsword\r\n";
ruleTables.itemInst.push(
    { ID: 301, OwnerCreatID: 7, Name: "Longsword +1", TypeItem: "Weapon", IsWeapon: true, isActive: "E", weight: 4,
      Vars: weapon + "V_Enchantment=+1\r\n" },
    { ID: 302, OwnerCreatID: 7, Name: "Short sword", TypeItem: "Weapon", IsWeapon: true, isActive: "E", weight: 2,
      Vars: "V_DamagePhysical=1d6\r\nV_CritRange=19\r\nV_WeapType=Melee\r\nV_Hands=Light\r\n" },
    { ID: 303, OwnerCreatID: 7, Name: "Chain shirt", TypeItem: "Armor", SubType: "Light", isActive: "E", weight: 25,
      Vars: "V_ArmorBonus=4\r\nV_MaxDex=4\r\nV_ArmorCheck=-2\r\n", Modifiers: line(7, 303, "AC", 4, "armor", "Chain shirt") },
    { ID: 304, OwnerCreatID: 7, Name: "Ring of protection +1", TypeItem: "Ring", isActive: "E", weight: 0,
      Modifiers: line(7, 304, "AC", 1, "deflection", "Ring") },
    { ID: 305, OwnerCreatID: 7, Name: "Cloak of resistance +1", TypeItem: "Wondrous", isActive: "E", weight: 1,
      Modifiers: line(7, 305, "Saves", 1, "resistance", "Cloak") });
for (var g = 0; g < 15; ++g)
    ruleTables.itemInst.push({ ID: 310 + g, OwnerCreatID: 7, Name: "Gear " + g, TypeItem: "Gear", isActive: "C",
        Qty: 1 + g % 3, weight: 0.5 + g % 4 });
[["Shaken", 5], ["Fatigued", 0], ["Dazzled", 2]].forEach(function (c) {
    ruleTables.beingConditions.push({ BeingID: 7, Name: c[0], Active: true, RoundsLeft: c[1] });
});
// Rows by an index on the field asked for, as a data set finds them.
var ruleIndexes = {};
global.RuleRows = function (table, field, value) {
    if (!field)
        return ruleTables[table] || [];
    var key = table + "." + field, index = ruleIndexes[key];
    if (!index) {
        index = ruleIndexes[key] = {};
        (ruleTables[table] || []).forEach(function (row) { (index[row[field]] = index[row[field]] || []).push(row); });
    }
    return index[value] || [];
};
)JS");

// The texts of a full pass of the recalculation queue, in its order.
const char *const fullPass[] = { "g_clearVars( global.Creatures.getRecord(\"7\"), \"V_\", NULL );",
    "global.Creatures.getCurrent();global.Creatures.updateCurrentToDb();", "g_updateRaceFeatures();",
    "g_createClassDef();", "g_updateAbilities();", "g_spellUpdate();", "g_updateConditions();",
    "g_updateFeats();", "g_updateItems();", "var c = global.Creatures.getRecord(7);\nc.updateModifiers();\n",
    "g_updateSkills( true );", "g_updt_CreatureAttacks();", "g_updateStatblock();",
    "global.Creatures.updateCurrentToDb();" };

// One engine that holds the library, the rule rows and the plain computation, and the creature's
// record in fields, which scripts read and write through the variable callbacks. The error stays
// empty only when every loading step succeeded; both benchmarks skip when it is not empty.
struct Fixture
{
    // The steps run in order: fields, then callbacks, then the scripts. The callbacks are
    // installed before any script runs, so field names resolve from the first run. A failing step
    // records its message and returns, and the later steps are not done.
    Fixture()
    {
        // The stored fields. ID 7 matches the being_id, Creat_id, char_id, OwnerCreatID and
        // BeingID of the rows in creatureRows, so RuleRows lookups by those fields find this
        // creature's rows.
        fields = { { "ID", 7 }, { "Name", "Bench" }, { "size", "M" }, { "race_id", 1 }, { "Str_base", 15 },
            { "Dex_base", 17 }, { "Con_base", 14 }, { "Intel_base", 12 }, { "Wis_base", 10 },
            { "Cha_base", 8 }, { "Hp_base", 0 }, { "Hp_damage", 0 }, { "Speed_base", 0 }, { "Modifiers", "" },
            { "Vars", "" }, { "Xp", 45000 }, { "IsPureCharacter", true }, { "OffHand_item", 302 } };
        // The derived fields start at 0 only so that fields.contains accepts their names. A name
        // missing from fields gets no id from the callback below, so the engine does not route it
        // to the host.
        for (const char *field : { "Str", "Str_mod", "Dex", "Dex_mod", "Con", "Con_mod", "Intel", "Intel_mod",
                 "Wis", "Wis_mod", "Cha", "Cha_mod", "Hp", "AC", "FlatFooted", "Fort", "Fort_base", "Ref",
                 "Ref_base", "Will", "Will_base", "BAB_Num", "Melee", "Melee_Base", "Melee_Normal",
                 "Melee_OffHand", "Melee_1", "Melee_2", "Melee_3", "Melee_4", "Init_mod", "Speed", "Level",
                 "hd", "Class_HD", "Race_HD", "ClassDesc", "CR", "ItemsWt", "Skill_pts_earned",
                 "Feats_earned", "Feats_spent", "StatBlock", "CondSummary" })
            fields.insert(field, 0);
        // For a name outside fields, id is left as the engine passed it.
        engine.SetOnGetUserVarID([this](TDCScripter &, const QString &name, int &id) {
            if (fields.contains(name))
                id = hostVarId;
        });
        // Reads go by name. The id argument is not used.
        engine.SetOnGetUserVar(
            [this](TDCScripter &, const QString &name, int, QVariant &value) { value = fields.value(name); });
        // Writes are stored back into fields. After a full pass, fields therefore holds the Hp and
        // StatBlock that FullRecalculation checks against the plain computation.
        engine.SetOnSetUserVar(
            [this](TDCScripter &, const QString &name, int, const QVariant &value) { fields[name] = value; });
        // VELDRAKON_PROGRAM_FOLDER is a string literal that is joined to "/qor.js" at compile
        // time.
        QFile library(QStringLiteral(VELDRAKON_PROGRAM_FOLDER "/qor.js"));
        if (!library.open(QIODevice::ReadOnly)) {
            error = "qor.js of the program's folder cannot be read";
            return;
        }
        // The rows script comes after the library text in the same script. Its top-level code uses
        // D20.coreSkills, which creatureRows does not define, so the library's definitions must
        // already exist when it runs.
        engine.SetScript(QString::fromUtf8(library.readAll()) + creatureRows);
        if (!engine.Run()) {
            error = engine.LastError().message.toStdString();
            return;
        }
        // This is evaluated once, here, so that benchPlain and benchRecord exist for both
        // benchmarks. The creature id is passed as the text "7".
        engine.Evaluate(PlainComputationScript(QStringLiteral("7")));
        if (engine.Failed())
            error = engine.LastError().message.toStdString();
    }

    TDCScripter engine;
    QVariantMap fields;
    std::string error;
};

// A function-local static, built on the first call only. Both benchmarks share one engine and one
// fields map, so whichever runs second starts from the state the first left behind.
Fixture &Shared()
{
    static Fixture fixture;
    return fixture;
}

// Each iteration is one C++ call of benchPlain. The last result is kept and reported as the hp
// counter, so it can be compared with FullRecalculation's counter.
void PlainObjects(benchmark::State &state)
{
    Fixture &f = Shared();
    if (!f.error.empty()) {
        state.SkipWithError(f.error.c_str());
        return;
    }
    // Assigning inside DoNotOptimize keeps the call's result from being discarded.
    QVariant hp;
    for (auto _ : state)
        benchmark::DoNotOptimize(hp = f.engine.CallFunction(QStringLiteral("benchPlain")));
    state.counters["hp"] = hp.toDouble();
}

// Each iteration evaluates the fourteen texts of fullPass in their queue order. Their conversion
// from UTF-8 happens once, before the timed loop.
void FullRecalculation(benchmark::State &state)
{
    Fixture &f = Shared();
    if (!f.error.empty()) {
        state.SkipWithError(f.error.c_str());
        return;
    }
    // Texts converted here are not part of the measured time.
    QStringList texts;
    for (const char *text : fullPass)
        texts.append(QString::fromUtf8(text));
    for (auto _ : state)
        for (const QString &text : texts)
            f.engine.Evaluate(text);
    // Failure is checked once after all iterations, so a text that fails does not stop the timing.
    // The run is only marked afterwards.
    if (f.engine.Failed())
        state.SkipWithError(f.engine.LastError().message.toUtf8().constData());
    // The same figures and texts as the plain computation, or the comparison means nothing.
    const QVariant plainHp = f.engine.CallFunction(QStringLiteral("benchPlain"));
    // The plain figures are computed again after the pass, in the same engine, so both sides of
    // the check come from the same rule rows.
    const QVariant plainStatBlock = f.engine.Evaluate(QStringLiteral("benchRecord.StatBlock"));
    // Hp is compared as QVariants and StatBlock as strings. Any difference marks the run as an
    // error, and main then leaves its ratio out.
    if (f.fields.value("Hp") != plainHp
        || f.fields.value("StatBlock").toString() != plainStatBlock.toString())
        state.SkipWithError("the full recalculation and the plain computation disagree");
    // Hp as the last pass left it in the host fields.
    state.counters["hp"] = f.fields.value("Hp").toDouble();
}

// Both benchmarks are reported in microseconds. main finds their times under these names.
BENCHMARK(PlainObjects)->Unit(benchmark::kMicrosecond);
BENCHMARK(FullRecalculation)->Unit(benchmark::kMicrosecond);

// Prints as the console reporter does, and also keeps the time of each run that did not fail, in
// microseconds, keyed by benchmark name. When repetitions are asked for, this includes aggregate
// rows such as "name_median".
class SummaryReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        // GetAdjustedRealTime is in the run's own unit, and GetTimeUnitMultiplier is that unit's
        // count per second. For example, 2 ms is 2 × 1e6 / 1e3 = 2000 us, while a microsecond run
        // stays unchanged.
        for (const Run &run : runs)
            if (!run.error_occurred)
                microseconds[run.benchmark_name()]
                    = run.GetAdjustedRealTime() * 1e6 / benchmark::GetTimeUnitMultiplier(run.time_unit);
    }

    // A failed run has no entry here, and time() then yields 0.
    std::map<std::string, double> microseconds;
};

} // namespace

// The application is created first, before registration and running.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Registered at run time, before RunSpecifiedBenchmarks, so these are run and filtered
    // together with the two statically registered benchmarks above.
    RegisterProgramRecalculationBenchmarks();
    SummaryReporter reporter;
    // The reporter fills microseconds while printing. Every ratio below reads from it.
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The median of repetitions when there are any.
    const auto time = [&](const std::string &name) {
        // Without repetitions there is no "_median" row, and the plain name is used.
        const auto median = reporter.microseconds.find(name + "_median");
        // operator[] inserts 0 for a name that never ran or failed, and ratio then prints nothing
        // for it.
        return median != reporter.microseconds.end() ? median->second : reporter.microseconds[name];
    };
    // A line "<what>: <a> us; <against>: <b> us; ratio <a/b> (<goal>)" when both ran.
    const auto ratio = [](const char *what, double a, const char *against, double b, const char *goal) {
        // A line is printed only when both times are positive, meaning both benchmarks ran without
        // error.
        if (a > 0 && b > 0)
            std::printf("%s: %.0f us; %s: %.0f us; ratio %.2f (%s)\n", what, a, against, b, a / b, goal);
    };
    std::printf("\n");
    // The ratio for this file's own pair of benchmarks. The goal of at most 3 applies to
    // FullRecalculation over PlainObjects.
    ratio("Full recalculation of a 10th-level two-class character", time("FullRecalculation"),
        "the same rules on plain script objects", time("PlainObjects"), "goal at most 3");
    // The program benchmarks are compared the same way, on the creature they recalculate.
    ratio("Full recalculation through the program on the starter rules after an edit of the creature (goal "
          "under 20000 us)",
        time("ProgramFullRecalculation"), "the same rules on plain script objects",
        time("ProgramCreaturePlainObjects"), "goal at most 3");
    // Comparing with the figures alone separates the cost of building fields and texts from that
    // of the rule core itself.
    ratio("The same against the figures alone (no fields or texts made of them)",
        time("ProgramFullRecalculation"), "the rule core on plain script objects",
        time("ProgramCreaturePlainFigures"), "for comparison");
    // Cold, every rule row is read from the database again: rare at the table (the rules data changed).
    ratio("The same, cold (after a change of the rules and of the database)",
        time("ProgramColdRecalculation"), "the same rules on plain script objects",
        time("ProgramCreaturePlainObjects"), "for comparison");
    // Per creature: the time of a run over n creatures divided by n.
    ratio("Per creature over 200 creatures", time("ProgramRecalculationOfManyCreatures/200") / 200,
        "over 50 creatures", time("ProgramRecalculationOfManyCreatures/50") / 50, "linear: about 1");
    // Google Benchmark is shut down before the application goes out of scope.
    benchmark::Shutdown();
    return 0;
}
