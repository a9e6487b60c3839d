// Goals: one mouse-move event while dragging a creature's mark under 5 ms; from the mouse release until the
// creature's new place is stored under 50 ms. The battle map repainted with 120 creature marks and their labels from the rule library under
// 16 ms, and at most twice the same repaint without the script labels; switching to another map of the
// adventure (its picture, its place in feet and its marks) under 300 ms. On the starter campaign with the
// shipped rule library.

#include "BenchApplication.h"
#include "BenchTimes.h"
#include "StarterProgram.h"

#include "platform/db/TField.h"
#include "platform/db/TQuery.h"
#include "platform/db/TTable.h"
#include "platform/ui/MapCanvas.h"
#include "qordesk/core/data/TdmAccessDb.h"
#include "qordesk/core/data/TdmDb.h"
#include "qordesk/core/script/ScriptFlags.h"
#include "qordesk/encounters/BattleMap.h"
#include "qordesk/encounters/MapObject.h"
#include "qordesk/encounters/screens/TformMap.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QImage>
#include <QMouseEvent>
#include <cstdio>
#include <memory>

namespace {

StarterProgram &program()
{
    static std::unique_ptr<StarterProgram> made = [] {
        auto starter = std::make_unique<StarterProgram>(
            QStringLiteral(VELDRAKON_SOURCE_FOLDER), QStringLiteral(VELDRAKON_PROGRAM_FOLDER));
        if (!starter->error.isEmpty())
            std::fprintf(stderr, "%s\n", qPrintable(starter->error));
        TDatabase &db = *starter->data().db;
        // 120 creatures on the hill's map, spread over it, and a second map of the adventure with a copy
        // of its picture and 30 of them.
        TQuery count;
        count.SetDatabase(&db);
        count.SetSQL(QStringLiteral("select count(*) from being where Id_map = 1"));
        count.Open();
        const int onMap = count.Fields().at(0)->AsInteger();
        count.Close();
        for (int i = 0; i < 120 - onMap; ++i)
            db.Execute(QStringLiteral("create temp table copy as select * from being where ID = %1;"
                                      "update copy set ID = %2, Name = 'Bench %3', Id_map = 1, loc_x = %4, loc_y = %5;"
                                      "insert into being select * from copy; drop table copy")
                           .arg(2101 + i % 10)
                           .arg(70000 + i)
                           .arg(i)
                           .arg(5 + (i * 7) % 190)
                           .arg(5 + (i * 11) % 140));
        for (int i = 0; i < 30; ++i)
            db.Execute(QStringLiteral("create temp table copy as select * from being where ID = %1;"
                                      "update copy set ID = %2, Name = 'Second %3', Id_map = 2;"
                                      "insert into being select * from copy; drop table copy")
                           .arg(2101 + i % 10)
                           .arg(71000 + i)
                           .arg(i));
        db.Execute(QStringLiteral("insert into maps (Map_ID, Adv_ID, map, Bitmap, IsBMP, x_start, x_end, y_start, "
                                  "y_end) select 2, 1, 'Second Hill', Bitmap, IsBMP, 0, 200, 0, 150 from maps "
                                  "where Map_ID = 1"));
        AutoBeingUpdate = true;
        // As the program's start does: the map window's tables follow the current adventure and map.
        if (dmAccessDb)
            dmAccessDb->EnableDataSources(true);
        return starter;
    }();
    return *made;
}

std::unique_ptr<TformMap> &window()
{
    static std::unique_ptr<TformMap> made;
    if (!made) {
        program();
        made = std::make_unique<TformMap>();
        made->resize(1200, 900);
        made->RequestReload();
        made->timerTimer();
    }
    return made;
}

// The repaint of the map with its labelled marks; without the rule library, the labels are the same but
// no creature is asked whether its mark is crossed out.
void repaint(benchmark::State &state, bool askRuleLibrary)
{
    TformMap &map = *window();
    map.chkMark->setChecked(true);
    map.Core().WholeMap();
    QImage target(map.chart->size(), QImage::Format_ARGB32_Premultiplied);
    const bool scriptsWere = ScriptReady;
    ScriptReady = askRuleLibrary && scriptsWere;
    for (auto _ : state) {
        map.chart->render(&target);
        benchmark::DoNotOptimize(target.constBits());
    }
    ScriptReady = scriptsWere;
    state.counters["marks"] = double(map.chart->SeriesAt(1).points.size());
}

void BM_RepaintWithScriptLabels(benchmark::State &state)
{
    repaint(state, true);
}
BENCHMARK(BM_RepaintWithScriptLabels)->Unit(benchmark::kMillisecond);

void BM_RepaintWithoutScriptLabels(benchmark::State &state)
{
    repaint(state, false);
}
BENCHMARK(BM_RepaintWithoutScriptLabels)->Unit(benchmark::kMillisecond);

// The first repaint after a creature's row changed: the rule library is asked again for every mark.
void BM_RepaintAfterACreatureChanged(benchmark::State &state)
{
    TformMap &map = *window();
    map.chkMark->setChecked(true);
    map.Core().WholeMap();
    QImage target(map.chart->size(), QImage::Format_ARGB32_Premultiplied);
    int hp = 0;
    for (auto _ : state) {
        state.PauseTiming();
        program().data().ExecSQL(QStringLiteral("update being set Hp = %1 where ID = 2101").arg(hp++ % 2 ? -1 : 5), {});
        state.ResumeTiming();
        map.chart->render(&target);
        benchmark::DoNotOptimize(target.constBits());
    }
}
BENCHMARK(BM_RepaintAfterACreatureChanged)->Unit(benchmark::kMillisecond);

void BM_SwitchToAnotherMap(benchmark::State &state)
{
    TformMap &map = *window();
    TTable &adventure = *program().data().tabAdventure;
    const auto show = [&](int mapId) {
        adventure.Edit();
        adventure.FieldByName(QStringLiteral("CurrentMap"))->SetAsInteger(mapId);
        adventure.Post();
        map.LoadMap();
        map.timerTimer();
        return map.LoadedMapID() == mapId;
    };
    int next = 2;
    for (auto _ : state) {
        if (!show(next)) {
            state.SkipWithError("the map window did not follow the adventure's current map");
            break;
        }
        next = next == 2 ? 1 : 2;
    }
    // The benchmarks after this one work on the hill's map.
    show(1);
    state.counters["marks"] = double(map.chart->SeriesAt(1).points.size());
}
BENCHMARK(BM_SwitchToAnotherMap)->Unit(benchmark::kMillisecond);

// The mark of the hill's first wolf, pressed at its centre with the left button through the chart.
MapObject *pressWolf(TformMap &map)
{
    map.Core().WholeMap();
    for (MapObject *mark : std::as_const(map.Core().Marks().Marks)) {
        if (mark->RecordID != 2101)
            continue;
        const QPointF pixel = map.chart->ToPixel(QPointF(mark->X, mark->Y));
        QMouseEvent press(QEvent::MouseButtonPress, pixel, map.chart->mapToGlobal(pixel), Qt::LeftButton,
            Qt::LeftButton, {});
        QCoreApplication::sendEvent(map.chart, &press);
        return mark;
    }
    return nullptr;
}

void sendMouse(TformMap &map, QEvent::Type type, QPointF world)
{
    const QPointF pixel = map.chart->ToPixel(world);
    QMouseEvent event(type, pixel, map.chart->mapToGlobal(pixel), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
        type == QEvent::MouseMove ? Qt::LeftButton : Qt::NoButton, {});
    QCoreApplication::sendEvent(map.chart, &event);
}

void BM_MouseMoveWhileDragging(benchmark::State &state)
{
    TformMap &map = *window();
    MapObject *wolf = pressWolf(map);
    if (!wolf) {
        state.SkipWithError("no wolf on the map");
        return;
    }
    const double x = wolf->X;
    const double y = wolf->Y;
    int step = 0;
    for (auto _ : state) {
        sendMouse(map, QEvent::MouseMove, QPointF(x + (step % 20) * 0.5, y));
        ++step;
    }
    sendMouse(map, QEvent::MouseButtonRelease, QPointF(x, y));
}
BENCHMARK(BM_MouseMoveWhileDragging)->Unit(benchmark::kMillisecond);

void BM_ReleaseUntilStored(benchmark::State &state)
{
    TformMap &map = *window();
    double offset = 8;
    for (auto _ : state) {
        state.PauseTiming();
        MapObject *wolf = pressWolf(map);
        const QPointF target(wolf ? wolf->X + offset : 0, wolf ? wolf->Y : 0);
        sendMouse(map, QEvent::MouseMove, target);
        offset = -offset;
        state.ResumeTiming();
        sendMouse(map, QEvent::MouseButtonRelease, target);
    }
}
BENCHMARK(BM_ReleaseUntilStored)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    BenchTimes times;
    return runBenchmarksInApplication(argc, argv, &times, [&times] {
        const double labelled = times.seconds("BM_RepaintWithScriptLabels") * 1e3;
        const double plain = times.seconds("BM_RepaintWithoutScriptLabels") * 1e3;
        const double changed = times.seconds("BM_RepaintAfterACreatureChanged") * 1e3;
        const double switching = times.seconds("BM_SwitchToAnotherMap") * 1e3;
        const double move = times.seconds("BM_MouseMoveWhileDragging") * 1e3;
        const double release = times.seconds("BM_ReleaseUntilStored") * 1e3;
        std::printf("\n");
        if (labelled > 0 && plain > 0)
            std::printf("Repaint with 120 labelled marks: %.2f ms (goal under 16 ms: %s); %.2f times the repaint "
                        "without script labels (goal at most 2: %s)\n",
                labelled, labelled < 16 ? "met" : "missed", labelled / plain, labelled <= 2 * plain ? "met" : "missed");
        if (changed > 0)
            std::printf("First repaint after a creature changed (the rule library asked again for every mark): "
                        "%.2f ms (goal under 16 ms: %s)\n",
                changed, changed < 16 ? "met" : "missed");
        if (switching > 0)
            std::printf("Switching to another map: %.1f ms (goal under 300 ms: %s)\n", switching,
                switching < 300 ? "met" : "missed");
        if (move > 0)
            std::printf("One mouse move while dragging a mark: %.3f ms (goal under 5 ms: %s)\n", move,
                move < 5 ? "met" : "missed");
        if (release > 0)
            std::printf("Mouse release until the new place is stored: %.2f ms (goal under 50 ms: %s)\n", release,
                release < 50 ? "met" : "missed");
        window().reset();
    });
}
