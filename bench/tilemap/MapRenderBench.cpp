// The whole map at zoom 1 with all six layers, doors and labels, through the renderer, against the same
// tile images drawn into their squares with plain QPainter::drawImage calls. Goal: under 10 ms, and at
// most twice the plain drawing (the "vs_drawImage" counter).

#include "FixtureSheets.h"

#include "tilemap/MapRenderer.h"
#include "tilemap/TileSheets.h"

#include <QElapsedTimer>
#include <QPainter>
#include <benchmark/benchmark.h>

namespace {

// Every cell holds a tile on each of the six layers, turned every way; every eighth cell has a door and
// every sixteenth a description, so labels are drawn.
TileMap fullMap()
{
    TileMap map;
    for (int x = 0; x < TileMap::Size; ++x)
        for (int y = 0; y < TileMap::Size; ++y) {
            for (int layer = 0; layer < TileMap::Layers; ++layer) {
                map.setTile(x, y, layer, layer == 1 ? 21 + (x + y) % 3 : 1 + (x * 7 + y * 3 + layer) % 98);
                map.setRotation(x, y, layer, (x + y + layer) % 4);
            }
            if ((x + y) % 8 == 0)
                map.setDoor(x, y, (x + y) % 5, 1 + x % 7);
            if ((x * 32 + y) % 16 == 5) {
                KvTile tile;
                tile.Key = TileMap::cellKey(x, y);
                map.Descriptions << tile;
            }
        }
    return map;
}

struct Scene
{
    Scene()
    {
        FixtureSheets::load(sheets, 5);
        renderer.LayerCount = 6;
        map = fullMap();
        // Warm the rotation cache, as the palette's use of the tileset does.
        renderer.DrawMap(map);
        for (int s = 0; s < TileSheets::SheetCount; ++s)
            for (int r = 0; r < 4; ++r) {
                for (int n = 0; n < 100; ++n)
                    sheets.RotateTile(n, r, s);
                keyed[s][r]
                    = sheets.rotatedSheet(0, r, s).convertToFormat(QImage::Format_ARGB32_Premultiplied);
                QRgb *pixel = reinterpret_cast<QRgb *>(keyed[s][r].bits());
                for (qsizetype i = 0; i < keyed[s][r].sizeInBytes() / 4; ++i)
                    if ((pixel[i] & 0xFFFFFF) == 0xFF00FF)
                        pixel[i] = 0;
            }
    }

    // The tiles of every layer drawn into their 20 by 20 squares, nothing else.
    void drawPlain(QImage &target) const
    {
        target.fill(Qt::white);
        QPainter painter(&target);
        for (int x = 0; x < TileMap::Size; ++x)
            for (int y = 0; y < TileMap::Size; ++y)
                for (int layer = 0; layer < TileMap::Layers; ++layer) {
                    const int tile = map.tile(x, y, layer);
                    if (!MapRenderer::isDrawn(layer, tile))
                        continue;
                    painter.drawImage(QRect(x * 20, y * 20, 20, 20),
                        keyed[MapRenderer::sheetOfLayer(layer)][map.rotation(x, y, layer)],
                        TileSheets::tileRect(tile));
                }
    }

    TileSheets sheets;
    MapRenderer renderer { sheets };
    TileMap map;
    QImage keyed[TileSheets::SheetCount][4];
};

Scene &scene()
{
    static Scene s;
    return s;
}

void BM_DrawMapAllLayersAndLabels(benchmark::State &state)
{
    Scene &s = scene();
    for (auto _ : state) {
        s.renderer.DrawMap(s.map);
        benchmark::DoNotOptimize(s.renderer.mapBitmap().constBits());
    }
    // The plain drawing of the same run, timed alike, for the ratio.
    QImage target(640, 640, QImage::Format_RGB32);
    const int rounds = 50;
    QElapsedTimer plain;
    plain.start();
    for (int i = 0; i < rounds; ++i)
        s.drawPlain(target);
    const double plainNs = double(plain.nsecsElapsed()) / rounds;
    QElapsedTimer ours;
    ours.start();
    for (int i = 0; i < rounds; ++i)
        s.renderer.DrawMap(s.map);
    const double oursNs = double(ours.nsecsElapsed()) / rounds;
    state.counters["plain_ms"] = plainNs / 1e6;
    state.counters["vs_drawImage"] = oursNs / plainNs;
}
BENCHMARK(BM_DrawMapAllLayersAndLabels)->Unit(benchmark::kMillisecond);

// The first drawing after a zoom change, which scales the tiles, labels and door marks anew.
void BM_DrawMapAfterZoomChange(benchmark::State &state)
{
    Scene &s = scene();
    for (auto _ : state) {
        state.PauseTiming();
        s.renderer.Zoom = 2;
        s.renderer.DrawCell(s.map, 0, 0);
        s.renderer.Zoom = 1;
        state.ResumeTiming();
        s.renderer.DrawMap(s.map);
        benchmark::DoNotOptimize(s.renderer.mapBitmap().constBits());
    }
}
BENCHMARK(BM_DrawMapAfterZoomChange)->Unit(benchmark::kMillisecond);

void BM_PlainDrawImage(benchmark::State &state)
{
    Scene &s = scene();
    QImage target(640, 640, QImage::Format_RGB32);
    for (auto _ : state) {
        s.drawPlain(target);
        benchmark::DoNotOptimize(target.constBits());
    }
}
BENCHMARK(BM_PlainDrawImage)->Unit(benchmark::kMillisecond);

} // namespace
