// The Apply Damage window shown for the fighter's longsword hit on a wolf (goal under 50 ms), and a damage
// text of 150 items read, applied and written (goal under 1 ms): the program's reading and writing of the
// text and the rule library's damage object taking it, adjusting it and giving it back.

#include "BenchTimes.h"
#include "StarterProgram.h"

#include "platform/script/TDCScripter.h"
#include "platform/script/TScriptObject.h"
#include "qordesk/core/records/DamageText.h"
#include "qordesk/core/services/QORmanager.h"
#include "qordesk/encounters/screens/TformApplyDamage.h"

#include <QApplication>
#include <cstdio>

namespace {

constexpr int fighter = 2001, wolf = 2101;
StarterProgram *program = nullptr;

TScriptObject scriptObject(const QString &script)
{
    QVariant value;
    if (!manager || !manager->RunScript(script, &value))
        return {};
    return value.value<TScriptObject>();
}

void BM_WindowShownForAHit(benchmark::State &state)
{
    for (auto _ : state) {
        program->makeCurrent(fighter);
        const TScriptObject hit = scriptObject(QStringLiteral(
            "g_damageForHit({ target: 2101, weapon: 'Longsword', damage: '1d8+3', critical: false, multiplier: 1 }, "
            "'Tharn')"));
        TformApplyDamage window;
        window.ShowDamage(DamageText::Read(hit.Call(QStringLiteral("toStr")).toString()));
        program->makeCurrent(wolf);
        window.show();
        QCoreApplication::processEvents();
        window.hide();
    }
}
BENCHMARK(BM_WindowShownForAHit)->Unit(benchmark::kMillisecond);

// Four header items and 21 rows of seven: 151 items.
QString longText()
{
    DamageText damage;
    damage.desc = QStringLiteral("Fireball");
    for (int i = 0; i < 21; ++i) {
        DamagePart part;
        part.numExpr = QStringLiteral("1d6");
        part.type = QStringLiteral("Fire");
        part.from = QStringLiteral("Fireball");
        part.numOrig = part.num = i % 6 + 1;
        damage.parts.append(part);
    }
    return damage.Write(wolf);
}

void BM_TextOf150ItemsReadAppliedAndWritten(benchmark::State &state)
{
    const QString text = longText();
    const TScriptObject damage = scriptObject(QStringLiteral("new damage_create(2101, 'Fireball')"));
    if (!damage.IsValid()) {
        state.SkipWithError("no damage object");
        return;
    }
    for (auto _ : state) {
        const DamageText read = DamageText::Read(text);
        damage.Call(QStringLiteral("fromStr"), { read.Write(wolf) });
        damage.Call(QStringLiteral("adjust"));
        benchmark::DoNotOptimize(DamageText::Read(damage.Call(QStringLiteral("toStr")).toString()).parts.size());
    }
}
BENCHMARK(BM_TextOf150ItemsReadAppliedAndWritten)->Unit(benchmark::kMicrosecond);

// The program's side alone: the text read into parts and written again.
void BM_TextOf150ItemsReadAndWrittenByTheProgram(benchmark::State &state)
{
    const QString text = longText();
    for (auto _ : state)
        benchmark::DoNotOptimize(DamageText::Read(text).Write(wolf).size());
}
BENCHMARK(BM_TextOf150ItemsReadAndWrittenByTheProgram)->Unit(benchmark::kMicrosecond);

// The rule library's side alone: one call of the damage object's own.
void BM_OneCallOfTheDamageObject(benchmark::State &state)
{
    const TScriptObject damage = scriptObject(QStringLiteral("new damage_create(2101, 'Fireball')"));
    for (auto _ : state)
        benchmark::DoNotOptimize(damage.Call(QStringLiteral("toStr")));
}
BENCHMARK(BM_OneCallOfTheDamageObject)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    StarterProgram starter(QStringLiteral(VELDRAKON_SOURCE_FOLDER), QStringLiteral(VELDRAKON_PROGRAM_FOLDER));
    if (!starter.error.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(starter.error));
        return 1;
    }
    program = &starter;
    BenchTimes times;
    benchmark::RunSpecifiedBenchmarks(&times);
    const double shown = times.seconds("BM_WindowShownForAHit") * 1e3;
    const double text = times.seconds("BM_TextOf150ItemsReadAppliedAndWritten") * 1e3;
    std::printf("\n");
    if (shown > 0)
        std::printf("Apply Damage window shown for a hit: %.1f ms (goal under 50 ms: %s)\n", shown,
            shown < 50 ? "met" : "missed");
    if (text > 0)
        std::printf("Damage text of 150 items read, applied and written: %.3f ms (goal under 1 ms: %s)\n", text,
            text < 1 ? "met" : "missed");
    program = nullptr;
    benchmark::Shutdown();
    return 0;
}
