// Goals: a 4096 by 4096 PNG loaded into a map record and shown in the maps window's picture control under
// 500 ms; the maps table refreshed over ten such maps under 50 ms, its heap growing by at most twice the
// stored picture bytes (the "heap_vs_stored" counter); the planner painted with 10 day columns of 48 slots
// and 200 entries under 16 ms.

#include "platform/db/TDataSource.h"
#include "platform/db/TDatabase.h"
#include "platform/db/TField.h"
#include "platform/db/TTable.h"
#include "platform/db/TableDescription.h"
#include "platform/ui/TDBImage.h"
#include "qordesk/campaign/MapPicture.h"
#include "qordesk/campaign/MapRecord.h"
#include "qordesk/campaign/screens/PlannerView.h"

#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <memory>

namespace {

// A map-like picture: textured ground under a grid of walls and patches of earth, so that it compresses
// as a real map does rather than as a flat colour.
QImage largeMap()
{
    // A textured tile of ground, repeated as a tile-map editor's picture repeats its tiles.
    QImage tile(64, 64, QImage::Format_RGB32);
    // Seeded with 11, so every run draws the same noise and the same ellipse centres, and the PNG
    // comes out the same each time. Noise is 0 to 23 added to each channel: noise 23 gives (83,
    // 133, 73).
    QRandomGenerator random(11);
    for (int y = 0; y < tile.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(tile.scanLine(y));
        for (int x = 0; x < tile.width(); ++x) {
            const int noise = int(random.bounded(24));
            line[x] = qRgb(60 + noise, 110 + noise, 50 + noise);
        }
    }
    // At 4 bytes a pixel, 4096 by 4096 is 64 MiB before compression.
    QImage image(4096, 4096, QImage::Format_RGB32);
    QPainter painter(&image);
    // A brush made from the image repeats the 64 by 64 tile over the whole picture.
    painter.fillRect(image.rect(), QBrush(tile));
    painter.setPen(QPen(Qt::darkGray, 12));
    // Lines fall every 256 pixels, at 0, 256 … 3840: 16 vertical and 16 horizontal, each 12 pixels
    // wide.
    for (int i = 0; i < 4096; i += 256) {
        painter.drawLine(i, 0, i, 4095);
        painter.drawLine(0, i, 4095, i);
    }
    // Forty brown ellipses with radii 90 and 60 at random centres; those near an edge are clipped.
    painter.setBrush(QColor(120, 90, 60));
    for (int i = 0; i < 40; ++i)
        painter.drawEllipse(QPoint(int(random.bounded(4096)), int(random.bounded(4096))), 90, 60);
    return image;
}

// Members are destroyed in reverse order, so the table and the database close before the temporary
// folder holding their files is removed.
struct MapsDatabase
{
    MapsDatabase()
    {
        path = folder.filePath(QStringLiteral("large.png"));
        // Saved once; every load in the benchmarks reads this same file.
        largeMap().save(path, "PNG");
        database.SetFileName(folder.filePath(QStringLiteral("maps.db")));
        database.Open();
        TableDescription table;
        table.Name = QStringLiteral("maps");
        table.Fields = { { "Map_ID", TFieldType::ftInteger, 0, true },
            { "map", TFieldType::ftString, 50, false }, { "Bitmap", TFieldType::ftGraphic, 0, false },
            { "IsBMP", TFieldType::ftBoolean, 0, false }, { "width", TFieldType::ftInteger, 0, false },
            { "height", TFieldType::ftInteger, 0, false } };
        table.Indexes = { { QString(), "Map_ID", TIndexOption::ixPrimary } };
        database.CreateTable(table);
        maps.SetDatabase(&database);
        maps.SetTableName(QStringLiteral("maps"));
        maps.Open();
        source.SetDataSet(&maps);
    }

    // Only the id and the name are set; the picture is stored afterwards on the current record by
    // MapRecord::SetPicture. Map_ID is the primary key, so the load benchmark deletes its record 1
    // at the end, and a repetition can append it again.
    void append(int id)
    {
        maps.Append();
        maps.FieldByName(QStringLiteral("Map_ID"))->SetAsInteger(id);
        maps.FieldByName(QStringLiteral("map"))->SetAsString(QStringLiteral("Map %1").arg(id));
        maps.Post();
    }

    QTemporaryDir folder;
    QString path;
    TDatabase database;
    TTable maps;
    TDataSource source;
};

// Built on the first call and kept for the whole run, so records stored by one benchmark are still
// there for the next.
MapsDatabase &maps()
{
    static MapsDatabase made;
    return made;
}

void BM_LoadLargeMapPictureAndShowIt(benchmark::State &state)
{
    MapsDatabase &m = maps();
    m.append(1);
    TDBImage picture;
    picture.SetDataSource(&m.source);
    picture.SetDataField(QStringLiteral("Bitmap"));
    picture.SetStretch(true);
    picture.resize(640, 480);
    for (auto _ : state) {
        // Each iteration decodes the file, hands its PNG bytes and image to the control, and
        // stores the picture in the record. Reading the pixmap's cache key keeps that work from
        // being optimised away.
        const MapPicture taken = MapPicture::FromFile(m.path);
        picture.KnowPicture(taken.png(), taken.image());
        MapRecord::SetPicture(m.maps, taken);
        benchmark::DoNotOptimize(picture.pixmap().cacheKey());
    }
    // Deletes the current record, the one appended above.
    m.maps.Delete();
}
BENCHMARK(BM_LoadLargeMapPictureAndShowIt)->Unit(benchmark::kMillisecond);

void BM_RefreshMapsTableOfTenLargeMaps(benchmark::State &state)
{
    MapsDatabase &m = maps();
    const MapPicture taken = MapPicture::FromFile(m.path);
    // Static, so ids 101 to 110 are appended only on the first call, and the table holds exactly
    // ten pictures however many repetitions run.
    static bool stored = false; // once, whatever the repetitions
    for (int id = 101; id <= 110 && !stored; ++id) {
        m.append(id);
        MapRecord::SetPicture(m.maps, taken);
    }
    stored = true;
    // The ten new records are read once before the measured refreshes.
    m.maps.Refresh();
    // A 5 MB PNG gives 50e6 stored bytes, reported as stored_MB 50.
    const double storedBytes = 10.0 * double(taken.png().size());
    double growth = 0;
    for (auto _ : state) {
        // uordblks is the glibc count of heap bytes in use. growth keeps the largest rise over any
        // single iteration. For example, 80 MB over 50 MB stored gives heap_vs_stored 1.6, inside
        // the goal of 2.
        const size_t before = mallinfo2().uordblks;
        m.maps.Refresh();
        // Moving to the last record and back walks the cursor across all ten records.
        m.maps.Last();
        m.maps.First();
        growth = std::max(growth, double(mallinfo2().uordblks) - double(before));
    }
    state.counters["stored_MB"] = storedBytes / 1e6;
    state.counters["heap_vs_stored"] = growth / storedBytes;
}
BENCHMARK(BM_RefreshMapsTableOfTenLargeMaps)->Unit(benchmark::kMillisecond);

void BM_PaintPlannerTenColumnsTwoHundredEntries(benchmark::State &state)
{
    PlannerView view;
    // The header plus one slot height for each slot of a day, so every slot fits without
    // scrolling.
    view.resize(1400, PlannerView::HeaderHeight + PlannerView::SlotHeight * PlannerEntries::SlotsPerDay);
    const QDate first(2026, 12, 14);
    view.SetDay(first);
    view.SetPositions(10);
    view.SetHeaders(PlannerEntries::DayHeaders(first, 10));
    QList<PlannerItem> items;
    for (int i = 0; i < 200; ++i) {
        PlannerItem item;
        item.key = QString::number(i);
        // Entry i falls on day i % 10, starting at (i * 7 % 46) half-hours. For i = 13 that is day
        // 3, 91 % 46 = 45, so 22:30. It lasts one hour plus (i % 3) half-hours, so entry 13 ends
        // at midnight.
        item.begin = QDateTime(first.addDays(i % 10), QTime(0, 0)).addSecs((i * 7 % 46) * 1800);
        item.end = item.begin.addSecs(3600 + (i % 3) * 1800);
        item.subject = QStringLiteral("Session %1").arg(i);
        item.notes = QStringLiteral("Notes of the entry, long enough to wrap over its lines in the column.");
        item.caption = i % 2 == 0;
        // The largest value subtracted, 199 * 97 = 19303, is below 0xFFFF, so every colour stays
        // positive.
        item.color = 0x00FFFF - i * 97;
        items.append(item);
    }
    view.SetItems(items);
    // One image the size of the view is repainted in every iteration, so no allocation is timed.
    QImage target(view.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        view.render(&target);
        benchmark::DoNotOptimize(target.constBits());
    }
}
BENCHMARK(BM_PaintPlannerTenColumnsTwoHundredEntries)->Unit(benchmark::kMillisecond);

} // namespace
